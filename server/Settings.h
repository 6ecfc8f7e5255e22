#pragma once

#include "quillon_export.h"

#include <QString>
#include <QStringList>

// The location settings, stored with QSettings under organisation
// "Brevanne", application "ostrel".
namespace Settings {

// Key "database/location": the hotel database the data server opens.
QUILLON_EXPORT QString databaseLocation();
// Key "reports/location": the database the reports read. Unset, the same
// as the front desk's, so that the reports read the hotel the desk works on.
QUILLON_EXPORT QString reportsLocation();
// Where the front desk's database is when none is configured: hotel.db in
// the user's data directory.
QUILLON_EXPORT QString defaultLocation();
// Key "cards/keyFile": the key the card numbers are encrypted with, which
// every desk of one hotel must share. Defaults to ostrel-cards.key beside
// the settings file.
QUILLON_EXPORT QString cardKeyLocation();

// Key "hotel/name": the hotel's name at the head of a guest's receipt;
// "Brevanne Hotel" unless set.
QUILLON_EXPORT QString hotelName();
// Key "hotel/address": the lines of its address under the name, a list
// ("12 Harbour Road, Brevanne BV1 2AB" is two lines); none unless set.
QUILLON_EXPORT QStringList hotelAddress();

} // namespace Settings
