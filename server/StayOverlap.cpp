#include "StayOverlap.h"

#include "Dialect.h"
#include "Schema.h"

#include <QDate>

namespace StayOverlap {

QString shortStays(const QString &n)
{
    return QStringLiteral("%1stayBegin >= ? AND %1stayBegin < ? AND %1stayEnd > ?").arg(n);
}

QVariantList shortStayBinds(const Dialect &dialect, const QDate &from, const QDate &to)
{
    return {dialect.encodeDate(from.addDays(-Schema::ShortStayNights)), dialect.encodeDate(to),
            dialect.encodeDate(from)};
}

QString longStays(const QString &n)
{
    return QStringLiteral("%1stayLength > %2 AND %1stayEnd > ? AND %1stayBegin < ?")
        .arg(n).arg(Schema::ShortStayNights);
}

QVariantList longStayBinds(const Dialect &dialect, const QDate &from, const QDate &to)
{
    return {dialect.encodeDate(from), dialect.encodeDate(to)};
}

} // namespace StayOverlap
