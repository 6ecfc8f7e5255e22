/*
 * Turns dates and room codes into the wording shown to the clerk.
 */
#include "DeskResult.h"

using namespace Qt::StringLiterals;

namespace Desk {

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("M/d/yyyy"));
}

QString availabilityName(qint16 code)
{
    switch (code) {
    case 0: return u"Empty, clean"_s;
    case 1: return u"Occupied, clean"_s;
    case 2: return u"Occupied, dirty"_s;
    case 3: return u"Empty, dirty"_s;
    case 4: return u"Off market"_s;
    // A code outside 0 to 4, such as 5, gives an empty text.
    default: return QString();
    }
}

} // namespace Desk
