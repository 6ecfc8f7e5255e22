/*
 * Fills a small hotel on a throwaway PostgreSQL server, puts it through schema changes, dumps and
 * restores, and checks that nothing is lost. The restore test takes a census of row counts, dumps
 * the database with pg_dump, brings it back one way per data row, compares the census and then
 * works in the restored hotel. Two further tests run the hotel's triggers without a search path
 * and upgrade a hotel set back to schema 4. Work inside a hotel goes through cServ, checks through
 * SqlPeek, and statements on whole databases or roles through a connection to the postgres
 * database.
 */
#include "Currency.h"
#include "DbError.h"
#include "HotelFixture.h"
#include "Schema.h"
#include "SqlPeek.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Stored with its spaces, and looked up later by this same text after each restore.
const QString Card = u"4111 1111 1111 1111"_s;

// What is left of a hotel: every row count that must come back whole.
QString census(const QString &location)
{
    SqlPeek peek(location);
    QStringList out;
    // Rentals are counted twice: the second count takes only those with a stay date, so rentals
    // that came back without their dates show up even when the total is right. After fill the
    // first five numbers are 4 each.
    for (const char *sql : {"SELECT COUNT(*) FROM Customers", "SELECT COUNT(*) FROM Reservations",
                            "SELECT COUNT(*) FROM Rentals", "SELECT COUNT(*) FROM Rentals WHERE stayBegin IS NOT NULL",
                            "SELECT COUNT(*) FROM Charges", "SELECT COUNT(*) FROM qryGuests",
                            "SELECT COUNT(*) FROM SchemaVersion"})
        out << peek.value(QLatin1String(sql)).toString();
    return out.join(u' ');
}

} // namespace

