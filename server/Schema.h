#pragma once

#include "db/Table.h"

#include <QString>
#include <QStringList>

class CardVault;
class Connection;
class Dialect;

namespace Schema {

// Recorded in the file; a file with a higher version is refused, one with a
// lower version is brought up to this one by upgrade().
constexpr int Version = 12;
// The first version with an audit trail.
constexpr int TrailSince = 4;

// Stays of up to this many nights are found by their arrival; the few
// longer ones have an index of their own.
constexpr int ShortStayNights = 14;

// The position of each column of a table, in the order its definition
// declares them; `Count` is the number of columns. The operations read and
// write fields by these names only.
namespace Customers {
enum Column : int {
    CustNum, FirstName, LastName, Initial, StreetAddress, AptNumber, City, PCode, Province,
    HomePhone, BusPhone, Fax, Email, CreditCard, CardHash, Count
};
}
namespace Reservations {
enum Column : int { ResNumber, custID, dateBegin, Length, Status, Count };
}
namespace Rentals {
enum Column : int { resNumber, roomNumber, stayBegin, stayEnd, stayLength, stayStatus, PaidPrice, Count };
}
namespace Rooms {
enum Column : int { RoomNumber, RoomType, availability, Count };
}
namespace RoomTypes {
enum Column : int { TypeID, TypeName, TypeDetails, Price, Count };
}
namespace Charges {
enum Column : int { ChargeID, Description, ChargeDate, reserv, Amount, Count };
}
namespace Payments {
enum Column : int { ResNumber, PayMethod, PaidOn, PaidNights, Count };
}

const TableDef &customers();
const TableDef &reservations();
const TableDef &rentals();
const TableDef &rooms();
const TableDef &roomTypes();
const TableDef &charges();
const TableDef &payments();

// Writes the whole schema into an empty database, all or nothing.
void create(Connection &db);
// The database's schema version; throws unless it holds a hotel schema of
// a version this code reads or upgrades.
int verify(Connection &db);

// Brings a database of an older version to Version, all or nothing, after
// keeping a copy of it as it was (see Backups::beforeUpgrade). The card
// numbers of version 1 are sealed with `cards`, which must then hold a key,
// and the plain numbers are erased from the file and from that copy; the
// rentals of versions before 3 get copies of their stays; version 4 adds
// the audit trail and what a receipt needs; the customers of versions
// before 5 get their counts of reservations; a server engine's find indexes
// of versions before 6 are built again with the customer's number; version
// 7 keeps the revenue report's counts and sums by day and each room's paid
// nights; version 9 counts the writes to Rooms; version 10 finds payments
// by the day paid; version 11 keeps the trail without indexes beside it;
// version 12 finds each type's rooms in number order.
void upgrade(Connection &db, const CardVault &cards);
// The fingerprint of the key the hotel's cards are sealed with; empty when
// none is recorded yet.
QString cardKey(Connection &db);
// Records `fingerprint` unless one is recorded already; returns the one
// recorded now.
QString recordCardKey(Connection &db, const QString &fingerprint);

// Pieces shared by creation and upgrades.
QString createTable(const TableDef &t, const Dialect &dialect);
QStringList customerIndexes(const Dialect &dialect);
// The Stays column of Customers with what keeps it and the guests' index,
// for a Customers table without them.
QStringList guestStatements(const Dialect &dialect);
// A query for the name order's key (LastName, FirstName, CustNum) of the
// guest at position ?, from 0, as qryGuests lists them; from version 4.
QString guestAtPosition(const Dialect &dialect);
QString guestsView(const Dialect &dialect);
QString guestsTotalsView();
QString cardKeyTable();
// What keeps the rentals' copies of their stays right, and the indexes that
// find rentals by room and stay.
QStringList stayStatements(const Dialect &dialect);
// The triggers among them: each Rentals row's copy of its stay (stayBegin,
// stayEnd, stayLength, stayStatus) stays equal to its reservation's, and
// null while it has none, whichever table a write changes.
QStringList stayCopyTriggers(const Dialect &dialect);
// Triggers that keep each customer's Stays equal to the number of
// reservations naming it, whichever table a write changes.
QStringList stayCountTriggers(const Dialect &dialect);
// The index of the payments by the day paid, for the day's checked-out
// list; from version 10.
QString paidOnIndex();
// The index of each type's rooms by number, from which a booking takes the
// first free ones; from version 12, in place of one by type alone.
QString typeRoomsIndex();
// RoomsChanges, one row whose Changes grows with every write to Rooms, and
// the triggers that keep it; from version 9.
QStringList roomChangeStatements(const Dialect &dialect);

// The revenue report's items (qryRevenue2) and what it counts them by:
// RevenueDays, each day's items of either kind and the sum of its charges,
// and RoomNights, each room's nights in paid stays, kept by triggers.
QStringList revenueTables(const Dialect &dialect);
// The triggers that keep them and the indexes that read the items in order.
QStringList revenueStatements(const Dialect &dialect);
// Fill the kept tables from the rows there are, once they exist.
QString revenueFill(const Dialect &dialect);
QString roomNightsFill();
QString revenueView(const Dialect &dialect);
// Items (the number of rows of qryRevenue2) and revAmount (their sum).
QString revenueTotalsView();
// A query for the key (revDate, revType, revID) of the item at position ?,
// from 0, as qryRevenue2 lists them; from version 7.
QString revenueAtPosition(const Dialect &dialect);

} // namespace Schema
