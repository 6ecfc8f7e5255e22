/*
 * Records how the reservation under the m_reservations cursor is paid: its method, the date and
 * nights it was settled for, and the price of each room. Method and settlement share one Payments
 * row per reservation, written by upsert() so that either may come first, while the prices go to
 * Rentals. resCheckOut() combines resSettle() with makeRoomsDirty(), and resSettled() and
 * resPaidPrices() read the outcome back. None of these functions begins a transaction itself.
 */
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
    // On conflict only the columns in `sets` change, so storing a PayMethod leaves an earlier
    // PaidOn alone. The reservation is the first value to bind, ahead of those for `marks`.
    return QStringLiteral("INSERT INTO Payments (ResNumber, %1) VALUES (?, %2) ON CONFLICT (ResNumber) DO UPDATE SET %3")
        .arg(columns, marks, sets);
}

const QString &settled()
{
    static const QString sql = upsert(QStringLiteral("PaidOn, PaidNights"), QStringLiteral("?, ?"),
                                      QStringLiteral("PaidOn = excluded.PaidOn, PaidNights = excluded.PaidNights"));
    return sql;
}

// Each room of reservation ? at its type's price now, as the bill just
// priced it; the rooms come back with it, for the trail, saving a trip of
// their own.
const QString priced = QStringLiteral("UPDATE Rentals SET PaidPrice = (SELECT t.Price FROM Rooms m JOIN RoomTypes t "
                                      "ON t.TypeID = m.RoomType WHERE m.RoomNumber = Rentals.roomNumber) "
                                      "WHERE resNumber = ? RETURNING roomNumber");

// Every room of reservation ? empty and dirty (3).
const QString dirtied = QStringLiteral("UPDATE Rooms SET availability = 3 WHERE RoomNumber IN "
                                       "(SELECT roomNumber FROM Rentals WHERE resNumber = ?)");

// RETURNING promises no order, so the room numbers are sorted here.
std::vector<qint16> sortedRooms(const QueryResult &r)
{
    std::vector<qint16> rooms;
    rooms.reserve(size_t(r.count()));
    for (qsizetype i = 0; i < r.count(); ++i)
        rooms.push_back(r.int16(i, 0));
    std::sort(rooms.begin(), rooms.end());
    return rooms;
}

} // namespace

QString cServ::resPayMethod()
{
    const QueryResult r = m_db->select(QStringLiteral("SELECT PayMethod FROM Payments WHERE ResNumber = ?"),
                                       {m_reservations->int32(Schema::Reservations::ResNumber)});
    // A reservation without a Payments row reads as an empty method, not as an error.
    return r.isEmpty() ? QString() : r.at(0, 0).toString();
}

void cServ::resPayMethod(const QString &method)
{
    const qint32 reservation = m_reservations->int32(Schema::Reservations::ResNumber);
    // Checked before anything is written: 40 characters pass, 41 throw.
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
    // Settling again replaces the date and nights, and the next statement reprices every room at
    // its type's price of that moment.
    m_db->exec(settled(), {reservation, m_db->dialect().encodeDate(paidOn), int(nights)});
    return sortedRooms(m_db->change(priced, {reservation}));
}

void cServ::makeRoomsDirty()
{
    m_db->exec(dirtied, {m_reservations->int32(Schema::Reservations::ResNumber)});
}

std::vector<qint16> cServ::resCheckOut(const QDate &paidOn, const qint16 &nights)
{
    const qint32 reservation = m_reservations->int32(Schema::Reservations::ResNumber);
    const Dialect &d = m_db->dialect();
    // SQLite takes no INSERT or UPDATE inside a WITH, so there the steps run one after another;
    // the rooms come from the pricing step.
    if (d.engine() != Dialect::Engine::Postgres) {
        const std::vector<qint16> rooms = resSettle(paidOn, nights);
        makeRoomsDirty();
        return rooms;
    }
    // One trip to the server for all three. They see the rows as the
    // statement found them, and none reads what another writes: the price
    // reads a room's type, which the rooms' update leaves alone.
    static const QString sql = QStringLiteral("WITH settled AS (%1), priced AS (%2), dirtied AS (%3) "
                                              "SELECT roomNumber FROM priced")
                                   .arg(settled(), priced, dirtied);
    // Five values for five marks, in the order of the WITH parts: reservation, date and nights for
    // settled, then the reservation once each for priced and dirtied. Postgres carries out all
    // three parts although the SELECT reads only priced.
    return sortedRooms(m_db->change(sql, {reservation, d.encodeDate(paidOn), int(nights), reservation, reservation}));
}

bool cServ::resSettled(QDate &paidOn, qint16 &nights)
{
    const QueryResult r = m_db->select(
        QStringLiteral("SELECT PaidOn, PaidNights FROM Payments WHERE ResNumber = ? AND PaidOn IS NOT NULL"),
        {m_reservations->int32(Schema::Reservations::ResNumber)});
    // A row holding only a method has no PaidOn and counts as not settled; the caller's arguments
    // are then left untouched.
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
        // Null means the room has not been priced yet, which stays distinct from a price of zero.
        // Stored prices are whole ten-thousandths, so 895000 is 89.50.
        const QVariant price = r.at(i, 1);
        out.emplace_back(r.int16(i, 0), price.isNull() ? std::nullopt
                                                       : std::optional(Currency::fromTenThousandths(price.toLongLong())));
    }
    return out;
}