// A PostgreSQL hotel through PostgreSQL's own tools, each way the README
// gives, on a throwaway server of the test's own: the hotel comes back
// whole and opens, its cards open with the key file kept beside the dump,
// and its numbers carry on.
class TestPgTools : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A tool of the server's, run as `user` on the test server; its output
    // to `output` when given. Fails the test when it fails.
    bool tool(const QString &name, QStringList args, const QString &user = PgCluster::user(),
              const QString &output = {})
    {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty()) {
            qWarning("%s is not installed", qPrintable(name));
            return false;
        }
        // The host sits in the query part of the location, not in the URL's authority, so it is
        // read from there.
        const QUrl any(PgCluster::instance().location(u"postgres"_s));
        // Prepended back to front: {"-d", "x"} ends up as -h host -U user -d x, with the
        // connection options ahead of the caller's own.
        args.prepend(user);
        args.prepend(u"-U"_s);
        args.prepend(QUrlQuery(any).queryItemValue(u"host"_s));
        args.prepend(u"-h"_s);
        QProcess p;
        if (!output.isEmpty())
            p.setStandardOutputFile(output);
        p.start(program, args);
        // Waits up to two minutes; a tool that never started also counts as failed. The exit code
        // means something only after a normal exit, so that is tested first.
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            qWarning("%s %s: %s", qPrintable(name), qPrintable(args.join(u' ')), p.readAllStandardError().constData());
        // False only reports the failure; it is the QVERIFY around each call that ends the test.
        return ok;
    }

    // The URL's path is the database name after a slash: "/hotel1" gives "hotel1", the bare form
    // the tools and the SQL need.
    static QString nameOf(const QString &location) { return QUrl(location).path().mid(1); }

    static void admin(const QString &sql)
    {
        // Connected to the postgres database because PostgreSQL will not drop a database from a
        // session inside it.
        SqlPeek(PgCluster::instance().location(u"postgres"_s)).exec(sql);
    }

    // A small hotel: rooms, guests (one with a card), stays with rooms and
    // charges.
    static void fill(cServ &s)
    {
        // The rooms added next take the type just made, so the type must come first.
        s.newType(u"Double"_s, u"Two beds"_s, Currency::fromTenThousandths(1'000'000));
        s.RoomsAdd(101, 104);
        for (int i = 0; i < 4; ++i) {
            // Each call works on what the one before made current: the guest is filled in, then
            // booked, then the booking gets its room and charge. For i = 2 that is "Guest 2", two
            // nights from 3 December 2026 in room 103, with a charge of 5.00.
            s.newGuest();
            Cust c;
            c.lName(u"Guest %1"_s.arg(i));
            // One card only, so a lookup by card number can match no guest but "Guest 0".
            c.Credit(i == 0 ? Card : QString());
            s.cRecord(c);
            s.newRes(QDate(2026, 12, 1 + i), 2);
            s.addRoom(qint16(101 + i));
            s.addCharge(u"Minibar"_s, QDate(2026, 12, 1 + i), Currency::fromTenThousandths(50'000));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the engine for every test here, so it must be set before the first HotelFixture is
        // made. A skip in this function skips the whole class.
        HotelFixture::setEngine(u"postgresql"_s);
        if (const QString why = HotelFixture::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        if (QStandardPaths::findExecutable(u"pg_restore"_s).isEmpty())
            QSKIP("PostgreSQL's client tools are not installed; tools/deps installs them");
    }

    // A restore runs with an empty search path: the hotel's own functions
    // (its triggers) must find its tables all the same.
    void functionsFindTheirTablesWithoutASearchPath()
    {
        HotelFixture f;
        fill(*f.open());
        SqlPeek peek(f.location());
        // Holds for this session only, so the statements that fire the triggers must run on this
        // same connection. They name their tables with the schema; whatever the triggers look up
        // is left to the functions.
        peek.exec(u"SET search_path = ''"_s);
        peek.exec(u"UPDATE public.Reservations SET Length = Length + 1"_s);
        peek.exec(u"INSERT INTO public.Reservations (custID, dateBegin, Length, Status) VALUES (1, '2027-01-01', 1, 0)"_s);
        peek.exec(u"INSERT INTO public.Rentals (resNumber, roomNumber) SELECT MAX(ResNumber), 104 FROM public.Reservations"_s);
        peek.exec(u"DELETE FROM public.Reservations WHERE ResNumber = 1"_s);
        // The checks below use bare table names again.
        peek.exec(u"SET search_path = public"_s);
        // The four stays of 2 nights became 3, the new one has 1, and reservation 1 is gone: three
        // rentals of length 3 remain. The deleted stay's rental is the one left without a date,
        // and guest 1 is back at one stay after one added and one deleted.
        QCOMPARE(peek.value(u"SELECT COUNT(*) FROM Rentals WHERE stayLength = 3"_s).toInt(), 3);
        QCOMPARE(peek.value(u"SELECT COUNT(*) FROM Rentals WHERE stayBegin IS NULL"_s).toInt(), 1);
        QCOMPARE(peek.value(u"SELECT Stays FROM Customers WHERE CustNum = 1"_s).toInt(), 1);
    }

    // A hotel of schema 4, as desks kept it on a server then: names folded
    // the locale's way, functions without a search path of their own, no
    // count of stays. Opened, it is brought up to date in place, with no
    // file copy (a server has none), and then acts as a new one does.
    void olderHotelUpgradesInPlace()
    {
        HotelFixture f(u"C.UTF-8"_s);
        fill(*f.open());
        {
            SqlPeek old(f.location());
            // Order matters: PostgreSQL refuses to drop what something else still depends on, so
            // triggers go before their functions and qryRevenueTotals before qryRevenue2. The
            // version set at the end is what the next open finds.
            for (const char *sql : {"DROP TRIGGER Reservations_count ON Reservations",
                                    "DROP TRIGGER Customers_count ON Customers", "DROP FUNCTION reservations_count()",
                                    "DROP FUNCTION customers_count()", "DROP VIEW qryGuests", "DROP VIEW qryGuestsTotals",
                                    "ALTER TABLE Customers DROP COLUMN Stays", "DROP INDEX Customers_LastName",
                                    "CREATE INDEX Customers_LastName ON Customers ((lower(LastName)))",
                                    "ALTER FUNCTION rentals_stay() RESET search_path",
                                    "DROP TRIGGER Rooms_count ON Rooms", "DROP FUNCTION rooms_count()",
                                    "DROP TABLE RoomsChanges", "DROP INDEX Payments_PaidOn",
                                    "DROP INDEX Rooms_typeRooms", "CREATE INDEX Rooms_RoomType ON Rooms (RoomType)",
                                    "CREATE VIEW qryGuests AS SELECT c.FirstName, c.LastName, c.StreetAddress, c.City, "
                                    "c.Province, c.BusPhone, (SELECT COUNT(*) FROM Reservations r WHERE r.custID = "
                                    "c.CustNum) AS NumberOfReservations, c.CustNum AS CustNum FROM Customers c",
                                    "DROP VIEW qryRevenueTotals", "DROP VIEW qryRevenue2",
                                    "DROP TRIGGER Reservations_earned ON Reservations",
                                    "DROP TRIGGER Reservations_unearned ON Reservations",
                                    "DROP TRIGGER Reservations_reearned ON Reservations",
                                    "DROP TRIGGER Rentals_earned ON Rentals", "DROP TRIGGER Rentals_unearned ON Rentals",
                                    "DROP TRIGGER Rentals_reearned ON Rentals", "DROP TRIGGER Charges_revenue ON Charges",
                                    "DROP FUNCTION reservations_revenue()", "DROP FUNCTION charges_revenue()",
                                    "DROP FUNCTION rentals_revenue()", "DROP TABLE RevenueDays", "DROP TABLE RoomNights",
                                    "DROP INDEX Reservations_revenue", "DROP INDEX Charges_revenue",
                                    "CREATE VIEW qryRevenue2 AS SELECT c.ChargeDate AS revDate, c.Amount AS revAmount, "
                                    "c.ChargeID AS revID, 'Charge' AS revType FROM Charges c",
                                    "UPDATE SchemaVersion SET version = 4"})
                old.exec(QLatin1String(sql));
        }
        const QString cwd = QDir::currentPath();
        // An empty directory as working directory, so that a backup folder made under a relative
        // path would show in the listing below.
        QDir::setCurrent(m_dir.path());
        {
            auto s = f.open();
            // Stored as "Guest 2", so this is found only if the rebuilt lookup ignores letter
            // case.
            QVERIFY(s->findGuest(u"LastName = 'GUEST 2'"_s, false));
        }
        QDir::setCurrent(cwd);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        SqlPeek peek(f.location());
        QCOMPARE(peek.value(u"SELECT version FROM SchemaVersion"_s).toInt(), Schema::Version);
        // PostgreSQL folds unquoted names to lower case, hence the spelling. The index made above
        // had no such collation, so finding it proves the index was replaced.
        QVERIFY(peek.value(u"SELECT indexdef FROM pg_indexes WHERE indexname = 'customers_lastname'"_s)
                    .toString().contains(u"COLLATE \"C\""_s));
        // proconfig is null for a function with no settings; without the coalesce the comparison
        // would be null too, and just the functions being looked for would go uncounted.
        QCOMPARE(peek.value(u"SELECT COUNT(*) FROM pg_proc WHERE pronamespace = 'public'::regnamespace "
                            "AND NOT ('search_path=public, pg_temp' = ANY (coalesce(proconfig, '{}')))"_s)
                     .toInt(),
                 0);
        // The column was dropped above, so one stay for each of four guests must have been counted
        // afresh.
        QCOMPARE(peek.value(u"SELECT SUM(Stays) FROM Customers"_s).toInt(), 4);
    }

    void restoredEachWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("pg_restore -d into a new database") << u"new"_s;
        QTest::newRow("pg_restore --create on a server without it") << u"create"_s;
        QTest::newRow("pg_restore --clean --if-exists over the hotel") << u"clean"_s;
        QTest::newRow("pg_restore --no-owner as another role") << u"no-owner"_s;
        QTest::newRow("plain dump through psql") << u"plain"_s;
    }

    void restoredEachWay()
    {
        QFETCH(QString, way);
        HotelFixture f;
        const QString source = f.location();
        {
            auto s = f.open();
            fill(*s);
        }
        const QString expected = census(source);
        const QString dump = m_dir.filePath(way + u".dump"_s);
        // pg_restore reads only archive formats, while psql needs plain SQL. Naming the file after
        // the way keeps one row's dump from overwriting another's.
        QVERIFY(tool(u"pg_dump"_s, {way == u"plain"_s ? u"--format=plain"_s : u"--format=custom"_s,
                                    u"--file"_s, dump, nameOf(source)}));

        QString restored;
        if (way == u"new"_s || way == u"plain"_s) {
            restored = PgCluster::instance().newDatabase();
            // -X keeps a personal psqlrc out of it. Without ON_ERROR_STOP psql carries on past a
            // failed statement and still exits with 0, and tool would report success.
            QVERIFY(way == u"plain"_s
                        ? tool(u"psql"_s, {u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-d"_s,
                                           nameOf(restored), u"-f"_s, dump})
                        : tool(u"pg_restore"_s, {u"-d"_s, nameOf(restored), dump}));
        } else if (way == u"create"_s) {
            // FORCE ends any session still open on the database, which would otherwise block the
            // drop. --create then makes it anew under the name in the dump, so the old location is
            // valid again.
            admin(u"DROP DATABASE %1 WITH (FORCE)"_s.arg(nameOf(source)));
            QVERIFY(tool(u"pg_restore"_s, {u"--create"_s, u"-d"_s, u"postgres"_s, dump}));
            restored = source;
        } else if (way == u"clean"_s) {
            // Changed since the dump; the restore puts the hotel back as it was.
            f.open()->newGuest();
            // Drops each object before making it again. The guest added above must vanish: the
            // census must show 4 customers, and the next new guest must be number 5 once more.
            QVERIFY(tool(u"pg_restore"_s, {u"--clean"_s, u"--if-exists"_s, u"-d"_s, nameOf(source), dump}));
            restored = source;
        } else {
            admin(u"DROP ROLE IF EXISTS clerk"_s);
            admin(u"CREATE ROLE clerk LOGIN"_s);
            const QString name = nameOf(source) + u"_clerk"_s;
            admin(u"CREATE DATABASE %1 OWNER clerk"_s.arg(name));
            // Without --no-owner the restore would try to hand each object to its former owner,
            // which clerk has no right to do.
            QVERIFY(tool(u"pg_restore"_s, {u"--no-owner"_s, u"-d"_s, name, dump}, u"clerk"_s));
            // The census and the server below must also connect as clerk, who now owns the tables.
            restored = PgCluster::instance().location(name).replace(u"user=hotel"_s, u"user=clerk"_s);
        }

        QCOMPARE(census(restored), expected);
        const auto s = std::make_unique<cServ>(restored, f.keyPath());
        QVERIFY(s->findGuest(u"CreditCard = '%1'"_s.arg(Card), false));
        QCOMPARE(s->cRecord().lName(), u"Guest 0"_s);
        // Numbers carry on past the restored ones.
        QCOMPARE(s->newGuest(), 5);
        // Four stays were restored, so a number of 4 or less could clash with one of them; a gap
        // after them does no harm.
        QVERIFY(s->newRes(QDate(2027, 2, 1), 1) > 4);
        s->addRoom(101);
        // No stay from fill begins on this day, so exactly one rental must carry the date.
        QCOMPARE(SqlPeek(restored).value(u"SELECT COUNT(*) FROM Rentals WHERE stayBegin = '2027-02-01'"_s).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPgTools)
#include "tst_pgtools.moc"
