#include "cServ.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "Notifier.h"
#include "TableCursor.h"

#include <limits>

namespace {

enum TypeColumn { TypeID = 0, TypeName = 1, TypeDetails = 2, Price = 3 };

// Money as plain decimal, the way a number prints: "12.5", "-0.0001", "100".
QString plainDecimal(const Currency &c)
{
    const qint64 units = c.tenThousandths();
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    QString text = QString::number(magnitude / Currency::Scale);
    if (const quint64 fraction = magnitude % Currency::Scale) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return units < 0 ? QLatin1Char('-') + text : text;
}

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
                        plainDecimal(m_roomTypes->money(Price))});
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
    for (qsizetype i = 0; i < r.count(); ++i) {
        bool ok = false;
        const qlonglong n = r.at(i, 0).toLongLong(&ok);
        if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
            throw DbError(QStringLiteral("Rooms: RoomNumber does not hold a room number"));
        rooms.push_back(qint16(n));
    }
    return rooms;
}
