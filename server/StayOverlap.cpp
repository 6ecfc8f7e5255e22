/*
 * Writes the two SQL conditions that find overlapping stays, with the values to bind to each.
 */
#include "StayOverlap.h"

#include "Dialect.h"
#include "Schema.h"

#include <QDate>

namespace StayOverlap {

QString shortStays(const QString &n, const QString &date)
{
    // Length is not tested, so a long stay that began recently meets both conditions; callers
    // combining them must expect it twice.
    return QStringLiteral("%1stayBegin >= %2 AND %1stayBegin < %2 AND %1stayEnd > %2").arg(n, date);
}

QVariantList shortStayBinds(const Dialect &dialect, const QDate &from, const QDate &to)
{
    // The order follows the placeholders: earliest arrival, `to`, `from`.
    return {dialect.encodeDate(from.addDays(-Schema::ShortStayNights)), dialect.encodeDate(to),
            dialect.encodeDate(from)};
}

QString longStays(const QString &n, const QString &date)
{
    return QStringLiteral("%1stayLength > %2 AND %1stayEnd > %3 AND %1stayBegin < %3")
        .arg(n, QString::number(Schema::ShortStayNights), date);
}

QVariantList longStayBinds(const Dialect &dialect, const QDate &from, const QDate &to)
{
    return {dialect.encodeDate(from), dialect.encodeDate(to)};
}

} // namespace StayOverlap
