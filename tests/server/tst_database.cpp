/*
 * Opens hotel databases through the server's session class and checks from outside, over a
 * separate plain SQL connection, what was really stored. A test usually sets up a HotelFixture,
 * acts through the session that open() returns, and then compares table contents, file permissions
 * or error messages. Before each run init() selects the engine and skips tests that do not concern
 * it. Sessions keep cursors on a current customer and reservation, so the order of calls such as
 * newGuest(), newRes() and deleteGuest() decides which row is affected. Tests that hold a lock or
 * a snapshot must end that transaction themselves.
 */
#include "Connection.h"
#include "DbError.h"
#include "HotelDatabase.h"
#include "HotelFixture.h"
#include "OlderSchema.h"
#include "Schema.h"
#include "SqlPeek.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What happened to the files of one directory: every name that appeared,
// how it appeared, and whether any file's permissions changed afterwards.
struct DirectoryWatch
{
    // Watching starts at construction, and the kernel queues the events from then on. Create the
    // object after the directory exists and before the action under test. IN_NONBLOCK lets
    // events() stop when the queue is empty instead of waiting for more.
    explicit DirectoryWatch(const QString &dir)
        : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // A rename into the directory arrives as IN_MOVED_TO and not as IN_CREATE, which is how a
        // test tells a file put in place complete from one built under its final name. Without a
        // working watch, checks that some event is absent would pass for nothing, hence the abort.
        if (fd < 0 || inotify_add_watch(fd, QFile::encodeName(dir).constData(),
                                        IN_CREATE | IN_MOVED_TO | IN_ATTRIB) < 0)
            qFatal("cannot watch %s", qPrintable(dir));
    }
    // Closing the inotify descriptor also drops the watch and whatever is still queued.
    ~DirectoryWatch() { ::close(fd); }

    // "create:name", "moved:name", "attrib:name", in order.
    QStringList events() const
    {
        // Reading takes the events out of the queue, so a second call returns just what happened
        // since the first. Keep the list if several checks need it.
        QStringList out;
        // The buffer is read through inotify_event pointers, so it needs that type's alignment.
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t n = 0;
        // One read delivers whole events, as many as fit. The loop ends when read gives -1 because
        // nothing is queued.
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                const QString name = QFile::decodeName(e->name);
                // The mask is a set of bits, so each is tested on its own and not as alternatives.
                if (e->mask & IN_CREATE)
                    out << QStringLiteral("create:") + name;
                if (e->mask & IN_MOVED_TO)
                    out << QStringLiteral("moved:") + name;
                if (e->mask & IN_ATTRIB)
                    out << QStringLiteral("attrib:") + name;
                // Events vary in size: len counts the bytes of the name that follows the fixed
                // part, padding included, so this lands on the start of the next event.
                p += sizeof(inotify_event) + e->len;
            }
        }
        return out;
    }

    int fd;
};

} // namespace

// Opening locations, what the file holds, and what a second connection sees.
class TestDatabase : public QObject
{
    Q_OBJECT

    // About the SQLite file itself, or about PostgreSQL locations only.
    static bool forTheOtherEngine()
    {
        // Tests are matched by function name. Renaming a test means renaming it here as well,
        // otherwise it runs on both engines. A test in neither set, such as keysAreNeverReused, is
        // meant for both.
        static const QSet<QByteArray> fileOnly{"newLocationGetsPrivateHotelDatabase", "existingDatabaseKeepsItsRows",
                                               "badLocationsFailNamingTheLocation", "storedValuesReadPlainly",
                                               "readersNeverWaitForAWriter", "logIsSyncedAtCheckpointsOnly",
                                               "newDatabaseIsPrivateAndWholeFromTheFirstMoment",
                                               "interruptedCreationThenNormalStart", "heldLockIsReportedAsBusy",
                                               "writeTimedOutOnALockIsReportedAsBusy", "upgradesAnOlderFile",
                                               "columnPositionsNameTheirColumns"};
        static const QSet<QByteArray> serverOnly{"postgresLocations"};
        const QByteArray name = QTest::currentTestFunction();
        // True means skip. On PostgreSQL upgradesAnOlderFile is found in fileOnly and skipped; on
        // SQLite postgresLocations is found in serverOnly and skipped.
        return HotelFixture::onPostgres() ? fileOnly.contains(name) : serverOnly.contains(name);
    }

private Q_SLOTS:
    // Rows added in initTestCase_data() are global in Qt Test: the test functions run once per
    // global row, combined with the rows of their own _data function.
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init()
    {
        HOTEL_ENGINE_INIT();
        // A skip raised in init() keeps the test body from running for this row.
        if (forTheOtherEngine())
            QSKIP("not about this engine");
    }

