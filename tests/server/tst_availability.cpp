/*
 * Books rooms in a small hotel and checks which ones the availability search offers for given
 * dates, and what the room type listing returns. Most searches go through Hotel::free, which also
 * books from the result in actions that are never committed, so the listing and addFreeRooms have
 * to agree. The session keeps a current type and a current reservation, and many calls act on
 * those, so the order of calls matters throughout. Notifier messages are collected for each test
 * and compared where a listing finds no record.
 */
#include "DbError.h"
#include "DeskAction.h"
#include "HotelFixture.h"
#include "OlderSchema.h"
#include "Schema.h"
#include "Notifier.h"
#include "SqlPeek.h"

#include <QtTest>
#include <algorithm>

namespace {

// Takes a copy, so callers need not rely on the order in which AvailableRooms lists rooms. The
// lone -999 for no room passes through unchanged.
std::vector<qint16> sorted(std::vector<qint16> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

using TypeRows = std::vector<std::array<QString, 4>>;

} // namespace

// The availability search and the room type listing.
class TestAvailability : public QObject
{
    Q_OBJECT

private:
    // Rooms 101 and 102 of one type; room 201 of another.
    struct Hotel
    {
        // The order of these members matters: they are initialised from top to bottom, so the
        // fixture exists before its session and the session before the types. They are destroyed
        // the other way round, which closes the session first.
        HotelFixture f;
        std::unique_ptr<cServ> s = f.open();
        // Prices are given in ten-thousandths: 800000 is 80 and shows as "80" in the type listing.
        qint32 twin = s->newType(QStringLiteral("Twin"), QStringLiteral("two beds"), Currency::fromTenThousandths(800000));
        qint32 suite = s->newType(QStringLiteral("Suite"), QString(), Currency::fromTenThousandths(2500000));

        Hotel()
        {
            // RoomsAdd puts rooms under the current type, so the type is set before each call. The
            // range includes both ends; 201 to 201 adds one room.
            s->setType(twin);
            s->RoomsAdd(101, 102);
            s->setType(suite);
            s->RoomsAdd(201, 201);
        }
        // The calls build on one another: rooms and status go to the reservation just made. It
        // stays current afterwards, and tests go on to change or delete it. An empty list makes a
        // stay without a room.
        qint32 book(const QDate &from, qint16 nights, std::initializer_list<qint16> rooms, qint16 status = 0)
        {
            s->newGuest();
            const qint32 res = s->newRes(from, nights);
            for (qint16 r : rooms)
                s->addRoom(r);
            s->resStatus(status);
            return res;
        }
        std::vector<qint16> free(qint32 type, const QDate &d1, const QDate &d2)
        {
            // An unknown type gives an empty list, while a known type with nothing free gives
            // {-999}, so a test can tell the two apart.
            if (!s->setType(type))
                return {};
            const std::vector<qint16> listed = sorted(s->AvailableRooms(d1, d2));
            takesTheFirst(type, d1, d2, listed);
            return listed;
        }
        // A booking of n rooms takes the first n of those listed, or all
        // there are; each try is dropped.
        void takesTheFirst(qint32 type, const QDate &d1, const QDate &d2, std::vector<qint16> listed)
        {
            if (listed == std::vector<qint16>{-999})
                listed.clear();
            // Goes one past the number of free rooms, to ask for more than there are. With 101 and
            // 102 free, n = 1 takes 101, and both 2 and 3 take the two. With none free, n = 1
            // takes nothing.
            for (qint16 n = 1; n <= qint16(listed.size()) + 1; ++n) {
                // Never committed, so at the end of each round the guest, the reservation and the
                // rooms taken are dropped and the next n starts from the same state.
                DeskAction trial(*s);
                s->newGuest();
                // The stay itself lies in the year 2000; the rooms are chosen by the d1 and d2
                // handed to addFreeRooms.
                s->newRes(QDate(2000, 1, 1), 1);
                const std::vector<qint16> first(listed.begin(), listed.begin() + std::min<qsizetype>(n, listed.size()));
                // A mismatch here returns from this helper alone. The test is marked as failed,
                // but its caller carries on.
                QCOMPARE(s->addFreeRooms(type, d1, d2, n), first);
            }
        }
    };

