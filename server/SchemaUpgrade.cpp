#include "Schema.h"

#include "AuditTrail.h"

#include "Backups.h"
#include "CardVault.h"
#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "HotelDatabase.h"
#include "Transaction.h"

#include <QFile>

namespace Schema {

namespace {

// Version 2 keeps card numbers sealed. The Customers table is rebuilt (its
// card column's limit changes), the numbers are sealed into the new one,
// and the old rows, with their plain numbers, are erased as they go.
void sealCardNumbers(Connection &db, const CardVault &cards)
{
    const Dialect &d = db.dialect();
    const TableDef &t = customers();
    TableDef rebuilt = t;
    rebuilt.name = QStringLiteral("Customers_sealed");

    QStringList kept;
    for (int i = 0; i < Customers::CreditCard; ++i)
        kept << t.columns[i].name;
    const QString names = kept.join(QStringLiteral(", "));

    db.exec(createTable(rebuilt, d));
    // Plain numbers never enter the new table: an empty card stays empty,
    // the others are filled in sealed below.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, CreditCard, CardHash) SELECT %2, "
                           "CASE WHEN CreditCard IS NULL THEN NULL ELSE '' END, "
                           "CASE WHEN CreditCard IS NULL THEN NULL ELSE '' END FROM Customers")
                .arg(rebuilt.name, names));
    const QueryResult plain = db.select(
        QStringLiteral("SELECT CustNum, CreditCard FROM Customers WHERE CreditCard <> ''"));
    for (qsizetype i = 0; i < plain.count(); ++i) {
        const qint32 owner = plain.int32(i, 0);
        const QString card = plain.at(i, 1).toString();
        db.exec(QStringLiteral("UPDATE %1 SET CreditCard = %2, CardHash = %2 WHERE CustNum = ?")
                    .arg(rebuilt.name, d.placeholder(ColType::Text)),
                {d.encodeText(cards.seal(card, owner)), d.encodeText(cards.hash(card)), owner});
    }
    for (const QString &s : d.carryKeyCounter(t.name, rebuilt.name))
        db.exec(s);
    // The guests' views are made again by countStays().
    db.exec(QStringLiteral("DROP VIEW qryGuests"));
    db.exec(QStringLiteral("DROP VIEW IF EXISTS qryGuestsTotals"));
    db.exec(QStringLiteral("DROP TABLE Customers"));
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO Customers").arg(rebuilt.name));
    for (const QString &s : customerIndexes(db.dialect()))
        db.exec(s);
    db.exec(cardKeyTable());
    db.exec(QStringLiteral("INSERT INTO CardKey (id, fingerprint) VALUES (1, ?)"), {cards.fingerprint()});
}

// The copy made before sealing keeps everything of the file as it was but
// the plain card numbers, which would otherwise outlive the upgrade there.
// A copy that cannot be cleared of them is not kept.
void eraseCardNumbers(const QString &copy)
{
    try {
        const std::unique_ptr<Connection> old = HotelDatabase::connect(copy);
        for (const QString &s : old->dialect().eraseDeleted())
            old->exec(s);
        old->exec(QStringLiteral("UPDATE Customers SET CreditCard = '' WHERE CreditCard <> ''"));
        for (const QString &s : old->dialect().flushErased())
            old->exec(s);
    } catch (const DbError &) {
        QFile::remove(copy);
        throw;
    }
}

// Version 3: each rental keeps a copy of its stay, so that a room's stays
// are found by day without reading every stay that ends after it.
void copyStaysIntoRentals(Connection &db)
{
    const Dialect &d = db.dialect();
    const TableDef &rentals = Schema::rentals();
    for (const char *name : {"stayBegin", "stayEnd", "stayLength", "stayStatus"}) {
        const ColumnDef &c = rentals.columns.at(size_t(rentals.indexOf(QLatin1String(name))));
        db.exec(QStringLiteral("ALTER TABLE Rentals ADD COLUMN %1 %2").arg(c.name, d.columnType(c)));
    }
    db.exec(QStringLiteral("DROP INDEX IF EXISTS Reservations_stayEnd"));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS Rentals_roomNumber"));
    db.exec(QStringLiteral("UPDATE Rentals SET (stayBegin, stayEnd, stayLength, stayStatus) = "
                           "(SELECT dateBegin, %1, Length, Status FROM Reservations "
                           "WHERE Reservations.ResNumber = Rentals.resNumber)")
                .arg(d.addDays(QStringLiteral("dateBegin"), QStringLiteral("Length"))));
    for (const QString &s : stayStatements(d))
        db.exec(s);
}

// Version 4: the audit trail, and what a stay's receipt needs: the method of
// payment chosen at check-in, the day paid, and the nights and prices billed.
void addTrailAndReceipts(Connection &db)
{
    const Dialect &d = db.dialect();
    db.exec(createTable(payments(), d));
    const ColumnDef &price = rentals().columns.at(size_t(rentals().indexOf(QStringLiteral("PaidPrice"))));
    db.exec(QStringLiteral("ALTER TABLE Rentals ADD COLUMN %1 %2").arg(price.name, d.columnType(price)));
    for (const QString &s : AuditTrail::schema(db))
        db.exec(s);
}

