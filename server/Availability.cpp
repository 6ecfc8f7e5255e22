#include "cServ.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "Notifier.h"
#include "Schema.h"
#include "StayOverlap.h"
#include "TableCursor.h"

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

std::vector<qint16> cServ::AvailableRooms(const QDate &d1, const QDate &d2)
{
    const qint32 type = m_roomTypes->int32(TypeID);
    // A missing date would make every stay look clear of it.
    if (!d1.isValid() || !d2.isValid())
        throw DbError(QStringLiteral("Cannot search for free rooms without both dates of the stay"));
    const Dialect &dialect = m_db->dialect();
    // A room is free unless a stay of one of its rentals overlaps.
    static const QString sql = QStringLiteral(
        "SELECT RoomNumber FROM Rooms m WHERE RoomType = ? "
        "AND NOT EXISTS (SELECT 1 FROM Rentals n WHERE n.roomNumber = m.RoomNumber AND %1) "
        "AND NOT EXISTS (SELECT 1 FROM Rentals n WHERE n.roomNumber = m.RoomNumber AND %2) "
        "ORDER BY RoomNumber").arg(StayOverlap::shortStays(QStringLiteral("n.")),
                                   StayOverlap::longStays(QStringLiteral("n.")));
    const QueryResult r = m_db->select(sql, QVariantList{type} + StayOverlap::shortStayBinds(dialect, d1, d2)
                                                + StayOverlap::longStayBinds(dialect, d1, d2));
    if (r.isEmpty())
        return {-999};
    std::vector<qint16> rooms;
    rooms.reserve(size_t(r.count()));
    for (qsizetype i = 0; i < r.count(); ++i)
        rooms.push_back(r.int16(i, 0));
    return rooms;
}