    void newLocationGetsPrivateHotelDatabase()
    {
        HotelFixture f;
        {
            // The inner scope ends the session before the file is examined from outside.
            auto s = f.open();
            QCOMPARE(s->location(), f.path());
            // An empty hotel: every cursor on no row.
            QCOMPARE(s->findRes(1), false);
            // With no current row the session hands out a default-constructed customer.
            QCOMPARE(s->cRecord(), Cust());
            QVERIFY(s->allTypes().empty());
        }
        // Qt keeps owner bits in 0x7000 and the current user's in 0x0700. The mask drops the owner
        // digit, so a file with mode 0600 gives 0x6600 & 0x0777 = 0x0600, which is ReadUser |
        // WriteUser. Any group or other bit would make the comparison fail.
        QCOMPARE(QFileInfo(f.path()).permissions() & 0x0777,
                 QFile::ReadUser | QFile::WriteUser);
        SqlPeek peek(f.path());
        QCOMPARE(peek.value(QStringLiteral("SELECT version FROM SchemaVersion")).toInt(), Schema::Version);
        // The filter leaves out the engine's own tables, whose names start with sqlite.
        const QVariantList tables = peek.column(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
            "AND name NOT LIKE 'sqlite%' ORDER BY name"));
        // The comparison is exact, so a table or view added to the schema needs its entry here.
        // SQLite sorts by byte value by default, which puts capitals before small letters and the
        // qry views last.
        QCOMPARE(tables, (QVariantList{QStringLiteral("AuditTrail"),
                                       QStringLiteral("CardKey"), QStringLiteral("Charges"), QStringLiteral("Customers"),
                                       QStringLiteral("Payments"), QStringLiteral("Rentals"), QStringLiteral("Reservations"),
                                       QStringLiteral("RevenueDays"), QStringLiteral("RoomNights"),
                                       QStringLiteral("RoomTypes"), QStringLiteral("Rooms"), QStringLiteral("RoomsChanges"),
                                       QStringLiteral("SchemaVersion"), QStringLiteral("qryGuests"),
                                       QStringLiteral("qryGuestsTotals"), QStringLiteral("qryRevenue2"),
                                       QStringLiteral("qryRevenueTotals")}));
        // Column order is part of the schema.
        QCOMPARE(peek.column(QStringLiteral("SELECT name FROM pragma_table_info('Reservations')")),
                 (QVariantList{QStringLiteral("ResNumber"), QStringLiteral("custID"),
                               QStringLiteral("dateBegin"), QStringLiteral("Length"),
                               QStringLiteral("Status")}));
    }

    void newDatabaseIsPrivateAndWholeFromTheFirstMoment()
    {
        HotelFixture f;
        // With no umask to lean on, only the mode given on each open keeps
        // the files private.
        const mode_t previous = ::umask(0);
        // The umask belongs to the whole process. The guard puts it back even when a failed check
        // returns early, so later tests are not run with it cleared.
        const auto restore = qScopeGuard([previous] { ::umask(previous); });
        // Must come before open(), or the creation of the database would go unseen.
        DirectoryWatch watch(f.dirPath());
        f.open()->newGuest(); // a write, so that a journal is made as well
        const QStringList events = watch.events();

        // The database's permissions were never changed after it appeared:
        // it was created with its final mode. (The engine's side files get
        // attribute events of their own, from their owner being set and
        // their deletion.)
        const auto sideFile = [](const QString &e) {
            // Side files carry the database's name plus one of these endings, depending on the
            // journal mode.
            return e.endsWith(QLatin1String("-journal")) || e.endsWith(QLatin1String("-wal"))
                   || e.endsWith(QLatin1String("-shm"));
        };
        for (const QString &e : events)
            QVERIFY2(!e.startsWith(QLatin1String("attrib:")) || sideFile(e), qPrintable(events.join(u' ')));
        // The database appeared under its own name only when complete.
        QVERIFY2(!events.contains(QStringLiteral("create:hotel.db")), qPrintable(events.join(u' ')));
        // The finished file was renamed into place, so nobody could open a half-built database
        // under the final name.
        QVERIFY2(events.contains(QStringLiteral("moved:hotel.db")), qPrintable(events.join(u' ')));
        // Which name shows up depends on the journal mode in force at the write: -journal for a
        // rollback journal, -wal for a write-ahead log.
        QVERIFY(events.contains(QStringLiteral("create:hotel.db-journal"))
                || events.contains(QStringLiteral("create:hotel.db-wal")));
        QCOMPARE(QFileInfo(f.path()).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
        // The pattern would also match side files and a temporary such as hotel.db.new-1x2y3z, so
        // this proves that closing the session left nothing beside the database.
        QCOMPARE(QDir(f.dirPath()).entryList({QStringLiteral("hotel.db*")}, QDir::Files),
                 QStringList{QStringLiteral("hotel.db")});
    }

    // The fourth combination, nothing left behind, is ordinary creation and is covered by
    // newLocationGetsPrivateHotelDatabase.
    void interruptedCreationThenNormalStart_data()
    {
        QTest::addColumn<bool>("emptyFileLeft");
        QTest::addColumn<bool>("partialTemporaryLeft");
        QTest::newRow("empty file at the location") << true << false;
        QTest::newRow("partial temporary beside it") << false << true;
        QTest::newRow("both") << true << true;
    }

    void interruptedCreationThenNormalStart()
    {
        QFETCH(bool, emptyFileLeft);
        QFETCH(bool, partialTemporaryLeft);
        HotelFixture f;
        if (emptyFileLeft) {
            // Opening for writing is enough to create a file of zero bytes; it is closed at the
            // end of the block, before the session opens the same path.
            QFile empty(f.path());
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        const QString temporary = f.path() + QStringLiteral(".new-1x2y3z");
        if (partialTemporaryLeft) {
            QFile partial(temporary);
            QVERIFY(partial.open(QIODevice::WriteOnly));
            // The length is given because the text ends in a zero byte that belongs to the SQLite
            // header: 15 characters plus the zero make 16. Written as a plain C string it would
            // stop at 15.
            partial.write("SQLite format 3\0", 16);
        }
        {
            auto s = f.open();
            // Key 1 shows that the tables were created new and held no customer yet.
            QCOMPARE(s->newGuest(), 1);
        }
        QCOMPARE(f.open()->cRecord().ID(), 1); // opens as a hotel database from now on
        QCOMPARE(QFileInfo(f.path()).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
        // A creation cut short left it, claimed by nobody: the next open
        // removes it (one at work keeps it; see TestBackups).
        QVERIFY(!QFileInfo::exists(temporary));
    }

    void heldLockIsReportedAsBusy()
    {
        HotelFixture f;
        // Creates the database and closes it again, so that the later failure can only come from
        // the lock and not from a missing file.
        f.open()->newGuest();
        SqlPeek other(f.path());
        // Exclusive even to readers, whatever the journal mode.
        other.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        // In write-ahead mode this statement alone would still let readers in, so the locking mode
        // has to be set before it.
        other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        // A real change inside the open transaction; the ROLLBACK at the end takes it back.
        other.exec(QStringLiteral("DELETE FROM Customers"));
        try {
            cServ s(f.path());
            QFAIL("opened a database another program holds");
        } catch (const DbError &e) {
            // A locked file cannot be read, so opening cannot tell what it holds. That must be
            // reported as busy, which a caller may retry, and not as a file of the wrong kind.
            QVERIFY(e.isBusy());
            QVERIFY2(e.message().contains(f.path()), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QLatin1String("busy, held by another program")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QLatin1String("Nothing was changed")), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QLatin1String("not a hotel database")), qPrintable(e.message()));
        }
        // The lock has to be held until the checks in the catch block are done.
        other.exec(QStringLiteral("ROLLBACK"));
    }

    void writeTimedOutOnALockIsReportedAsBusy()
    {
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        Cust c;
        c.lName(QStringLiteral("Smith"));
        SqlPeek other(f.path());
        // Takes the write lock at once but leaves readers alone, so the session that is already
        // open meets the lock just when it writes.
        other.exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            s->cRecord(c);
            QFAIL("wrote past another program's lock");
        } catch (const DbError &e) {
            QVERIFY(e.isBusy());
            // Compared in full: unlike the error on opening, this message does not name the
            // location.
            QCOMPARE(e.message(), QStringLiteral("The hotel database is busy: another program is holding it. "
                                                 "Nothing was changed; try again in a moment."));
        }
        // The failure is reported twice, by the exception and by this flag, which still tells of
        // it after the exception was caught.
        QVERIFY(!s->WriteSuccessful());
        other.exec(QStringLiteral("ROLLBACK"));
        // Neither the cursor nor the customer object needs setting up again after the failed
        // write.
        s->cRecord(c); // once the lock is gone the same write goes through
        // A fresh session starts on the first customer, so this reads the stored row and not
        // something the first session remembers.
        QCOMPARE(f.open()->cRecord().lName(), QStringLiteral("Smith"));
    }

    void existingDatabaseKeepsItsRows()
    {
        HotelFixture f;
        qint32 guest = 0;
        {
            auto s = f.open();
            guest = s->newGuest();
            // The reservation goes to the customer the cursor stands on, here the one newGuest()
            // just made; the check of resGuest() below relies on it.
            s->newRes(QDate(2026, 3, 1), 2);
        }
        auto s = f.open();
        QVERIFY(s->findGuest(QStringLiteral("CustNum = %1").arg(guest), false));
        QCOMPARE(s->cRecord().ID(), guest);
        // The reservation cursor opens on the first row.
        QCOMPARE(s->resGuest(), guest);
    }

    // The kind selects what is put at the location; the reason is a piece of text the error
    // message must contain.
    void badLocationsFailNamingTheLocation_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such directory") << "nodir" << "does not exist";
        QTest::newRow("a directory") << "dir" << "not a file";
        QTest::newRow("not a database") << "text" << "not a hotel database";
        QTest::newRow("another database") << "foreign" << "not a hotel database";
        QTest::newRow("newer schema") << "newer" << "newer version";
    }

    void badLocationsFailNamingTheLocation()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        HotelFixture f;
        QString location = f.path();
        if (kind == QLatin1String("nodir")) {
            // The parent directory is missing, not just the file. A missing file in an existing
            // directory would simply be created.
            location = f.dirPath() + QStringLiteral("/missing/hotel.db");
        } else if (kind == QLatin1String("dir")) {
            QVERIFY(QDir(f.dirPath()).mkdir(QStringLiteral("hotel.db")));
        } else if (kind == QLatin1String("text")) {
            QFile file(location);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Room list\n101 Double\n102 Single\n");
        } else if (kind == QLatin1String("foreign")) {
            // A valid SQLite file that holds somebody else's table, so recognising the format is
            // not enough to accept it. The temporary connection closes at the end of the
            // statement.
            SqlPeek(location).exec(QStringLiteral("CREATE TABLE Recipes (name TEXT)"));
        } else if (kind == QLatin1String("newer")) {
            f.open();
            // A genuine hotel database in everything but its version, which is one above what this
            // program knows.
            SqlPeek(location).exec(QStringLiteral("UPDATE SchemaVersion SET version = ?"), {Schema::Version + 1});
        }
        // Taken after the setup and before the attempt to open. It stays empty for the missing
        // path and for the directory, which have no file contents to compare.
        const QByteArray before = QFile::exists(location) && QFileInfo(location).isFile()
                                      ? [&] { QFile r(location); r.open(QIODevice::ReadOnly); return r.readAll(); }()
                                      : QByteArray();
        try {
            cServ s(location);
            QFAIL("opened a bad location");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(location), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        // A refused location must not leave a new file behind.
        if (kind == QLatin1String("nodir"))
            QVERIFY(!QFileInfo::exists(location));
        // Applies to the text file, the foreign database and the newer schema, whose bytes must be
        // the same after the refusal.
        if (!before.isEmpty()) {
            QFile r(location);
            QVERIFY(r.open(QIODevice::ReadOnly));
            QCOMPARE(r.readAll(), before); // refused, not repaired
        }
    }

    void upgradesAnOlderFile_data()
    {
        QTest::addColumn<bool>("breaks");
        QTest::newRow("schema 2") << false;
        QTest::newRow("schema 2, the upgrade fails half way") << true;
    }

    // A file as schema 2 wrote it: rentals without their stays.
    void upgradesAnOlderFile()
    {
        QFETCH(bool, breaks);
        HotelFixture f;
        // Filled through a current session first, so the rows are realistic, and then turned back
        // into the older form with plain SQL.
        qint32 type = 0, stay = 0;
        {
            auto s = f.open();
            type = s->newType(QStringLiteral("Twin"), QString(), Currency());
            s->RoomsAdd(101, 102);
            s->newGuest();
            // Three nights from 1 March: the guest leaves on 4 March, which the availability
            // checks further down depend on.
            stay = s->newRes(QDate(2024, 3, 1), 3);
            s->addRoom(101);
            s->resStatus(1);
        }
        {
            SqlPeek peek(f.path());
            // The current tables are reshaped before the version is set to 2, because opening the
            // file goes by that number to decide that an upgrade is due.
            giveRentalsTheirSchema2Form(peek);
            giveCustomersTheirSchema3Form(peek);
            // A rental of room 102 for a reservation number that does not exist. The upgrade has
            // to cope with it without finding any stay dates. Two values suffice, as Rentals has
            // two columns in this form.
            peek.exec(QStringLiteral("INSERT INTO Rentals VALUES (?, 102)"), {stay + 50});
            peek.exec(QStringLiteral("UPDATE SchemaVersion SET version = 2"));
            // The current Rentals table has a column of this name, so finding it already there
            // makes the upgrade fail after it has begun.
            if (breaks)
                peek.exec(QStringLiteral("ALTER TABLE Rentals ADD COLUMN stayStatus INTEGER"));
        }

        SqlPeek peek(f.path());
        // Queries again at each call, so the same lambda serves for before and after. The pattern
        // covers the indexes of Rentals and Reservations.
        const auto indexes = [&] {
            return peek.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                              "AND name LIKE 'Re%' ORDER BY name"));
        };
        if (breaks) {
            const QVariantList before = indexes();
            // The upgrade must be all or nothing: after the failure the old version number and the
            // old set of indexes are both still there, so the file remains a consistent schema 2.
            QVERIFY_THROWS_EXCEPTION(DbError, f.open());
            QCOMPARE(peek.value(QStringLiteral("SELECT version FROM SchemaVersion")).toInt(), 2);
            QCOMPARE(indexes(), before);
            return;
        }
        auto s = f.open();
        QCOMPARE(peek.value(QStringLiteral("SELECT version FROM SchemaVersion")).toInt(), Schema::Version);
        // An index of this name belongs to the older form and must not survive the upgrade.
        QVERIFY(!indexes().contains(QStringLiteral("Reservations_stayEnd")));
        // The rental of 101 and the one without a reservation: the upgrade keeps both rows.
        QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM Rentals")).toInt(), 2);
        // The stay is found by its room; the rental of a stay that is gone blocks nothing.
        QCOMPARE(s->resForRoom(101), stay);
        // AvailableRooms() looks among rooms of the chosen type, so the type has to be set first.
        QVERIFY(s->setType(type));
        // Room 101 is taken for the nights of 1, 2 and 3 March. From 2 to 3 March only 102 is
        // left; from 4 March, the day of departure, both are free.
        QCOMPARE(s->AvailableRooms(QDate(2024, 3, 2), QDate(2024, 3, 3)), std::vector<qint16>{102});
        QCOMPARE(s->AvailableRooms(QDate(2024, 3, 4), QDate(2024, 3, 5)), (std::vector<qint16>{101, 102}));
        // The customer is counted a guest with the stay it had, and keeps being counted.
        QCOMPARE(peek.column(QStringLiteral("SELECT NumberOfReservations FROM qryGuests")), QVariantList{1});
        // Booked for the first customer, on whom the new session's cursor stands. The totals then
        // read 1:2, one guest with two reservations.
        s->newRes(QDate(2024, 4, 1), 2);
        QCOMPARE(peek.column(QStringLiteral("SELECT Guests || ':' || NumberOfReservations FROM qryGuestsTotals")),
                 QVariantList{QStringLiteral("1:2")});
    }

    void storedValuesReadPlainly()
    {
        HotelFixture f;
        {
            auto s = f.open();
            s->newGuest();
            s->newRes(QDate(2026, 12, 24), 3);
            s->newType(QStringLiteral("Double"), QString(), *Currency::parse(QStringLiteral("129.9950")));
        }
        SqlPeek peek(f.path());
        // Dates are stored as ISO text, which sorts in date order and can be read by other tools.
        QCOMPARE(peek.value(QStringLiteral("SELECT dateBegin FROM Reservations")).toString(),
                 QStringLiteral("2026-12-24"));
        // Amounts are stored as whole numbers of ten-thousandths: 129.9950 * 10000 = 1299950.
        QCOMPARE(peek.value(QStringLiteral("SELECT Price FROM RoomTypes")).toLongLong(), 1299950);
    }

    void keysAreNeverReused()
    {
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        const qint32 second = s->newGuest();
        // Removes the customer just added, which has the highest key. That is the telling case: an
        // ordinary SQLite row id would be the highest one left plus one, so the deleted key would
        // come back.
        s->deleteGuest();
        QVERIFY(s->newGuest() > second);
    }

    void writeConflictOverwritesNothing_data()
    {
        QTest::addColumn<bool>("otherDeletes");
        QTest::newRow("other changed the row") << false;
        QTest::newRow("other deleted the row") << true;
    }

    void writeConflictOverwritesNothing()
    {
        QFETCH(bool, otherDeletes);
        HotelFixture f;
        // Two sessions on the same database: desk changes the row behind the back of the other.
        auto desk = f.open();
        const qint32 guest = desk->newGuest();
        Cust c;
        c.lName(QStringLiteral("Smith"));
        desk->cRecord(c);

        auto back = f.open();
        // Loads the row while the name is still Smith. Whatever desk does next makes this copy out
        // of date.
        QVERIFY(back->findGuest(QStringLiteral("CustNum = %1").arg(guest), false));
        c.lName(QStringLiteral("Smythe"));
        if (otherDeletes) {
            desk->deleteGuest();
        } else {
            desk->cRecord(c);
            QVERIFY(desk->WriteSuccessful());
        }

        Cust stale;
        stale.lName(QStringLiteral("Jones"));
        // The write is refused because the row is no longer as this session read it, whether it
        // was changed or deleted. Accepting it would silently undo the other desk's work.
        QVERIFY_THROWS_EXCEPTION(DbError, back->cRecord(stale));
        QVERIFY(!back->WriteSuccessful());
        // Deleting is refused for the same reason, and the failed write before it has not
        // refreshed the session's copy.
        QVERIFY_THROWS_EXCEPTION(DbError, back->deleteGuest());

        // This test runs on both engines, so it connects by location() and not by the file path.
        SqlPeek peek(f.location());
        const QVariantList names = peek.column(QStringLiteral("SELECT LastName FROM Customers"));
        QCOMPARE(names, otherDeletes ? QVariantList() : QVariantList{QStringLiteral("Smythe")});
    }

    void guestsQueryCountsReservations()
    {
        HotelFixture f;
        auto s = f.open();
        Cust c;
        // Young is entered before Adams, so the sorted result expected below cannot be mere
        // insertion order. Nobody gets no reservation and must be absent from the view.
        for (const char *name : {"Young", "Adams", "Nobody"}) {
            s->newGuest();
            c.lName(QLatin1String(name));
            s->cRecord(c);
            if (qstrcmp(name, "Nobody") != 0)
                s->newRes(QDate(2026, 1, 1), 1);
        }
        // Moves the cursor back to Young, who thereby gets a second stay.
        QVERIFY(s->findGuest(QStringLiteral("LastName = 'Young'"), false));
        s->newRes(QDate(2026, 2, 1), 2);
        // A customer deleted after booking is nobody's guest.
        s->newGuest();
        s->newRes(QDate(2026, 3, 1), 1);
        // The cursor is still on the customer just added, so that one is deleted while its
        // reservation was already made.
        s->deleteGuest();

        SqlPeek peek(f.location());
        // The query has no ORDER BY of its own; the order by name comes from the view.
        QCOMPARE(peek.column(QStringLiteral("SELECT LastName || ':' || NumberOfReservations FROM qryGuests")),
                 (QVariantList{QStringLiteral("Adams:1"), QStringLiteral("Young:2")}));
        // The totals count the same guests and stays.
        QCOMPARE(peek.column(QStringLiteral("SELECT Guests || ':' || NumberOfReservations FROM qryGuestsTotals")),
                 (QVariantList{QStringLiteral("2:3")}));
        if (!HotelFixture::onPostgres())
            QCOMPARE(peek.column(QStringLiteral("SELECT name FROM pragma_table_info('qryGuests')")),
                 (QVariantList{QStringLiteral("FirstName"), QStringLiteral("LastName"),
                               QStringLiteral("StreetAddress"), QStringLiteral("City"),
                               QStringLiteral("Province"), QStringLiteral("BusPhone"),
                               QStringLiteral("NumberOfReservations"), QStringLiteral("CustNum")}));
    }

    void revenueQueryHoldsPaidStaysOnly()
    {
        HotelFixture f;
        // Opened just to create the tables; the rows are then inserted directly, with keys and
        // amounts fixed by the test.
        f.open();
        SqlPeek peek(f.location());
        // Two rooms at 100.00 and 50.00 for 3 nights, paid, with a charge;
        // an unpaid stay with its own charge counts for nothing.
        peek.exec(QStringLiteral(
            "INSERT INTO RoomTypes (TypeID, TypeName, Price) VALUES (1, 'Double', 1000000), (2, 'Single', 500000)"));
        peek.exec(QStringLiteral("INSERT INTO Rooms VALUES (101, 1, 0), (102, 2, 0)"));
        // The last two values are Length and Status: reservation 7 has 3 nights and status 2,
        // which the view counts as paid; reservation 8 has 1 night and status 1, which it does
        // not.
        peek.exec(QStringLiteral("INSERT INTO Reservations VALUES (7, 1, '2026-05-01', 3, 2), (8, 1, '2026-05-02', 1, 1)"));
        // The columns are named because Rentals has further ones that are left out here.
        peek.exec(QStringLiteral("INSERT INTO Rentals (resNumber, roomNumber) VALUES (7, 101), (7, 102), (8, 101)"));
        // Amounts are in ten-thousandths, so -25000 is -2.50: a charge may be negative and keeps
        // its sign in the view.
        peek.exec(QStringLiteral("INSERT INTO Charges VALUES (30, 'Minibar', '2026-05-02', 7, -25000), "
                                 "(31, 'Phone', '2026-05-02', 8, 10000)"));
        // Both rooms of stay 7 are added up into one row dated on its first day: (1000000 +
        // 500000) * 3 = 4500000. The charge has a row of its own under its own date. Stay 8 and
        // charge 31 are missing from the result.
        QCOMPARE(peek.column(QStringLiteral(
                     "SELECT revDate || '|' || revAmount || '|' || revID || '|' || revType FROM qryRevenue2 "
                     "ORDER BY revDate, revType, revID")),
                 (QVariantList{QStringLiteral("2026-05-01|4500000|7|Rooms"),
                               QStringLiteral("2026-05-02|-25000|30|Charge")}));
    }

    void readersNeverWaitForAWriter()
    {
        HotelFixture f;
        auto s = f.open();
        SqlPeek reader(f.path());
        // In write-ahead mode readers go on reading the old state while a writer appends to the
        // log, which is what the rest of the test depends on.
        QCOMPARE(reader.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        // A report reading through a long transaction of its own.
        reader.exec(QStringLiteral("BEGIN"));
        // BEGIN alone fixes nothing; the first SELECT takes the snapshot. Without it the reader
        // would see the guest added below.
        QCOMPARE(reader.value(QStringLiteral("SELECT COUNT(*) FROM Customers")).toInt(), 0);
        QElapsedTimer t;
        t.start();
        s->newGuest();
        // A wide margin, in milliseconds, meant to tell a write that goes straight through from
        // one that waits on a lock.
        QVERIFY2(t.elapsed() < 1000, "the write waited for the reader");
        // The reader keeps the picture it began with.
        QCOMPARE(reader.value(QStringLiteral("SELECT COUNT(*) FROM Customers")).toInt(), 0);
        reader.exec(QStringLiteral("COMMIT"));
    }

    void logIsSyncedAtCheckpointsOnly()
    {
        // A desk's connection: OFF could leave a damaged file after a power
        // cut, FULL waits for the disk at every commit.
        HotelFixture f;
        auto s = f.open();
        // The synchronous setting belongs to a connection and is not stored in the file, so it has
        // to be asked of one made by the program's own connect(). A plain SQL connection would
        // report its own value.
        const auto desk = HotelDatabase::connect(f.path());
        QCOMPARE(desk->select(QStringLiteral("PRAGMA journal_mode")).at(0, 0).toString(), QStringLiteral("wal"));
        QCOMPARE(desk->select(QStringLiteral("PRAGMA synchronous")).at(0, 0).toInt(), 1); // NORMAL
    }

    // The operations read and write fields by the positions Schema names;
    // each name must stand where its table declares that column, and every
    // column must have one.
    void columnPositionsNameTheirColumns()
    {
        using namespace Schema;
        // A column added to one of these tables needs its position constant, a higher Count and an
        // entry here.
        const struct
        {
            const TableDef &table;
            int count;
            std::vector<std::pair<int, const char *>> names;
        } tables[] = {
            {customers(), Customers::Count,
             {{Customers::CustNum, "CustNum"}, {Customers::FirstName, "FirstName"},
              {Customers::LastName, "LastName"}, {Customers::Initial, "Initial"},
              {Customers::StreetAddress, "StreetAddress"}, {Customers::AptNumber, "AptNumber"},
              {Customers::City, "City"}, {Customers::PCode, "PCode"}, {Customers::Province, "Province"},
              {Customers::HomePhone, "HomePhone"}, {Customers::BusPhone, "BusPhone"}, {Customers::Fax, "Fax"},
              {Customers::Email, "Email"}, {Customers::CreditCard, "CreditCard"},
              {Customers::CardHash, "CardHash"}}},
            {reservations(), Reservations::Count,
             {{Reservations::ResNumber, "ResNumber"}, {Reservations::custID, "custID"},
              {Reservations::dateBegin, "dateBegin"}, {Reservations::Length, "Length"},
              {Reservations::Status, "Status"}}},
            {rentals(), Rentals::Count,
             {{Rentals::resNumber, "resNumber"}, {Rentals::roomNumber, "roomNumber"},
              {Rentals::stayBegin, "stayBegin"}, {Rentals::stayEnd, "stayEnd"},
              {Rentals::stayLength, "stayLength"}, {Rentals::stayStatus, "stayStatus"},
              {Rentals::PaidPrice, "PaidPrice"}}},
            {rooms(), Rooms::Count,
             {{Rooms::RoomNumber, "RoomNumber"}, {Rooms::RoomType, "RoomType"},
              {Rooms::availability, "availability"}}},
            {roomTypes(), RoomTypes::Count,
             {{RoomTypes::TypeID, "TypeID"}, {RoomTypes::TypeName, "TypeName"},
              {RoomTypes::TypeDetails, "TypeDetails"}, {RoomTypes::Price, "Price"}}},
            {charges(), Charges::Count,
             {{Charges::ChargeID, "ChargeID"}, {Charges::Description, "Description"},
              {Charges::ChargeDate, "ChargeDate"}, {Charges::reserv, "reserv"}, {Charges::Amount, "Amount"}}},
            {payments(), Payments::Count,
             {{Payments::ResNumber, "ResNumber"}, {Payments::PayMethod, "PayMethod"},
              {Payments::PaidOn, "PaidOn"}, {Payments::PaidNights, "PaidNights"}}},
        };
        // Both sizes must equal Count, and each listed name must match the column at its position.
        // As the names differ, two of them cannot share a position, so together the checks leave
        // no column without a constant.
        for (const auto &t : tables) {
            QCOMPARE(int(t.table.columns.size()), t.count);
            QCOMPARE(int(t.names.size()), t.count);
            for (const auto &[position, name] : t.names)
                QCOMPARE(t.table.columns.at(size_t(position)).name, QLatin1String(name));
        }
    }

    void postgresLocations_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("reason");
        // The database named postgres is there in a newly made cluster, so the server can be
        // reached and only the location itself is at fault.
        const QString ours = PgCluster::instance().location(QStringLiteral("postgres"));
        // Works on a copy, because replace() changes the string in place and the later rows need
        // the original.
        QTest::newRow("password in the user part")
            << QString(ours).replace(QStringLiteral("postgresql://"), QStringLiteral("postgresql://hotel:secret@"))
            << ".pgpass";
        // Joined with an ampersand, so this relies on the location already having a query part.
        QTest::newRow("password parameter") << ours + QStringLiteral("&password=secret") << ".pgpass";
        QTest::newRow("no such database")
            << PgCluster::instance().location(QStringLiteral("nohotel")) << "nohotel";
        QTest::newRow("not a hotel database") << ours << "not a hotel database";
    }

    void postgresLocations()
    {
        QFETCH(QString, location);
        QFETCH(QString, reason);
        // Gives the database a table that is not the hotel's. The server keeps it between runs,
        // hence IF NOT EXISTS.
        if (reason == QLatin1String("not a hotel database"))
            SqlPeek(location).exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Recipes (name TEXT)"));
        try {
            cServ s(location);
            QFAIL("opened a bad location");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(location), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }
};

// Runs the tests with a core application and no GUI. The moc output is included below because the
// class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
