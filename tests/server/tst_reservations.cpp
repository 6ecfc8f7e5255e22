/*
 * Tests the reservation calls of the server object against a database, repeating every test for
 * each row that initTestCase_data() supplies. The calls share two selections inside that object: a
 * current customer, set by newGuest() or findGuest(), and a current reservation, set by newRes()
 * or findRes(). newRes() and custResv() need the first, while the calls that read, write or delete
 * a reservation need the second and throw DbError without it. Stored results are checked through a
 * second server object on the same fixture or by direct SQL through SqlPeek.
 */
#include "DbError.h"
#include "HotelFixture.h"
#include "SqlPeek.h"

#include <QtTest>

class TestReservations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    // Qt Test calls this before each test function and data row, so it runs before the body builds
    // its HotelFixture.
    void init() { HOTEL_ENGINE_INIT(); }

    // A search that finds nothing is an ordinary answer, false, but reading a property with no
    // current reservation is an error.
    void emptyTableFindsNothing()
    {
        HotelFixture f;
        auto s = f.open();
        QVERIFY(!s->findRes(1));
        QVERIFY_THROWS_EXCEPTION(DbError, s->resDate());
    }

    void newResIsCurrentAndBooked()
    {
        HotelFixture f;
        auto s = f.open();
        const qint32 guest = s->newGuest();
        const qint32 first = s->newRes(QDate(2026, 7, 1), 3);
        const qint32 second = s->newRes(QDate(2026, 8, 1), 5);
        QVERIFY(first != second);
        // No status was passed to newRes(); a new reservation starts at 0.
        QCOMPARE(s->resStatus(), qint16(0));
        QCOMPARE(s->resGuest(), guest);
        QCOMPARE(s->resDate(), QDate(2026, 8, 1));
        QCOMPARE(s->resLength(), qint16(5));
        // Going back to the first stay shows that findRes() moves the current reservation, and
        // that the second newRes() left the first row as it was.
        QVERIFY(s->findRes(first));
        QCOMPARE(s->resDate(), QDate(2026, 7, 1));
    }

    void newResWithoutCustomerAddsNothing()
    {
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        // The failed search also drops the customer that newGuest() had just made current, which
        // is why both calls below throw.
        QVERIFY(!s->findGuest(QStringLiteral("LastName = 'Nobody'"), false));
        QVERIFY_THROWS_EXCEPTION(DbError, s->newRes(QDate(2026, 7, 1), 3));
        QVERIFY_THROWS_EXCEPTION(DbError, s->custResv(QDate(2026, 7, 1)));
        // Counted in the table itself, because the exception alone would not show whether a row
        // was inserted before it was thrown.
        QCOMPARE(SqlPeek(f.location()).value(QStringLiteral("SELECT COUNT(*) FROM Reservations")).toInt(), 0);
    }

    void findResStartsOverEachTime()
    {
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        const qint32 a = s->newRes(QDate(2026, 1, 1), 1);
        const qint32 b = s->newRes(QDate(2026, 1, 2), 1);
        QVERIFY(s->findRes(b));
        QVERIFY(!s->findRes(b + 100));
        // No stale row after a failed find.
        QVERIFY_THROWS_EXCEPTION(DbError, s->resDate());
        QVERIFY_THROWS_EXCEPTION(DbError, s->resStatus(1));
        QVERIFY_THROWS_EXCEPTION(DbError, s->resGuest());
        QVERIFY_THROWS_EXCEPTION(DbError, s->deleteRes());
        // Reservation a was made before b, so a search that went on from the last position instead
        // of starting over could miss it.
        QVERIFY(s->findRes(a));
        QCOMPARE(s->resDate(), QDate(2026, 1, 1));
    }

    void propertyWritesStoreAtOnce_data()
    {
        QTest::addColumn<qint16>("status");
        QTest::newRow("checked in") << qint16(1);
        QTest::newRow("paid") << qint16(2);
        // The lowest qint16: a status is stored as given, not checked against a list of known
        // codes.
        QTest::newRow("any 16-bit value") << qint16(-32768);
    }

    void propertyWritesStoreAtOnce()
    {
        QFETCH(qint16, status);
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        const qint32 r = s->newRes(QDate(2026, 1, 1), 1);
        s->resStatus(status);
        s->resDate(QDate(2027, 2, 28));
        s->resLength(qint16(32767));
        // Opened while the first object is still alive and with no save call in between, so it
        // sees the new values only if each setter wrote them to the database itself.
        auto other = f.open();
        QVERIFY(other->findRes(r));
        QCOMPARE(other->resStatus(), status);
        QCOMPARE(other->resDate(), QDate(2027, 2, 28));
        QCOMPARE(other->resLength(), qint16(32767));
    }

    // Both customers arrive on the same day, so the day alone cannot decide which reservation is
    // returned.
    void custResvMatchesCustomerAndDay()
    {
        HotelFixture f;
        auto s = f.open();
        const qint32 ann = s->newGuest();
        const qint32 annStay = s->newRes(QDate(2026, 6, 10), 2);
        const qint32 bob = s->newGuest();
        const qint32 bobStay = s->newRes(QDate(2026, 6, 10), 2);

        QCOMPARE(s->custResv(QDate(2026, 6, 10)), bobStay);
        // No match is reported as -999, not by an exception; DbError is kept for having no current
        // customer.
        QCOMPARE(s->custResv(QDate(2026, 6, 11)), -999);
        QVERIFY(s->findGuest(QStringLiteral("CustNum = %1").arg(ann), false));
        QCOMPARE(s->custResv(QDate(2026, 6, 10)), annStay);
        // The current reservation did not move.
        QCOMPARE(s->resGuest(), bob);
    }

    void deleteResLeavesRentalsAndCharges()
    {
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        const qint32 r = s->newRes(QDate(2026, 3, 3), 2);
        // Room 101 was never created in this hotel, and the rental is recorded all the same.
        s->addRoom(101);
        s->addCharge(QStringLiteral("Dinner"), QDate(2026, 3, 3), Currency::fromTenThousandths(450000));
        s->deleteRes();
        QVERIFY_THROWS_EXCEPTION(DbError, s->resDate());
        QVERIFY(!s->findRes(r));
        SqlPeek peek(f.location());
        // Rentals and charges keep the number of the deleted reservation; deleteRes() does not
        // cascade to them.
        QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM Rentals WHERE resNumber = ?"), {r}).toInt(), 1);
        QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM Charges WHERE reserv = ?"), {r}).toInt(), 1);
    }

    // Every date and stay end the database cannot store is refused in
    // words, whichever operation brings it; nothing is stored.
    void unstorableDatesRefused_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("nights");
        QTest::newRow("arrival after year 9999") << "newRes" << QDate(10000, 1, 1) << 1;
        // QDate has no year 0, so this is the day just before 01/01/0001.
        QTest::newRow("arrival before year 1") << "newRes" << QDate(-1, 12, 31) << 1;
        // The arrival itself can be stored; three nights from it end on 01/02/10000, so the end of
        // the stay has to be checked too.
        QTest::newRow("stay ending after 12/31/9999") << "newRes" << QDate(9999, 12, 30) << 3;
        QTest::newRow("stay ending before 01/01/0001") << "newRes" << QDate(1, 1, 2) << -5;
        // Here the stay made in the test body counts: its two nights, moved to 12/31/9999, would
        // end in year 10000. The nights column is not used for this operation.
        QTest::newRow("arrival moved to the end") << "resDate" << QDate(9999, 12, 31) << 0;
        QTest::newRow("length past the end") << "resLength" << QDate() << 32767;
        QTest::newRow("charge after year 9999") << "addCharge" << QDate(10000, 1, 1) << 0;
        QTest::newRow("charge before year 1") << "addCharge" << QDate(-44, 3, 15) << 0;
    }

    void unstorableDatesRefused()
    {
        QFETCH(QString, operation);
        QFETCH(QDate, day);
        QFETCH(int, nights);
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        // The last stay the database can hold is accepted.
        const qint32 r = s->newRes(QDate(9999, 12, 29), 2);
        try {
            if (operation == QLatin1String("newRes"))
                s->newRes(day, qint16(nights));
            else if (operation == QLatin1String("resDate"))
                s->resDate(day);
            else if (operation == QLatin1String("resLength"))
                s->resLength(qint16(nights));
            else
                s->addCharge(QStringLiteral("Minibar"), day, Currency());
            QFAIL("a date the database cannot store was accepted");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QLatin1String("outside the dates the hotel database can keep, "
                                                        "01/01/0001 to 12/31/9999")),
                     qPrintable(e.message()));
        }
        // The refused value must not linger in the server object either, so its own view is
        // checked before the tables.
        QCOMPARE(s->resDate(), QDate(9999, 12, 29));
        QCOMPARE(s->resLength(), qint16(2));
        QVERIFY(s->getCharges().empty());
        SqlPeek peek(f.location());
        // Selecting all rows, not just r, also catches a second reservation left behind by a
        // refused newRes().
        QCOMPARE(peek.column(QStringLiteral("SELECT ResNumber || ' ' || dateBegin || ' ' || Length FROM Reservations")),
                 QVariantList{QStringLiteral("%1 9999-12-29 2").arg(r)});
        QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM Charges")).toInt(), 0);
    }

    void rejectedWriteKeepsStoredValues()
    {
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        const qint32 r = s->newRes(QDate(2026, 3, 3), 2);
        QVERIFY_THROWS_EXCEPTION(DbError, s->resDate(QDate()));
        QCOMPARE(s->resDate(), QDate(2026, 3, 3));
        // Finding the reservation again repeats the check after a fresh lookup, not just on the
        // row already current.
        QVERIFY(s->findRes(r));
        QCOMPARE(s->resDate(), QDate(2026, 3, 3));
    }
};

// Runs without a GUI. The .moc include after it is needed because the Q_OBJECT class is defined in
// a .cpp file.
QTEST_GUILESS_MAIN(TestReservations)
#include "tst_reservations.moc"
