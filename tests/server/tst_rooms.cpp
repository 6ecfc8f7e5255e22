/*
 * Tests how the server object creates, retypes, deletes and lists rooms, and how it keeps their
 * availability codes. Hotel prepares a database with two room types, and its add() selects a type
 * before creating rooms, since RoomsAdd() and RoomsChange() take the type from the server's
 * current one. Most tests then compare the whole of roomDetails(), so a room changed by mistake
 * shows up as well as one left out. SqlPeek plays another desk, or stores rows that the server's
 * own calls would not produce.
 */
#include "DbError.h"
#include "HotelFixture.h"
#include "SqlPeek.h"

#include <QtTest>

using RoomRow = std::array<qint16, 3>; // number, type, availability
using Rooms = std::vector<RoomRow>;

// Rooms, their types and the housekeeping codes.
class TestRooms : public QObject
{
    Q_OBJECT

private:
    // The order of the members matters: the fixture must exist before open(), and the server
    // before the newType() calls. Destruction runs in reverse, so the server goes before its
    // fixture. Twin is created last and is therefore the current type at the start.
    struct Hotel
    {
        HotelFixture f;
        std::unique_ptr<cServ> s = f.open();
        qint32 single = s->newType(QStringLiteral("Single"), QString(), Currency::fromTenThousandths(600000));
        qint32 twin = s->newType(QStringLiteral("Twin"), QString(), Currency::fromTenThousandths(800000));

        // Leaves the given type current for later calls. A failing QVERIFY returns only from this
        // helper, so the calling test goes on without the rooms.
        void add(qint32 type, qint16 first, qint16 last)
        {
            QVERIFY(s->setType(type));
            s->RoomsAdd(first, last);
        }
    };

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init() { HOTEL_ENGINE_INIT(); }

    void addRange_data();
    void addRange();
    void addNeedsCurrentTypeOnlyForRooms();
    void addStopsAtDuplicate();
    void changeAndDeleteRanges();
    void lookupsOfMissingRooms();
    void detailsInRoomOrder();
    void detailsRefuseWideType();
    void detailsFollowEveryWrite_data();
    void detailsFollowEveryWrite();
    void newCleanDay();
    void roomsInRange_data();
    void roomsInRange();
};

void TestRooms::addRange_data()
{
    QTest::addColumn<qint16>("first");
    QTest::addColumn<qint16>("last");
    QTest::addColumn<QList<qint16>>("created");
    QTest::newRow("three") << qint16(101) << qint16(103) << QList<qint16>{101, 102, 103};
    QTest::newRow("one") << qint16(5) << qint16(5) << QList<qint16>{5};
    // A range whose first number is above its last is empty, not an error.
    QTest::newRow("reversed") << qint16(103) << qint16(101) << QList<qint16>{};
    // 32767 is the largest qint16, so a 16-bit counter running up to and including it would
    // overflow instead of ending.
    QTest::newRow("top of the range") << qint16(32765) << qint16(32767) << QList<qint16>{32765, 32766, 32767};
    QTest::newRow("bottom of the range") << qint16(-32768) << qint16(-32767) << QList<qint16>{-32768, -32767};
}

void TestRooms::addRange()
{
    QFETCH(qint16, first);
    QFETCH(qint16, last);
    QFETCH(QList<qint16>, created);
    Hotel h;
    h.add(h.twin, first, last);

    Rooms expected;
    // New rooms start with availability 0.
    for (qint16 r : created)
        expected.push_back({r, qint16(h.twin), 0});
    QCOMPARE(h.s->roomDetails(), expected);
}

void TestRooms::addNeedsCurrentTypeOnlyForRooms()
{
    Hotel h;
    // Listing the types clears the current one, which Hotel had left at Twin.
    h.s->allTypes();
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->RoomsAdd(1, 2));
    // An empty range has no room to give a type to, so it succeeds even now.
    h.s->RoomsAdd(2, 1);
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->RoomsChange(1, 2, 0));
    QCOMPARE(h.s->roomDetails(), Rooms{});
}

void TestRooms::addStopsAtDuplicate()
{
    Hotel h;
    h.add(h.single, 103, 103);
    // A code other than 0 makes room 103 recognizable, so the final check shows that the failed
    // add neither replaced nor reset it.
    h.s->changeAV(103, 4);

    QVERIFY(h.s->setType(h.twin));
    try {
        // Rooms are added in ascending order: 101 and 102 are stored, 103 fails, and 104 and 105
        // are never reached. The rooms already added stay.
        h.s->RoomsAdd(101, 105);
        QFAIL("a duplicate room was accepted");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("103")), qPrintable(e.message()));
    }
    const auto twin = qint16(h.twin);
    QCOMPARE(h.s->roomDetails(), (Rooms{{101, twin, 0}, {102, twin, 0}, {103, qint16(h.single), 4}}));
}