    QStringList m_messages;

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init();
    void cleanup();
    void overlap_data();
    void noDoubleBookingAtTheEndOfTheCalendar();
    void overlap();
    void noRoomQualifies();
    void listsRoomsWhateverTheirCode();
    void rentalOfDeletedReservationBlocksNothing();
    void stayLength_data();
    void stayLength();
    void stayChangesMoveWhatItBlocks_data();
    void stayChangesMoveWhatItBlocks();
    void needsCurrentTypeAndDates();
    void typeListFromCurrentRow();
    void typeListWithoutCurrentRow_data();
    void typeListWithoutCurrentRow();
    void defaultNotifierWarnsHeadless();
    void bookingAfterAnUpgrade();
};

void TestAvailability::init()
{
    HOTEL_ENGINE_INIT();
    m_messages.clear();
    // Collects messages as "title: text", the form the tests compare with. The list is cleared
    // first so that nothing from an earlier test is counted.
    Notifier::setHandler([this](const QString &text, const QString &title) {
        m_messages << title + QStringLiteral(": ") + text;
    });
}

void TestAvailability::cleanup()
{
    // An empty handler puts the default behaviour back, so this object is not called between
    // tests.
    Notifier::setHandler({});
}

void TestAvailability::overlap_data()
{
    // A stay from the 1st for 3 nights, departing on the 4th, holds room 101.
    QTest::addColumn<QDate>("d1");
    QTest::addColumn<QDate>("d2");
    QTest::addColumn<qint16>("status");
    QTest::addColumn<bool>("blocked");
    // Day 1 is March 1st, and days below 1 run back into February: -2 is the 27th, as 2024 is a
    // leap year. Day 32 is April 1st.
    const auto march = [](int day) { return QDate(2024, 3, 1).addDays(day - 1); };
    QTest::newRow("3rd to 5th") << march(3) << march(5) << qint16(0) << true;
    QTest::newRow("2nd to 3rd") << march(2) << march(3) << qint16(0) << true;
    // The departure day is not part of the stay, so a search may begin on it. In the same way the
    // next row may end on the arrival day.
    QTest::newRow("4th to 6th: it has left") << march(4) << march(6) << qint16(0) << false;
    QTest::newRow("27th to 1st: it has not come") << march(-2) << march(1) << qint16(0) << false;
    QTest::newRow("27th to 2nd") << march(-2) << march(2) << qint16(0) << true;
    QTest::newRow("the same days") << march(1) << march(4) << qint16(0) << true;
    QTest::newRow("all of March") << march(1) << march(32) << qint16(0) << true;
    QTest::newRow("a year later") << march(366) << march(369) << qint16(0) << false;
    QTest::newRow("checked in") << march(3) << march(5) << qint16(1) << true;
    // Status 2 still holds the room for its dates, though it no longer makes the guest its
    // occupant, as a later test shows.
    QTest::newRow("paid") << march(3) << march(5) << qint16(2) << true;
}

void TestAvailability::overlap()
{
    QFETCH(QDate, d1);
    QFETCH(QDate, d2);
    QFETCH(qint16, status);
    QFETCH(bool, blocked);
    Hotel h;
    h.book(QDate(2024, 3, 1), 3, {101}, status);

    const std::vector<qint16> expected = blocked ? std::vector<qint16>{102} : std::vector<qint16>{101, 102};
    QCOMPARE(h.free(h.twin, d1, d2), expected);
}

void TestAvailability::noRoomQualifies()
{
    Hotel h;
    // A new type becomes the current one, so the search in the next line needs no setType and
    // finds a type without rooms.
    const qint32 empty = h.s->newType(QStringLiteral("Attic"), QString(), Currency());
    QCOMPARE(h.s->AvailableRooms(QDate(2024, 3, 1), QDate(2024, 3, 2)), std::vector<qint16>{-999});

    h.book(QDate(2024, 3, 1), 2, {101});
    h.book(QDate(2024, 3, 2), 5, {102});
    // The night of the 2nd is the last of the two in 101 and the first of the five in 102, so both
    // are taken. The suite's room is not affected.
    QCOMPARE(h.free(h.twin, QDate(2024, 3, 2), QDate(2024, 3, 3)), std::vector<qint16>{-999});
    QCOMPARE(h.free(h.suite, QDate(2024, 3, 2), QDate(2024, 3, 3)), std::vector<qint16>{201});
    QCOMPARE(h.free(empty, QDate(2024, 3, 2), QDate(2024, 3, 3)), std::vector<qint16>{-999});
}

void TestAvailability::listsRoomsWhateverTheirCode()
{
    Hotel h;
    h.s->setType(h.twin);
    h.s->RoomsAdd(103, 105);
    const qint16 codes[] = {1, 2, 3, 4}; // rooms 102..105; 101 stays 0
    for (qint16 r = 102; r <= 105; ++r)
        h.s->changeAV(r, codes[r - 102]);
    // This stay ended over a year before the dates searched, so neither an old booking nor a
    // room's code may keep a room off the list.
    h.book(QDate(2023, 1, 1), 7, {101, 102});

    QCOMPARE(h.free(h.twin, QDate(2024, 3, 1), QDate(2024, 3, 3)), (std::vector<qint16>{101, 102, 103, 104, 105}));
}

void TestAvailability::rentalOfDeletedReservationBlocksNothing()
{
    Hotel h;
    h.book(QDate(2024, 3, 1), 3, {101});
    h.book(QDate(2024, 3, 1), 3, {102});
    // Deletes the current reservation, the one for 102. The stay in 101 has the same dates and
    // must go on blocking.
    h.s->deleteRes();

    QCOMPARE(h.free(h.twin, QDate(2024, 3, 1), QDate(2024, 3, 4)), std::vector<qint16>{102});
}

void TestAvailability::stayLength_data()
{
    // Room 101 is held from March 1st for `nights`; is it free for the night
    // of `day` (counted from the 1st)?
    QTest::addColumn<qint16>("nights");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("blocked");
    // Fourteen nights from the 1st end on the 15th, so the night of the 14th is the last one held.
    QTest::newRow("two weeks, last night") << qint16(14) << 14 << true;
    QTest::newRow("two weeks, departure day") << qint16(14) << 15 << false;
    QTest::newRow("sixteen nights, last night") << qint16(16) << 16 << true;
    QTest::newRow("sixteen nights, departure day") << qint16(16) << 17 << false;
    QTest::newRow("a year, in its middle") << qint16(400) << 200 << true;
    QTest::newRow("a year, departure day") << qint16(400) << 401 << false;
    // The stay ends on the day it begins: the 1st is before the 2nd, but its end on the 1st is not
    // after the 1st, so one half of the overlap fails.
    QTest::newRow("no nights, its day") << qint16(0) << 1 << false;
    // A stored negative length ends before it begins; it blocks only where
    // both tests of the overlap hold, as for any stay.
    QTest::newRow("negative, between end and start") << qint16(-3) << -2 << false;
}

void TestAvailability::stayLength()
{
    QFETCH(qint16, nights);
    QFETCH(int, day);
    QFETCH(bool, blocked);
    Hotel h;
    h.book(QDate(2024, 3, 1), nights, {101});
    const QDate night = QDate(2024, 3, 1).addDays(day - 1);
    const std::vector<qint16> expected = blocked ? std::vector<qint16>{102} : std::vector<qint16>{101, 102};
    QCOMPARE(h.free(h.twin, night, night.addDays(1)), expected);
}

void TestAvailability::stayChangesMoveWhatItBlocks_data()
{
    // Stay A, checked in, holds room 101 from March 1st for 3 nights; then
    // `change`. Is 101 held on the 2nd, on the 10th, and is A its occupant?
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("early");
    QTest::addColumn<bool>("late");
    QTest::addColumn<bool>("occupiedByA");
    QTest::newRow("none") << "none" << true << false << true;
    QTest::newRow("arrival moved to the 9th") << "moved" << false << true << true;
    QTest::newRow("stretched to 12 nights") << "stretched" << true << true << true;
    QTest::newRow("checked out") << "paid" << true << false << false;
    QTest::newRow("room given to a stay on the 9th by another program") << "given" << false << true << false;
    QTest::newRow("room recorded for a stay before it was made") << "early rental" << true << true << true;
}

void TestAvailability::stayChangesMoveWhatItBlocks()
{
    QFETCH(QString, change);
    QFETCH(bool, early);
    QFETCH(bool, late);
    QFETCH(bool, occupiedByA);
    Hotel h;
    const QDate ninth(2024, 3, 9);
    // The reservation stays current, so the resDate, resLength and resStatus calls below act on
    // it.
    const qint32 a = h.book(QDate(2024, 3, 1), 3, {101}, 1);
    SqlPeek peek(h.f.location());
    if (change == u"moved") {
        h.s->resDate(ninth);
    } else if (change == u"stretched") {
        h.s->resLength(12);
    } else if (change == u"paid") {
        h.s->resStatus(2);
    } else if (change == u"given") {
        // The second stay books no room; plain SQL then hands it the first one's rental. It is not
        // checked in, so room 101 is held from the 9th but has no occupant.
        const qint32 b = h.book(ninth, 3, {});
        peek.exec(QStringLiteral("UPDATE Rentals SET resNumber = ? WHERE resNumber = ?"), {b, a});
    } else if (change == u"early rental") {
        // The rental is stored under the number the next reservation will get, before that exists.
        // The next line checks that the new stay really received it; the room must then be held
        // for both stays.
        peek.exec(QStringLiteral("INSERT INTO Rentals (resNumber, roomNumber) VALUES (?, 101)"), {a + 1});
        QCOMPARE(h.book(ninth, 3, {}), a + 1);
    }
    // Asks for a single night, so a stay counts when it covers exactly that day. Room 102 is never
    // booked here, so the list always holds at least one room.
    const auto held = [&](const QDate &d) {
        const std::vector<qint16> free = h.free(h.twin, d, d.addDays(1));
        return std::find(free.begin(), free.end(), 101) == free.end();
    };
    QCOMPARE(held(QDate(2024, 3, 2)), early);
    QCOMPARE(held(QDate(2024, 3, 10)), late);
    QCOMPARE(h.s->resForRoom(101), occupiedByA ? a : -999);
}

void TestAvailability::needsCurrentTypeAndDates()
{
    Hotel h;
    h.book(QDate(2024, 3, 1), 3, {101});
    // With the type set, the two failures below can come only from the missing date.
    QVERIFY(h.s->setType(h.twin));
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->AvailableRooms(QDate(), QDate(2024, 3, 2)));
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->AvailableRooms(QDate(2024, 3, 1), QDate()));
    // Leaves no current type, so valid dates are not enough. Deleting the current type further
    // down has the same effect.
    h.s->allTypes();
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->AvailableRooms(QDate(2024, 3, 1), QDate(2024, 3, 2)));
    QVERIFY(h.s->setType(h.suite));
    h.s->deleteType();
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->AvailableRooms(QDate(2024, 3, 1), QDate(2024, 3, 2)));
}

