#include "Schema.h"

#include "Dialect.h"

// The revenue report lists every paid stay (one Rooms item) and every
// charge of one (one Charge item) by date. Rows come off two indexes in
// that order; what is counted and summed is kept beside them by triggers,
// whatever program writes:
// - RevenueDays: each day's items of either kind and the sum of its charges,
//   so that the report counts its rows, finds the day of its n-th row and
//   totals its charges over a few thousand days, not millions of items;
// - RoomNights: each room's nights in paid stays, so that the stays' amounts
//   (nightly price times nights) are totalled at today's prices over the
//   rooms, as the items themselves are priced.
namespace Schema {

namespace {

bool onServer(const Dialect &d)
{
    return d.engine() == Dialect::Engine::Postgres;
}

// A day as RevenueDays keys it: an item without a date stands where the
// engine sorts a missing date.
QString day(const Dialect &d, const QString &date)
{
    return onServer(d) ? QStringLiteral("COALESCE(%1, 'infinity'::date)").arg(date)
                       : QStringLiteral("COALESCE(%1, '')").arg(date);
}

// A date as the revenue indexes hold it: the server engine reads each day's
// items by their RevenueDays key.
QString indexedDay(const Dialect &d, const QString &date)
{
    return onServer(d) ? day(d, date) : date;
}

const QString DayUpsert = QStringLiteral(
    "INSERT INTO RevenueDays (revDate, ChargeItems, StayItems, ChargeSum) %1 "
    "ON CONFLICT (revDate) DO UPDATE SET ChargeItems = RevenueDays.ChargeItems + excluded.ChargeItems, "
    "StayItems = RevenueDays.StayItems + excluded.StayItems, "
    "ChargeSum = RevenueDays.ChargeSum + excluded.ChargeSum;");

const QString NightsUpsert = QStringLiteral(
    "INSERT INTO RoomNights (roomNumber, Nights) %1 "
    "ON CONFLICT (roomNumber) DO UPDATE SET Nights = RoomNights.Nights + excluded.Nights;");

// An item is counted in by an upsert and out by subtracting, never by
// negating an amount, which may be the lowest 64-bit number.

// A stay's own item and its charges' items, counted in when `when` holds of
// the NEW row.
QString stayIn(const Dialect &d, const QString &when)
{
    // Days in order, so that two desks lock them in the same order.
    return DayUpsert.arg(QStringLiteral("SELECT %1, 0, 1, 0 WHERE %2").arg(day(d, QStringLiteral("NEW.dateBegin")), when))
           + DayUpsert.arg(QStringLiteral("SELECT %1, COUNT(*), 0, COALESCE(SUM(Amount), 0) FROM Charges "
                                          "WHERE reserv = NEW.ResNumber AND %2 GROUP BY 1 ORDER BY 1")
                               .arg(day(d, QStringLiteral("ChargeDate")), when));
}

// The same of the OLD row, counted out.
QString stayOut(const Dialect &d, const QString &when)
{
    return QStringLiteral("UPDATE RevenueDays SET StayItems = StayItems - 1 WHERE revDate = %1 AND %2; "
                          "UPDATE RevenueDays SET ChargeItems = ChargeItems - s.n, ChargeSum = ChargeSum - s.a "
                          "FROM (SELECT %3 AS revDate, COUNT(*) AS n, COALESCE(SUM(Amount), 0) AS a FROM Charges "
                          "WHERE reserv = OLD.ResNumber AND %2 GROUP BY 1) AS s "
                          "WHERE RevenueDays.revDate = s.revDate;")
        .arg(day(d, QStringLiteral("OLD.dateBegin")), when, day(d, QStringLiteral("ChargeDate")));
}

QString paid(const QString &row)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM Reservations WHERE ResNumber = %1.reserv AND Status = 2)").arg(row);
}

QString chargeIn(const Dialect &d)
{
    return DayUpsert.arg(QStringLiteral("SELECT %1, 1, 0, COALESCE(NEW.Amount, 0) WHERE %2")
                             .arg(day(d, QStringLiteral("NEW.ChargeDate")), paid(QStringLiteral("NEW"))));
}

QString chargeOut(const Dialect &d)
{
    return QStringLiteral("UPDATE RevenueDays SET ChargeItems = ChargeItems - 1, "
                          "ChargeSum = ChargeSum - COALESCE(OLD.Amount, 0) WHERE revDate = %1 AND %2;")
        .arg(day(d, QStringLiteral("OLD.ChargeDate")), paid(QStringLiteral("OLD")));
}

