/*
 * Checks what may be changed about a stay once it exists, and what must be refused. The pattern is
 * the same in most tests: add stays through the fixture, take a snapshot with hotel(), call one
 * Desk function, then compare either the new state or the unchanged snapshot. The snapshot is read
 * with SQL beside the server, so it shows what is stored and not what the server has in hand. Days
 * are counted from the fixture's base date, and a stay of n nights from day d holds its rooms on
 * nights d to d + n - 1, leaving day d + n free for the next arrival.
 */
#include "AuditTrail.h"
#include "CustomerRemoval.h"
#include "DeskFixture.h"
#include "Housekeeping.h"
#include "StayChanges.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Changes to a stay: its departure, its arrival, a room moved, a booking
// cancelled; and a customer deleted. Whatever is refused changes nothing,
// and nothing ever double-books.
class tst_staychanges : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeskFixture> f;
    // A fixed day, the third of a stay arriving on base. Passing it in keeps the rules about today
    // independent of the clock.
    const QDate today = DeskFixture::base.addDays(2);

    // What a change may have touched, to compare before and after a refusal.
    QString hotel() const
    {
        // Holds reservations, then rented rooms, then room codes. Each query is sorted, because
        // equal states must give equal strings whatever order the database returns rows in.
        QStringList out;
        for (const QVariant &v : f->peek().column(
                 u"SELECT ResNumber || ' ' || dateBegin || ' ' || Length || ' ' || Status FROM Reservations ORDER BY ResNumber"_s))
            out << v.toString();
        for (const QVariant &v : f->peek().column(
                 u"SELECT resNumber || ':' || roomNumber FROM Rentals ORDER BY resNumber, roomNumber"_s))
            out << v.toString();
        for (const QVariant &v : f->peek().column(u"SELECT RoomNumber || '=' || availability FROM Rooms ORDER BY RoomNumber"_s))
            out << v.toString();
        return out.join(u' ');
    }
    qint16 length(qint32 res) const
    {
        return qint16(f->peek().value(u"SELECT Length FROM Reservations WHERE ResNumber = ?"_s, {res}).toInt());
    }
    QDate arrival(qint32 res) const
    {
        return f->peek().value(u"SELECT dateBegin FROM Reservations WHERE ResNumber = ?"_s, {res}).toDate();
    }

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init()
    {
        HOTEL_ENGINE_INIT();
        f = std::make_unique<DeskFixture>();
        f->server->newType(u"Twin"_s, QString(), Currency::fromTenThousandths(800000));
        f->server->RoomsAdd(301, 303);
        f->server->newType(u"Suite"_s, QString(), Currency::fromTenThousandths(950000));
        f->server->RoomsAdd(401, 402);
    }
    void cleanup() { f.reset(); }

    void departure_data()
    {
        QTest::addColumn<int>("status");
        // An int, since the row with 40000 nights wouldn't fit the qint16 a stay's length is kept
        // in.
        QTest::addColumn<int>("departure"); // days after the arrival on base
        QTest::addColumn<int>("nights");    // afterwards
        QTest::addColumn<QString>("problem");

        // Another stay holds 302 from day 5 on.
        QTest::newRow("booked, longer up to the next stay") << 0 << 5 << 5 << QString();
        // Leaving on day 6 would add night 5, which the next stay has in 302. The message gives
        // the day the added nights would start, which is the present departure.
        QTest::newRow("booked, longer into the next stay") << 0 << 6 << 3
            << u"The stay cannot end on 6/7/2025: room 302 (reservation {next}) is booked from 6/4/2025."_s;
        // Day 1 lies before today, yet the change is accepted: the limit of today applies to
        // guests who are checked in, as the rows below show.
        QTest::newRow("booked, shorter") << 0 << 1 << 1 << QString();
        QTest::newRow("booked, no nights") << 0 << 0 << 3 << u"at least one night after its arrival on 6/1/2025"_s;
        QTest::newRow("booked, unchanged") << 0 << 3 << 3 << u"Reservation {res} already ends on 6/4/2025."_s;
        // Today is day 2, so this is the earliest departure for a checked-in guest; day 1 in the
        // next row is refused.
        QTest::newRow("checked in, ends today") << 1 << 2 << 2 << QString();
        QTest::newRow("checked in, not before today") << 1 << 1 << 3 << u"can end today, 6/3/2025, at the earliest"_s;
        QTest::newRow("checked in, longer") << 1 << 4 << 4 << QString();
        QTest::newRow("paid") << 2 << 4 << 3 << u"Reservation {res} is paid, so it cannot be changed."_s;
        QTest::newRow("too long") << 0 << 40000 << 3 << u"at most 32767 nights"_s;
    }

    void departure()
    {
        QFETCH(int, status);
        QFETCH(int, departure);
        QFETCH(int, nights);
        QFETCH(QString, problem);
        // Three nights in two rooms. Only 302 is wanted by the later stay, so one blocked room is
        // enough to refuse the longer stay.
        const qint32 res = f->addStay({0, 3, qint16(status), {301, 302}});
        const qint32 next = f->addStay({5, 2, 0, {302}});
        const QString before = hotel();

        const Desk::StayChangeResult r =
            Desk::changeDeparture(*f->server, res, DeskFixture::base.addDays(departure), today);
        QCOMPARE(length(res), nights);
        if (problem.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.problem));
        } else {
            // The reservation numbers are known only once the stays are added, so the table holds
            // {res} and {next} and they are filled in here.
            const QString expected = QString(problem)
                                         .replace(u"{res}"_s, QString::number(res))
                                         .replace(u"{next}"_s, QString::number(next));
            // Some rows give just a part of the message, so this looks for the text inside it
            // instead of comparing the whole.
            QVERIFY2(r.problem.contains(expected), qPrintable(r.problem));
            QCOMPARE(hotel(), before);
        }
        QCOMPARE(f->doubleBookings(), 0);
    }

    void arrival()
    {
        const qint32 res = f->addStay({0, 2, 0, {301, 401}});
        // Days 10 and 11: 301 is taken, 302 free; 401 and 402 both taken.
        f->addStay({10, 2, 0, {301, 401}});
        // Holds 402 on nights 9 to 11. It is shortened further down to set the suite free.
        const qint32 suites = f->addStay({9, 3, 1, {402}});

        // Free days: moved with its rooms.
        Desk::StayChangeResult r = Desk::changeArrival(*f->server, res, DeskFixture::base.addDays(4));
        QVERIFY2(r.ok(), qPrintable(r.problem));
        QCOMPARE(arrival(res), DeskFixture::base.addDays(4));
        QCOMPARE(f->roomsOf(res), u"301,401"_s);

        // No other suite is free on day 10: refused outright.
        QString before = hotel();
        r = Desk::changeArrival(*f->server, res, DeskFixture::base.addDays(10));
        // A free Twin exists for 301, but 401 has no substitute. A change that can't be completed
        // for all rooms makes no offers at all.
        QCOMPARE(r.problem, u"The stay cannot arrive on 6/11/2025: room 401 (Suite) is taken then, and no other "
                            "room of the same type is free."_s);
        QVERIFY(r.offers.empty());
        QCOMPARE(hotel(), before);

        // The suite frees up: 302 is offered for 301, nothing changes yet.
        f->server->findRes(suites);
        // Works on the reservation findRes selected. With one night the stay leaves on day 10,
        // which frees 402 for exactly the arrival tried next.
        f->server->resLength(1);
        // Taken again because the shortening has changed the stored stay; the older snapshot would
        // differ whatever changeArrival did.
        before = hotel();
        r = Desk::changeArrival(*f->server, res, DeskFixture::base.addDays(10));
        // Maps each room that is taken to a free one of the same type. The call without offers
        // only proposes; the change is made when the map is passed back.
        QCOMPARE(r.offers, (std::map<qint16, qint16>{{301, 302}, {401, 402}}));
        QVERIFY(r.problem.contains(u"room 301 is taken; room 302 of the same type is free"_s));
        QCOMPARE(hotel(), before);

        // Accepted: moved, with the offered rooms.
        r = Desk::changeArrival(*f->server, res, DeskFixture::base.addDays(10), r.offers);
        QVERIFY2(r.ok(), qPrintable(r.problem));
        QCOMPARE(arrival(res), DeskFixture::base.addDays(10));
        QCOMPARE(f->roomsOf(res), u"302,402"_s);
        QCOMPARE(f->doubleBookings(), 0);

        // An offer taken meanwhile by another desk is not taken twice.
        const qint32 late = f->addStay({0, 2, 0, {301}});
        const std::map<qint16, qint16> stale{{301, 302}};
        before = hotel();
        r = Desk::changeArrival(*f->server, late, DeskFixture::base.addDays(10), stale);
        QVERIFY(!r.ok());
        // 301 and 302 are both taken by now, so the answer is a new offer, 303, and not the stale
        // room or one chosen without asking.
        QCOMPARE(r.offers, (std::map<qint16, qint16>{{301, 303}}));
        QCOMPARE(hotel(), before);

        f->server->findRes(suites);
        QCOMPARE(Desk::changeArrival(*f->server, suites, DeskFixture::base).problem,
                 u"Reservation %1 is checked in, so it cannot be given another arrival."_s.arg(suites));
    }

    void move_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("toCode");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("codes"); // of 301 and the room moved to, afterwards

        // For a stay that is only booked, neither the other type nor the dirty room matters.
        // Nobody has moved, so both codes stay as they were.
        QTest::newRow("booked, to another type") << 0 << 301 << 402 << 3 << QString() << u"0 3"_s;
        // The guest really changes rooms: 301 goes from 1 to 3, empty and dirty, and 303 from 0 to
        // 1, occupied and clean.
        QTest::newRow("checked in, into a clean room") << 1 << 301 << 303 << 0 << QString() << u"3 1"_s;
        QTest::newRow("checked in, not into a dirty room")
            << 1 << 301 << 303 << 3 << u"Room 303 is Empty, dirty; a checked-in guest moves only"_s << u"1 3"_s;
        QTest::newRow("off market") << 0 << 301 << 303 << 4 << u"Room 303 is off the market."_s << u"0 4"_s;
        // 401 is taken from day 2, and this stay's last night is night 2. One shared night is
        // enough to refuse the move.
        QTest::newRow("taken during the stay") << 0 << 301 << 401 << 0 << u"Room 401 is booked by reservation"_s << u"0 0"_s;
        QTest::newRow("a room it holds") << 0 << 301 << 302 << 0 << u"holds room 302 already"_s << u"0 0"_s;
        QTest::newRow("a room it does not hold") << 0 << 303 << 402 << 0 << u"does not hold room 303"_s << u"0 0"_s;
        // A room that doesn't exist has no code, so the expected text ends after the space.
        QTest::newRow("no such room") << 0 << 301 << 999 << 0 << u"There is no room 999."_s << u"0 "_s;
        QTest::newRow("paid") << 2 << 301 << 303 << 0 << u"is paid, so it cannot be moved"_s << u"0 0"_s;
    }

    void move()
    {
        QFETCH(int, status);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, toCode);
        QFETCH(QString, problem);
        QFETCH(QString, codes);
        const qint32 res = f->addStay({0, 3, qint16(status), {301, 302}});
        // Adding a stay doesn't mark its rooms occupied, so a checked-in guest's rooms are set
        // here to what a check-in would leave.
        if (status == 1) {
            f->server->changeAV(301, 1);
            f->server->changeAV(302, 1);
        }
        f->addStay({2, 2, 0, {401}});
        // Comes after the codes above, so the table decides the target room's code even if the
        // stay holds that room.
        f->server->changeAV(qint16(to), qint16(toCode));
        const QString before = hotel();

        const Desk::StayChangeResult r = Desk::moveRoom(*f->server, res, qint16(from), qint16(to));
        if (problem.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.problem));
            // The rooms are listed in ascending order, so this fits only moves from 301 to a
            // number above 302, as in the rows that succeed.
            QCOMPARE(f->roomsOf(res), u"302,%1"_s.arg(to));
        } else {
            QVERIFY2(r.problem.contains(problem), qPrintable(r.problem));
            QCOMPARE(hotel(), before);
        }
        const QString after = u"%1 %2"_s.arg(f->code(301)).arg(to == 999 ? QString() : QString::number(f->code(qint16(to))));
        QCOMPARE(after, codes);
        QCOMPARE(f->doubleBookings(), 0);
    }

    void cancel()
    {
        const qint32 res = f->addStay({0, 3, 0, {301, 401}});
        QVERIFY(Desk::cancelBooking(*f->server, res).ok());
        const std::vector<AuditRow> trail = AuditTrail::rows(*f->server, {}, 1);
        QCOMPARE(trail.front().action, u"Cancel booking"_s);
        // The trail still names the reservation and both rooms, although the two counts below show
        // that their rows are gone from the tables.
        QCOMPARE(trail.front().reservation, res);
        QCOMPARE(trail.front().rooms, (std::vector<qint16>{301, 401}));
        QCOMPARE(f->peek().value(u"SELECT COUNT(*) FROM Reservations WHERE ResNumber = ?"_s, {res}).toInt(), 0);
        QCOMPARE(f->peek().value(u"SELECT COUNT(*) FROM Rentals WHERE resNumber = ?"_s, {res}).toInt(), 0);
        // AvailableRooms names no type and answers for the current one, so the Twins are selected
        // first. 301 is then expected among the free rooms again.
        f->server->setType(f->server->typeFromRoom(301));
        QCOMPARE(f->server->AvailableRooms(DeskFixture::base, DeskFixture::base.addDays(3)),
                 (std::vector<qint16>{301, 302, 303}));

        // A guest in the house and a paid stay are both refused, and each refusal is checked
        // against a snapshot of its own.
        for (const qint16 status : {qint16(1), qint16(2)}) {
            const qint32 kept = f->addStay({0, 3, status, {302}});
            const QString before = hotel();
            QCOMPARE(Desk::cancelBooking(*f->server, kept).problem,
                     u"Reservation %1 is %2, so it cannot be cancelled."_s.arg(kept).arg(Desk::statusName(status)));
            QCOMPARE(hotel(), before);
        }
        // A second cancellation finds no reservation and says so, instead of passing as already
        // done.
        QCOMPARE(Desk::cancelBooking(*f->server, res).problem, u"There is no reservation %1."_s.arg(res));
    }

    void freeRooms()
    {
        // The stay covers nights 0 to 2. That rules out 401, taken from night 2 on, while its own
        // 301 isn't offered either; rooms of both types are.
        const qint32 res = f->addStay({0, 3, 1, {301}});
        f->addStay({2, 2, 0, {401}});
        f->server->changeAV(303, 3);
        QStringList seen;
        for (const Desk::FreeRoom &r : Desk::freeRoomsForStay(*f->server, res))
            seen << u"%1 %2"_s.arg(r.number).arg(r.typeName);
        // A checked-in guest only into a clean room: not 303.
        QCOMPARE(seen, (QStringList{u"302 Twin"_s, u"402 Suite"_s}));
    }

    void deleteCustomer()
    {
        const qint32 none = f->server->newGuest();
        // Made after the other customer, so it is the current one and both stays added next belong
        // to it.
        const qint32 two = f->guest();
        // Paid, yet it counts: the refusal below speaks of two reservations, this one and the
        // booked one.
        f->addStay({0, 1, 2, {301}});
        f->addStay({5, 1, 0, {301}});
        QCOMPARE(Desk::deleteCustomer(*f->server, two).problem,
                 u"Customer %1 has 2 reservations, so they cannot be deleted."_s.arg(two));
        QVERIFY(Desk::deleteCustomer(*f->server, none).ok());
        // Only the customer with reservations is left, so the refused deletion removed nobody and
        // the accepted one removed just the one named.
        QCOMPARE(f->peek().value(u"SELECT COUNT(*) FROM Customers"_s).toInt(), 1);
        QCOMPARE(Desk::deleteCustomer(*f->server, none).problem, u"There is no customer %1."_s.arg(none));
    }
};

QTEST_GUILESS_MAIN(tst_staychanges)
#include "tst_staychanges.moc"
