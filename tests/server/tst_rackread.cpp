#include "DbError.h"
#include "HotelFixture.h"
#include "OlderSchema.h"
#include "Schema.h"

#include <QtTest>
#include <algorithm>

// What the room rack and the day's lists read.
class TestRack : public QObject
{
    Q_OBJECT

private:
    // How a paid stay's payment is on record.
    static constexpr int Settled = 0, MethodOnly = 1, NoPayment = 2;

    // Rooms 101-103 (Twin), 201-202 (Suite); "today" is 10 March 2025.
    struct Hotel
    {
        HotelFixture f;
        std::unique_ptr<cServ> s = f.open();
        qint32 twin = s->newType(QStringLiteral("Twin"), QString(), Currency::fromTenThousandths(800000));
        qint32 suite = s->newType(QStringLiteral("suite"), QString(), Currency::fromTenThousandths(2500000));
        const QDate today{2025, 3, 10};

        Hotel()
        {
            s->setType(twin);
            s->RoomsAdd(101, 103);
            s->setType(suite);
            s->RoomsAdd(201, 202);
        }
        qint32 book(const QString &last, int fromToday, qint16 nights, std::initializer_list<qint16> rooms,
                    qint16 status = 0, const QString &first = QString())
        {
            s->newGuest();
            Cust c;
            c.lName(last);
            c.fName(first);
            s->cRecord(c);
            const qint32 res = s->newRes(today.addDays(fromToday), nights);
            for (qint16 r : rooms)
                s->addRoom(r);
            s->resStatus(status);
            return res;
        }
    };

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init() { HOTEL_ENGINE_INIT(); }

    void roomsGroupedByTypeName()
    {
        Hotel h;
        h.s->setType(h.twin);
        h.s->RoomsAdd(99, 99);
        const qint32 gone = h.s->newType(QStringLiteral("Attic"), QString(), Currency());
        h.s->RoomsAdd(5, 5);
        h.s->deleteType();
        QStringList order;
        for (const RackRoom &r : h.s->rackRooms())
            order << QStringLiteral("%1:%2").arg(r.number).arg(r.typeName);
        // Letter case does not decide the order; a room whose type is gone
        // comes last, with no name.
        QCOMPARE(order.join(u' '), QStringLiteral("201:suite 202:suite 99:Twin 101:Twin 102:Twin 103:Twin 5:"));
        QCOMPARE(h.s->rackRooms().back().type, gone);
    }

    void windowShowsStaysOverlappingIt_data()
    {
        // A stay of room 101 from `from` for `nights`, against the window
        // from today for 14 days.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("nights");
        QTest::addColumn<bool>("shown");
        QTest::newRow("inside") << 3 << 2 << true;
        QTest::newRow("left on the first day") << -3 << 3 << false;
        QTest::newRow("over the first day") << -3 << 4 << true;
        QTest::newRow("arrives on the day after the window") << 14 << 2 << false;
        QTest::newRow("arrives on its last day") << 13 << 5 << true;
        QTest::newRow("longer than the window") << -1 << 20 << true;
        QTest::newRow("long, arrived a month before") << -30 << 45 << true;
        QTest::newRow("long, left before it") << -60 << 50 << false;
        QTest::newRow("fourteen nights, left on its first day") << -14 << 14 << false;
        QTest::newRow("fourteen nights, over its first day") << -13 << 14 << true;
    }

