/*
 * Runs the data server's calls on rentals against a real hotel database, once on SQLite and once
 * on PostgreSQL. Each test builds a new hotel and drives it through the server, where making or
 * finding a reservation sets the current one that the later calls work on. The order of calls
 * therefore matters: a search moves the current reservation, and one that finds nothing leaves
 * none. Results are read back through the server, and in one case by counting the stored rows over
 * a separate connection.
 */
#include "DbError.h"
#include "HotelFixture.h"
#include "SqlPeek.h"

#include <QtTest>

// Rentals: which rooms a reservation holds, and who occupies a room.
class TestAssignments : public QObject
{
    Q_OBJECT

private:
    struct Hotel
    {
        // Must stay declared before the server: the server is opened from it, and members are
        // destroyed in reverse order, so the server goes before the directory holding its files.
        HotelFixture f;
        std::unique_ptr<cServ> s = f.open();

        // Rooms 101..105 of one type, all empty and clean.
        Hotel()
        {
            // 900000 ten-thousandths is a price of 90.
            s->newType(QStringLiteral("Double"), QStringLiteral("two beds"), Currency::fromTenThousandths(900000));
            s->RoomsAdd(101, 105);
        }
        // A new reservation of a new customer, left current.
        qint32 reservation()
        {
            s->newGuest();
            return s->newRes(QDate(2024, 5, 1), 3);
        }
        // Makes `res` the current reservation as a side effect. An empty result means either no
        // such reservation or one without rooms.
        std::vector<qint16> roomsOf(qint32 res)
        {
            if (!s->findRes(res))
                return {};
            return s->resRooms();
        }
        qint64 rentalCount()
        {
            // Counts the rows of all reservations, so a stray row shows whichever reservation it
            // landed on.
            return SqlPeek(f.location()).value(QStringLiteral("SELECT COUNT(*) FROM Rentals")).toLongLong();
        }
    };

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    // Qt Test calls this before every test row, so a skip here covers each test on an engine that
    // cannot be used.
    void init() { HOTEL_ENGINE_INIT(); }

    void resForRoomSeesOnlyCheckedIn_data();
    void resForRoomSeesOnlyCheckedIn();
    void resRoomsSortedWithDuplicates();
    void switchAndRemoveTouchOnlyCurrentReservation();
    void withoutCurrentReservation_data();
    void withoutCurrentReservation();
    void makeRoomsDirtyMarksOnlyThoseRooms();
    void resForStayFindsOtherOverlappingHolders_data();
    void resForStayFindsOtherOverlappingHolders();
    void resForStayNeedsCurrentReservationAndDates();
};

void TestAssignments::resForRoomSeesOnlyCheckedIn_data()
{
    QTest::addColumn<qint16>("status");
    QTest::addColumn<bool>("occupies");
    QTest::newRow("booked") << qint16(0) << false;
    QTest::newRow("checked in") << qint16(1) << true;
    QTest::newRow("paid") << qint16(2) << false;
}

void TestAssignments::resForRoomSeesOnlyCheckedIn()
{
    QFETCH(qint16, status);
    QFETCH(bool, occupies);
    Hotel h;
    const qint32 res = h.reservation();
    h.s->addRoom(101);
    h.s->resStatus(status);
    // It needs no current reservation.
    QVERIFY(!h.s->findRes(res + 1000));

    // -999 is the answer for a room nobody occupies; a booked or paid reservation holding the room
    // gives it too.
    QCOMPARE(h.s->resForRoom(101), occupies ? res : -999);
    QCOMPARE(h.s->resForRoom(102), -999);
}

void TestAssignments::resRoomsSortedWithDuplicates()
{
    Hotel h;
    const qint32 empty = h.reservation();
    h.reservation();
    // Added out of order and with 101 twice: the list must come back sorted, with the duplicate
    // kept.
    for (qint16 r : {305, 101, 210, 101})
        h.s->addRoom(r);

    QCOMPARE(h.s->resRooms(), (std::vector<qint16>{101, 101, 210, 305}));
    QCOMPARE(h.roomsOf(empty), std::vector<qint16>{});
}

void TestAssignments::switchAndRemoveTouchOnlyCurrentReservation()
{
    Hotel h;
    const qint32 other = h.reservation();
    h.s->addRoom(101);
    h.s->addRoom(103);
    const qint32 res = h.reservation();
    // Both reservations hold 101 and 103, so a change not limited to the current one would show in
    // the other's rooms.
    h.s->addRoom(101);
    h.s->addRoom(103);
    h.s->addRoom(103);

    h.s->switchRoom(101, 102);
    h.s->switchRoom(104, 105); // not held: nothing changes
    QCOMPARE(h.s->resRooms(), (std::vector<qint16>{102, 103, 103}));

    // One call removes both rows of 103.
    h.s->rmRoom(103);
    QCOMPARE(h.s->resRooms(), std::vector<qint16>{102});
    QCOMPARE(h.roomsOf(other), (std::vector<qint16>{101, 103}));
    QCOMPARE(h.roomsOf(res), std::vector<qint16>{102});
}

