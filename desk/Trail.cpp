/*
 * Builds the wording of audit notes from values passed in, touching no database. The two `change`
 * overloads give an empty text for equal values; customerChanges skips equal texts itself, so no
 * empty entry reaches its joined list.
 */
#include "Trail.h"

#include "Cust.h"
#include "Schema.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace Desk::Trail {

QString roomRuns(const std::vector<qint16> &rooms)
{
    constexpr int shown = 10;
    QStringList runs;
    for (size_t i = 0; i < rooms.size();) {
        size_t j = i;
        // Runs are found only in ascending numbers: 101, 103, 104, 105 gives "101", then "103 to
        // 105".
        while (j + 1 < rooms.size() && rooms[j + 1] == rooms[j] + 1)
            ++j;
        // Checked before adding, so "and others" appears only when an eleventh run exists.
        if (runs.size() == shown) {
            runs << u"and others"_s;
            break;
        }
        runs << (j == i ? QString::number(rooms[i]) : QString::number(rooms[i]) + u" to "_s + QString::number(rooms[j]));
        i = j + 1;
    }
    return runs.join(u", "_s);
}

QString change(const char *what, const QString &before, const QString &after)
{
    if (before == after)
        return {};
    // One arg call fills all three places at once, so a "%2" typed in a value stays as it is.
    return u"%1 '%2' -> '%3'"_s.arg(QLatin1String(what), before, after);
}

QString change(const char *what, const Currency &before, const Currency &after)
{
    if (before == after)
        return {};
    return u"%1 %2 -> %3"_s.arg(QLatin1String(what), before.toString(), after.toString());
}

QString customerChanges(const Cust &before, const Cust &after)
{
    QStringList changes;
    const auto &texts = Cust::texts();
    for (size_t i = 0; i < texts.size(); ++i) {
        const QString was = (before.*texts[i].get)();
        const QString is = (after.*texts[i].get)();
        if (was == is)
            continue;
        // Text i belongs to column i + 1; the card's values stay out of the note.
        if (i + 1 == size_t(Schema::Customers::CreditCard))
            changes << (is.isEmpty() ? u"card number removed"_s : u"card number changed"_s);
        else
            changes << change(Schema::customers().columns.at(i + 1).name.toLatin1().constData(), was, is);
    }
    return changes.isEmpty() ? u"nothing changed"_s : changes.join(u"; "_s);
}

} // namespace Desk::Trail
