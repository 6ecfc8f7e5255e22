#include "Dialect.h"

std::unique_ptr<Dialect> makeSqliteDialect();

std::unique_ptr<Dialect> Dialect::forLocation(const QString &)
{
    // A file path is the only kind of location so far; a server engine would
    // be chosen here by the location's form.
    return makeSqliteDialect();
}