void TestAvailability::typeListFromCurrentRow()
{
    Hotel h;
    const qint32 cheap = h.s->newType(QStringLiteral("Cot"), QStringLiteral("folding"), Currency::fromTenThousandths(-1));
    // The current row is the second type, yet the listing is expected to begin with the first one.
    QVERIFY(h.s->setType(h.suite));
    // Ten old rows, more than the result has, so any that were not cleared away would show in the
    // comparison.
    TypeRows rows(10, {QStringLiteral("old"), {}, {}, {}});

    QVERIFY(h.s->rmTypeFound(rows));

    // The three types come in the order they were made, followed by one empty row that belongs to
    // the result.
    const TypeRows expected{
        {QString::number(h.twin), QStringLiteral("Twin"), QStringLiteral("two beds"), QStringLiteral("80")},
        {QString::number(h.suite), QStringLiteral("Suite"), QString(), QStringLiteral("250")},
        {QString::number(cheap), QStringLiteral("Cot"), QStringLiteral("folding"), QStringLiteral("-0.0001")},
        {}};
    QCOMPARE(rows, expected);
    QCOMPARE(m_messages, QStringList{});
    QString n, d;
    Currency p;
    // The listing runs past the last type and leaves no current row, so asking for its details has
    // to fail.
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->typeInfo(n, d, p));
}

