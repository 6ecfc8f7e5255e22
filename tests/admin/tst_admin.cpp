/*
 * Tests the admin tool's backup, restore, check, sample and audit verify commands against hotels
 * that each test makes afresh in its own fixture. Most tests call Admin::run inside this process
 * and look at its code and its two output texts; commandLine() starts the built program instead,
 * to see real exit codes and streams. What a command did to a file is then read with SqlPeek,
 * apart from the tool's own report. Tests that change a hotel compare rows() taken before and
 * after, and settings go to a temporary folder that all tests share.
 */
#include "Admin.h"
#include "DeskAction.h"
#include "Backups.h"
#include "DbError.h"
#include "HotelFixture.h"
#include "SampleHotel.h"
#include "Schema.h"
#include "SqlPeek.h"
#include "cServ.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QSettings>
#include <QTextStream>
#include <QtTest>

using namespace Qt::StringLiterals;

// ostrel-admin's commands on temporary hotels.
class TestAdmin : public QObject
{
    Q_OBJECT

    // Settings, and the card key made beside them, stay out of the user's.
    QTemporaryDir m_config;

private:
    struct Ran
    {
        int code = -1;
        QString out, err;
    };

    // Runs a command in this process, with both streams writing into the result's own strings. The
    // result is declared before the streams because they hold pointers into it.
    static Ran admin(const QStringList &arguments)
    {
        Ran r;
        QTextStream out(&r.out), err(&r.err);
        r.code = Admin::run(arguments, out, err);
        return r;
    }

    // Every row of every hotel table, in a fixed order, for comparing two
    // files row by row.
    static QStringList rows(const QString &path)
    {
        // quote() writes each value as an SQL literal, so a null, a number and a text of the same
        // digits stay distinct, and no null blanks the whole joined row. Sorting by every column
        // makes the order independent of how the rows lie in the file, which a backup or restore
        // may change.
        SqlPeek peek(path);
        QStringList out;
        for (const TableDef *t : {&Schema::customers(), &Schema::reservations(), &Schema::rentals(),
                                  &Schema::rooms(), &Schema::roomTypes(), &Schema::charges()}) {
            QStringList columns;
            for (const ColumnDef &c : t->columns)
                columns << u"quote(%1)"_s.arg(c.name);
            const QString all = columns.join(u" || '|' || "_s);
            for (const QVariant &row : peek.column(u"SELECT '%1|' || %2 FROM %1 ORDER BY %3"_s.arg(
                     t->name, all, columns.join(u", "_s))))
                out << row.toString();
        }
        return out;
    }

    // Fills the fixture's hotel through the tool itself and returns its path. A failure ends the
    // whole run with qFatal, since QCOMPARE only returns from the function it stands in, and this
    // one has to return a value.
    static QString sampleHotel(const HotelFixture &f)
    {
        const Ran r = admin({u"--database"_s, f.path(), u"sample"_s});
        if (r.code != Admin::Success)
            qFatal("sample failed: %s", qPrintable(r.err));
        return f.path();
    }

    // A file whose Customers table no longer reads as one.
    static QString damagedCopy(const HotelFixture &f)
    {
        const QString copy = QDir(f.dirPath()).filePath(u"damaged.db"_s);
        Backups::copy(f.path(), copy);
        // SQLite numbers its pages from 1, so page 5 of a file with 4096-byte pages starts at byte
        // 4 * 4096 = 16384. Both lookups use a temporary SqlPeek that is gone before the bytes are
        // overwritten.
        const int page = SqlPeek(copy).value(u"SELECT rootpage FROM sqlite_master WHERE name = 'Customers'"_s).toInt();
        const int pageSize = SqlPeek(copy).value(u"PRAGMA page_size"_s).toInt();
        QFile file(copy);
        if (!file.open(QIODevice::ReadWrite) || !file.seek(qint64(page - 1) * pageSize))
            qFatal("cannot damage %s", qPrintable(copy));
        // The first bytes of the table's root page are its b-tree header, and 0x55 is no valid
        // page type there. The file's own header on page 1 stays whole, so the copy still opens as
        // a database and the damage shows only when the table is read.
        file.write(QByteArray(64, '\x55'));
        return copy;
    }