void TestRooms::changeAndDeleteRanges()
{
    Hotel h;
    h.add(h.single, 4, 6);
    h.add(h.single, 199, 200);
    h.add(h.single, 250, 250);
    h.add(h.single, 299, 300);
    h.s->changeAV(5, 2);

    // Retyping one room keeps its code when the caller passes it back.
    QVERIFY(h.s->setType(h.twin));
    h.s->RoomsChange(5, 5, h.s->RoomStatus(5));
    QCOMPARE(h.s->typeFromRoom(5), h.twin);
    QCOMPARE(h.s->RoomStatus(5), qint16(2));
    QCOMPARE(h.s->typeFromRoom(4), h.single);
    QCOMPARE(h.s->typeFromRoom(6), h.single);

    // Only existing rooms in the range are touched: 199, 200 and 250 become Twin with code 1, and
    // the numbers between them are not created.
    h.s->RoomsChange(199, 250, 1);
    // Both ends are included, so 200, 250 and 299 go while 199 and 300 remain.
    h.s->RoomsDelete(200, 299);

    const auto single = qint16(h.single), twin = qint16(h.twin);
    QCOMPARE(h.s->roomDetails(),
             (Rooms{{4, single, 0}, {5, twin, 2}, {6, single, 0}, {199, twin, 1}, {300, single, 0}}));

    // The repeated 300 does no harm and the missing 555 is passed over; rooms 4 and 300 get code
    // 3.
    h.s->changeAV(std::vector<qint16>{300, 4, 300, 555}, 3);
    // An empty list must change no room. If it were taken to mean all of them, every code below
    // would be 0.
    h.s->changeAV(std::vector<qint16>{}, 0);
    QCOMPARE(h.s->roomDetails(),
             (Rooms{{4, single, 3}, {5, twin, 2}, {6, single, 0}, {199, twin, 1}, {300, single, 3}}));
}

void TestRooms::lookupsOfMissingRooms()
{
    Hotel h;
    h.add(h.single, 10, 11);
    h.add(h.twin, 20, 20);
    h.s->changeAV(11, 1);
    // Room 20 keeps the number of its deleted type, which sets up the second case in the loop
    // below.
    QVERIFY(h.s->setType(h.twin));
    h.s->deleteType();

    // Preset values show that roomInfo() really writes both outputs, also when it finds nothing.
    QString tn = QStringLiteral("stale");
    qint16 a = 7;
    h.s->roomInfo(11, tn, a);
    QCOMPARE(tn, QStringLiteral("Single"));
    QCOMPARE(a, qint16(1));

    for (qint16 room : {404, 20}) { // no such room; a room whose type was deleted
        tn = QStringLiteral("stale");
        a = 7;
        h.s->roomInfo(room, tn, a);
        QCOMPARE(tn, QStringLiteral("Room not found"));
        QCOMPARE(a, qint16(0));
    }
    // These two lookups report a missing room as -999. typeFromRoom() reads only the room's own
    // row, so room 20 still returns the number of its deleted type.
    QCOMPARE(h.s->RoomStatus(404), qint16(-999));
    QCOMPARE(h.s->typeFromRoom(404), -999);
    QCOMPARE(h.s->typeFromRoom(20), h.twin);
}

void TestRooms::detailsInRoomOrder()
{
    Hotel h;
    QCOMPARE(h.s->roomDetails(), Rooms{});
    // Added as 30, 7, 12, so that insertion order differs from the expected number order.
    h.add(h.twin, 30, 30);
    h.add(h.single, 7, 7);
    h.add(h.twin, 12, 12);
    h.s->changeAV(12, 4);

    const auto single = qint16(h.single), twin = qint16(h.twin);
    QCOMPARE(h.s->roomDetails(), (Rooms{{7, single, 0}, {12, twin, 4}, {30, twin, 0}}));
}

void TestRooms::detailsRefuseWideType()
{
    Hotel h;
    h.add(h.single, 7, 7);
    // 40000 does not fit the qint16 type field of a RoomRow and would turn into -25536 there.
    // typeFromRoom() returns 32 bits and can still report it, but roomDetails() must throw and
    // name the room.
    SqlPeek(h.f.location()).exec(QStringLiteral("INSERT INTO Rooms (RoomNumber, RoomType, availability) VALUES (321, 40000, 0)"));
    QCOMPARE(h.s->typeFromRoom(321), 40000);
    try {
        h.s->roomDetails();
        QFAIL("a type beyond 16 bits was cut short");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("321")), qPrintable(e.message()));
    }
}