void TestAvailability::typeListWithoutCurrentRow_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("after allTypes") << QStringLiteral("allTypes");
    QTest::newRow("after a listing") << QStringLiteral("rmTypeFound");
    QTest::newRow("no types at all") << QStringLiteral("empty");
}

void TestAvailability::typeListWithoutCurrentRow()
{
    QFETCH(QString, before);
    HotelFixture f;
    auto s = f.open();
    if (before != QStringLiteral("empty"))
        s->newType(QStringLiteral("Twin"), QString(), Currency());
    TypeRows rows(1, {QStringLiteral("kept"), {}, {}, {}});
    if (before == QStringLiteral("allTypes")) {
        s->allTypes();
    } else if (before == QStringLiteral("rmTypeFound")) {
        // The first listing succeeds because newType left a current row. It uses that row up, so
        // the second one below has nothing to start from.
        TypeRows scratch;
        QVERIFY(s->rmTypeFound(scratch));
    }

    QVERIFY(!s->rmTypeFound(rows));
    QCOMPARE(m_messages, QStringList{QStringLiteral("Ostrel: record not found")});
    // A failed listing must leave the caller's rows alone.
    QCOMPARE(rows, TypeRows(1, {QStringLiteral("kept"), {}, {}, {}}));
}

void TestAvailability::defaultNotifierWarnsHeadless()
{
    // Takes off the handler that init() set, so the message goes to the default one.
    Notifier::setHandler({});
    HotelFixture f;
    auto s = f.open();
    TypeRows rows;
    // Has to come before the call. Qt Test also fails the test if the announced warning never
    // appears.
    QTest::ignoreMessage(QtWarningMsg, "Ostrel: record not found");
    QVERIFY(!s->rmTypeFound(rows));
    QVERIFY(m_messages.isEmpty());
}

