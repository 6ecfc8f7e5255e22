/*
 * Reads the room rack from the database and puts its codes into words. rackRooms lists the rooms
 * in display order. rackWindow takes room numbers and returns one line for each, in the order
 * given, with the room's housekeeping code and the stays that hold it in the window. Stored
 * integers pass through checked conversions that carry the column's name. The RackText functions
 * touch no database: they turn a status or housekeeping code into text and have an answer for
 * unknown codes too.
 */
#include "cServ.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "StayOverlap.h"
#include "Values.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

qint16 int16Of(const QVariant &v, const char *what)
{
    return checkedInteger<qint16>(v, QLatin1String(what));
}

qint32 int32Of(const QVariant &v, const char *what)
{
    return checkedInteger<qint32>(v, QLatin1String(what));
}

} // namespace

std::vector<RackRoom> cServ::rackRooms()
{
    std::vector<RackRoom> rooms;
    const Dialect &dialect = m_db->dialect();
    // The left join keeps a room whose type row is gone; its name then comes back null and is
    // stored as an empty string, which the sort below relies on.
    m_db->forEach(QStringLiteral("SELECT m.RoomNumber, m.RoomType, %1 FROM Rooms m "
                                 "LEFT JOIN RoomTypes t ON t.TypeID = m.RoomType")
                      .arg(dialect.readText(QStringLiteral("t.TypeName"))),
                  {}, [&rooms](const QSqlQuery &q) {
                      rooms.push_back({int16Of(q.value(0), "Rooms.RoomNumber"),
                                       int32Of(q.value(1), "Rooms.RoomType"),
                                       q.value(2).isNull() ? QString() : q.value(2).toString()});
                  });
    // Sorted here rather than by the engine, so that both engines give one
    // order: types by name as a clerk reads them, rooms of a type that is
    // gone after every named type.
    std::sort(rooms.begin(), rooms.end(), [](const RackRoom &a, const RackRoom &b) {
        const bool aNamed = !a.typeName.isEmpty(), bNamed = !b.typeName.isEmpty();
        if (aNamed != bNamed)
            return aNamed;
        // Two types whose names differ only in case, say "Suite" with id 3 and "suite" with id 5,
        // compare equal here. The type id then keeps their rooms in separate blocks instead of
        // mixing them by room number. Rooms without a type name are grouped by their old id in the
        // same way.
        if (const int c = a.typeName.compare(b.typeName, Qt::CaseInsensitive); c != 0)
            return c < 0;
        if (a.type != b.type)
            return a.type < b.type;
        return a.number < b.number;
    });
    return rooms;
}

std::vector<RackLine> cServ::rackWindow(const std::vector<qint16> &rooms, const QDate &d1, const QDate &d2)
{
    if (!d1.isValid() || !d2.isValid())
        throw DbError(QStringLiteral("Cannot read the rack without the first and the last day"));
    const Dialect &dialect = m_db->dialect();
    // Each room through its rentals' copies of their stays, as the
    // availability search looks, so that no room's history is read.
    static const QString staysSql = QStringLiteral(
        "SELECT n.resNumber, n.stayBegin, n.stayEnd, n.stayStatus, %3 FROM Rentals n "
        "LEFT JOIN Reservations r ON r.ResNumber = n.resNumber "
        "LEFT JOIN Customers c ON c.CustNum = r.custID "
        "WHERE n.roomNumber = ? AND %1 "
        "UNION ALL "
        "SELECT n.resNumber, n.stayBegin, n.stayEnd, n.stayStatus, %3 FROM Rentals n "
        "LEFT JOIN Reservations r ON r.ResNumber = n.resNumber "
        "LEFT JOIN Customers c ON c.CustNum = r.custID "
        "WHERE n.roomNumber = ? AND %2")
        .arg(StayOverlap::shortStays(QStringLiteral("n.")), StayOverlap::longStays(QStringLiteral("n.")),
             dialect.readText(QStringLiteral("c.LastName")));
    static const QString roomSql = QStringLiteral("SELECT availability FROM Rooms WHERE RoomNumber = ?");
    // Built once, since only the room number changes from one room to the next.
    const QVariantList shortBinds = StayOverlap::shortStayBinds(dialect, d1, d2);
    const QVariantList longBinds = StayOverlap::longStayBinds(dialect, d1, d2);

    std::vector<RackLine> lines;
    lines.reserve(rooms.size());
    for (const qint16 room : rooms) {
        RackLine line;
        line.room = room;
        const QueryResult r = m_db->select(roomSql, {int(room)});
        // A deleted room still gets its line and its stays. Its availability stays 0, which
        // housekeepingWords reads as "Empty, clean", so look at exists first.
        line.exists = !r.isEmpty();
        if (line.exists)
            line.availability = r.int16(0, 0);
        // With d2 equal to or before d1 no stays are read, but the line is still returned with its
        // housekeeping code. The binds follow the placeholders of the two SELECTs: room,
        // short-stay values, room, long-stay values.
        if (d2 > d1)
            m_db->forEach(staysSql, QVariantList{int(room)} + shortBinds + QVariantList{int(room)} + longBinds,
                      [&](const QSqlQuery &q) {
                          RackStay s;
                          s.reservation = int32Of(q.value(0), "Rentals.resNumber");
                          s.arrival = dialect.decodeDate(q.value(1));
                          s.departure = dialect.decodeDate(q.value(2));
                          s.status = int16Of(q.value(3), "Rentals.stayStatus");
                          s.lastName = q.value(4).toString();
                          line.stays.push_back(std::move(s));
                      });
        // The order by arrival, then reservation, also brings the copies of one stay together,
        // which std::unique needs because it drops only neighbours: reservations 12, 12, 15 become
        // 12, 15.
        std::sort(line.stays.begin(), line.stays.end(), [](const RackStay &a, const RackStay &b) {
            return a.arrival != b.arrival ? a.arrival < b.arrival : a.reservation < b.reservation;
        });
        // A long stay that arrived lately is met by both parts, and a room
        // held twice by one reservation is one stay on the rack.
        line.stays.erase(std::unique(line.stays.begin(), line.stays.end(),
                                     [](const RackStay &a, const RackStay &b) { return a.reservation == b.reservation; }),
                         line.stays.end());
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace RackText {

QString statusWords(qint16 status)
{
    switch (status) {
    case 0: return QStringLiteral("booked");
    case 1: return QStringLiteral("checked in");
    case 2: return QStringLiteral("paid");
    default: return QStringLiteral("status %1").arg(status);
    }
}

// Uses the same codes as statusWords, so a new status has to be added to both; until then 7 shows
// as "?" here and "status 7" there.
QChar statusLetter(qint16 status)
{
    switch (status) {
    case 0: return QLatin1Char('B');
    case 1: return QLatin1Char('I');
    case 2: return QLatin1Char('P');
    default: return QLatin1Char('?');
    }
}

QString housekeepingWords(qint16 availability)
{
    // NewCleanDay moves rooms between these codes: 1 becomes 2 and 0 becomes 3.
    switch (availability) {
    case 0: return QStringLiteral("Empty, clean");
    case 1: return QStringLiteral("Occupied, clean");
    case 2: return QStringLiteral("Occupied, dirty");
    case 3: return QStringLiteral("Empty, dirty");
    case 4: return QStringLiteral("Off market");
    default: return QStringLiteral("code %1").arg(availability);
    }
}

} // namespace RackText
