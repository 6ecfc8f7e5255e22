#include "Dialect.h"

#include "DbError.h"

std::unique_ptr<Dialect> makeSqliteDialect();
std::unique_ptr<Dialect> makePostgresDialect();

std::unique_ptr<Dialect> Dialect::forLocation(const QString &location)
{
    if (location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return makePostgresDialect();
    return makeSqliteDialect();
}

void Dialect::requireStorable(const QDate &d) const
{
    if (d.isValid() && (d < firstDate() || d > lastDate()))
        throw DbError(QStringLiteral("The date %1 is outside the dates the hotel database can keep, "
                                     "%2 to %3; nothing was changed")
                          .arg(d.toString(u"MM/dd/yyyy"), firstDate().toString(u"MM/dd/yyyy"),
                               lastDate().toString(u"MM/dd/yyyy")));
}

QString Dialect::textEqual(const QString &column) const
{
    return QStringLiteral("%1 = %2").arg(column, placeholder(ColType::Text));
}
