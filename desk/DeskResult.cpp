#include "DeskResult.h"

namespace Desk {

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("M/d/yyyy"));
}

} // namespace Desk
