#include "Schema.h"

#include "AuditTrail.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "Limits.h"
#include "Transaction.h"

#include <QStringList>

namespace Schema {

namespace {

ColumnDef text(const TextLimit &limit)
{
    return {QLatin1String(limit.column), ColType::Text, limit.maxLength, QLatin1String(limit.words)};
}

constexpr TextLimit SealedCard{"CreditCard", "credit card number", 255};
constexpr TextLimit CardHash{"CardHash", "credit card number's search key", 64};

ColumnDef col(const char *name, ColType type)
{
    return {QLatin1String(name), type, 0, {}};
}

} // namespace

QString createTable(const TableDef &t, const Dialect &dialect)
{
    QStringList columns;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const ColumnDef &c = t.columns[i];
        if (int(i) == t.keyColumn && t.autoKey)
            columns << dialect.autoKeyColumn(c.name);
        else if (int(i) == t.keyColumn)
            columns << QStringLiteral("%1 %2 NOT NULL PRIMARY KEY").arg(c.name, dialect.columnType(c));
        else
            columns << QStringLiteral("%1 %2").arg(c.name, dialect.columnType(c));
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, columns.join(QStringLiteral(", ")));
}

const TableDef &customers()
{
    static const TableDef t{QStringLiteral("Customers"),
                            {col("CustNum", ColType::Int32), text(Limits::FirstName),
                             text(Limits::LastName), text(Limits::Initial),
                             text(Limits::StreetAddress), text(Limits::AptNumber),
                             text(Limits::City), text(Limits::PCode), text(Limits::Province),
                             text(Limits::HomePhone), text(Limits::BusPhone), text(Limits::Fax),
                             text(Limits::Email),
                             // Sealed (see CardVault); the number itself is
                             // held to Limits::CreditCard before sealing.
                             text(SealedCard), text(CardHash)},
                            Customers::CustNum, true};
    return t;
}

const TableDef &reservations()
{
    static const TableDef t{QStringLiteral("Reservations"),
                            {col("ResNumber", ColType::Int32), col("custID", ColType::Int32),
                             col("dateBegin", ColType::Date), col("Length", ColType::Int16),
                             col("Status", ColType::Int16)},
                            Reservations::ResNumber, true};
    return t;
}

const TableDef &rentals()
{
    static const TableDef t{QStringLiteral("Rentals"),
                            {col("resNumber", ColType::Int32), col("roomNumber", ColType::Int16),
                             // Its reservation's stay, kept by the database itself (see
                             // stayStatements), so that rentals are found by room and day.
                             col("stayBegin", ColType::Date), col("stayEnd", ColType::Date),
                             col("stayLength", ColType::Int16), col("stayStatus", ColType::Int16),
                             // The nightly price billed when the stay was paid.
                             col("PaidPrice", ColType::Currency)},
                            -1, false};
    return t;
}

const TableDef &payments()
{
    // One row per reservation whose method of payment was chosen at check-in;
    // the day it was paid and the nights billed then, for its receipt.
    static const TableDef t{QStringLiteral("Payments"),
                            {col("ResNumber", ColType::Int32), text(Limits::PayMethod),
                             col("PaidOn", ColType::Date), col("PaidNights", ColType::Int16)},
                            0, false};
    return t;
}

const TableDef &rooms()
{
    static const TableDef t{QStringLiteral("Rooms"),
                            {col("RoomNumber", ColType::Int16), col("RoomType", ColType::Int32),
                             col("availability", ColType::Int16)},
                            Rooms::RoomNumber, false};
    return t;
}

const TableDef &roomTypes()
{
    static const TableDef t{QStringLiteral("RoomTypes"),
                            {col("TypeID", ColType::Int32), text(Limits::TypeName),
                             text(Limits::TypeDetails), col("Price", ColType::Currency)},
                            RoomTypes::TypeID, true};
    return t;
}

const TableDef &charges()
{
    static const TableDef t{QStringLiteral("Charges"),
                            {col("ChargeID", ColType::Int32), text(Limits::Description),
                             col("ChargeDate", ColType::Date), col("reserv", ColType::Int32),
                             col("Amount", ColType::Currency)},
                            Charges::ChargeID, true};
    return t;
}

QStringList customerIndexes(const Dialect &d)
{
    // The lookups the desk makes. Customer finds run on these columns; a
    // card is found by its hash. A find takes the lowest number among the
    // matches, which then stands first among them in the index: the file
    // engine keeps each entry's number anyway, the server engine only when
    // told.
    const QString number = d.engine() == Dialect::Engine::Postgres ? QStringLiteral(", CustNum") : QString();
    QStringList statements;
    for (const char *c : {"FirstName", "LastName", "StreetAddress", "PCode", "HomePhone",
                          "BusPhone", "Email", "CardHash"})
        statements << QStringLiteral("CREATE INDEX Customers_%1 ON Customers (%2%3)")
                          .arg(QLatin1String(c), d.textKey(QLatin1String(c)), number);
    return statements;
}

QStringList guestStatements(const Dialect &d)
{
    // Each customer's number of reservations, kept by triggers whatever
    // program writes; the guests are those above 0, in the name order the
    // guest report reads them, their stays beside them in the index, so
    // that the report finds its n-th guest, and its totals, by counting
    // index entries alone.
    return QStringList{QStringLiteral("ALTER TABLE Customers ADD COLUMN Stays INTEGER NOT NULL DEFAULT 0")}
           << stayCountTriggers(d)
           << QStringLiteral("CREATE INDEX Customers_Guests ON Customers (%1, %2, CustNum%3) WHERE Stays > 0")
                  .arg(d.nullsFirst(d.textKey(QStringLiteral("LastName"))),
                       d.nullsFirst(d.textKey(QStringLiteral("FirstName"))),
                       // The server engine answers from an index alone only
                       // when it holds the columns, not only expressions of them.
                       d.engine() == Dialect::Engine::Postgres
                           ? QStringLiteral(") INCLUDE (LastName, FirstName, Stays")
                           : QStringLiteral(", Stays"));
}

