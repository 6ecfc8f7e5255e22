/*
 * Checks the charges of a reservation: adding, listing, reading, changing and deleting them, and
 * the bill that puts them beside the rooms. The tests build their own Hotel, whose reservation()
 * leaves a new reservation current. Charges are added to and listed for whichever reservation is
 * current, so the order of reservation() and findRes() calls decides whose charges are meant.
 * SqlPeek goes to the database directly, to count rows or to change them without the server taking
 * part.
 */
#include "DbError.h"
#include "HotelFixture.h"
#include "SqlPeek.h"

#include <QtTest>
#include <algorithm>
#include <limits>

namespace {

// Amounts are written as whole ten-thousandths, so money(45000) is 4.50 and money(1) is 0.0001.
Currency money(qint64 units)
{
    return Currency::fromTenThousandths(units);
}

// Takes its argument by value, so it can sort a temporary or a braced list and leave the caller's
// vector alone.
std::vector<qint32> sorted(std::vector<qint32> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

// Charges billed to a stay besides the rooms.
class TestCharges : public QObject
{
    Q_OBJECT

private:
    // The order of the two members matters: f must exist before s is opened from it, and as
    // members are destroyed in reverse, the server goes before the fixture it runs on.
    struct Hotel
    {
        HotelFixture f;
        std::unique_ptr<cServ> s = f.open();

        qint32 reservation()
        {
            s->newGuest();
            return s->newRes(QDate(2024, 5, 1), 3);
        }
        // Counts the rows of every reservation with its own query, so it also works when none is
        // current and getCharges() throws.
        qint64 chargeCount()
        {
            return SqlPeek(f.location()).value(QStringLiteral("SELECT COUNT(*) FROM Charges")).toLongLong();
        }
    };

private Q_SLOTS:
    // Rows added in initTestCase_data are global test data, so Qt Test runs each test again for
    // each of them, combined with the test's own rows if it has a _data function.
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init() { HOTEL_ENGINE_INIT(); }

    void listedForTheirReservationOnly();
    void amountsKeptExactly_data();
    void amountsKeptExactly();
    void unknownIdentifier_data();
    void unknownIdentifier();
    void withoutCurrentReservation();
    void billListedThenReadAsStored();
    void billReadWithRoomsAndCharges();
};

void TestCharges::listedForTheirReservationOnly()
{
    Hotel h;
    const qint32 a = h.reservation();
    QCOMPARE(h.s->getCharges(), std::vector<qint32>{});
    const qint32 a1 = h.s->addCharge(QStringLiteral("Minibar"), QDate(2024, 5, 1), money(45000));
    const qint32 b = h.reservation();
    const qint32 b1 = h.s->addCharge(QStringLiteral("Laundry"), QDate(2024, 5, 2), money(120000));
    // Finding a makes it current again, so the next charge joins a1 although b was made later.
    QVERIFY(h.s->findRes(a));
    const qint32 a2 = h.s->addCharge(QStringLiteral("Phone"), QDate(2024, 5, 3), money(1000));

    // Sorted on both sides, so this check holds whatever order the list comes in.
    QCOMPARE(sorted(h.s->getCharges()), sorted({a1, a2}));
    QVERIFY(h.s->findRes(b));
    QCOMPARE(h.s->getCharges(), std::vector<qint32>{b1});
    QVERIFY(a1 != a2 && a2 != b1 && a1 != b1);
}

void TestCharges::amountsKeptExactly_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<qint64>("added");
    QTest::addColumn<qint64>("changed");
    QTest::newRow("refund, then a price") << QStringLiteral("Refund") << qint64(-123456) << qint64(250000);
    QTest::newRow("price, then a tiny credit") << QStringLiteral("Spa") << qint64(500000) << qint64(-1);
    // Beyond a double's exact range: a trip through floating point shows.
    QTest::newRow("64-bit extremes") << QStringLiteral("Penthouse")
                                     << std::numeric_limits<qint64>::min()
                                     << std::numeric_limits<qint64>::max();
    // At this size neighbouring doubles lie 16 apart, so an amount ending in 930 would come back
    // ending in 936 if it passed through one.
    QTest::newRow("no description") << QString() << qint64(0) << qint64(-90071992547409930);
}

void TestCharges::amountsKeptExactly()
{
    QFETCH(QString, description);
    QFETCH(qint64, added);
    QFETCH(qint64, changed);
    Hotel h;
    h.reservation();
    // A second charge in the same reservation, to show that changeTotal alters the row it is given
    // and no other.
    const qint32 other = h.s->addCharge(QStringLiteral("Other"), QDate(2024, 5, 1), money(7));
    const qint32 id = h.s->addCharge(description, QDate(2024, 5, 2), money(added));

    bool found = false;
    // Filled beforehand because the last data row has no description: an n that started empty
    // would match it even if cInfo never wrote to it.
    QString n = QStringLiteral("stale");
    QDate d;
    Currency c;
    h.s->cInfo(id, found, n, d, c);
    QVERIFY(found);
    QCOMPARE(n, description);
    QCOMPARE(d, QDate(2024, 5, 2));
    QCOMPARE(c.tenThousandths(), added);

    h.s->changeTotal(id, money(changed));
    h.s->cInfo(id, found, n, d, c);
    QCOMPARE(c.tenThousandths(), changed);
    h.s->cInfo(other, found, n, d, c);
    QCOMPARE(c.tenThousandths(), qint64(7));
}

void TestCharges::unknownIdentifier_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("no charges at all") << QStringLiteral("empty");
    QTest::newRow("no such identifier") << QStringLiteral("missing");
    QTest::newRow("deleted charge") << QStringLiteral("deleted");
}

