#include "cServ.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "StayOverlap.h"
#include "Values.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace {

// Where a list starts from: each room's few rentals near the day through the
// stay indexes, never a room's whole history; the same with each rental's
// payment at hand as p, so that a test of the day paid leaves out a rental
// before its reservation and guest are read; or the payments of one day
// through their index, each with its rentals.
enum class Through { Rooms, RoomsPaid, Payments };

// The reservations whose rentals meet `test`, each with every one of its
// rooms that meets it and still exists.
QString listQuery(const Dialect &d, const QString &test, Through through = Through::Rooms)
{
    const QString from = through == Through::Payments
        ? QStringLiteral("Payments p CROSS JOIN Rentals n CROSS JOIN Rooms m ")
        : through == Through::RoomsPaid
        ? QStringLiteral("Rooms m CROSS JOIN Rentals n LEFT JOIN Payments p ON p.ResNumber = n.resNumber ")
        : QStringLiteral("Rooms m CROSS JOIN Rentals n ");
    return QStringLiteral("SELECT n.resNumber, n.roomNumber, r.custID, r.dateBegin, r.Length, r.Status, %1, %2, %3 "
                          "FROM %4"
                          "JOIN Reservations r ON r.ResNumber = n.resNumber "
                          "LEFT JOIN Customers c ON c.CustNum = r.custID "
                          "WHERE n.roomNumber = m.RoomNumber AND %5")
        .arg(d.readText(QStringLiteral("c.LastName")), d.readText(QStringLiteral("c.FirstName")),
             through == Through::Rooms ? QStringLiteral("NULL, NULL") : QStringLiteral("p.PaidOn, p.PaidNights"),
             from, test);
}

// The two parts of a test of the rentals whose stays overlap the days from
// `from` up to `to`, each with its binds after those of `before`.
std::vector<std::pair<QString, QVariantList>> overlapping(const Dialect &d, const QString &before,
                                                          const QVariantList &binds, const QDate &from,
                                                          const QDate &to)
{
    return {{before + StayOverlap::shortStays(QStringLiteral("n.")),
             binds + StayOverlap::shortStayBinds(d, from, to)},
            {before + StayOverlap::longStays(QStringLiteral("n.")), binds + StayOverlap::longStayBinds(d, from, to)}};
}

} // namespace

std::vector<DayListRow> cServ::dayList(DayList which, const QDate &day)
{
    if (!day.isValid())
        throw DbError(QStringLiteral("Cannot list the day's stays without a day"));
    const Dialect &dialect = m_db->dialect();
    const QVariant d = dialect.encodeDate(day);

    std::vector<std::pair<QString, QVariantList>> queries;
    switch (which) {
    case DayList::Arrivals:
        queries.push_back({listQuery(dialect, QStringLiteral("n.stayStatus = 0 AND n.stayBegin = ?")), {d}});
        break;
    case DayList::NoShows:
        // Due before the day and booked still, while the stay lasts into
        // the day (it overlaps the day before): a guest who never came
        // shows the day after arrival at the latest.
        for (const auto &[test, binds] :
             overlapping(dialect, QStringLiteral("n.stayStatus = 0 AND "), {}, day.addDays(-1), day))
            queries.push_back({listQuery(dialect, test), binds});
        break;
    case DayList::Departures:
        // Checked in and due out by the day: one who stays past the day of
        // departure is still to be checked out.
        queries.push_back({listQuery(dialect, QStringLiteral("n.stayStatus = 1 AND n.stayEnd <= ?")), {d}});
        break;
    case DayList::InHouse:
        // Every checked-in stay, through the index of the few that are; a
        // test of the arrival here would lead the engine to a room's whole
        // history instead, so those arriving after the day are left below.
        queries.push_back({listQuery(dialect, QStringLiteral("n.stayStatus = 1")), {}});
        break;
    case DayList::Paid:
        // Found by the day paid, however long before or after its stay.
        queries.push_back({listQuery(dialect,
                                     QStringLiteral("p.PaidOn = ? AND n.resNumber = p.ResNumber AND n.stayStatus = 2"),
                                     Through::Payments),
                           {d}});
        // A stay paid before the day paid was kept shows on its day of
        // departure: the stays that take in the night before or the day.
        for (const auto &[test, binds] :
             overlapping(dialect, QStringLiteral("n.stayStatus = 2 AND p.PaidOn IS NULL AND n.stayEnd = ? AND "), {d},
                         day.addDays(-1), day.addDays(1)))
            queries.push_back({listQuery(dialect, test, Through::RoomsPaid), binds});
        break;
    }

    std::map<qint32, DayListRow> found;
    for (const auto &[sql, binds] : queries)
        m_db->forEach(sql, binds, [&](const QSqlQuery &q) {
            const qint32 res = checkedInteger<qint32>(q.value(0), QStringLiteral("Rentals.resNumber"));
            DayListRow &row = found[res];
            if (row.reservation == 0) {
                row.reservation = res;
                row.customer = checkedInteger<qint32>(q.value(2), QStringLiteral("Reservations.custID"));
                row.arrival = dialect.decodeDate(q.value(3));
                row.nights = checkedInteger<qint16>(q.value(4), QStringLiteral("Reservations.Length"));
                row.departure = row.arrival.addDays(row.nights);
                row.status = checkedInteger<qint16>(q.value(5), QStringLiteral("Reservations.Status"));
                row.lastName = q.value(6).toString();
                row.firstName = q.value(7).toString();
                if (which == DayList::Paid && !q.value(8).isNull()) {
                    row.paidOn = dialect.decodeDate(q.value(8));
                    row.nights = checkedInteger<qint16>(q.value(9), QStringLiteral("Payments.PaidNights"));
                    row.departure = row.arrival.addDays(row.nights);
                }
            }
            row.rooms.push_back(checkedInteger<qint16>(q.value(1), QStringLiteral("Rentals.roomNumber")));
        });

    std::vector<DayListRow> rows;
    rows.reserve(found.size());
    for (auto &[res, row] : found) {
        if (which == DayList::InHouse && row.arrival > day)
            continue;
        // A long stay that arrived lately is met by both parts of a list.
        std::sort(row.rooms.begin(), row.rooms.end());
        row.rooms.erase(std::unique(row.rooms.begin(), row.rooms.end()), row.rooms.end());
        rows.push_back(std::move(row));
    }
    const bool byRoom = which == DayList::Departures || which == DayList::InHouse || which == DayList::Paid;
    std::stable_sort(rows.begin(), rows.end(), [byRoom](const DayListRow &a, const DayListRow &b) {
        if (byRoom && a.rooms.front() != b.rooms.front())
            return a.rooms.front() < b.rooms.front();
        if (const int c = a.lastName.compare(b.lastName, Qt::CaseInsensitive); c != 0)
            return c < 0;
        return a.firstName.compare(b.firstName, Qt::CaseInsensitive) < 0;
    });
    return rows;
}
