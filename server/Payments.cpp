#include "cServ.h"

#include "Connection.h"
#include "Dialect.h"
#include "Limits.h"
#include "Schema.h"
#include "TableCursor.h"
#include "DbError.h"

#include <algorithm>

namespace {

// Inserted or changed, for reservation ?, in the columns given.
QString upsert(const QString &columns, const QString &marks, const QString &sets)
{
    return QStringLiteral("INSERT INTO Payments (ResNumber, %1) VALUES (?, %2) ON CONFLICT (ResNumber) DO UPDATE SET %3")
        .arg(columns, marks, sets);
}

} // namespace

QString cServ::resPayMethod()
{
    const QueryResult r = m_db->select(QStringLiteral("SELECT PayMethod FROM Payments WHERE ResNumber = ?"),
                                       {m_reservations->int32(Schema::Reservations::ResNumber)});
    return r.isEmpty() ? QString() : r.at(0, 0).toString();
}

void cServ::resPayMethod(const QString &method)
{
    const qint32 reservation = m_reservations->int32(Schema::Reservations::ResNumber);
    if (method.size() > Limits::PayMethod.maxLength)
        throw DbError(QStringLiteral("The %1 is too long: at most %2 characters")
                          .arg(QLatin1String(Limits::PayMethod.words)).arg(Limits::PayMethod.maxLength));
    const Dialect &d = m_db->dialect();
    m_db->exec(upsert(QStringLiteral("PayMethod"), d.placeholder(ColType::Text),
                      QStringLiteral("PayMethod = excluded.PayMethod")),
               {reservation, d.encodeText(method)});
}

std::vector<qint16> cServ::resSettle(const QDate &paidOn, const qint16 &nights)
{
    const qint32 reservation = m_reservations->int32(Schema::Reservations::ResNumber);
    const Dialect &d = m_db->dialect();
    m_db->exec(upsert(QStringLiteral("PaidOn, PaidNights"), QStringLiteral("?, ?"),
                      QStringLiteral("PaidOn = excluded.PaidOn, PaidNights = excluded.PaidNights")),
               {reservation, d.encodeDate(paidOn), int(nights)});
    // Each room at its type's price now, as the bill just priced it; the
    // rooms come back with it, for the trail, saving a trip of their own.
    const QueryResult r = m_db->change(
        QStringLiteral("UPDATE Rentals SET PaidPrice = (SELECT t.Price FROM Rooms m JOIN RoomTypes t "
                       "ON t.TypeID = m.RoomType WHERE m.RoomNumber = Rentals.roomNumber) "
                       "WHERE resNumber = ? RETURNING roomNumber"),
        {reservation});
    std::vector<qint16> rooms;
    rooms.reserve(size_t(r.count()));
    for (qsizetype i = 0; i < r.count(); ++i)
        rooms.push_back(r.int16(i, 0));
    std::sort(rooms.begin(), rooms.end());
    return rooms;
}

bool cServ::resSettled(QDate &paidOn, qint16 &nights)
{
    const QueryResult r = m_db->select(
        QStringLiteral("SELECT PaidOn, PaidNights FROM Payments WHERE ResNumber = ? AND PaidOn IS NOT NULL"),
        {m_reservations->int32(Schema::Reservations::ResNumber)});
    if (r.isEmpty())
        return false;
    paidOn = m_db->dialect().decodeDate(r.at(0, 0));
    nights = r.int16(0, 1);
    return true;
}

std::vector<std::pair<qint16, std::optional<Currency>>> cServ::resPaidPrices()
{
    const QueryResult r = m_db->select(
        QStringLiteral("SELECT roomNumber, PaidPrice FROM Rentals WHERE resNumber = ? ORDER BY roomNumber"),
        {m_reservations->int32(Schema::Reservations::ResNumber)});
    std::vector<std::pair<qint16, std::optional<Currency>>> out;
    for (qsizetype i = 0; i < r.count(); ++i) {
        const QVariant price = r.at(i, 1);
        out.emplace_back(r.int16(i, 0), price.isNull() ? std::nullopt
                                                       : std::optional(Currency::fromTenThousandths(price.toLongLong())));
    }
    return out;
}