void TestCharges::unknownIdentifier()
{
    QFETCH(QString, setup);
    Hotel h;
    h.reservation();
    std::vector<qint32> kept;
    // In the "empty" setup no charge exists, so even the low number 1 is unknown. The other setups
    // replace it, either with one 1000 past the kept charge or with the number of a charge just
    // deleted.
    qint32 id = 1;
    if (setup != QStringLiteral("empty")) {
        kept.push_back(h.s->addCharge(QStringLiteral("Kept"), QDate(2024, 5, 1), money(5000)));
        id = kept.back() + 1000;
    }
    if (setup == QStringLiteral("deleted")) {
        id = h.s->addCharge(QStringLiteral("Gone"), QDate(2024, 5, 1), money(6000));
        h.s->delCharge(id);
    }

    // Each output starts with a value cInfo would not leave by chance. For an unknown charge it
    // must set found to false and leave the other three alone.
    bool found = true;
    QString n = QStringLiteral("n");
    QDate d(2000, 1, 1);
    Currency c = money(42);
    h.s->cInfo(id, found, n, d, c);
    QVERIFY(!found);
    QCOMPARE(n, QStringLiteral("n"));
    QCOMPARE(d, QDate(2000, 1, 1));
    QCOMPARE(c.tenThousandths(), qint64(42));

    // Neither call may throw for an unknown charge, as an exception would fail the test. The
    // checks after them show that the kept charge is still listed and still holds 5000.
    h.s->changeTotal(id, money(-1));
    h.s->delCharge(id);
    QCOMPARE(h.s->getCharges(), kept);
    if (!kept.empty()) {
        h.s->cInfo(kept.front(), found, n, d, c);
        QCOMPARE(c.tenThousandths(), qint64(5000));
    }
}

void TestCharges::withoutCurrentReservation()
{
    Hotel h;
    const qint32 res = h.reservation();
    // A search that fails leaves no reservation current, which is the state the two refusals below
    // depend on.
    QVERIFY(!h.s->findRes(res + 1000));

    QVERIFY_THROWS_EXCEPTION(DbError, h.s->addCharge(QStringLiteral("Minibar"), QDate(2024, 5, 1), money(1)));
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->getCharges());
    // The exception alone would not show whether a row had been written first, so the table itself
    // is counted.
    QCOMPARE(h.chargeCount(), qint64(0));

    // The charge cursor was left usable.
    QVERIFY(h.s->findRes(res));
    const qint32 id = h.s->addCharge(QStringLiteral("Minibar"), QDate(2024, 5, 1), money(1));
    QCOMPARE(h.s->getCharges(), std::vector<qint32>{id});
}

// The list reads the charges whole, for the bill's look at each that
// follows at once; a look after any step of this desk, or a moment later,
// reads what is stored then.
void TestCharges::billListedThenReadAsStored()
{
    Hotel h;
    h.reservation();
    const qint32 a = h.s->addCharge(QStringLiteral("Minibar"), QDate(2024, 5, 1), money(100));
    const qint32 b = h.s->addCharge(QStringLiteral("Laundry"), QDate(2024, 5, 2), money(200));
    // Gives -1 for a charge that is not found. That cannot be mistaken for an amount here, since
    // the test stores positive ones only.
    const auto amount = [&h](qint32 id) {
        bool found = false;
        QString n;
        QDate d;
        Currency c;
        h.s->cInfo(id, found, n, d, c);
        return found ? c.tenThousandths() : qint64(-1);
    };
    QCOMPARE(h.s->getCharges(), (std::vector<qint32>{a, b}));
    QCOMPARE(amount(a), qint64(100));
    QCOMPARE(amount(b), qint64(200));

    // Writes straight to the database, so the server under test is not told of the change.
    const SqlPeek otherDesk(h.f.location());
    // The list is thrown away; the call is made for its effect on the looks that follow. Changing
    // a is then a step of this desk, so the look at b must give the 999 stored meanwhile and not
    // the 200 that was listed.
    h.s->getCharges();
    otherDesk.exec(QStringLiteral("UPDATE Charges SET Amount = 999 WHERE ChargeID = ?"), {b});
    h.s->changeTotal(a, money(150));
    QCOMPARE(amount(a), qint64(150));
    QCOMPARE(amount(b), qint64(999));

    h.s->getCharges();
    h.s->delCharge(a);
    QCOMPARE(amount(a), qint64(-1));

    h.s->getCharges();
    otherDesk.exec(QStringLiteral("DELETE FROM Charges WHERE ChargeID = ?"), {b});
    // No step of this desk comes between the list and the look, so only the passing of time can
    // make the look read the database. The pause must outlast the moment for which the list may
    // still answer.
    QTest::qSleep(300);
    QCOMPARE(amount(b), qint64(-1));
}

