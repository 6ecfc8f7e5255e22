/*
 * Tests how room types are created, selected, changed and deleted through the server object's
 * single current type. newType() and a successful setType() select a type; a failed setType(),
 * allTypes() and deleteType() leave none selected. The info() helper reads the current type and
 * lets DbError through, so the tests also use it to prove that nothing is selected.
 */
#include "DbError.h"
#include "HotelFixture.h"

#include <QtTest>

namespace {

// Amounts are counted in ten-thousandths, so 600000 stands for 60.
Currency money(qint64 units)
{
    return Currency::fromTenThousandths(units);
}

struct Info
{
    QString name, details;
    qint64 price = -1;
};

// Gathers the three output parameters of typeInfo() into one value, with the price as a plain
// integer that QCOMPARE can compare and print.
Info info(cServ &s)
{
    Info i;
    Currency p;
    s.typeInfo(i.name, i.details, p);
    i.price = p.tenThousandths();
    return i;
}

} // namespace

// Room types and the current room type.
class TestRoomTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init() { HOTEL_ENGINE_INIT(); }

    void emptyTable();
    void currentTypeFollowsNewSetAndAll();
    void changesAreStored();
    void refusedChangeLeavesNothingPending();
    void deleteLeavesRoomsTyped();
};

void TestRoomTypes::emptyTable()
{
    HotelFixture f;
    auto s = f.open();
    QVERIFY_THROWS_EXCEPTION(DbError, info(*s));
    QVERIFY(!s->setType(1));
    QCOMPARE(s->allTypes(), std::vector<qint32>{});
    QVERIFY_THROWS_EXCEPTION(DbError, info(*s));
}

void TestRoomTypes::currentTypeFollowsNewSetAndAll()
{
    HotelFixture f;
    auto s = f.open();
    const qint32 single = s->newType(QStringLiteral("Single"), QStringLiteral("one bed"), money(600000));
    const qint32 suite = s->newType(QStringLiteral("Suite"), QString(), money(2500000));
    // No setType() is needed: newType() has just made Suite current.
    Info i = info(*s);
    QCOMPARE(i.name, QStringLiteral("Suite"));
    QCOMPARE(i.details, QStringLiteral(""));
    QCOMPARE(i.price, qint64(2500000));
    const qint32 twin = s->newType(QStringLiteral("Twin"), QStringLiteral("two beds"), money(800000));

    QCOMPARE(s->allTypes(), (std::vector<qint32>{single, suite, twin}));
    QVERIFY_THROWS_EXCEPTION(DbError, info(*s));

    QVERIFY(s->setType(single));
    QCOMPARE(info(*s).details, QStringLiteral("one bed"));
    QVERIFY(s->setType(twin));
    QCOMPARE(info(*s).name, QStringLiteral("Twin"));

    // The failed call does not fall back on Twin, which was current until now.
    QVERIFY(!s->setType(twin + 1000));
    QVERIFY_THROWS_EXCEPTION(DbError, info(*s));
}

void TestRoomTypes::changesAreStored()
{
    HotelFixture f;
    // The ids outlive the inner block, but the server object does not, so the second one can only
    // report what reached the database.
    qint32 single = 0, twin = 0;
    {
        auto s = f.open();
        single = s->newType(QStringLiteral("Single"), QStringLiteral("one bed"), money(600000));
        twin = s->newType(QStringLiteral("Twin"), QStringLiteral("two beds"), money(800000));
        QVERIFY(s->setType(single));
        // Changes the price alone; name and details are checked to be untouched. A negative price
        // is stored as given.
        s->changePrice(money(-5));
        QVERIFY(s->setType(twin));
        s->changeInfo(QStringLiteral("Twin deluxe"), QString(), money(990000));
    }
    auto s = f.open();
    QVERIFY(s->setType(single));
    Info i = info(*s);
    QCOMPARE(i.name, QStringLiteral("Single"));
    QCOMPARE(i.details, QStringLiteral("one bed"));
    QCOMPARE(i.price, qint64(-5));
    QVERIFY(s->setType(twin));
    i = info(*s);
    QCOMPARE(i.name, QStringLiteral("Twin deluxe"));
    QCOMPARE(i.details, QStringLiteral(""));
    QCOMPARE(i.price, qint64(990000));
}

// A change refused part way stores none of its values, not even with the
// next change of the same type.
void TestRoomTypes::refusedChangeLeavesNothingPending()
{
    HotelFixture f;
    auto s = f.open();
    const qint32 id = s->newType(QStringLiteral("Single"), QStringLiteral("one bed"), money(600000));
    // The null character in the details causes the refusal. The name before it is valid, so a
    // change applied value by value would already have taken Suite.
    QVERIFY_THROWS_EXCEPTION(DbError, s->changeInfo(QStringLiteral("Suite"), QStringLiteral("a") + QChar(0),
                                                    money(1)));
    // The same type is still current, so a leftover name or details would be stored along with
    // this price.
    s->changePrice(money(700000));
    auto other = f.open();
    QVERIFY(other->setType(id));
    const Info i = info(*other);
    QCOMPARE(i.name, QStringLiteral("Single"));
    QCOMPARE(i.details, QStringLiteral("one bed"));
    QCOMPARE(i.price, qint64(700000));
}

void TestRoomTypes::deleteLeavesRoomsTyped()
{
    HotelFixture f;
    auto s = f.open();
    const qint32 keep = s->newType(QStringLiteral("Single"), QString(), money(1));
    const qint32 gone = s->newType(QStringLiteral("Twin"), QString(), money(2));
    // Uses Twin, the type created last, without a setType() call.
    s->RoomsAdd(7, 8);

    QVERIFY(s->setType(gone));
    s->deleteType();
    QVERIFY_THROWS_EXCEPTION(DbError, info(*s));
    // The deletion left no current type, so a repeated call throws instead of deleting another
    // one.
    QVERIFY_THROWS_EXCEPTION(DbError, s->deleteType());

    QCOMPARE(s->allTypes(), std::vector<qint32>{keep});
    QVERIFY(!s->setType(gone));
    // Rooms 7 and 8 keep the number of the deleted type; they are neither removed nor given
    // another one.
    QCOMPARE(s->typeFromRoom(7), gone);
    QCOMPARE(s->typeFromRoom(8), gone);
}

QTEST_GUILESS_MAIN(TestRoomTypes)
#include "tst_roomtypes.moc"
