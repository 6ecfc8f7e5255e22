#pragma once

#include "RowSource.h"
#include "quillon_export.h"

#include <QString>
#include <memory>

namespace Report {

// The reports' own data environment, dEnv1: a connection of its own (dCon1),
// separate from the data server's, opened read-only because reports only
// read, and the three commands Guests, Revenue and Type_Grouping.
namespace DataEnvironment {

// What dCon1 opens: the reports/location setting, unless overridden.
QUILLON_EXPORT QString location();
// For tests and tools; an empty location goes back to the setting.
QUILLON_EXPORT void setLocation(const QString &location);

// The result set of a command, read through dCon1 (opened on first need).
// Throws DbError naming the location when there is no hotel database there,
// and DbError for a command it does not know.
QUILLON_EXPORT std::unique_ptr<RowSource> open(const QString &command);

// Drops dCon1; the next open() connects afresh.
QUILLON_EXPORT void close();

} // namespace DataEnvironment

} // namespace Report
