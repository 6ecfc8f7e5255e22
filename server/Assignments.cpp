/*
 * Ties rooms to reservations through the Rentals table, one row for a reservation and a room. Some
 * methods look up who has a room; others add, move, remove or list the rooms of the current
 * reservation, which is the row m_reservations stands on, so that cursor must be placed first.
 * checkinView() takes a reservation number instead and leaves the cursor alone. The lookups return
 * -999 when they find no reservation, which a caller must test before using the result as a key.
 */
#include "cServ.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "Schema.h"
#include "StayOverlap.h"
#include "TableCursor.h"

using Schema::Reservations::ResNumber;

qint32 cServ::resForRoom(const qint16 &roomNum)
{
    // Each rental carries its reservation's status, so this reads the room's
    // few checked-in rentals rather than its whole history.
    const QueryResult r = m_db->select(
        QStringLiteral("SELECT resNumber FROM Rentals WHERE roomNumber = ? AND stayStatus = 1 LIMIT 1"),
        {int(roomNum)});
    if (r.isEmpty())
        return -999;
    return r.int32(0, 0);
}

// Counts status 0 as well as the checked-in status 1. Where two reservations qualify the lower
// number is returned: 12 and 40 give 12.
qint32 cServ::resHoldingRoom(const qint16 &roomNum)
{
    const QueryResult r = m_db->select(
        QStringLiteral("SELECT resNumber FROM Rentals WHERE roomNumber = ? AND stayStatus IN (0, 1) "
                       "ORDER BY resNumber LIMIT 1"),
        {int(roomNum)});
    if (r.isEmpty())
        return -999;
    return r.int32(0, 0);
}

void cServ::addRoom(const qint16 &roomNum)
{
    // The check-in swap calls this after a findRes that may have found
    // nothing; that must be harmless.
    if (!m_reservations->onRow())
        return;
    m_db->exec(QStringLiteral("INSERT INTO Rentals (resNumber, roomNumber) VALUES (?, ?)"),
               {m_reservations->int32(ResNumber), int(roomNum)});
}

void cServ::switchRoom(const qint16 &oldR, const qint16 &newR)
{
    if (!m_reservations->onRow())
        return;
    // Both the reservation and the old room are matched, so its other rooms and other
    // reservations' rentals stay; with no match nothing changes.
    m_db->exec(QStringLiteral("UPDATE Rentals SET roomNumber = ? WHERE resNumber = ? AND roomNumber = ?"),
               {int(newR), m_reservations->int32(ResNumber), int(oldR)});
}

qint32 cServ::resForStay(const qint16 &roomNum, const QDate &d1, const QDate &d2)
{
    // Left out of the search below, so that a stay does not count as its own rival.
    const qint32 current = m_reservations->int32(ResNumber);
    if (!d1.isValid() || !d2.isValid())
        throw DbError(QStringLiteral("Cannot look for the holder of a room without both dates of the stay"));
    // The dialect shapes the date binds but not the text, so the statement can be static and built
    // once.
    const Dialect &dialect = m_db->dialect();
    // Through the room's rentals and their copies of their stays, as the
    // availability search looks.
    static const QString sql =
        QStringLiteral("SELECT MIN(resNumber) FROM ("
                       "SELECT resNumber FROM Rentals WHERE roomNumber = ? AND %1 AND resNumber <> ? "
                       "UNION ALL SELECT resNumber FROM Rentals WHERE roomNumber = ? AND %2 AND resNumber <> ?) "
                       "AS holders")
            .arg(StayOverlap::shortStays({}), StayOverlap::longStays({}));
    // The order follows the question marks: room, short-stay values and current reservation for
    // the first half, then the same with the long-stay values.
    const QVariantList binds = QVariantList{int(roomNum)} + StayOverlap::shortStayBinds(dialect, d1, d2)
                               + QVariantList{current, int(roomNum)} + StayOverlap::longStayBinds(dialect, d1, d2)
                               + QVariantList{current};
    const QueryResult r = m_db->select(sql, binds);
    // MIN over no rows still gives one row, holding NULL, so the test is for null and not for an
    // empty result.
    return r.at(0, 0).isNull() ? -999 : r.int32(0, 0);
}

void cServ::rmRoom(const qint16 &r)
{
    // Reading the key throws when there is no current reservation.
    m_db->exec(QStringLiteral("DELETE FROM Rentals WHERE resNumber = ? AND roomNumber = ?"),
               {m_reservations->int32(ResNumber), int(r)});
}

std::vector<qint16> cServ::resRooms()
{
    std::vector<qint16> rooms;
    // An empty list therefore means either no current reservation or one without rooms.
    if (!m_reservations->onRow())
        return rooms;
    const QueryResult r = m_db->select(
        QStringLiteral("SELECT roomNumber FROM Rentals WHERE resNumber = ? ORDER BY roomNumber"),
        {m_reservations->int32(ResNumber)});
    rooms.reserve(size_t(r.count()));
    for (qsizetype i = 0; i < r.count(); ++i)
        rooms.push_back(r.int16(i, 0));
    return rooms;
}

cServ::CheckinView cServ::checkinView(qint32 reservation)
{
    // The rentals' reservation number tells a stay without rooms from a
    // rental without one.
    const QueryResult r = m_db->select(
        QStringLiteral("SELECT v.Status, n.resNumber, n.roomNumber, m.RoomNumber, m.availability, t.TypeID, %1, t.Price "
                       "FROM Reservations v LEFT JOIN Rentals n ON n.resNumber = v.ResNumber "
                       "LEFT JOIN Rooms m ON m.RoomNumber = n.roomNumber "
                       "LEFT JOIN RoomTypes t ON t.TypeID = m.RoomType WHERE v.ResNumber = ? ORDER BY n.roomNumber")
            .arg(m_db->dialect().readText(QStringLiteral("t.TypeName"))),
        {reservation});
    CheckinView view;
    if (r.isEmpty())
        return view;
    view.status = r.int16(0, 0);
    // The left joins give a reservation without rooms one row with a null resNumber, which is
    // skipped; two rooms give two rows with the same status. The 2 is where the room's fields
    // start in the SELECT, so the two change together.
    for (qsizetype i = 0; i < r.count(); ++i)
        if (!r.at(i, 1).isNull())
            view.rooms.push_back(billRoom(r, i, 2));
    return view;
}
