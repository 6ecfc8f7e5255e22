#include "cServ.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "Schema.h"
#include "TableCursor.h"
#include "Values.h"

#include <QSqlQuery>

#include <limits>


void cServ::RoomsAdd(const qint16 &s, const qint16 &e)
{
    // Copied once: the loop must not see a change to e, and an int counter
    // cannot wrap at 32767.
    const int first = s;
    const int last = e;
    if (first > last)
        return;
    const qint32 type = m_roomTypes->int32(Schema::RoomTypes::TypeID);
    for (int r = first; r <= last; ++r) {
        try {
            m_db->exec(QStringLiteral("INSERT INTO Rooms (RoomNumber, RoomType, availability) VALUES (?, ?, 0)"),
                       {r, type});
        } catch (const DbError &err) {
            // The engine's text names no room; the clerk needs to know which.
            throw DbError(QStringLiteral("Cannot add room %1: %2").arg(r).arg(err.message()));
        }
    }
}

void cServ::RoomsChange(const qint16 &r1, const qint16 &r2, const qint16 &status)
{
    m_db->exec(QStringLiteral("UPDATE Rooms SET RoomType = ?, availability = ? WHERE RoomNumber BETWEEN ? AND ?"),
               {m_roomTypes->int32(Schema::RoomTypes::TypeID), int(status), int(r1), int(r2)});
}

void cServ::RoomsDelete(const qint16 &r1, const qint16 &r2)
{
    m_db->exec(QStringLiteral("DELETE FROM Rooms WHERE RoomNumber BETWEEN ? AND ?"), {int(r1), int(r2)});
}

std::vector<qint16> cServ::roomsInRange(const qint16 &r1, const qint16 &r2)
{
    // Spelt out rather than BETWEEN, so that a reversed range holds nothing
    // whichever reading the engine gives BETWEEN.
    const QueryResult r = m_db->select(
        QStringLiteral("SELECT RoomNumber FROM Rooms WHERE RoomNumber >= ? AND RoomNumber <= ? ORDER BY RoomNumber"),
        {int(r1), int(r2)});
    std::vector<qint16> rooms;
    rooms.reserve(size_t(r.count()));
    for (qsizetype i = 0; i < r.count(); ++i)
        rooms.push_back(r.int16(i, 0));
    return rooms;
}

void cServ::changeAV(const qint16 &rn, const qint16 &av)
{
    m_db->exec(QStringLiteral("UPDATE Rooms SET availability = ? WHERE RoomNumber = ?"), {int(av), int(rn)});
}

void cServ::changeAV(const std::vector<qint16> &rooms, const qint16 &av)
{
    if (rooms.empty())
        return;
    QVariantList binds{int(av)};
    QStringList marks;
    for (const qint16 room : rooms) {
        binds << int(room);
        marks << QStringLiteral("?");
    }
    m_db->exec(QStringLiteral("UPDATE Rooms SET availability = ? WHERE RoomNumber IN (%1)")
                   .arg(marks.join(QStringLiteral(", "))),
               binds);
}

void cServ::roomInfo(const qint16 &num, QString &tn, qint16 &a)
{
    // A room whose type was deleted drops out of the join and reads as not
    // found; the room screen relies on that.
    const QueryResult r = m_db->select(
        QStringLiteral("SELECT %1, Rooms.availability FROM Rooms JOIN RoomTypes "
                       "ON Rooms.RoomType = RoomTypes.TypeID WHERE Rooms.RoomNumber = ?")
            .arg(m_db->dialect().readText(QStringLiteral("RoomTypes.TypeName"))),
        {int(num)});
    if (r.isEmpty()) {
        tn = QStringLiteral("Room not found");
        a = 0;
        return;
    }
    const qint16 availability = r.int16(0, 1);
    tn = r.at(0, 0).toString();
    a = availability;
}

std::vector<std::array<qint16, 3>> cServ::roomDetails()
{
    // A large hotel has thousands of rooms, but most calls find none
    // changed. The count is read before the rooms: a write in between makes
    // the list newer than its count, and it is read again next time.
    const QueryResult counted = m_db->select(QStringLiteral("SELECT Changes FROM RoomsChanges WHERE id = 1"));
    const std::optional<qint64> changes =
        counted.isEmpty() ? std::nullopt
                          : std::optional<qint64>(checkedInteger<qint64>(counted.at(0, 0), QStringLiteral("RoomsChanges.Changes")));
    if (changes && m_roomList && m_roomList->changes == *changes)
        return m_roomList->rooms;
    m_roomList.reset();
    std::vector<std::array<qint16, 3>> rooms;
    // Row by row as read.
    m_db->forEach(QStringLiteral("SELECT RoomNumber, RoomType, availability FROM Rooms ORDER BY RoomNumber"), {},
                  [&rooms](const QSqlQuery &q) {
                      const qint16 number = checkedInteger<qint16>(q.value(0), QStringLiteral("Rooms.RoomNumber"));
                      const qint32 type = checkedInteger<qint32>(q.value(1), QStringLiteral("Rooms.RoomType"));
                      if (type < std::numeric_limits<qint16>::min() || type > std::numeric_limits<qint16>::max())
                          throw DbError(QStringLiteral("Room %1 has type %2, which this list cannot hold")
                                            .arg(number).arg(type));
                      rooms.push_back({number, qint16(type),
                                       checkedInteger<qint16>(q.value(2), QStringLiteral("Rooms.availability"))});
                  });
    // A count read inside a transaction may yet be rolled back, and a later
    // write bring the same count back for other rooms.
    if (changes && !m_db->inTransaction())
        m_roomList = RoomList{*changes, rooms};
    return rooms;
}

qint16 cServ::RoomStatus(const qint16 &room)
{
    const QueryResult r = m_db->select(QStringLiteral("SELECT availability FROM Rooms WHERE RoomNumber = ?"),
                                       {int(room)});
    if (r.isEmpty())
        return -999;
    return r.int16(0, 0);
}

qint32 cServ::typeFromRoom(const qint16 &room)
{
    const QueryResult r = m_db->select(QStringLiteral("SELECT RoomType FROM Rooms WHERE RoomNumber = ?"),
                                       {int(room)});
    if (r.isEmpty())
        return -999;
    return r.int32(0, 0);
}

void cServ::NewCleanDay()
{
    // In this order, so that no room moves twice: the first yields only 2,
    // the second reads only 0.
    m_db->exec(QStringLiteral("UPDATE Rooms SET availability = 2 WHERE availability = 1"));
    m_db->exec(QStringLiteral("UPDATE Rooms SET availability = 3 WHERE availability = 0"));
}