// Version 5: each customer keeps its number of reservations, so that the
// guest report counts and finds its guests in an index of its own.
void countStays(Connection &db)
{
    const Dialect &d = db.dialect();
    db.exec(QStringLiteral("DROP VIEW IF EXISTS qryGuests"));
    db.exec(QStringLiteral("DROP VIEW IF EXISTS qryGuestsTotals"));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS Customers_Name"));
    const QStringList statements = guestStatements(d);
    db.exec(statements.front()); // the column, before the triggers that keep it
    db.exec(QStringLiteral("UPDATE Customers SET Stays = s.n FROM "
                           "(SELECT custID, COUNT(*) AS n FROM Reservations GROUP BY custID) AS s "
                           "WHERE Customers.CustNum = s.custID"));
    for (qsizetype i = 1; i < statements.size(); ++i)
        db.exec(statements[i]);
    db.exec(guestsView(d));
    db.exec(guestsTotalsView());
}

// Before version 5 a server engine folded letters its locale's way, and
// before version 6 its find indexes did not hold the customer's number: they
// are built anew as customerIndexes() has them now.
void rebuildFindIndexes(Connection &db)
{
    for (const char *c : {"FirstName", "LastName", "StreetAddress", "PCode", "HomePhone", "BusPhone", "Email",
                          "CardHash"})
        db.exec(QStringLiteral("DROP INDEX IF EXISTS Customers_%1").arg(QLatin1String(c)));
    for (const QString &s : customerIndexes(db.dialect()))
        db.exec(s);
}

// Version 7: the revenue report reads its items in order off indexes and
// counts and sums them from what triggers keep by day and by room.
void keepRevenue(Connection &db)
{
    const Dialect &d = db.dialect();
    db.exec(QStringLiteral("DROP VIEW IF EXISTS qryRevenue2"));
    for (const QString &s : revenueTables(d))
        db.exec(s);
    db.exec(revenueFill(d));
    db.exec(roomNightsFill());
    for (const QString &s : revenueStatements(d))
        db.exec(s);
    db.exec(revenueView(d));
    db.exec(revenueTotalsView());
}

} // namespace

void upgrade(Connection &db, const CardVault &cards)
{
    const int from = verify(db);
    if (from >= Version)
        return;
    if (from < 2 && !cards.hasKey())
        throw DbError(QStringLiteral("its card numbers must now be encrypted, but %1").arg(cards.problem()));
    // A copy of the file as it was comes first, as the engine makes none
    // inside a transaction. A database server changes its schema whole or
    // not at all, and is copied by its own tools (pg_dump).
    const bool file = db.dialect().engine() == Dialect::Engine::Sqlite;
    const QString kept = file ? Backups::beforeUpgrade(db, from) : QString();
    for (const QString &s : db.dialect().eraseDeleted())
        db.exec(s);
    Transaction tx(db);
    if (from < 2)
        sealCardNumbers(db, cards);
    if (from < 3)
        copyStaysIntoRentals(db);
    if (from < 4)
        addTrailAndReceipts(db);
    if (from < 5)
        countStays(db);
    if (from < 6 && !file)
        rebuildFindIndexes(db);
    if (from < 7)
        keepRevenue(db);
    if (from < 8)
        AuditTrail::sealLastRow(db); // version 8: no head table beside the trail
    // Version 9: a desk's list of every room is read again only when a
    // write changed Rooms.
    if (from < 9)
        for (const QString &s : roomChangeStatements(db.dialect()))
            db.exec(s);
    // Version 10: the stays paid on a day are found by the day paid.
    if (from < 10)
        db.exec(paidOnIndex());
    // Version 11: a trail made before it was kept without indexes costs each
    // desk action five trees to write in place of one.
    if (from < 11)
        AuditTrail::dropIndexes(db);
    // Version 12: a type's rooms are read in number order from the index,
    // made unless the file has it already.
    if (from < 12) {
        db.exec(QStringLiteral("DROP INDEX IF EXISTS Rooms_RoomType"));
        db.exec(typeRoomsIndex());
    }
    for (const QString &s : db.dialect().pinFunctions())
        db.exec(s);
    db.exec(QStringLiteral("UPDATE SchemaVersion SET version = ?"), {Version});
    tx.commit();
    for (const QString &s : db.dialect().flushErased())
        db.exec(s);
    if (from < 2 && file)
        eraseCardNumbers(kept);
}

QString cardKey(Connection &db)
{
    const QueryResult r = db.select(QStringLiteral("SELECT fingerprint FROM CardKey"));
    return r.isEmpty() ? QString() : r.at(0, 0).toString();
}

QString recordCardKey(Connection &db, const QString &fingerprint)
{
    // Two desks opening a new hotel at once: the first one's key stays.
    db.exec(QStringLiteral("INSERT INTO CardKey (id, fingerprint) VALUES (1, ?) ON CONFLICT DO NOTHING"),
            {fingerprint});
    return cardKey(db);
}

} // namespace Schema