const QString NightsIn = NightsUpsert.arg(QStringLiteral(
    "SELECT NEW.roomNumber, COALESCE(NEW.stayLength, 0) WHERE NEW.stayStatus = 2 AND NEW.roomNumber IS NOT NULL"));
const QString NightsOut = QStringLiteral(
    "UPDATE RoomNights SET Nights = Nights - COALESCE(OLD.stayLength, 0) "
    "WHERE roomNumber = OLD.roomNumber AND OLD.stayStatus = 2;");

QStringList sqliteTriggers(const Dialect &d)
{
    const QString paidNew = QStringLiteral("NEW.Status = 2"), paidOld = QStringLiteral("OLD.Status = 2");
    return {
        QStringLiteral("CREATE TRIGGER Reservations_earned AFTER INSERT ON Reservations WHEN NEW.Status = 2 "
                       "BEGIN %1 END").arg(stayIn(d, paidNew)),
        QStringLiteral("CREATE TRIGGER Reservations_unearned AFTER DELETE ON Reservations WHEN OLD.Status = 2 "
                       "BEGIN %1 END").arg(stayOut(d, paidOld)),
        QStringLiteral("CREATE TRIGGER Reservations_reearned AFTER UPDATE OF ResNumber, dateBegin, Status "
                       "ON Reservations WHEN OLD.Status = 2 OR NEW.Status = 2 BEGIN %1 %2 END")
            .arg(stayOut(d, paidOld), stayIn(d, paidNew)),
        QStringLiteral("CREATE TRIGGER Charges_earned AFTER INSERT ON Charges BEGIN %1 END").arg(chargeIn(d)),
        QStringLiteral("CREATE TRIGGER Charges_unearned AFTER DELETE ON Charges BEGIN %1 END").arg(chargeOut(d)),
        QStringLiteral("CREATE TRIGGER Charges_reearned AFTER UPDATE OF ChargeDate, reserv, Amount ON Charges "
                       "BEGIN %1 %2 END").arg(chargeOut(d), chargeIn(d)),
        QStringLiteral("CREATE TRIGGER Rentals_earned AFTER INSERT ON Rentals WHEN NEW.stayStatus = 2 "
                       "BEGIN %1 END").arg(NightsIn),
        QStringLiteral("CREATE TRIGGER Rentals_unearned AFTER DELETE ON Rentals WHEN OLD.stayStatus = 2 "
                       "BEGIN %1 END").arg(NightsOut),
        QStringLiteral("CREATE TRIGGER Rentals_reearned AFTER UPDATE OF resNumber, roomNumber, stayLength, stayStatus "
                       "ON Rentals WHEN OLD.stayStatus = 2 OR NEW.stayStatus = 2 BEGIN %1 %2 END")
            .arg(NightsOut, NightsIn),
    };
}

// One function per table: the row's old self counted out, its new self in.
// Where a row's own values tell whether it counts, the triggers ask first,
// so that a write that changes no revenue (a booking, a check-in) calls no
// function at all.
QStringList postgresTriggers(const Dialect &d)
{
    const auto function = [](const QString &name, const QString &out, const QString &in) {
        return QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "IF TG_OP <> 'INSERT' THEN %2 END IF; "
                              "IF TG_OP <> 'DELETE' THEN %3 END IF; "
                              "RETURN NULL; END $$")
            .arg(name, out, in);
    };
    const auto watched = [](const QString &table, const QString &columns, const QString &counts) {
        const QString call = QStringLiteral("FOR EACH ROW WHEN (%1) EXECUTE FUNCTION %2_revenue()")
                                 .arg(QStringLiteral("%1"), table.toLower());
        const auto when = [&](const QString &row) { return QString(counts).replace(QStringLiteral("ROW."), row + u'.'); };
        return QStringList{
            QStringLiteral("CREATE TRIGGER %1_earned AFTER INSERT ON %1 %2").arg(table, call.arg(when(QStringLiteral("NEW")))),
            QStringLiteral("CREATE TRIGGER %1_unearned AFTER DELETE ON %1 %2").arg(table, call.arg(when(QStringLiteral("OLD")))),
            QStringLiteral("CREATE TRIGGER %1_reearned AFTER UPDATE OF %2 ON %1 %3")
                .arg(table, columns,
                     call.arg(when(QStringLiteral("OLD")) + QStringLiteral(" OR ") + when(QStringLiteral("NEW")))),
        };
    };
    QStringList s{function(QStringLiteral("reservations_revenue"), stayOut(d, QStringLiteral("OLD.Status = 2")),
                           stayIn(d, QStringLiteral("NEW.Status = 2")))};
    s << watched(QStringLiteral("Reservations"), QStringLiteral("ResNumber, dateBegin, Status"),
                 QStringLiteral("ROW.Status = 2"));
    s << function(QStringLiteral("charges_revenue"), chargeOut(d), chargeIn(d))
      << QStringLiteral("CREATE TRIGGER Charges_revenue AFTER INSERT OR DELETE "
                        "OR UPDATE OF ChargeDate, reserv, Amount ON Charges "
                        "FOR EACH ROW EXECUTE FUNCTION charges_revenue()");
    s << function(QStringLiteral("rentals_revenue"), NightsOut, NightsIn);
    // A rental moved to another stay takes that stay's copy before the row
    // is written, so the move itself is watched too.
    s << watched(QStringLiteral("Rentals"), QStringLiteral("resNumber, roomNumber, stayLength, stayStatus"),
                 QStringLiteral("ROW.stayStatus = 2"));
    return s;
}

