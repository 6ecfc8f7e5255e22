#include "cServ.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "Notifier.h"
#include "Schema.h"
#include "StayOverlap.h"
#include "TableCursor.h"

#include <algorithm>

namespace {

using namespace Schema::RoomTypes;

QString nonNullText(const TableCursor &types, int pos, const char *column)
{
    if (types.field(pos).isNull())
        throw DbError(QStringLiteral("RoomTypes: %1 holds no value").arg(QLatin1String(column)));
    return types.text(pos);
}

} // namespace

bool cServ::rmTypeFound(std::vector<std::array<QString, 4>> &rArray)
{
    // Decided by where the cursor stands, not by what the table holds: after
    // allTypes there are types but nothing to list from.
    if (m_roomTypes->bof() || m_roomTypes->eof()) {
        Notifier::message(QStringLiteral("record not found"));
        return false;
    }
    std::vector<std::array<QString, 4>> rows;
    m_roomTypes->walkAll([&rows](const TableCursor &t) {
        rows.push_back({QString::number(t.int32(TypeID)), nonNullText(t, TypeName, "TypeName"),
                        nonNullText(t, TypeDetails, "TypeDetails"), Currency::fromTenThousandths(t.money(Price)).toPlainString()});
    });
    // Callers loop to the upper bound inclusive and expect a spare last row.
    rows.push_back({});
    rArray = std::move(rows);
    return true;
}

namespace {

// Rooms m that no stay holds on any day from d1 up to d2, each date written
// as `date`; binds as freeBinds() gives them.
QString freeOfStays(const QString &date)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM Rentals n WHERE n.roomNumber = m.RoomNumber AND %1) "
                          "AND NOT EXISTS (SELECT 1 FROM Rentals n WHERE n.roomNumber = m.RoomNumber AND %2)")
        .arg(StayOverlap::shortStays(QStringLiteral("n."), date), StayOverlap::longStays(QStringLiteral("n."), date));
}

QVariantList freeBinds(const Dialect &dialect, const QDate &d1, const QDate &d2)
{
    // A missing date would make every stay look clear of it.
    if (!d1.isValid() || !d2.isValid())
        throw DbError(QStringLiteral("Cannot search for free rooms without both dates of the stay"));
    return StayOverlap::shortStayBinds(dialect, d1, d2) + StayOverlap::longStayBinds(dialect, d1, d2);
}

std::vector<qint16> roomNumbers(const QueryResult &r)
{
    std::vector<qint16> rooms;
    rooms.reserve(size_t(r.count()));
    for (qsizetype i = 0; i < r.count(); ++i)
        rooms.push_back(r.int16(i, 0));
    return rooms;
}

} // namespace

std::vector<qint16> cServ::AvailableRooms(const QDate &d1, const QDate &d2)
{
    const qint32 type = m_roomTypes->int32(TypeID);
    const Dialect &dialect = m_db->dialect();
    // A room is free unless a stay of one of its rentals overlaps.
    static const QString sql = QStringLiteral("SELECT RoomNumber FROM Rooms m WHERE RoomType = ? AND %1 "
                                              "ORDER BY RoomNumber").arg(freeOfStays(QStringLiteral("?")));
    const QueryResult r = m_db->select(sql, QVariantList{type} + freeBinds(dialect, d1, d2));
    if (r.isEmpty())
        return {-999};
    return roomNumbers(r);
}

std::vector<qint16> cServ::addFreeRooms(qint32 type, const QDate &d1, const QDate &d2, qint16 count)
{
    const qint32 reservation = m_reservations->int32(Schema::Reservations::ResNumber);
    const Dialect &dialect = m_db->dialect();
    // The search and the rooms given in one statement, which stops at the
    // rooms wanted: through the index of each type's rooms in order, a
    // booking in a quiet season looks at a room or two, not at them all.
    // Its plan is the same for any dates, so it is planned once. Spelled
    // for the engine at hand on each call, as a program may open both.
    const QString sql =
        QStringLiteral("INSERT INTO Rentals (resNumber, roomNumber) SELECT CAST(? AS INTEGER), m.RoomNumber "
                       "FROM Rooms m WHERE m.RoomType = ? "
                       "AND EXISTS (SELECT 1 FROM RoomTypes t WHERE t.TypeID = m.RoomType) AND %1 "
                       "ORDER BY m.RoomNumber LIMIT ? RETURNING roomNumber")
            .arg(freeOfStays(dialect.unweighedDate()));
    if (count <= 0)
        return {};
    std::vector<qint16> rooms = roomNumbers(
        m_db->change(sql, QVariantList{reservation, type} + freeBinds(dialect, d1, d2) + QVariantList{int(count)}));
    // Given in room order, though an engine need not return them so.
    std::sort(rooms.begin(), rooms.end());
    return rooms;
}
