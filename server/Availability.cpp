#include "cServ.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "Notifier.h"
#include "TableCursor.h"

namespace {

enum TypeColumn { TypeID = 0, TypeName = 1, TypeDetails = 2, Price = 3 };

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
    m_roomTypes->moveLast();
    std::vector<std::array<QString, 4>> rows;
    rows.reserve(size_t(m_roomTypes->recordCount()) + 1);
    m_roomTypes->moveFirst();
    while (m_roomTypes->onRow()) {
        rows.push_back({QString::number(m_roomTypes->int32(TypeID)),
                        nonNullText(*m_roomTypes, TypeName, "TypeName"),
                        nonNullText(*m_roomTypes, TypeDetails, "TypeDetails"),
                        m_roomTypes->money(Price).toPlainString()});
        m_roomTypes->moveNext();
    }
    // Callers loop to the upper bound inclusive and expect a spare last row.
    rows.push_back({});
    rArray = std::move(rows);
    return true;
}

std::vector<qint16> cServ::AvailableRooms(const QDate &d1, const QDate &d2)
{
    const qint32 type = m_roomTypes->int32(TypeID);
    // A missing date would make every stay look clear of it.
    if (!d1.isValid() || !d2.isValid())
        throw DbError(QStringLiteral("Cannot search for free rooms without both dates of the stay"));
    const Dialect &dialect = m_db->dialect();
    // A stay blocks when it ends after d1 and begins before d2, both strict.
    // The stay-end test is written exactly as the Reservations index on the
    // stay end, so the engine reaches only stays still running on d1 instead
    // of every reservation ever made. The join drops rentals whose
    // reservation is gone; a rental naming no room must not empty the NOT IN.
    const QString sql = QStringLiteral(
        "SELECT RoomNumber FROM Rooms WHERE RoomType = ? AND RoomNumber NOT IN ("
        "SELECT Rentals.roomNumber FROM Reservations JOIN Rentals "
        "ON Rentals.resNumber = Reservations.ResNumber "
        "WHERE %1 > ? AND Reservations.dateBegin < ? AND Rentals.roomNumber IS NOT NULL) "
        "ORDER BY RoomNumber").arg(dialect.stayEnd());
    const QueryResult r = m_db->select(sql, {type, dialect.encodeDate(d1), dialect.encodeDate(d2)});
    if (r.isEmpty())
        return {-999};
    std::vector<qint16> rooms;
    rooms.reserve(size_t(r.count()));
    for (qsizetype i = 0; i < r.count(); ++i)
        rooms.push_back(r.int16(i, 0));
    return rooms;
}