void TestRooms::detailsFollowEveryWrite_data()
{
    QTest::addColumn<QString>("write");
    for (const char *w : {"changeAV", "RoomsChange", "RoomsDelete", "RoomsAdd", "NewCleanDay", "another desk's change",
                          "another desk's new room", "another desk's deletion", "nothing"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

// The list as stored, after a list read before the write.
void TestRooms::detailsFollowEveryWrite()
{
    QFETCH(QString, write);
    Hotel h;
    h.add(h.single, 1, 3);
    h.add(h.twin, 4, 4);
    h.s->changeAV(2, 1);
    // This read has to come before the write: it gives the server a list that would be out of date
    // afterwards if it were reused unchecked.
    QCOMPARE(h.s->roomDetails().size(), size_t(4));

    // Writes through SqlPeek bypass the server object, which gets no call that could tell it of
    // the change.
    const SqlPeek otherDesk(h.f.location());
    if (write == u"changeAV")
        h.s->changeAV(3, 4);
    else if (write == u"RoomsChange")
        h.s->RoomsChange(1, 2, 3); // to the current type, Twin
    else if (write == u"RoomsDelete")
        h.s->RoomsDelete(4, 4);
    else if (write == u"RoomsAdd")
        h.add(h.single, 9, 9);
    else if (write == u"NewCleanDay")
        h.s->NewCleanDay();
    else if (write == u"another desk's change")
        otherDesk.exec(QStringLiteral("UPDATE Rooms SET availability = 2 WHERE RoomNumber = 1"));
    else if (write == u"another desk's new room")
        otherDesk.exec(QStringLiteral("INSERT INTO Rooms (RoomNumber, RoomType, availability) VALUES (5, ?, 0)"),
                       {h.twin});
    else if (write == u"another desk's deletion")
        otherDesk.exec(QStringLiteral("DELETE FROM Rooms WHERE RoomNumber = 2"));

    // The expected list is put together from the table's room numbers and single-room lookups, so
    // it does not depend on roomDetails().
    Rooms stored;
    const QVariantList numbers = otherDesk.column(QStringLiteral("SELECT RoomNumber FROM Rooms ORDER BY RoomNumber"));
    for (const QVariant &n : numbers)
        stored.push_back({qint16(n.toInt()), qint16(h.s->typeFromRoom(qint16(n.toInt()))),
                          h.s->RoomStatus(qint16(n.toInt()))});
    QCOMPARE(h.s->roomDetails(), stored);
    // A second call with no write in between must give the same list.
    QCOMPARE(h.s->roomDetails(), stored);
}

void TestRooms::newCleanDay()
{
    Hotel h;
    h.add(h.single, 1, 5);
    // Rooms 1 to 5 get codes 0 to 4. NewCleanDay() turns 0 into 3 and 1 into 2, and leaves 2, 3
    // and 4 alone; room 2, for example, goes from 1 to 2.
    const qint16 before[] = {0, 1, 2, 3, 4};
    const qint16 after[] = {3, 2, 2, 3, 4};
    for (qint16 r = 1; r <= 5; ++r)
        h.s->changeAV(r, before[r - 1]);

    h.s->NewCleanDay();

    for (qint16 r = 1; r <= 5; ++r)
        QCOMPARE(h.s->RoomStatus(r), after[r - 1]);
}

void TestRooms::roomsInRange_data()
{
    QTest::addColumn<qint16>("first");
    QTest::addColumn<qint16>("last");
    QTest::addColumn<QList<qint16>>("found");
    QTest::newRow("around them all") << qint16(1) << qint16(20) << QList<qint16>{4, 5, 6, 10};
    QTest::newRow("one") << qint16(5) << qint16(5) << QList<qint16>{5};
    QTest::newRow("a gap") << qint16(7) << qint16(9) << QList<qint16>{};
    QTest::newRow("reversed") << qint16(10) << qint16(4) << QList<qint16>{};
    // Covers both ends of qint16, where a 16-bit loop counter would overflow.
    QTest::newRow("every number") << qint16(-32768) << qint16(32767) << QList<qint16>{-32768, 4, 5, 6, 10, 32767};
}

void TestRooms::roomsInRange()
{
    QFETCH(qint16, first);
    QFETCH(qint16, last);
    QFETCH(QList<qint16>, found);
    Hotel h;
    // Rooms are added out of order, while the result is expected in ascending order and without
    // the numbers that have no room.
    h.add(h.single, 10, 10);
    h.add(h.twin, 4, 6);
    h.add(h.single, 32767, 32767);
    h.add(h.single, -32768, -32768);

    const std::vector<qint16> rooms = h.s->roomsInRange(first, last);
    QCOMPARE(QList<qint16>(rooms.begin(), rooms.end()), found);
}

QTEST_GUILESS_MAIN(TestRooms)
#include "tst_rooms.moc"