// The amount of a stay's item: its rooms at their type's nightly price, for
// its nights, as the bill counts them.
QString stayAmount(const Dialect &d)
{
    const QString sum = QStringLiteral(
        "(SELECT SUM(t.Price) FROM Rentals n JOIN Rooms m ON m.RoomNumber = n.roomNumber "
        "JOIN RoomTypes t ON t.TypeID = m.RoomType WHERE n.resNumber = r.ResNumber) * r.Length");
    // Both kinds' amounts of one type, so that the server engine reads the
    // two kinds as one ordered list rather than as a query result to sort.
    return onServer(d) ? QStringLiteral("CAST(%1 AS BIGINT)").arg(sum) : sum;
}

} // namespace

QStringList revenueTables(const Dialect &d)
{
    const QString date = onServer(d) ? QStringLiteral("DATE") : QStringLiteral("TEXT");
    const QString whole = onServer(d) ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    // The server engine sums charges beyond 64 bits exactly; the report
    // refuses a total that large, but a desk's write never fails for it.
    const QString sum = onServer(d) ? QStringLiteral("NUMERIC") : QStringLiteral("INTEGER");
    return {
        QStringLiteral("CREATE TABLE RevenueDays (revDate %1 NOT NULL PRIMARY KEY, "
                       "ChargeItems %2 NOT NULL DEFAULT 0, StayItems %2 NOT NULL DEFAULT 0, "
                       "ChargeSum %3 NOT NULL DEFAULT 0)").arg(date, whole, sum),
        QStringLiteral("CREATE TABLE RoomNights (roomNumber INTEGER NOT NULL PRIMARY KEY, Nights %1 NOT NULL)")
            .arg(whole),
    };
}

QStringList revenueStatements(const Dialect &d)
{
    QStringList s = onServer(d) ? postgresTriggers(d) : sqliteTriggers(d);
    // The two kinds in report order: paid stays by arrival and number,
    // charges by date and number.
    s << QStringLiteral("CREATE INDEX Reservations_revenue ON Reservations (%1, ResNumber) WHERE Status = 2")
             .arg(indexedDay(d, QStringLiteral("dateBegin")))
      << QStringLiteral("CREATE INDEX Charges_revenue ON Charges (%1, ChargeID)")
             .arg(indexedDay(d, QStringLiteral("ChargeDate")));
    return s;
}

QString revenueFill(const Dialect &d)
{
    return QStringLiteral(
               "INSERT INTO RevenueDays (revDate, ChargeItems, StayItems, ChargeSum) "
               "SELECT revDate, SUM(c), SUM(s), SUM(a) FROM ("
               "SELECT %1 AS revDate, 0 AS c, COUNT(*) AS s, 0 AS a FROM Reservations WHERE Status = 2 GROUP BY 1 "
               "UNION ALL SELECT %2, COUNT(*), 0, COALESCE(SUM(c.Amount), 0) FROM Charges c "
               "JOIN Reservations r ON r.ResNumber = c.reserv WHERE r.Status = 2 GROUP BY 1) AS items "
               "GROUP BY revDate")
        .arg(day(d, QStringLiteral("dateBegin")), day(d, QStringLiteral("c.ChargeDate")));
}

QString roomNightsFill()
{
    return QStringLiteral("INSERT INTO RoomNights (roomNumber, Nights) SELECT roomNumber, SUM(COALESCE(stayLength, 0)) "
                          "FROM Rentals WHERE stayStatus = 2 AND roomNumber IS NOT NULL GROUP BY roomNumber");
}