// The bill in one read: every room of the stay, kept when its type or the
// room itself is gone, and the stay's own charges at their exact amounts.
void TestCharges::billReadWithRoomsAndCharges()
{
    Hotel h;
    const qint32 suite = h.s->newType(QStringLiteral("Suite"), QStringLiteral("Sea view"), money(2'500'000));
    // Rooms go to the type that is current, so 101 and 102 become suites and 301 an attic.
    // Deleting the attic type then leaves 301 in place without a type.
    h.s->RoomsAdd(101, 102);
    h.s->newType(QStringLiteral("Attic"), {}, money(700'000));
    h.s->RoomsAdd(301, 301);
    h.s->deleteType();
    h.s->changeAV(102, 3);
    h.reservation();
    // Belongs to an earlier reservation and must not show up in the bill read below.
    h.s->addCharge(QStringLiteral("Elsewhere"), QDate(2024, 5, 1), money(5));
    const qint32 res = h.reservation();
    // Room 999 was never added to the hotel, and the numbers are out of order on purpose: the bill
    // must list them ascending.
    for (const qint16 room : {102, 301, 101, 999})
        h.s->addRoom(room);
    // One below the 64-bit maximum, a value a double cannot hold; it would round up to 2 to the
    // power 63.
    const qint64 large = std::numeric_limits<qint64>::max() - 1;
    const qint32 a = h.s->addCharge(QStringLiteral("Minibar"), QDate(2024, 5, 1), money(large));
    const qint32 b = h.s->addCharge(QStringLiteral("Refund"), QDate(2024, 5, 2), money(-300));

    const cServ::Bill bill = h.s->resBill();
    QCOMPARE(bill.rooms.size(), size_t(4));
    const std::vector<qint16> numbers{101, 102, 301, 999};
    for (size_t i = 0; i < numbers.size(); ++i)
        QCOMPARE(bill.rooms[i].room, numbers[i]);
    // Room 301 still exists, so it has an availability even without a type. Room 999 has no row to
    // take one from, which is told apart from 0 by nullopt.
    const std::vector<std::optional<qint16>> availability{0, 3, 0, std::nullopt};
    for (size_t i = 0; i < numbers.size(); ++i)
        QCOMPARE(bill.rooms[i].availability, availability[i]);
    for (const size_t i : {0, 1}) {
        QCOMPARE(bill.rooms[i].type, std::optional<qint32>(suite));
        QCOMPARE(bill.rooms[i].typeName, QStringLiteral("Suite"));
        QCOMPARE(bill.rooms[i].price.tenThousandths(), qint64(2'500'000));
    }
    // Without a type there is no price to take, and the bill shows zero for 301 and 999 alike.
    for (const size_t i : {2, 3}) {
        QVERIFY(!bill.rooms[i].type);
        QCOMPARE(bill.rooms[i].price.tenThousandths(), qint64(0));
    }
    QCOMPARE(bill.charges.size(), size_t(2));
    QCOMPARE(bill.charges[0].id, a);
    QCOMPARE(bill.charges[0].description, QStringLiteral("Minibar"));
    QCOMPARE(bill.charges[0].amount.tenThousandths(), large);
    QCOMPARE(bill.charges[1].id, b);
    QCOMPARE(bill.charges[1].description, QStringLiteral("Refund"));
    QCOMPARE(bill.charges[1].amount.tenThousandths(), qint64(-300));

    // The failed search leaves no reservation current, and a bill is then refused with DbError
    // instead of coming back empty.
    QVERIFY(h.s->findRes(res + 1000) == false);
    QVERIFY_THROWS_EXCEPTION(DbError, h.s->resBill());
}

// The test needs no GUI application object. The .moc include must follow because the Q_OBJECT
// class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestCharges)
#include "tst_charges.moc"
