#pragma once

#include "HotelFixture.h"
#include "SqlPeek.h"

// Gives a current hotel file the index of schema 11 and before in place of
// what schema 12 added: the rooms by type alone rather than by type and
// number. The caller sets the version.
inline void giveTheSchema11Form(const SqlPeek &peek)
{
    peek.exec(QStringLiteral("DROP INDEX Rooms_typeRooms"));
    peek.exec(QStringLiteral("CREATE INDEX Rooms_RoomType ON Rooms (RoomType)"));
}

// Takes from a current hotel file what schema 10 and later added: the index
// of the payments by the day paid. The caller sets the version.
inline void giveTheSchema9Form(const SqlPeek &peek)
{
    giveTheSchema11Form(peek);
    peek.exec(QStringLiteral("DROP INDEX Payments_PaidOn"));
}

// Takes from a current hotel file what schema 9 and later added: the count
// of writes to Rooms. The caller sets the version.
inline void giveTheSchema8Form(const SqlPeek &peek)
{
    giveTheSchema9Form(peek);
    if (HotelFixture::onPostgres()) {
        peek.exec(QStringLiteral("DROP TRIGGER Rooms_count ON Rooms"));
        peek.exec(QStringLiteral("DROP FUNCTION rooms_count()"));
    } else {
        for (const char *event : {"INSERT", "UPDATE", "DELETE"})
            peek.exec(QStringLiteral("DROP TRIGGER IF EXISTS Rooms_%1_counted").arg(QLatin1String(event)));
    }
    peek.exec(QStringLiteral("DROP TABLE RoomsChanges"));
}

// Takes from a current hotel file what schema 4 and later added: the audit
// trail and what a receipt reads. The rows stay; the caller sets the version.
inline void giveTheSchema3Form(const SqlPeek &peek)
{
    giveTheSchema8Form(peek);
    peek.exec(QStringLiteral("DROP TABLE AuditTrail"));
    peek.exec(QStringLiteral("DROP TABLE Payments"));
    peek.exec(QStringLiteral("ALTER TABLE Rentals DROP COLUMN PaidPrice"));
}

// Turns the Rentals table of a current hotel file back into what schema 2
// and earlier wrote: no copies of the stays, no triggers keeping them, the
// indexes of then. The rows stay.
inline void giveRentalsTheirSchema2Form(const SqlPeek &peek)
{
    giveTheSchema3Form(peek);
    for (const QVariant &t : peek.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
        peek.exec(QStringLiteral("DROP TRIGGER %1").arg(t.toString()));
    peek.exec(QStringLiteral("CREATE TEMP TABLE OldRentals AS SELECT resNumber, roomNumber FROM Rentals"));
    peek.exec(QStringLiteral("DROP TABLE Rentals"));
    peek.exec(QStringLiteral("CREATE TABLE Rentals (resNumber INTEGER, roomNumber INTEGER)"));
    peek.exec(QStringLiteral("INSERT INTO Rentals SELECT resNumber, roomNumber FROM OldRentals"));
    peek.exec(QStringLiteral("DROP TABLE OldRentals"));
    peek.exec(QStringLiteral("CREATE INDEX Rentals_resNumber ON Rentals (resNumber, roomNumber)"));
    peek.exec(QStringLiteral("CREATE INDEX Rentals_roomNumber ON Rentals (roomNumber)"));
    peek.exec(QStringLiteral("CREATE INDEX Reservations_stayEnd ON Reservations (date(dateBegin, Length || ' days'))"));
}

// Takes from a current hotel file what schema 7 added for the revenue
// report: its kept counts and sums, their triggers and indexes; the revenue
// view goes back to its schema 6 form. The rows stay.
inline void giveRevenueItsSchema6Form(const SqlPeek &peek)
{
    for (const char *t : {"Reservations_earned", "Reservations_unearned", "Reservations_reearned", "Charges_earned",
                          "Charges_unearned", "Charges_reearned", "Rentals_earned", "Rentals_unearned",
                          "Rentals_reearned"})
        peek.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(t)));
    peek.exec(QStringLiteral("DROP VIEW qryRevenueTotals"));
    peek.exec(QStringLiteral("DROP VIEW qryRevenue2"));
    peek.exec(QStringLiteral("DROP TABLE RevenueDays"));
    peek.exec(QStringLiteral("DROP TABLE RoomNights"));
    peek.exec(QStringLiteral("DROP INDEX Reservations_revenue"));
    peek.exec(QStringLiteral("DROP INDEX Charges_revenue"));
    peek.exec(QStringLiteral(
        "CREATE VIEW qryRevenue2 AS "
        "SELECT r.dateBegin AS revDate, SUM(t.Price) * r.Length AS revAmount, "
        "r.ResNumber AS revID, 'Rooms' AS revType "
        "FROM Reservations r JOIN Rentals n ON n.resNumber = r.ResNumber "
        "JOIN Rooms m ON m.RoomNumber = n.roomNumber JOIN RoomTypes t ON t.TypeID = m.RoomType "
        "WHERE r.Status = 2 GROUP BY r.ResNumber, r.dateBegin, r.Length "
        "UNION ALL "
        "SELECT c.ChargeDate, c.Amount, c.ChargeID, 'Charge' "
        "FROM Charges c JOIN Reservations r ON r.ResNumber = c.reserv WHERE r.Status = 2"));
}

// Turns the Customers table of a current hotel file back into what schema 3
// and earlier wrote: no count of each customer's reservations, nothing
// keeping it, the guests read through their reservations. The rows stay.
inline void giveCustomersTheirSchema3Form(const SqlPeek &peek)
{
    giveRevenueItsSchema6Form(peek);
    for (const char *t : {"Reservations_counted", "Reservations_uncounted", "Reservations_recounted",
                          "Customers_counted", "Customers_recounted"})
        peek.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(t)));
    peek.exec(QStringLiteral("DROP VIEW qryGuests"));
    peek.exec(QStringLiteral("DROP VIEW qryGuestsTotals"));
    peek.exec(QStringLiteral("DROP INDEX Customers_Guests"));
    peek.exec(QStringLiteral("ALTER TABLE Customers DROP COLUMN Stays"));
    peek.exec(QStringLiteral("CREATE INDEX Customers_Name ON Customers (LastName, FirstName)"));
    peek.exec(QStringLiteral(
        "CREATE VIEW qryGuests AS "
        "SELECT c.FirstName, c.LastName, c.StreetAddress, c.City, c.Province, c.BusPhone, "
        "(SELECT COUNT(*) FROM Reservations r WHERE r.custID = c.CustNum) AS NumberOfReservations, "
        "c.CustNum AS CustNum "
        "FROM Customers c WHERE EXISTS (SELECT 1 FROM Reservations r WHERE r.custID = c.CustNum) "
        "ORDER BY c.LastName, c.FirstName, c.CustNum"));
    peek.exec(QStringLiteral(
        "CREATE VIEW qryGuestsTotals AS "
        "SELECT COUNT(*) AS Guests, SUM(n) AS NumberOfReservations FROM "
        "(SELECT r.custID, COUNT(*) AS n FROM Reservations r JOIN Customers c ON c.CustNum = r.custID "
        "GROUP BY r.custID) AS guests"));
}

