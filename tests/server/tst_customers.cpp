#include "DbError.h"
#include "HotelFixture.h"
#include "SqlPeek.h"

#include <QtTest>

namespace {

Cust filled(const QString &tag)
{
    Cust c;
    c.ID(-5); // never stored
    c.fName(tag + QStringLiteral("First"));
    c.lName(tag + QStringLiteral("Last"));
    c.Init(QStringLiteral("Q"));
    c.Address(QStringLiteral("1 Main St"));
    c.aptNum(QStringLiteral("4B"));
    c.City(QStringLiteral("Ottawa"));
    c.pCode(QStringLiteral("K1A 0B1"));
    c.province(QStringLiteral("ON"));
    c.HomePh(QStringLiteral("555-0001"));
    c.BusPhone(QStringLiteral("555-0002"));
    c.Fax(QStringLiteral("555-0003"));
    c.Email(QStringLiteral("guest@example.com"));
    c.Credit(QStringLiteral("4111 1111 1111 1111"));
    return c;
}

} // namespace

class TestCustomers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newGuestIsEmptyAndCurrent()
    {
        HotelFixture f;
        auto s = f.open();
        QCOMPARE(s->cRecord(), Cust()); // none current
        QVERIFY(!s->WriteSuccessful());
        const qint32 id = s->newGuest();
        Cust expected;
        expected.ID(id);
        QCOMPARE(s->cRecord(), expected);
        // Stored with no values at all, not empty strings.
        QVERIFY(SqlPeek(f.path()).value(QStringLiteral("SELECT FirstName FROM Customers")).isNull());
    }

    void writeThenReadKeepsTheNumber()
    {
        HotelFixture f;
        auto s = f.open();
        const qint32 id = s->newGuest();
        s->cRecord(filled(QStringLiteral("A")));
        QVERIFY(s->WriteSuccessful());
        Cust expected = filled(QStringLiteral("A"));
        expected.ID(id);
        QCOMPARE(s->cRecord(), expected);
        QCOMPARE(f.open()->cRecord(), expected); // and it is in the file
    }

    void writeWithoutCustomerStoresNothing()
    {
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        s->cRecord(filled(QStringLiteral("A")));
        QVERIFY(!s->findGuest(QStringLiteral("LastName = 'Nobody'"), false));
        s->cRecord(filled(QStringLiteral("B")));
        QVERIFY(!s->WriteSuccessful());
        QCOMPARE(SqlPeek(f.path()).value(QStringLiteral("SELECT LastName FROM Customers")).toString(),
                 QStringLiteral("ALast"));
    }

    void rejectedWriteLeavesRowAndFlag()
    {
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        s->cRecord(filled(QStringLiteral("A")));
        Cust tooLong = filled(QStringLiteral("B"));
        tooLong.lName(QString(500, QLatin1Char('x')));
        QString refusal;
        try {
            s->cRecord(tooLong);
        } catch (const DbError &e) {
            refusal = e.message();
        }
        // In a clerk's words: the field and its limit, not the constraint.
        QCOMPARE(refusal, QStringLiteral("The last name can be at most 50 characters long; this one has 500."));
        QVERIFY(!s->WriteSuccessful());
        QCOMPARE(s->cRecord().fName(), QStringLiteral("AFirst"));
        QCOMPARE(SqlPeek(f.path()).value(QStringLiteral("SELECT FirstName FROM Customers")).toString(),
                 QStringLiteral("AFirst"));
    }

    void textAtItsLimitIsStored()
    {
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        Cust c = filled(QStringLiteral("A"));
        // Fifty characters as the database counts them, though each one
        // takes two UTF-16 units.
        QString wide;
        for (int i = 0; i < 50; ++i)
            wide += QString::fromUcs4(U"\U0001F600", 1);
        c.fName(wide);
        c.lName(QString(50, QLatin1Char('x')));
        s->cRecord(c);
        QVERIFY(s->WriteSuccessful());
        QCOMPARE(f.open()->cRecord().fName(), wide);
    }

    void findGuestOnEmptyTable()
    {
        HotelFixture f;
        auto s = f.open();
        QVERIFY(!s->findGuest(QStringLiteral("CustNum = 17"), false));
        QVERIFY(!s->findGuest(QStringLiteral("CustNum = 17"), true));
    }

    void findGuestByNumber()
    {
        HotelFixture f;
        auto s = f.open();
        qint32 id17 = 0;
        while ((id17 = s->newGuest()) < 17) {}
        s->newGuest();
        QVERIFY(s->findGuest(QStringLiteral("CustNum = 17"), false));
        QCOMPARE(s->cRecord().ID(), 17);
    }

    void deleteGuestLeavesReservations()
    {
        HotelFixture f;
        auto s = f.open();
        const qint32 id = s->newGuest();
        s->newRes(QDate(2026, 4, 4), 1);
        s->deleteGuest();
        QCOMPARE(s->cRecord(), Cust());
        QVERIFY_THROWS_EXCEPTION(DbError, s->deleteGuest());
        QVERIFY(!s->findGuest(QStringLiteral("CustNum = %1").arg(id), false));
        QCOMPARE(SqlPeek(f.path()).value(QStringLiteral("SELECT custID FROM Reservations")).toInt(), id);
    }

    void continueAfterDeleteGoesOn()
    {
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        const qint32 second = s->newGuest();
        Cust c;
        c.City(QStringLiteral("Hull"));
        s->cRecord(c);
        QVERIFY(s->findGuest(QStringLiteral("CustNum = 1"), false));
        s->deleteGuest();
        QVERIFY(s->findGuest(QStringLiteral("City = 'Hull'"), true));
        QCOMPARE(s->cRecord().ID(), second);
    }
};

QTEST_GUILESS_MAIN(TestCustomers)
#include "tst_customers.moc"
