#include "Dialect.h"

#include "DbError.h"

std::unique_ptr<Dialect> makeSqliteDialect();

std::unique_ptr<Dialect> Dialect::forLocation(const QString &)
{
    // A file path is the only kind of location so far; a server engine would
    // be chosen here by the location's form.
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