// A stay could once end past the last storable day and hide from the
// search, so that its room was booked again.
void TestAvailability::noDoubleBookingAtTheEndOfTheCalendar()
{
    Hotel h;
    // Two nights from the 29th depart on December 31st, 9999, which is still accepted. Three
    // nights from the 30th would depart in the year 10000 and are refused.
    h.book(QDate(9999, 12, 29), 2, {101});
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->newRes(QDate(9999, 12, 30), 3));
    QVERIFY_THROWS_EXCEPTION(DbError, h.free(h.twin, QDate(9999, 12, 30), QDate(10000, 1, 2)));
    QCOMPARE(h.free(h.twin, QDate(9999, 12, 30), QDate(9999, 12, 31)), (std::vector<qint16>{102}));
}

// A file whose rooms are indexed by type alone gets the index by type and
// number, and books from it.
void TestAvailability::bookingAfterAnUpgrade()
{
    Hotel h;
    h.book(QDate(2024, 3, 1), 3, {101});
    // Closes the session before its tables are changed, so that the open() below runs the upgrade.
    h.s.reset();
    // Lists index names in sorted order without those that come with the primary key. SQLite keeps
    // no SQL text for its automatic indexes, hence the test on sql.
    const QString indexes = HotelFixture::onPostgres()
        ? QStringLiteral("SELECT string_agg(indexname, ',' ORDER BY indexname) FROM pg_indexes WHERE tablename = 'rooms' "
                         "AND indexname <> 'rooms_pkey'")
        : QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = 'index' "
                         "AND tbl_name = 'Rooms' AND sql IS NOT NULL ORDER BY name)");
    SqlPeek peek(h.f.location());
    giveTheSchema11Form(peek);
    peek.exec(QStringLiteral("UPDATE SchemaVersion SET version = 11"));
    // PostgreSQL folds unquoted names to lower case and SQLite keeps them as written, so the
    // comparison is made in lower case. It also shows that the old form is in place before the
    // upgrade.
    QCOMPARE(peek.value(indexes).toString().toLower(), QStringLiteral("rooms_roomtype"));

    h.s = h.f.open();
    QCOMPARE(peek.value(QStringLiteral("SELECT version FROM SchemaVersion")).toInt(), Schema::Version);
    QCOMPARE(peek.value(indexes).toString().toLower(), QStringLiteral("rooms_typerooms"));
    // The booking made before the upgrade must still hold room 101 when the search uses the new
    // index.
    QCOMPARE(h.free(h.twin, QDate(2024, 3, 2), QDate(2024, 3, 3)), std::vector<qint16>{102});
}

// Runs without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestAvailability)
#include "tst_availability.moc"