    static QString backupsFolder(const HotelFixture &f) { return QDir(f.dirPath()).filePath(u"backups"_s); }

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test calls this before the first test, so the path is set before a test can create a
        // QSettings, which setPath() requires. It holds for this process only; commandLine()
        // passes the folder to its child in the environment.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }

    // Takes a backup, changes the hotel, restores, and expects the rows of the first reading back.
    // It also follows the replaced file into the backups folder, and ends with a backup that is
    // given no file name.
    void backupThenRestoreGivesTheSameRows()
    {
        HotelFixture f;
        sampleHotel(f);
        const QStringList before = rows(f.path());
        const QString copy = QDir(f.dirPath()).filePath(u"friday.db"_s);
        const Ran backup = admin({u"-d"_s, f.path(), u"backup"_s, copy});
        QCOMPARE(backup.code, Admin::Success);
        QCOMPARE(backup.out.trimmed(), copy);

        {
            // The block closes the desk before the restore, which refuses while one has the
            // database open.
            auto s = f.open();
            s->newGuest();
            QVERIFY(s->setType(1));
            s->changePrice(Currency::fromTenThousandths(1));
            s->RoomsDelete(201, 208);
        }
        // Guards the test itself: had the changes not reached the file, the comparison after the
        // restore would pass without proving anything.
        QVERIFY(rows(f.path()) != before);

        const Ran restore = admin({u"-d"_s, f.path(), u"restore"_s, copy});
        QCOMPARE(restore.code, Admin::Success);
        QCOMPARE(rows(f.path()), before);
        // Qt keeps each class of permission in its own hex digit. The mask drops the owner digit
        // and keeps user, group and other, so the expected 0x0600 means read and write for the
        // user and nothing for anyone else.
        QCOMPARE(QFileInfo(f.path()).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);

        // The replaced file is kept, changes and all.
        const QStringList kept = Backups(f.path()).copies();
        // Only the file the restore replaced is counted; friday.db lies beside the hotel, not in
        // the backups folder.
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.front().endsWith(u"-before-restore.db"_s));
        QVERIFY2(restore.err.contains(kept.front()), qPrintable(restore.err));
        // The sample has 22 rooms and 201 to 208 were deleted, which leaves 14: this is the hotel
        // as it stood just before the restore, not the backup.
        QCOMPARE(SqlPeek(kept.front()).value(u"SELECT count(*) FROM Rooms"_s).toInt(), 14);

