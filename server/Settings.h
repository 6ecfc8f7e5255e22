#pragma once

#include "quillon_export.h"

#include <QString>

// The two location settings, stored with QSettings under organisation
// "Brevanne", application "ostrel". They are independent of each other.
namespace Settings {

// Key "database/location": the hotel database the data server opens.
QUILLON_EXPORT QString databaseLocation();
// Key "reports/location": the database the reports read.
QUILLON_EXPORT QString reportsLocation();
// Both default to hotel.db in the user's data directory.
QUILLON_EXPORT QString defaultLocation();

} // namespace Settings
