/*
 * Checks how customer records are created, written, found and deleted, and how text that is too
 * long or cannot be stored is refused. The server works on one current customer: newGuest() and a
 * successful findGuest() set it, cRecord() reads or writes it, and a failed find or deleteGuest()
 * leaves none. A test opens its own hotel, and many confirm the result by a second route, either
 * SqlPeek on the database or another server opened from the same fixture.
 */
#include "DbError.h"
#include "HotelFixture.h"
#include "SqlPeek.h"

#include <QtTest>
#include <functional>

namespace {

// The tag goes into the first and last names, so a test can tell which of two records was stored.
// The number -5 is there to show that a write ignores the number in the record.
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
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init() { HOTEL_ENGINE_INIT(); }

    void newGuestIsEmptyAndCurrent()
    {
        HotelFixture f;
        auto s = f.open();
        QCOMPARE(s->cRecord(), Cust()); // none current
        // Nothing has been written yet, and the flag must not claim otherwise.
        QVERIFY(!s->WriteSuccessful());
        const qint32 id = s->newGuest();
        Cust expected;
        expected.ID(id);
        QCOMPARE(s->cRecord(), expected);
        // Stored with no values at all, not empty strings.
        QVERIFY(SqlPeek(f.location()).value(QStringLiteral("SELECT FirstName FROM Customers")).isNull());
    }

    void writeThenReadKeepsTheNumber()
    {
        HotelFixture f;
        auto s = f.open();
        const qint32 id = s->newGuest();
        s->cRecord(filled(QStringLiteral("A")));
        QVERIFY(s->WriteSuccessful());
        Cust expected = filled(QStringLiteral("A"));
        // The customer keeps the number newGuest() gave it, in place of the -5 carried by the
        // record.
        expected.ID(id);
        QCOMPARE(s->cRecord(), expected);
        // A second server starts out with this sole customer current, so no find is needed before
        // reading.
        QCOMPARE(f.open()->cRecord(), expected); // and it is in the file
    }

    void writeWithoutCustomerStoresNothing()
    {
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        s->cRecord(filled(QStringLiteral("A")));
        // The failed find leaves no customer current. The write that follows then throws nothing
        // and stores nothing; WriteSuccessful() is what tells the caller.
        QVERIFY(!s->findGuest(QStringLiteral("LastName = 'Nobody'"), false));
        s->cRecord(filled(QStringLiteral("B")));
        QVERIFY(!s->WriteSuccessful());
        QCOMPARE(SqlPeek(f.location()).value(QStringLiteral("SELECT LastName FROM Customers")).toString(),
                 QStringLiteral("ALast"));
    }

    void rejectedWriteLeavesRowAndFlag()
    {
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        s->cRecord(filled(QStringLiteral("A")));
        Cust tooLong = filled(QStringLiteral("B"));
        // Only the last name is too long. The first name differs from the stored one as well, so
        // reading AFirst below shows that no part of the record was written.
        tooLong.lName(QString(500, QLatin1Char('x')));
        QString refusal;
        try {
            s->cRecord(tooLong);
        } catch (const DbError &e) {
            refusal = e.message();
        }
        // In a clerk's words: the field and its limit, not the constraint.
        QCOMPARE(refusal, QStringLiteral("The last name can be at most 50 characters long; this one has 500."));
        // The flag speaks of the latest write, so the success of the earlier one must not linger.
        QVERIFY(!s->WriteSuccessful());
        QCOMPARE(s->cRecord().fName(), QStringLiteral("AFirst"));
        QCOMPARE(SqlPeek(f.location()).value(QStringLiteral("SELECT FirstName FROM Customers")).toString(),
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
        // The result is 50 characters but 100 UTF-16 units, so a limit checked with
        // QString::size() would wrongly refuse it.
        for (int i = 0; i < 50; ++i)
            wide += QString::fromUcs4(U"\U0001F600", 1);
        c.fName(wide);
        c.lName(QString(50, QLatin1Char('x')));
        s->cRecord(c);
        QVERIFY(s->WriteSuccessful());
        QCOMPARE(f.open()->cRecord().fName(), wide);
    }

    // Text must read back exactly or be refused naming its column, and the
    // row must stay writable either way: for customers, type names and
    // charge descriptions alike.
    void awkwardTextReadsBackOrIsRefused_data()
    {
        // The second column holds a piece of the expected message, and an empty one sends the row
        // down the branch that stores the text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // empty: stored as given
        QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFFSmith") << QString();
        QTest::newRow("pair outside the BMP") << QStringLiteral("a\U0001F600b") << QString();
        QTest::newRow("accents") << QStringLiteral("Ødegård") << QString();
        // Texts a server reads back in one value, where these are quoted.
        QTest::newRow("braces, comma, quotes, backslash") << QStringLiteral(R"({a,"b"}\)") << QString();
        QTest::newRow("the word NULL") << QStringLiteral("NULL") << QString();
        QTest::newRow("blanks only") << QStringLiteral(" \t ") << QString();
        QTest::newRow("lone high surrogate") << QStringLiteral("a") + QChar(0xD800) + u'b' << "U+D800";
        QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) << "U+DC00";
        QTest::newRow("U+FFFF") << QStringLiteral("x\uFFFF") << "U+FFFF";
        QTest::newRow("leading U+FFFE") << QStringLiteral("\uFFFEab") << "U+FFFE";
        QTest::newRow("NUL") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << "NUL";
        // The text is both too long and contains a NUL; the message must mention the NUL.
        QTest::newRow("NUL past the length limit") << QStringLiteral("Q") + QChar(0) + QString(1 << 20, u'x') << "NUL";
    }

    void awkwardTextReadsBackOrIsRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        HotelFixture f;
        auto s = f.open();
        const qint32 id = s->newGuest();
        // A charge needs a current reservation. Without one, addCharge() would be refused for that
        // reason and not for its text.
        s->newRes(QDate(2026, 5, 1), 1);
        // Runs a write that must throw a DbError naming both the column and the offending
        // character. A failed check returns from the lambda alone, so the test is marked as failed
        // but goes on.
        const auto expectRefusal = [&](const std::function<void()> &write, const char *column) {
            try {
                write();
                QFAIL("unstorable text was accepted");
            } catch (const DbError &e) {
                QVERIFY2(e.message().contains(QLatin1String(column)), qPrintable(e.message()));
                QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
            }
        };

        Cust c = filled(QStringLiteral("A"));
        // Unstorable text goes into this one field only, so the refusal has a single column to
        // name.
        c.Init(text);
        if (refusal.isEmpty())
            c.lName(text);
        QString name, details;
        QDate day;
        Currency price;
        bool found = false;
        if (refusal.isEmpty()) {
            s->cRecord(c);
            // The stored record carries the real number, so the -5 from filled() is replaced
            // before comparing.
            c.ID(id);
            QCOMPARE(s->cRecord(), c);
            QCOMPARE(f.open()->cRecord(), c);
            // The new type becomes current, which is why typeInfo() needs no number.
            s->newType(text, text, Currency());
            s->typeInfo(name, details, price);
            QCOMPARE(name, text);
            const qint32 charge = s->addCharge(text, QDate(2026, 5, 1), Currency());
            s->cInfo(charge, found, name, day, price);
            QCOMPARE(name, text);
        } else {
            expectRefusal([&] { s->cRecord(c); }, "middle initial");
            QVERIFY(!s->WriteSuccessful());
            // The description is left empty so that the name is the only text that can be refused.
            expectRefusal([&] { s->newType(text, QString(), Currency()); }, "room type name");
            expectRefusal([&] { s->addCharge(text, QDate(2026, 5, 1), Currency()); }, "charge description");
            QVERIFY(s->getCharges().empty());
            QCOMPARE(SqlPeek(f.location()).value(QStringLiteral("SELECT COUNT(*) FROM RoomTypes")).toInt(), 0);
            // After a refusal the row must still be as newGuest() made it, with a number and
            // nothing else.
            Cust untouched;
            untouched.ID(id);
            QCOMPARE(s->cRecord(), untouched); // nothing of the refused write was stored
        }
        // Whatever happened, the customer can still be written and deleted.
        s->cRecord(filled(QStringLiteral("B")));
        QVERIFY(s->WriteSuccessful());
        QCOMPARE(s->cRecord().lName(), QStringLiteral("BLast"));
        s->deleteGuest();
    }

    void findGuestOnEmptyTable()
    {
        HotelFixture f;
        auto s = f.open();
        QVERIFY(!s->findGuest(QStringLiteral("CustNum = 17"), false));
        // Continuing when there is no current customer to go on from is false too, not an error.
        QVERIFY(!s->findGuest(QStringLiteral("CustNum = 17"), true));
    }

    void findGuestByNumber()
    {
        HotelFixture f;
        auto s = f.open();
        qint32 id17 = 0;
        // Creates customers until number 17 exists. One more follows, so 17 is not already current
        // and the find has to move to it.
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
        // The first delete left no customer current, so a second one is refused and cannot remove
        // some other customer.
        QVERIFY_THROWS_EXCEPTION(DbError, s->deleteGuest());
        QVERIFY(!s->findGuest(QStringLiteral("CustNum = %1").arg(id), false));
        // The reservation outlives its customer and keeps the old number.
        QCOMPARE(SqlPeek(f.location()).value(QStringLiteral("SELECT custID FROM Reservations")).toInt(), id);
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
        // Customer 1 is found and deleted so that the search below must go on from a place whose
        // row is gone. It has to reach the second customer, although no customer is current after
        // a delete.
        QVERIFY(s->findGuest(QStringLiteral("CustNum = 1"), false));
        s->deleteGuest();
        QVERIFY(s->findGuest(QStringLiteral("City = 'Hull'"), true));
        QCOMPARE(s->cRecord().ID(), second);
    }
};

QTEST_GUILESS_MAIN(TestCustomers)
#include "tst_customers.moc"