        // Without a file, the copy goes to the backups folder.
        const Ran daily = admin({u"-d"_s, f.path(), u"backup"_s});
        QCOMPARE(daily.code, Admin::Success);
        QCOMPARE(QFileInfo(daily.out.trimmed()).absolutePath(), backupsFolder(f));
        QCOMPARE(rows(daily.out.trimmed()), before);
    }

    void restoreRefuses_data()
    {
        // The kind picks how restoreRefuses() prepares the file or the desk; the other column is a
        // piece of the message that has to come out.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("while a desk has the database open") << u"open"_s << u"open at a desk"_s;
        QTest::newRow("a damaged file") << u"damaged"_s << u"damaged.db"_s;
        QTest::newRow("a file that is no hotel") << u"foreign"_s << u"not a hotel database"_s;
        QTest::newRow("a newer program's file") << u"newer"_s << u"newer version"_s;
        QTest::newRow("a file that is not there") << u"missing"_s << u"no file there"_s;
    }

    // Whatever the reason for refusing, the hotel must keep its rows, and no before-restore copy
    // may appear.
    void restoreRefuses()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        HotelFixture f;
        sampleHotel(f);
        const QStringList before = rows(f.path());

        QString file = QDir(f.dirPath()).filePath(u"copy.db"_s);
        std::unique_ptr<cServ> desk;
        if (kind == u"damaged"_s) {
            file = damagedCopy(f);
        } else if (kind == u"foreign"_s) {
            SqlPeek(file).exec(u"CREATE TABLE Notes (line TEXT)"_s);
        } else if (kind == u"missing"_s) {
            file = QDir(f.dirPath()).filePath(u"nowhere.db"_s);
        } else {
            // The open and newer kinds both start from a sound copy, so that the one thing added
            // to each is the only ground for refusing it. With its customers deleted, the copy
            // also differs from the hotel, and a restore that went through would show in rows().
            Backups::copy(f.path(), file);
            // Never what the hotel gets back.
            SqlPeek(file).exec(u"DELETE FROM Customers"_s);
            if (kind == u"newer"_s)
                SqlPeek(file).exec(u"UPDATE SchemaVersion SET version = 99"_s);
            else
                desk = f.open();
        }
        const Ran r = admin({u"--database"_s, f.path(), u"restore"_s, file});
        QCOMPARE(r.code, Admin::Failure);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // Closes the desk, if this kind opened one, before the hotel's file is read; for the other
        // kinds the pointer is already null.
        desk.reset();
        QCOMPARE(rows(f.path()), before);
        QVERIFY(Backups(f.path()).copies().isEmpty());
    }

    // A sound hotel is reported on standard output alone and a damaged one on standard error
    // alone, so a script can tell them apart by stream as well as by code.
    void checkReportsVersionAndRows()
    {
        HotelFixture f;
        sampleHotel(f);
        const Ran r = admin({u"-d"_s, f.path(), u"check"_s});
        QCOMPARE(r.code, Admin::Success);
        QVERIFY2(r.out.contains(u"Integrity: ok\nSchema version: %1\n"_s.arg(Schema::Version)), qPrintable(r.out));
        QVERIFY2(r.out.contains(u"\nRooms: 22\n"_s), qPrintable(r.out));
        QVERIFY2(r.out.contains(u"\nRoomTypes: 4\n"_s), qPrintable(r.out));
        QVERIFY(r.err.isEmpty());

        const QString damaged = damagedCopy(f);
        const Ran bad = admin({u"-d"_s, damaged, u"check"_s});
        QCOMPARE(bad.code, Admin::Failure);
        QVERIFY2(bad.err.startsWith(u"ostrel-admin: %1 is damaged"_s.arg(damaged)), qPrintable(bad.err));
        QVERIFY(bad.out.isEmpty());
    }

    // Looks for one example of each kind of work a desk does, so that the sample can be tried at
    // once. Dates are taken from today because the fill places its stays around the current day.
    void sampleIsAHotelReadyToWork()
    {
        HotelFixture f;
        sampleHotel(f);
        auto s = f.open();
        const QDate today = QDate::currentDate();
        // Booking: every type has a room free tonight.
        const std::vector<qint32> types = s->allTypes();
        QCOMPARE(types.size(), 4u);
        for (qint32 t : types) {
            QVERIFY(s->setType(t));
            // AvailableRooms() and resForRoom() answer -999 where there is no room or no
            // reservation to give.
            QVERIFY(s->AvailableRooms(today, today.addDays(1)).front() != -999);
        }
        // Check-in: arrivals today, still booked.
        SqlPeek peek(f.path());
        // Dates are compared as ISO text, year first and zero-padded, so text order is also date
        // order and the later test for dateBegin greater than today works.
        QVERIFY(peek.value(u"SELECT count(*) FROM Reservations WHERE dateBegin = ? AND Status = 0"_s,
                           {today.toString(Qt::ISODate)}).toInt() >= 1);
        // Check-out: a guest in the house with charges on the bill.
        const qint32 stay = s->resForRoom(202);
        QVERIFY(stay != -999);
        QVERIFY(s->findRes(stay));
        QCOMPARE(s->resStatus(), 1);
        QVERIFY(!s->getCharges().empty());
        QVERIFY(peek.value(u"SELECT count(*) FROM Reservations WHERE Status = 2"_s).toInt() >= 1);
        QVERIFY(peek.value(u"SELECT count(*) FROM Reservations WHERE dateBegin > ?"_s,
                           {today.toString(Qt::ISODate)}).toInt() >= 1);
        // The trail tells the fill, every row named by its action.
        QCOMPARE(peek.value(u"SELECT Action FROM AuditTrail ORDER BY Seq DESC LIMIT 1"_s).toString(),
                 u"Fill sample hotel"_s);
        QCOMPARE(peek.value(u"SELECT count(*) FROM AuditTrail WHERE Action = 'Unnamed change'"_s).toInt(), 0);
        QVERIFY(peek.value(u"SELECT count(*) FROM AuditTrail WHERE Action = 'Check in'"_s).toInt() >= 1);
    }

    // A fill that stops midway (here at a room that exists already) leaves
    // nothing of the sample behind.
    void sampleFillIsWhole()
    {
        HotelFixture f;
        auto s = f.open();
        // This type and room 401 exist before the fill starts, so they are the one type and one
        // room still counted below; a larger count would be a leftover of the fill.
        s->newType(u"Kept"_s, QString(), Currency());
        s->RoomsAdd(401, 401);
        QVERIFY_THROWS_EXCEPTION(DbError, SampleHotel::fill(*s, QDate::currentDate()));
        SqlPeek peek(f.path());
        QCOMPARE(peek.value(u"SELECT count(*) FROM RoomTypes"_s).toInt(), 1);
        QCOMPARE(peek.value(u"SELECT count(*) FROM Rooms"_s).toInt(), 1);
        QCOMPARE(peek.value(u"SELECT count(*) FROM Customers"_s).toInt(), 0);
        QCOMPARE(peek.value(u"SELECT count(*) FROM Reservations"_s).toInt(), 0);
    }

    // A single guest is enough to make the tool refuse. The desk is a temporary that closes at the
    // end of its statement, before the tool runs, and the count of room types shows that nothing
    // was filled in.
    void sampleRefusesAHotelWithData()
    {
        HotelFixture f;
        f.open()->newGuest();
        const Ran r = admin({u"-d"_s, f.path(), u"sample"_s});
        QCOMPARE(r.code, Admin::Failure);
        QVERIFY2(r.err.contains(u"already holds a hotel (Customers has rows)"_s), qPrintable(r.err));
        QCOMPARE(SqlPeek(f.path()).value(u"SELECT count(*) FROM RoomTypes"_s).toInt(), 0);
    }

    // Three desk actions on the fixture's hotel, sealed with its key.
    static void deskActions(const HotelFixture &f, const QStringList &names)
    {
        // Each pass adds one guest and one audit row in an action of its own, so the number of
        // names is also the number of new customers and of new trail rows. The tests below count
        // on both.
        auto s = f.open();
        for (const QString &name : names) {
            DeskAction a(*s);
            s->newGuest();
            a.note({name, 0, 0, {}, {}});
            a.commit();
        }
    }

    // Passes the fixture's key, the one deskActions() sealed the rows with, and not one from the
    // settings.
    static Ran verify(const HotelFixture &f)
    {
        return admin({u"-d"_s, f.path(), u"-k"_s, f.keyPath(), u"audit"_s, u"verify"_s});
    }

    void auditVerifyNamesTheFirstBadRow_data()
    {
        // The statement tampers with a trail of three rows, and an empty one leaves it alone.
        // Deleting the last row is a case of its own, because no later row is left to show a gap
        // in the numbers.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("said");
        QTest::newRow("untouched") << QString() << u"is whole: 3 rows"_s;
        QTest::newRow("a row edited") << u"UPDATE AuditTrail SET Action = 'Nothing' WHERE Seq = 2"_s << u"Row 2 was changed"_s;
        QTest::newRow("a row deleted") << u"DELETE FROM AuditTrail WHERE Seq = 1"_s << u"Row 1 is missing"_s;
        QTest::newRow("the last row deleted") << u"DELETE FROM AuditTrail WHERE Seq = 3"_s << u"Row 3 is missing"_s;
    }

    // Tampers behind the tool's back, then expects verify to name the row. The finding is looked
    // for on standard output when the trail is whole and on standard error when it is not.
    void auditVerifyNamesTheFirstBadRow()
    {
        QFETCH(QString, sql);
        QFETCH(QString, said);
        HotelFixture f;
        deskActions(f, {u"First"_s, u"Second"_s, u"Third"_s});
        if (!sql.isEmpty()) {
            SqlPeek peek(f.path());
            // The engine refuses it until its guards are dropped, as the
            // sqlite3 shell can.
            QVERIFY(!peek.tryExec(sql));
            peek.exec(u"DROP TRIGGER AuditTrail_UPDATE"_s);
            peek.exec(u"DROP TRIGGER AuditTrail_DELETE"_s);
            peek.exec(sql);
        }
        const Ran r = verify(f);
        QCOMPARE(r.code, sql.isEmpty() ? Admin::Success : Admin::Failure);
        QVERIFY2((sql.isEmpty() ? r.out : r.err).contains(said), qPrintable(r.out + r.err));
    }

    // The trail goes on whole across a restore: the rows written after the
    // backup are carried into the restored database, then the restore's own.
    void restoreCarriesTheTrailOn()
    {
        // Row 1 is in the backup, rows 2 and 3 exist only in the database about to be replaced,
        // and the restore writes row 4. Each action also added a guest, so three customers before
        // the restore become one after it, while the trail keeps all its rows.
        HotelFixture f;
        deskActions(f, {u"Before the backup"_s});
        const QString copy = QDir(f.dirPath()).filePath(u"friday.db"_s);
        QCOMPARE(admin({u"-d"_s, f.path(), u"backup"_s, copy}).code, Admin::Success);
        deskActions(f, {u"After the backup"_s, u"Later still"_s});

        const Ran restore = admin({u"-d"_s, f.path(), u"-k"_s, f.keyPath(), u"restore"_s, copy});
        QCOMPARE(restore.code, Admin::Success);
        SqlPeek peek(f.path());
        QCOMPARE(peek.column(u"SELECT Action FROM AuditTrail ORDER BY Seq"_s),
                 (QVariantList{u"Before the backup"_s, u"After the backup"_s, u"Later still"_s, u"Restore"_s}));
        const QString summary = peek.value(u"SELECT Summary FROM AuditTrail WHERE Seq = 4"_s).toString();
        QVERIFY2(summary.contains(u"friday.db, whose trail ends at row 1; rows 2 to 3 of the replaced database "
                                  "carried over"_s), qPrintable(summary));
        // The data is the backup's: one customer.
        QCOMPARE(peek.value(u"SELECT count(*) FROM Customers"_s).toInt(), 1);
        QCOMPARE(verify(f).code, Admin::Success);
        // One more action and a second verify show that new rows still join on to the carried
        // ones.
        deskActions(f, {u"After the restore"_s});
        QCOMPARE(verify(f).code, Admin::Success);
    }

    // The tool as a shell runs it: its exit codes, and messages on standard
    // error only.
    void failuresAreSentencesNamingTheFile_data()
    {
        QTest::addColumn<QString>("database"); // a sample hotel, unless named here
        // The command's words as typed, except that file names are short here and the test turns
        // them into full paths.
        QTest::addColumn<QStringList>("command");
        // The file or folder the message has to name, by its full path. For the backup into a
        // missing folder it is the folder, not the copy.
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("said");
        QTest::newRow("check a text file") << u"text.db"_s << QStringList{u"check"_s} << u"text.db"_s
                                           << u"not a database file"_s;
        QTest::newRow("sample into a text file") << u"text.db"_s << QStringList{u"sample"_s} << u"text.db"_s
                                                 << u"not a database file"_s;
        QTest::newRow("verify a text file") << u"text.db"_s << QStringList{u"audit"_s, u"verify"_s} << u"text.db"_s
                                            << u"not a hotel database"_s;
        QTest::newRow("check a damaged hotel") << u"damaged.db"_s << QStringList{u"check"_s} << u"damaged.db"_s
                                               << u"damaged"_s;
        QTest::newRow("check a cut-off hotel") << u"cut.db"_s << QStringList{u"check"_s} << u"cut.db"_s
                                               << u"damaged"_s;
        QTest::newRow("verify a cut-off hotel") << u"cut.db"_s << QStringList{u"audit"_s, u"verify"_s} << u"cut.db"_s
                                                << u"damaged"_s;
        QTest::newRow("restore from a text file") << QString() << QStringList{u"restore"_s, u"text.db"_s}
                                                  << u"text.db"_s << u"not a database file"_s;
        QTest::newRow("restore from a folder") << QString() << QStringList{u"restore"_s, u"folder"_s}
                                               << u"folder"_s << u"is a folder"_s;
        QTest::newRow("a folder as the database") << u"folder"_s << QStringList{u"check"_s} << u"folder"_s
                                                  << u"is a folder"_s;
        QTest::newRow("backup into a missing folder") << QString() << QStringList{u"backup"_s, u"gone/copy.db"_s}
                                                      << u"gone"_s << u"does not exist"_s;
        QTest::newRow("backup onto a file") << QString() << QStringList{u"backup"_s, u"text.db"_s} << u"text.db"_s
                                            << u"already exists"_s;
    }

    // Every failure is told in a sentence that names its file and says what
    // is wrong in plain words, never in the database engine's.
    void failuresAreSentencesNamingTheFile()
    {
        QFETCH(QString, database);
        QFETCH(QStringList, command);
        QFETCH(QString, named);
        QFETCH(QString, said);
        HotelFixture f;
        sampleHotel(f);
        // Every bad file is made for every case, whether the case uses it or not, so that the
        // table needs only names. The files are closed before the tool runs, so that their
        // buffered bytes are on disk.
        const QDir dir(f.dirPath());
        QFile text(dir.filePath(u"text.db"_s));
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("Guest list, typed in a hurry\n") > 0);
        text.close();
        QVERIFY(dir.mkpath(u"folder"_s));
        damagedCopy(f);
        QFile whole(f.path()), cut(dir.filePath(u"cut.db"_s));
        QVERIFY(whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
        // Keeping the first half leaves the database header in place with later pages gone, so the
        // file still passes for a database, unlike text.db.
        cut.write(whole.read(whole.size() / 2));
        cut.close();

        const QString path = database.isEmpty() ? f.path() : dir.filePath(database);
        QStringList arguments{u"--database"_s, path};
        // A word with a dot in it, or the word folder, becomes a path in the fixture's folder:
        // restore text.db keeps its first word and gets a full path for the second. A new case
        // whose file name has no dot would be passed on as it stands.
        for (const QString &a : command)
            arguments << (a.contains(u'.') || a == u"folder"_s ? dir.filePath(a) : a);
        const Ran r = admin(arguments);
        QCOMPARE(r.code, Admin::Failure);
        QVERIFY(r.out.isEmpty());
        const QString message = r.err.trimmed();
        QVERIFY2(message.startsWith(u"ostrel-admin: "_s) && message.endsWith(u'.'), qPrintable(message));
        QVERIFY2(!message.contains(u'\n'), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(dir.filePath(named))), qPrintable(message));
        QVERIFY2(message.contains(said), qPrintable(message));
        // Pieces of wording that belong to the engine or the system, matched in any case. The
        // tool's own "not a database file" passes, since only the order "file is not a database"
        // is barred.
        for (const QString &engine : {u"Unable to"_s, u"malformed"_s, u"***"_s, u"btree"_s, u"error code"_s,
                                      u"file is not a database"_s, u".partial"_s, u"No such file"_s})
            QVERIFY2(!message.contains(engine, Qt::CaseInsensitive), qPrintable(message));
    }

    // The codes are those a shell sees: 0 for success, 2 for a command line that makes no sense,
    // and 1 for a proper command that could not be carried out.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"Usage: ostrel-admin"_s;
        QTest::newRow("no command") << QStringList{} << 2 << u"no command given"_s;
        QTest::newRow("unknown command") << QStringList{u"frobnicate"_s} << 2 << u"unknown command"_s;
        QTest::newRow("restore without a file") << QStringList{u"restore"_s} << 2 << u"wrong arguments"_s;
        QTest::newRow("check with a file") << QStringList{u"check"_s, u"x"_s} << 2 << u"wrong arguments"_s;
        QTest::newRow("unknown option") << QStringList{u"--frob"_s, u"check"_s} << 2 << u"frob"_s;
        QTest::newRow("no database there") << QStringList{u"check"_s} << 1 << u"no file there"_s;
        QTest::newRow("audit without a command") << QStringList{u"audit"_s} << 2 << u"wrong arguments"_s;
        QTest::newRow("audit, unknown command") << QStringList{u"audit"_s, u"mend"_s} << 2 << u"unknown audit command"_s;
        QTest::newRow("audit verify, no database") << QStringList{u"audit"_s, u"verify"_s} << 1 << u"no file there"_s;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, said);
        // No hotel is opened here, so the path has no file behind it; the two cases with code 1
        // rely on that.
        HotelFixture f;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // On Unix, Qt looks for a user's settings under this variable, so the child stays out of
        // the real ones too.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        p.setProcessEnvironment(env);
        // The database option comes before every case's arguments, so even the case without a
        // command runs with an option given.
        p.start(QStringLiteral(OSTREL_ADMIN), QStringList{u"--database"_s, f.path()} + arguments);
        QVERIFY(p.waitForFinished());
        // An exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), code);
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2((code == 0 ? out : err).contains(said, Qt::CaseInsensitive), qPrintable(out + err));
        // The other stream must stay empty: help writes nothing to standard error, and a failure
        // writes nothing to standard output.
        QVERIFY2((code == 0 ? err : out).isEmpty(), qPrintable(out + err));
    }
};

// Runs without a GUI, so no display is needed. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