QString guestAtPosition(const Dialect &d)
{
    return QStringLiteral("SELECT LastName, FirstName, CustNum FROM Customers WHERE Stays > 0 "
                          "ORDER BY %1, %2, CustNum LIMIT 1 OFFSET ?")
        .arg(d.nullsFirst(d.textKey(QStringLiteral("LastName"))),
             d.nullsFirst(d.textKey(QStringLiteral("FirstName"))));
}

QString guestsView(const Dialect &d)
{
    // Guests: every customer who has made a reservation, with how many.
    // Names in the order finds compare them, so that letter case and the
    // engine's locale change nothing. Read in that order straight off
    // Customers_Guests, so that the guest report of a large hotel reads a
    // page without sorting every guest; CustNum completes the order and
    // lets a page be found by its first row.
    return QStringLiteral(
        "CREATE VIEW qryGuests AS "
        "SELECT c.FirstName, c.LastName, c.StreetAddress, c.City, c.Province, c.BusPhone, "
        "c.Stays AS NumberOfReservations, c.CustNum AS CustNum "
        "FROM Customers c WHERE c.Stays > 0 "
        "ORDER BY %1, %2, c.CustNum")
        .arg(d.nullsFirst(d.textKey(QStringLiteral("c.LastName"))),
             d.nullsFirst(d.textKey(QStringLiteral("c.FirstName"))));
}

QString guestsTotalsView()
{
    // The same guests counted, with their stays, from the index alone.
    return QStringLiteral(
        "CREATE VIEW qryGuestsTotals AS "
        "SELECT COUNT(*) AS Guests, SUM(Stays) AS NumberOfReservations FROM Customers WHERE Stays > 0");
}

QString cardKeyTable()
{
    // At most one row: the fingerprint of the key this hotel's cards are
    // sealed with.
    return QStringLiteral("CREATE TABLE CardKey (id INTEGER NOT NULL PRIMARY KEY CHECK (id = 1), "
                          "fingerprint TEXT NOT NULL)");
}

QStringList stayStatements(const Dialect &dialect)
{
    QStringList s = stayCopyTriggers(dialect);
    // A room's stays by arrival: with years of history, a stay that can
    // overlap a given one arrived at most ShortStayNights before it.
    s << QStringLiteral("CREATE INDEX Rentals_stay ON Rentals (roomNumber, stayBegin, stayEnd)")
      << QStringLiteral("CREATE INDEX Rentals_longStay ON Rentals (roomNumber, stayEnd) WHERE stayLength > %1")
             .arg(ShortStayNights)
      // The guest in a room: the few checked-in stays, not a room's history.
      << QStringLiteral("CREATE INDEX Rentals_occupant ON Rentals (roomNumber, resNumber) WHERE stayStatus = 1");
    return s;
}

QString paidOnIndex()
{
    return QStringLiteral("CREATE INDEX Payments_PaidOn ON Payments (PaidOn)");
}

QString typeRoomsIndex()
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS Rooms_typeRooms ON Rooms (RoomType, RoomNumber)");
}

void create(Connection &db)
{
    const Dialect &d = db.dialect();
    QStringList statements;
    for (const TableDef *t : {&customers(), &reservations(), &rentals(), &rooms(), &roomTypes(), &charges(),
                              &payments()})
        statements << createTable(*t, d);

    statements << customerIndexes(d) << guestStatements(d);
    statements
        << QStringLiteral("CREATE INDEX Reservations_custID ON Reservations (custID, dateBegin)")
        << QStringLiteral("CREATE INDEX Rentals_resNumber ON Rentals (resNumber, roomNumber)")
        << typeRoomsIndex()
        << QStringLiteral("CREATE INDEX Charges_reserv ON Charges (reserv)") << paidOnIndex()
        << stayStatements(d) << roomChangeStatements(d);

    statements << guestsView(d) << guestsTotalsView();
    statements << revenueTables(d) << revenueStatements(d) << revenueView(d) << revenueTotalsView();

    statements << QStringLiteral("CREATE TABLE SchemaVersion (version INTEGER NOT NULL)")
               << cardKeyTable() << AuditTrail::schema(db);

    statements << d.pinFunctions();

    Transaction tx(db);
    for (const QString &s : statements)
        db.exec(s);
    db.exec(QStringLiteral("INSERT INTO SchemaVersion (version) VALUES (?)"), {Version});
    tx.commit();
}

int verify(Connection &db)
{
    QueryResult r;
    try {
        r = db.select(QStringLiteral("SELECT version FROM SchemaVersion"));
    } catch (const DbError &e) {
        if (e.isBusy())
            throw;
        throw DbError(QStringLiteral("it is not a hotel database (%1)").arg(e.message()));
    }
    if (r.count() != 1)
        throw DbError(QStringLiteral("it is not a hotel database (no schema version)"));
    const int version = r.at(0, 0).toInt();
    if (version > Version)
        throw DbError(QStringLiteral("it was written by a newer version of the program "
                                     "(schema %1; this program reads up to %2)")
                          .arg(version).arg(Version));
    if (version < 1)
        throw DbError(QStringLiteral("it is not a hotel database (schema %1)").arg(version));
    return version;
}

} // namespace Schema
