/*
 * Checks that a hotel's card numbers are sealed on disk, while a guest can still be found by the
 * whole number and shown it again. The tests drive a real cServ connection through HotelFixture,
 * then look behind it by reading the raw file bytes or by querying stored columns with SqlPeek. An
 * upgrade test starts from a hotel taken back to schema version 1 by hand, and others swap, damage
 * or remove the key file. Notices to the clerk are gathered in m_messages, which init empties
 * before each test so that they can be counted.
 */
#include "DbError.h"
#include "HotelFixture.h"
#include "Notifier.h"
#include "OlderSchema.h"
#include "Schema.h"
#include "SqlPeek.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// The spaces are part of both values: the tests expect Credit() to give them back unchanged.
const QString Visa = QStringLiteral("4111 1111 1111 1111");
const QString Master = QStringLiteral("5500 0000 0000 0004");

// Everything the database has written to disk: the file and any journal.
QByteArray fileBytes(const HotelFixture &f)
{
    QByteArray all;
    // The pattern also takes in SQLite's side files, such as hotel.db-wal, where recent commits
    // may still lie. Subfolders are not entered, so copies in backups are not part of the result.
    for (const QString &name : QDir(f.dirPath()).entryList({QStringLiteral("hotel.db*")}, QDir::Files)) {
        QFile file(QDir(f.dirPath()).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

qint32 addCustomer(cServ &s, const QString &last, const QString &card)
{
    // The new guest is left as the current record, so the cRecord(c) below fills in that row and
    // callers can read it back at once.
    const qint32 id = s.newGuest();
    Cust c;
    c.lName(last);
    c.Credit(card);
    s.cRecord(c);
    return id;
}

// Turns a new hotel into one as the first schema version kept it: numbers
// in the clear, customers Smith with a card, Jones with another, Cash with
// none, and customer 2 deleted.
void makeFirstVersion(const HotelFixture &f)
{
    {
        // The inner scope closes the connection before the key is removed and the tables are
        // altered underneath it.
        auto s = f.open();
        addCustomer(*s, QStringLiteral("Smith"), QString());
        addCustomer(*s, QStringLiteral("Gone"), QString());
    }
    QFile::remove(f.keyPath()); // that version had none
    SqlPeek old(f.path());
    // The order matters: SQLite refuses to drop a column that an index still uses, so
    // Customers_CardHash goes before CardHash.
    for (const char *sql : {"DROP INDEX Customers_CardHash", "ALTER TABLE Customers DROP COLUMN CardHash",
                            "DROP TABLE CardKey", "UPDATE SchemaVersion SET version = 1",
                            "CREATE INDEX Customers_CreditCard ON Customers (CreditCard)",
                            "DELETE FROM Customers WHERE LastName = 'Gone'"})
        old.exec(QLatin1String(sql));
    giveRentalsTheirSchema2Form(old);
    giveCustomersTheirSchema3Form(old);
    // Written by plain SQL, past cServ, which would have sealed the number.
    old.exec(QStringLiteral("UPDATE Customers SET CreditCard = ? WHERE LastName = 'Smith'"), {Visa});
    // Smith took number 1 and Gone 2, so these two become 3 and 4 and the next guest must be 5. If
    // Gone's number were handed out again, Jones would be 2 and the next guest 4.
    old.exec(QStringLiteral("INSERT INTO Customers (LastName, CreditCard) VALUES ('Jones', ?), ('Cash', '')"),
             {Master});
    old.exec(QStringLiteral("VACUUM"));
}

} // namespace

// Card numbers are kept encrypted in the file, yet found and shown.
class TestCards : public QObject
{
    Q_OBJECT

    QStringList m_messages;

private Q_SLOTS:
    // Qt Test runs each test once for every row of this global table.
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init()
    {
        HOTEL_ENGINE_INIT();
        // The file's own bytes and its first schema version are SQLite's.
        const QByteArray test = QTest::currentTestFunction();
        // A test that should also run on PostgreSQL must be named here exactly as its slot is, or
        // it is skipped there.
        if (HotelFixture::onPostgres() && test != "changedAndTooLongCards" && test != "withoutTheHotelsKey"
            && test != "cardsReadBackExactly")
            QSKIP("about the SQLite file");
        m_messages.clear();
        Notifier::setHandler([this](const QString &text, const QString &) { m_messages << text; });
    }
    // The handler captures this test object, so it is taken away after each test.
    void cleanup() { Notifier::setHandler({}); }

    void absentFromTheFileYetFoundAndShown()
    {
        HotelFixture f;
        qint32 visa = 0, master = 0, none = 0;
        {
            // Closing this connection first means the second open below has to work from the
            // stored file and key alone.
            auto s = f.open();
            visa = addCustomer(*s, QStringLiteral("Smith"), Visa);
            master = addCustomer(*s, QStringLiteral("Jones"), Master);
            none = addCustomer(*s, QStringLiteral("Cash"), QString());
        }
        const QByteArray bytes = fileBytes(f);
        QVERIFY(bytes.contains("Smith")); // the file is readable as such
        QVERIFY(!bytes.contains(Visa.toUtf8()));
        QVERIFY(!bytes.contains(Master.toUtf8()));
        // Qt reports the owner's rights twice, as Owner and as User bits. The mask drops the Owner
        // bits and keeps user, group and others, so only read and write for the user may remain.
        QCOMPARE(QFileInfo(f.keyPath()).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);

        auto s = f.open();
        QVERIFY(s->findGuest(QStringLiteral("CreditCard = '%1'").arg(Master), false));
        QCOMPARE(s->cRecord().ID(), master);
        QCOMPARE(s->cRecord().Credit(), Master);
        // The field name is matched whatever its case, and an empty number finds the guest without
        // a card.
        QVERIFY(s->findGuest(QStringLiteral("creditCard = '%1'").arg(Visa), false));
        QCOMPARE(s->cRecord().ID(), visa);
        QVERIFY(s->findGuest(QStringLiteral("CreditCard = ''"), false));
        QCOMPARE(s->cRecord().ID(), none);
        // The first digits alone are a valid search that matches nobody, while a pattern is
        // refused with an error.
        QVERIFY(!s->findGuest(QStringLiteral("CreditCard = '4111'"), false));
        try {
            s->findGuest(QStringLiteral("CreditCard like '4111*'"), false);
            QFAIL("a part of a card number was searched for");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QLatin1String("found only by its whole number")), qPrintable(e.message()));
        }
        QVERIFY(m_messages.isEmpty());
    }

    void changedAndTooLongCards()
    {
        HotelFixture f;
        auto s = f.open();
        const qint32 id = addCustomer(*s, QStringLiteral("Smith"), Visa);
        Cust c = s->cRecord();
        c.Credit(Master);
        s->cRecord(c);
        // The search must follow the change: the old number no longer leads to the guest.
        QVERIFY(!s->findGuest(QStringLiteral("CreditCard = '%1'").arg(Visa), false));
        QVERIFY(s->findGuest(QStringLiteral("CreditCard = '%1'").arg(Master), false));
        c.Credit(QString(31, u'9'));
        // A refused save must leave both the stored card and the current record as they were.
        QVERIFY_THROWS_EXCEPTION(DbError, s->cRecord(c));
        QCOMPARE(s->cRecord().Credit(), Master);
        QCOMPARE(s->cRecord().ID(), id);
    }

    // As every other field does, a leading U+FEFF included; a card that
    // read back changed would be stored anew by the next save.
    void cardsReadBackExactly()
    {
        HotelFixture f;
        auto s = f.open();
        const QString card = QStringLiteral("\uFEFF4111 1111");
        addCustomer(*s, QStringLiteral("\uFEFFSmith"), card);
        const Cust c = s->cRecord();
        QCOMPARE(c.lName(), QStringLiteral("\uFEFFSmith"));
        QCOMPARE(c.Credit(), card);
        // Reads the column as stored, not decrypted. Saving the unchanged record must leave this
        // very value in place.
        const QVariant sealed = SqlPeek(f.location()).value(QStringLiteral("SELECT CreditCard FROM Customers"));
        s->cRecord(c);
        QCOMPARE(SqlPeek(f.location()).value(QStringLiteral("SELECT CreditCard FROM Customers")), sealed);
    }

    // A key others can read is used, and the clerk told once which file to
    // make private and how.
    void keyFileOthersCanReadIsToldOnce()
    {
        HotelFixture f;
        f.open();
        QVERIFY(m_messages.isEmpty());
        // Read and write for the owner make 6, read for group and others 4 each: the 0644 the
        // message must quote.
        QVERIFY(QFile::setPermissions(f.keyPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                                                       | QFile::ReadGroup));
        auto s = f.open();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(f.keyPath()) && m_messages[0].contains(QLatin1String("chmod 600"))
                     && m_messages[0].contains(QLatin1String("0644")),
                 qPrintable(m_messages[0]));
        QCOMPARE(s->cardKeyProblem(), QString());
        addCustomer(*s, QStringLiteral("Smith"), Visa);
        QCOMPARE(s->cRecord().Credit(), Visa);
        QCOMPARE(m_messages.size(), 1);
    }

    // A file of the first schema version holds its numbers in the clear;
    // opening it seals them and leaves no plain copy behind.
    void upgradeSealsStoredNumbers()
    {
        HotelFixture f;
        makeFirstVersion(f);
        // Shows that the number can be seen before the upgrade, without which its absence
        // afterwards would prove nothing.
        QVERIFY(fileBytes(f).contains(Visa.toUtf8()));

        auto s = f.open();
        // The connection is still open here, so the log beside the file must be free of the
        // numbers too.
        QVERIFY(!fileBytes(f).contains(Visa.toUtf8()));
        QVERIFY(!fileBytes(f).contains(Master.toUtf8()));
        SqlPeek peek(f.path());
        QCOMPARE(peek.value(QStringLiteral("SELECT version FROM SchemaVersion")).toInt(), Schema::Version);
        QVERIFY(s->findGuest(QStringLiteral("CreditCard = '%1'").arg(Visa), false));
        QCOMPARE(s->cRecord().lName(), QStringLiteral("Smith"));
        QVERIFY(s->findGuest(QStringLiteral("LastName = 'Jones'"), false));
        QCOMPARE(s->cRecord().Credit(), Master);
        QVERIFY(s->findGuest(QStringLiteral("CreditCard = ''"), false));
        QCOMPARE(s->cRecord().lName(), QStringLiteral("Cash"));
        // The copy kept from before the upgrade has all but the numbers.
        const QStringList copies = QDir(f.dirPath() + QStringLiteral("/backups"))
                                       .entryList({QStringLiteral("*-schema-1.db")}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QFile copy(f.dirPath() + QStringLiteral("/backups/") + copies[0]);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const QByteArray copied = copy.readAll();
        QVERIFY(copied.contains("Jones"));
        QVERIFY(!copied.contains(Visa.toUtf8()));
        QVERIFY(!copied.contains(Master.toUtf8()));
        // The rebuilt table still never hands out a number given before.
        QCOMPARE(s->newGuest(), 5);
        // Both views give zero although Customers holds four rows by now: Smith, Jones, Cash and
        // the new guest.
        QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM qryGuests")).toInt(), 0);
        QCOMPARE(peek.value(QStringLiteral("SELECT Guests FROM qryGuestsTotals")).toInt(), 0);
    }

    void upgradeNeedsAUsableKey()
    {
        HotelFixture f;
        makeFirstVersion(f);
        QFile key(f.keyPath());
        QVERIFY(key.open(QIODevice::WriteOnly));
        // The file exists but holds only a line break, so the upgrade has no key to seal with.
        key.write("\n");
        key.close();
        try {
            f.open();
            QFAIL("numbers were left in the clear");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QLatin1String("card numbers must now be encrypted")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(f.keyPath()), qPrintable(e.message()));
        }
        // The failed upgrade must leave nothing half done: the version is still 1 and the number
        // still as it was.
        SqlPeek peek(f.path());
        QCOMPARE(peek.value(QStringLiteral("SELECT version FROM SchemaVersion")).toInt(), 1);
        QCOMPARE(peek.value(QStringLiteral("SELECT CreditCard FROM Customers WHERE LastName = 'Jones'")).toString(),
                 Master);
    }

    void withoutTheHotelsKey_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("key file missing") << "missing";
        QTest::newRow("another hotel's key") << "other";
        QTest::newRow("not a key") << "garbage";
    }

    // Everything but the card numbers still opens, and says why.
    void withoutTheHotelsKey()
    {
        QFETCH(QString, kind);
        HotelFixture f;
        qint32 id = 0;
        {
            auto s = f.open();
            id = addCustomer(*s, QStringLiteral("Smith"), Visa);
        }
        // Set aside rather than deleted, because the end of the test puts it back to show that the
        // card survived.
        const QString hotelKey = f.keyPath() + QStringLiteral(".kept");
        QVERIFY(QFile::rename(f.keyPath(), hotelKey));
        HotelFixture other;
        if (kind == QLatin1String("other")) {
            // Opening a second hotel makes a well-formed key that does not belong to the first.
            other.open();
            QVERIFY(QFile::copy(other.keyPath(), f.keyPath()));
        } else if (kind == QLatin1String("garbage")) {
            QFile key(f.keyPath());
            QVERIFY(key.open(QIODevice::WriteOnly));
            key.write("not a key\n");
        }

        {
            auto s = f.open();
            QVERIFY2(s->cardKeyProblem().contains(f.keyPath()), qPrintable(s->cardKeyProblem()));
            QCOMPARE(QFileInfo::exists(f.keyPath()), kind != QLatin1String("missing")); // none made up
            QVERIFY(s->findGuest(QStringLiteral("LastName = 'Smith'"), false));
            Cust c = s->cRecord();
            QCOMPARE(c.ID(), id);
            QCOMPARE(c.Credit(), QString());
            QCOMPARE(m_messages.size(), 1);
            QVERIFY2(m_messages[0].contains(f.keyPath()), qPrintable(m_messages[0]));
            s->cRecord();
            QCOMPARE(m_messages.size(), 1); // said once

            // Other changes are stored; the card the clerk could not see stays.
            c.fName(QStringLiteral("John"));
            // The card in c is empty because it could not be read, not because it was cleared.
            // Saving must not wipe the stored number, which the last search of this test confirms.
            s->cRecord(c);
            QVERIFY(s->WriteSuccessful());
            c.Credit(Master);
            // Storing a new number and searching by one both need the right key, so both are
            // refused.
            QVERIFY_THROWS_EXCEPTION(DbError, s->cRecord(c));
            QVERIFY(!s->WriteSuccessful());
            QVERIFY_THROWS_EXCEPTION(DbError, s->findGuest(QStringLiteral("CreditCard = '%1'").arg(Visa), false));
            // A customer with no card is written as ever.
            addCustomer(*s, QStringLiteral("Cash"), QString());
            QVERIFY(s->WriteSuccessful());
        }

        // QFile::rename does not overwrite, so a wrong key must go first. In the "missing" case
        // there is nothing to remove, and the result is not checked.
        QFile::remove(f.keyPath());
        QVERIFY(QFile::rename(hotelKey, f.keyPath()));
        auto s = f.open();
        QCOMPARE(s->cardKeyProblem(), QString());
        QVERIFY(s->findGuest(QStringLiteral("CreditCard = '%1'").arg(Visa), false));
        QCOMPARE(s->cRecord().fName(), QStringLiteral("John"));
    }
};

// Runs the tests on a QCoreApplication, with no display needed. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCards)
#include "tst_cards.moc"
