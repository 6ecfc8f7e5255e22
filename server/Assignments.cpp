#include "cServ.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "TableCursor.h"

#include <limits>

namespace {

qint32 toInt32(const QVariant &v, const char *column)
{
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (v.isNull() || !ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        throw DbError(QStringLiteral("Rentals: %1 does not hold a 32-bit number").arg(QLatin1String(column)));
    return qint32(n);
}

qint16 toInt16(const QVariant &v, const char *column)
{
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (v.isNull() || !ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        throw DbError(QStringLiteral("Rentals: %1 does not hold a room number").arg(QLatin1String(column)));
    return qint16(n);
}

} // namespace

qint32 cServ::resForRoom(const qint16 &roomNum)
{
    const QueryResult r = m_db->select(
        QStringLiteral("SELECT Reservations.ResNumber FROM Reservations JOIN Rentals "
                       "ON Reservations.ResNumber = Rentals.resNumber "
                       "WHERE Reservations.Status = 1 AND Rentals.roomNumber = ?"),
        {int(roomNum)});
    if (r.isEmpty())
        return -999;
    return toInt32(r.at(0, 0), "resNumber");
}

void cServ::addRoom(const qint16 &roomNum)
{
    // The check-in swap calls this after a findRes that may have found
    // nothing; that must be harmless.
    if (!m_reservations->onRow())
        return;
    m_db->exec(QStringLiteral("INSERT INTO Rentals (resNumber, roomNumber) VALUES (?, ?)"),
               {m_reservations->int32(0), int(roomNum)});
}

void cServ::switchRoom(const qint16 &oldR, const qint16 &newR)
{
    if (!m_reservations->onRow())
        return;
    m_db->exec(QStringLiteral("UPDATE Rentals SET roomNumber = ? WHERE resNumber = ? AND roomNumber = ?"),
               {int(newR), m_reservations->int32(0), int(oldR)});
}

void cServ::rmRoom(const qint16 &r)
{
    // Reading the key throws when there is no current reservation.
    m_db->exec(QStringLiteral("DELETE FROM Rentals WHERE resNumber = ? AND roomNumber = ?"),
               {m_reservations->int32(0), int(r)});
}

std::vector<qint16> cServ::resRooms()
{
    std::vector<qint16> rooms;
    if (!m_reservations->onRow())
        return rooms;
    const QueryResult r = m_db->select(
        QStringLiteral("SELECT roomNumber FROM Rentals WHERE resNumber = ? ORDER BY roomNumber"),
        {m_reservations->int32(0)});
    rooms.reserve(size_t(r.count()));
    for (qsizetype i = 0; i < r.count(); ++i)
        rooms.push_back(toInt16(r.at(i, 0), "roomNumber"));
    return rooms;
}

void cServ::makeRoomsDirty()
{
    m_db->exec(m_db->dialect().markRoomsOfReservationDirty(), {m_reservations->int32(0)});
}