void TestAssignments::withoutCurrentReservation_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("search found nothing") << false;
    QTest::newRow("reservation deleted") << true;
}

void TestAssignments::withoutCurrentReservation()
{
    QFETCH(bool, deleted);
    Hotel h;
    const qint32 res = h.reservation();
    h.s->addRoom(101);
    if (deleted) {
        // The reservation deleted is a second one, so the first keeps its room for the checks
        // below.
        h.reservation();
        h.s->deleteRes();
    } else {
        QVERIFY(!h.s->findRes(res + 1000));
    }

    // Without a current reservation, adding and switching do nothing and the list is empty, while
    // removing and marking dirty throw.
    h.s->addRoom(102);
    h.s->switchRoom(101, 103);
    QCOMPARE(h.s->resRooms(), std::vector<qint16>{});
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->rmRoom(101));
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->makeRoomsDirty());

    QCOMPARE(h.rentalCount(), qint64(1));
    QCOMPARE(h.roomsOf(res), std::vector<qint16>{101});
    QCOMPARE(h.s->RoomStatus(101), qint16(0));
}

void TestAssignments::makeRoomsDirtyMarksOnlyThoseRooms()
{
    Hotel h;
    const qint16 codes[] = {0, 1, 2, 4, 0}; // rooms 101..105
    for (qint16 r = 101; r <= 105; ++r)
        h.s->changeAV(r, codes[r - 101]);
    h.reservation();
    h.s->addRoom(105);
    const qint32 res = h.reservation();
    for (qint16 r : {101, 102, 104})
        h.s->addRoom(r);
    QVERIFY(h.s->findRes(res));

    h.s->makeRoomsDirty();

    // The held rooms 101, 102 and 104 go from 0, 1 and 4 to 3; 103 is held by nobody and 105 by
    // another reservation, so both keep their codes.
    const qint16 expected[] = {3, 3, 2, 3, 0};
    for (qint16 r = 101; r <= 105; ++r)
        QCOMPARE(h.s->RoomStatus(r), expected[r - 101]);
}

void TestAssignments::resForStayFindsOtherOverlappingHolders_data()
{
    // Room 101 is held by the current reservation (5/1 for 3 nights) and by
    // one other reservation; the stay asked about is 5/10 up to 5/13.
    QTest::addColumn<QDate>("otherBegins");
    QTest::addColumn<qint16>("otherLength");
    QTest::addColumn<qint16>("otherStatus");
    QTest::addColumn<bool>("holds");
    // The departure day is not part of a stay: 5/7 plus 3 nights ends on 5/10 and leaves the room
    // free, while 5/12 for 1 night takes the last night asked about.
    QTest::newRow("booked, same stay") << QDate(2024, 5, 10) << qint16(3) << qint16(0) << true;
    QTest::newRow("checked in, covering it") << QDate(2024, 5, 8) << qint16(10) << qint16(1) << true;
    QTest::newRow("paid, last day only") << QDate(2024, 5, 12) << qint16(1) << qint16(2) << true;
    QTest::newRow("ends on the first day") << QDate(2024, 5, 7) << qint16(3) << qint16(0) << false;
    QTest::newRow("begins on the departure day") << QDate(2024, 5, 13) << qint16(2) << qint16(1) << false;
    // 4/20 plus 30 nights reaches 5/20, so a long stay counts however early it began; 4/10 plus 30
    // ends on 5/10 and does not.
    QTest::newRow("a month's stay, weeks before") << QDate(2024, 4, 20) << qint16(30) << qint16(1) << true;
    QTest::newRow("a month's stay, ended") << QDate(2024, 4, 10) << qint16(30) << qint16(1) << false;
}

void TestAssignments::resForStayFindsOtherOverlappingHolders()
{
    QFETCH(QDate, otherBegins);
    QFETCH(qint16, otherLength);
    QFETCH(qint16, otherStatus);
    QFETCH(bool, holds);
    Hotel h;
    h.s->newGuest();
    const qint32 other = h.s->newRes(otherBegins, otherLength);
    h.s->addRoom(101);
    h.s->resStatus(otherStatus);
    // The current reservation holds the room for the very stay: never itself.
    h.s->newRes(QDate(2024, 5, 10), 3);
    h.s->addRoom(101);
    const QDate d1(2024, 5, 10), d2(2024, 5, 13);

    QCOMPARE(h.s->resForStay(101, d1, d2), holds ? other : -999);
    QCOMPARE(h.s->resForStay(102, d1, d2), -999);
}

void TestAssignments::resForStayNeedsCurrentReservationAndDates()
{
    Hotel h;
    const qint32 res = h.reservation();
    h.s->addRoom(101);
    h.reservation();
    // The current reservation holds no room here, so the holder found is the earlier one.
    QCOMPARE(h.s->resForStay(101, QDate(2024, 5, 1), QDate(2024, 5, 2)), res);
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->resForStay(101, QDate(), QDate(2024, 5, 2)));
    QVERIFY(!h.s->findRes(res + 1000));
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->resForStay(101, QDate(2024, 5, 1), QDate(2024, 5, 2)));
}

QTEST_GUILESS_MAIN(TestAssignments)
#include "tst_assignments.moc"