QString revenueView(const Dialect &d)
{
    const QString stays = QStringLiteral("SELECT r.dateBegin AS revDate, %1 AS revAmount, r.ResNumber AS revID, "
                                         "'Rooms' AS revType FROM Reservations r WHERE r.Status = 2")
                              .arg(stayAmount(d));
    const QString charges = QStringLiteral("SELECT c.ChargeDate AS revDate, c.Amount AS revAmount, c.ChargeID AS revID, "
                                           "'Charge' AS revType FROM Charges c "
                                           "JOIN Reservations r ON r.ResNumber = c.reserv WHERE r.Status = 2");
    // The view keeps its own order, read without sorting every item: the
    // file engine merges the two kinds, each read off its index; the server
    // engine goes through the days in order and sorts only each day's items.
    if (!onServer(d))
        return QStringLiteral("CREATE VIEW qryRevenue2 AS %1 UNION ALL %2 ORDER BY revDate, revType, revID")
            .arg(stays, charges);
    return QStringLiteral("CREATE VIEW qryRevenue2 AS SELECT NULLIF(d.revDate, 'infinity'::date) AS revDate, "
                          "i.revAmount, i.revID, i.revType FROM RevenueDays d CROSS JOIN LATERAL ("
                          "%1 AND %3 = d.revDate UNION ALL %2 AND %4 = d.revDate) AS i "
                          "ORDER BY d.revDate, i.revType, i.revID")
        .arg(stays, charges, day(d, QStringLiteral("r.dateBegin")), day(d, QStringLiteral("c.ChargeDate")));
}

QString revenueTotalsView()
{
    return QStringLiteral(
        "CREATE VIEW qryRevenueTotals AS SELECT "
        "COALESCE((SELECT SUM(ChargeItems + StayItems) FROM RevenueDays), 0) AS Items, "
        "COALESCE((SELECT SUM(ChargeSum) FROM RevenueDays), 0) + COALESCE((SELECT SUM(k.Nights * CAST(t.Price AS NUMERIC)) "
        "FROM RoomNights k JOIN Rooms m ON m.RoomNumber = k.roomNumber JOIN RoomTypes t ON t.TypeID = m.RoomType), 0) "
        "AS revAmount");
}

QString revenueAtPosition(const Dialect &d)
{
    const QString chargeDay = indexedDay(d, QStringLiteral("c.ChargeDate"));
    const QString stayDay = indexedDay(d, QStringLiteral("r.dateBegin"));
    // The day holding the item from the days' counts, then the item within
    // the day off its kind's index: a day's charges come before its stays.
    return QStringLiteral(
               "WITH p (n) AS (SELECT CAST(? AS BIGINT)), "
               "d AS (SELECT revDate, ChargeItems, StayItems, "
               "SUM(ChargeItems + StayItems) OVER (ORDER BY revDate ROWS UNBOUNDED PRECEDING) AS upto FROM RevenueDays), "
               "hit AS (SELECT d.revDate AS day, p.n - (d.upto - d.ChargeItems - d.StayItems) AS k, "
               "d.ChargeItems AS charges FROM d, p WHERE d.upto > p.n ORDER BY d.revDate LIMIT 1) "
               "SELECT revDate, revType, revID FROM ("
               "SELECT c.ChargeDate AS revDate, 'Charge' AS revType, c.ChargeID AS revID FROM Charges c "
               "JOIN Reservations r ON r.ResNumber = c.reserv "
               "WHERE %1 = (SELECT day FROM hit) AND r.Status = 2 "
               "AND (SELECT k < charges FROM hit) ORDER BY c.ChargeID "
               "LIMIT 1 OFFSET (SELECT CASE WHEN k < charges THEN k ELSE 0 END FROM hit)) AS charge "
               "UNION ALL SELECT revDate, revType, revID FROM ("
               "SELECT r.dateBegin AS revDate, 'Rooms' AS revType, r.ResNumber AS revID FROM Reservations r "
               "WHERE %2 = (SELECT day FROM hit) AND r.Status = 2 "
               "AND (SELECT k >= charges FROM hit) ORDER BY r.ResNumber "
               "LIMIT 1 OFFSET (SELECT CASE WHEN k < charges THEN 0 ELSE k - charges END FROM hit)) AS stay")
        .arg(chargeDay, stayDay);
}

} // namespace Schema