    void windowShowsStaysOverlappingIt()
    {
        QFETCH(int, from);
        QFETCH(int, nights);
        QFETCH(bool, shown);
        Hotel h;
        const qint32 res = h.book(QStringLiteral("Smith"), from, qint16(nights), {101});
        const auto lines = h.s->rackWindow({101}, h.today, h.today.addDays(14));
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].stays.size(), size_t(shown ? 1 : 0));
        if (shown) {
            // Whole, not cut to the window.
            const RackStay &st = lines[0].stays[0];
            QCOMPARE(st.reservation, res);
            QCOMPARE(st.arrival, h.today.addDays(from));
            QCOMPARE(st.departure, h.today.addDays(from + nights));
            QCOMPARE(st.lastName, QStringLiteral("Smith"));
        }
    }

    void windowLinesFollowTheRoomsAsked()
    {
        Hotel h;
        const qint32 booked = h.book(QStringLiteral("Smith"), 1, 2, {201, 102});
        const qint32 in = h.book(QStringLiteral("Jones"), -2, 4, {201}, 1);
        const qint32 paid = h.book(QStringLiteral("Brown"), -9, 3, {201}, 2);
        const qint32 gone = h.book(QStringLiteral("Gone"), 5, 1, {201});
        h.s->findRes(gone);
        h.s->deleteRes();
        h.s->changeAV(201, 3);
        h.s->RoomsDelete(103, 103);

        const auto lines = h.s->rackWindow({201, 103, 102}, h.today.addDays(-10), h.today.addDays(10));
        QCOMPARE(lines.size(), size_t(3));
        QCOMPARE(lines[0].room, qint16(201));
        QVERIFY(lines[0].exists);
        QCOMPARE(lines[0].availability, qint16(3));
        // By arrival, each with its status; a deleted reservation holds nothing.
        QStringList stays;
        for (const RackStay &st : lines[0].stays)
            stays << QStringLiteral("%1 %2 %3").arg(st.reservation).arg(st.lastName).arg(st.status);
        QCOMPARE(stays, QStringList({QStringLiteral("%1 Brown 2").arg(paid), QStringLiteral("%1 Jones 1").arg(in),
                                     QStringLiteral("%1 Smith 0").arg(booked)}));
        QCOMPARE(lines[1].room, qint16(103));
        QVERIFY(!lines[1].exists);
        QCOMPARE(lines[2].stays.size(), size_t(1));

        // An empty stretch of days holds no stay; a missing day is refused.
        QVERIFY(h.s->rackWindow({201}, h.today, h.today).at(0).stays.empty());
        QVERIFY_THROWS_EXCEPTION(DbError, h.s->rackWindow({201}, QDate(), h.today));
    }

    void dayLists_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("expected"); // booking names, in list order
        QTest::newRow("arrivals") << int(DayList::Arrivals) << QStringLiteral("Adams,Baker");
        QTest::newRow("departures") << int(DayList::Departures) << QStringLiteral("Late,Leaving");
        QTest::newRow("in house") << int(DayList::InHouse) << QStringLiteral("Late,Leaving,Staying,Arrived");
        QTest::newRow("no-shows") << int(DayList::NoShows) << QStringLiteral("LongMissed,Missed");
        // Paid before the day paid was kept: shown on its day of departure.
        QTest::newRow("checked out") << int(DayList::Paid) << QStringLiteral("Paid");
    }

    void dayLists()
    {
        QFETCH(int, list);
        QFETCH(QString, expected);
        Hotel h;
        QHash<qint32, QString> names;
        const auto book = [&](const QString &name, int from, qint16 nights, std::initializer_list<qint16> rooms,
                              qint16 status) { names.insert(h.book(name, from, nights, rooms, status), name); };
        book(QStringLiteral("Baker"), 0, 2, {202, 102}, 0);       // arrives today, two rooms
        book(QStringLiteral("Adams"), 0, 1, {103}, 0);            // arrives today
        book(QStringLiteral("Arrived"), 0, 3, {201}, 1);          // came today: in house
        book(QStringLiteral("Tomorrow"), 1, 1, {201}, 0);         // arrives later
        book(QStringLiteral("Leaving"), -2, 2, {101}, 1);         // leaves today
        book(QStringLiteral("Late"), -5, 3, {101}, 1);            // due out two days ago
        book(QStringLiteral("Staying"), -1, 5, {103}, 1);         // in house
        book(QStringLiteral("Paid"), -3, 3, {102}, 2);            // left today, paid
        book(QStringLiteral("Missed"), -1, 1, {202}, 0);          // due yesterday for a night
        book(QStringLiteral("LongMissed"), -20, 30, {101}, 0);    // due three weeks ago
        book(QStringLiteral("OldMissed"), -9, 2, {102}, 0);       // its stay is over
        book(QStringLiteral("FutureIn"), 2, 2, {103}, 1);         // checked in ahead of its day
        // Checked in today, "Arrived" is no arrival any more. The house and
        // the departures go by room, then name.

        QStringList got;
        for (const DayListRow &r : h.s->dayList(DayList(list), h.today))
            got << names.value(r.reservation);
        QCOMPARE(got.join(u','), expected);
    }

    // Those paid on the day, whenever they were due out, by room; each with
    // the day paid and the nights billed.
    void paidListKeepsThePaymentsDay()
    {
        Hotel h;
        QHash<qint32, QString> names;
        bool roomsSettled = true;
        const auto pay = [&](const QString &name, int from, qint16 nights, std::initializer_list<qint16> rooms,
                             int paidFromToday, qint16 billed) {
            const qint32 res = h.book(name, from, nights, rooms, 2);
            std::vector<qint16> held(rooms);
            std::sort(held.begin(), held.end());
            // Each settles and reports the stay's own rooms.
            roomsSettled &= h.s->resSettle(h.today.addDays(paidFromToday), billed) == held;
            names.insert(res, name);
            return res;
        };
        const qint32 onTime = pay(QStringLiteral("OnTime"), -3, 3, {103}, 0, 3);
        pay(QStringLiteral("Overdue"), -20, 2, {101}, 0, 20);          // due out 18 days ago
        pay(QStringLiteral("Early"), -1, 5, {202}, 0, 1);              // left four nights early
        pay(QStringLiteral("Long"), -40, 60, {201, 102}, 0, 40);       // a long stay, two rooms
        pay(QStringLiteral("AheadOfItsDay"), 2, 2, {102}, 0, 1);       // checked in and paid early
        pay(QStringLiteral("Month"), -40, 10, {202}, 0, 40);           // paid 30 days late
        pay(QStringLiteral("Later"), -41, 10, {202}, 0, 41);           // 31 days late
        pay(QStringLiteral("Yesterday"), -3, 3, {101}, -1, 2);
        pay(QStringLiteral("Tomorrow"), -2, 3, {101}, 1, 3);
        QVERIFY(roomsSettled);
        names.insert(h.book(QStringLiteral("InHouse"), -2, 2, {202}, 1), QStringLiteral("InHouse"));
        names.insert(h.book(QStringLiteral("OldPaid"), -4, 4, {103}, 2), QStringLiteral("OldPaid"));
        names.insert(h.book(QStringLiteral("OldPaidBefore"), -4, 3, {103}, 2), QStringLiteral("OldPaidBefore"));

        const auto rows = h.s->dayList(DayList::Paid, h.today);
        QStringList got;
        for (const DayListRow &r : rows)
            got << names.value(r.reservation);
        // The earliest room decides the order; then the name.
        QCOMPARE(got.join(u','), QStringLiteral("Overdue,AheadOfItsDay,Long,OldPaid,OnTime,Early,Later,Month"));

        const DayListRow &row = rows.at(size_t(got.indexOf(QStringLiteral("Long"))));
        QCOMPARE(row.rooms, (std::vector<qint16>{102, 201}));
        QCOMPARE(row.paidOn, h.today);
        QCOMPARE(row.nights, qint16(40)); // as billed, not the 60 booked
        QCOMPARE(row.departure, h.today);
        QCOMPARE(row.status, qint16(2));
        QVERIFY(!rows.at(size_t(got.indexOf(QStringLiteral("OldPaid")))).paidOn.isValid());
        QCOMPARE(rows.at(size_t(got.indexOf(QStringLiteral("OnTime")))).reservation, onTime);
        // The day before holds only the stay paid then, and the old one due out then.
        got.clear();
        for (const DayListRow &r : h.s->dayList(DayList::Paid, h.today.addDays(-1)))
            got << names.value(r.reservation);
        QCOMPARE(got.join(u','), QStringLiteral("Yesterday,OldPaidBefore"));
    }

    void paidStayListedOnItsDayOnly_data()
    {
        // A paid stay of room 101 from `from` for `nights`, against today.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("nights");
        QTest::addColumn<int>("recorded"); // Settled, MethodOnly or NoPayment
        QTest::addColumn<int>("paid");     // the day paid; also the day listed
        QTest::addColumn<int>("billed");
        QTest::newRow("on its day of departure") << -3 << 3 << Settled << 0 << 3;
        QTest::newRow("30 days after its departure") << -40 << 10 << Settled << 0 << 40;
        QTest::newRow("31 days after its departure") << -41 << 10 << Settled << 0 << 41;
        QTest::newRow("a year after its departure") << -370 << 5 << Settled << 0 << 370;
        QTest::newRow("a long stay, months after") << -200 << 40 << Settled << 0 << 200;
        QTest::newRow("7 days before its arrival") << 7 << 2 << Settled << 0 << 2;
        QTest::newRow("8 days before its arrival") << 8 << 2 << Settled << 0 << 2;
        QTest::newRow("two months before its arrival") << 60 << 3 << Settled << 0 << 3;
        // Paid before the day paid was kept: listed on its booked departure.
        QTest::newRow("method only, on its departure") << -3 << 3 << MethodOnly << 0 << 3;
        QTest::newRow("method only, a long stay") << -20 << 20 << MethodOnly << 0 << 20;
        QTest::newRow("no payment, on its departure") << -3 << 3 << NoPayment << 0 << 3;
        QTest::newRow("no payment, due out a year ago") << -370 << 5 << NoPayment << -365 << 5;
    }

    void paidStayListedOnItsDayOnly()
    {
        QFETCH(int, from);
        QFETCH(int, nights);
        QFETCH(int, recorded);
        QFETCH(int, paid);
        QFETCH(int, billed);
        Hotel h;
        const qint32 res = h.book(QStringLiteral("Paid"), from, qint16(nights), {101}, 2);
        if (recorded == Settled)
            h.s->resSettle(h.today.addDays(paid), qint16(billed));
        else if (recorded == MethodOnly)
            h.s->resPayMethod(QStringLiteral("Visa"));
        const QDate day = h.today.addDays(paid);

        const auto rows = h.s->dayList(DayList::Paid, day);
        QCOMPARE(rows.size(), size_t(1));
        const DayListRow &r = rows[0];
        QCOMPARE(r.reservation, res);
        QCOMPARE(r.rooms, std::vector<qint16>{101});
        QCOMPARE(r.arrival, h.today.addDays(from));
        QCOMPARE(r.nights, qint16(billed));
        QCOMPARE(r.departure, h.today.addDays(from + billed));
        QCOMPARE(r.paidOn, recorded == Settled ? day : QDate());
        // Not on the days beside it, nor on its booked departure when paid
        // on another day.
        for (const QDate &other : {day.addDays(-1), day.addDays(1), h.today.addDays(from + nights)})
            if (other != day)
                QVERIFY2(h.s->dayList(DayList::Paid, other).empty(), qPrintable(other.toString(Qt::ISODate)));
    }

    // A file of the schema before the day paid had its index is brought up
    // to it, and its stays paid long after they left are listed then.
    void paidListAfterAnUpgrade()
    {
        Hotel h;
        const qint32 late = h.book(QStringLiteral("Late"), -100, 2, {101}, 2);
        h.s->resSettle(h.today, 100);
        const qint32 old = h.book(QStringLiteral("Old"), -2, 2, {102}, 2);
        h.s.reset();
        const QString named = HotelFixture::onPostgres()
            ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'payments_paidon'")
            : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Payments_PaidOn'");
        SqlPeek peek(h.f.location());
        giveTheSchema9Form(peek);
        peek.exec(QStringLiteral("UPDATE SchemaVersion SET version = 9"));
        QCOMPARE(peek.value(named).toInt(), 0);

        h.s = h.f.open();
        QCOMPARE(peek.value(QStringLiteral("SELECT version FROM SchemaVersion")).toInt(), Schema::Version);
        QCOMPARE(peek.value(named).toInt(), 1);
        QList<qint32> got;
        for (const DayListRow &r : h.s->dayList(DayList::Paid, h.today))
            got << r.reservation;
        QCOMPARE(got, (QList<qint32>{late, old}));
    }

    void dayListRowHoldsTheStay()
    {
        Hotel h;
        const qint32 res = h.book(QStringLiteral("Baker"), 0, 2, {202, 102}, 0, QStringLiteral("Ann"));
        const auto rows = h.s->dayList(DayList::Arrivals, h.today);
        QCOMPARE(rows.size(), size_t(1));
        const DayListRow &r = rows[0];
        QCOMPARE(r.reservation, res);
        QCOMPARE(r.lastName, QStringLiteral("Baker"));
        QCOMPARE(r.firstName, QStringLiteral("Ann"));
        QCOMPARE(r.rooms, (std::vector<qint16>{102, 202}));
        QCOMPARE(r.arrival, h.today);
        QCOMPARE(r.departure, h.today.addDays(2));
        QCOMPARE(r.nights, qint16(2));
        QCOMPARE(r.status, qint16(0));
        QVERIFY(h.s->dayList(DayList::Arrivals, h.today.addDays(1)).empty());
        QVERIFY_THROWS_EXCEPTION(DbError, h.s->dayList(DayList::Arrivals, QDate()));
    }
};

QTEST_GUILESS_MAIN(TestRack)
#include "tst_rackread.moc"
