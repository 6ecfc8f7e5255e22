#include "Backups.h"
#include "DbError.h"
#include "HotelDatabase.h"
#include "HotelFixture.h"
#include "SmallDisk.h"
#include "SqlPeek.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Copies of a hotel file: when they are made, which the rotation keeps, and
// that each holds one consistent moment of the database.
class TestBackups : public QObject
{
    Q_OBJECT

private:
    static QDateTime at(const QString &text)
    {
        return QDateTime::fromString(text, u"yyyy-MM-dd hh:mm"_s);
    }
    // A file as a program that was killed while writing it leaves it:
    // there, and claimed by nobody.
    static void leaveBehind(const QString &path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("half a copy");
    }
    // A file some program is writing now: held under its lock.
    static int beingWritten(const QString &path)
    {
        leaveBehind(path);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            ::flock(fd, LOCK_EX);
        return fd;
    }
    static int customers(const QString &path)
    {
        return SqlPeek(path).value(u"SELECT COUNT(*) FROM Customers"_s).toInt();
    }
    // A hotel of three customers and a copy of it holding the first two.
    // The third was added by a desk killed afterwards, so it is still in
    // the log beside the file, not in the file itself.
    static QString threeCustomersAndACopyOfTwo(const HotelFixture &f)
    {
        const QString copy = QDir(f.dirPath()).filePath(u"two.db"_s);
        {
            auto s = f.open();
            s->newGuest();
            s->newGuest();
            Backups::copy(f.path(), copy);
        }
        const pid_t desk = ::fork();
        if (desk == 0) {
            f.open().release()->newGuest();
            ::_exit(0);
        }
        ::waitpid(desk, nullptr, 0);
        return copy;
    }
    static QStringList names(const QStringList &paths)
    {
        QStringList out;
        for (const QString &p : paths)
            out << QFileInfo(p).fileName();
        return out;
    }

private Q_SLOTS:
    void rotationKeepsSevenDaysAndFourWeeks_data()
    {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QStringList>("kept");

        QStringList sixWeeks;
        for (QDate d(2026, 11, 2); d <= QDate(2026, 12, 13); d = d.addDays(1))
            sixWeeks << d.toString(Qt::ISODate) + u" 08:00"_s;
        // The week of the newest day is kept as days already; the weeks
        // before it give their Sundays.
        QStringList sixWeeksKept{u"2026-11-15"_s, u"2026-11-22"_s, u"2026-11-29"_s, u"2026-12-06"_s};
        for (int day = 7; day <= 13; ++day)
            sixWeeksKept << u"2026-12-%1"_s.arg(day, 2, 10, QLatin1Char('0'));
        for (QString &k : sixWeeksKept)
            k = u"hotel-%1-080000.db"_s.arg(k);
        QTest::newRow("daily for six weeks") << sixWeeks << sixWeeksKept;

        QTest::newRow("several a day: the last of each")
            << QStringList{u"2026-12-01 08:00"_s, u"2026-12-01 12:00"_s, u"2026-12-01 18:00"_s,
                           u"2026-12-02 08:00"_s, u"2026-12-02 09:00"_s}
            << QStringList{u"hotel-2026-12-01-180000.db"_s, u"hotel-2026-12-02-090000.db"_s};

        // Seven days with a copy span a month here; the weeks reach further.
        QTest::newRow("now and then")
            << QStringList{u"2026-10-01 09:00"_s, u"2026-10-20 09:00"_s, u"2026-11-03 09:00"_s,
                           u"2026-11-04 09:00"_s, u"2026-11-10 09:00"_s, u"2026-11-18 09:00"_s,
                           u"2026-11-25 09:00"_s, u"2026-12-01 09:00"_s, u"2026-12-02 09:00"_s,
                           u"2026-12-09 09:00"_s, u"2026-12-10 09:00"_s}
            << QStringList{u"hotel-2026-10-01-090000.db"_s, u"hotel-2026-10-20-090000.db"_s,
                           u"hotel-2026-11-04-090000.db"_s, u"hotel-2026-11-10-090000.db"_s,
                           u"hotel-2026-11-18-090000.db"_s, u"hotel-2026-11-25-090000.db"_s,
                           u"hotel-2026-12-01-090000.db"_s, u"hotel-2026-12-02-090000.db"_s,
                           u"hotel-2026-12-09-090000.db"_s, u"hotel-2026-12-10-090000.db"_s};

        QTest::newRow("twice in one second")
            << QStringList{u"2026-12-01 08:00"_s, u"2026-12-01 08:00"_s}
            << QStringList{u"hotel-2026-12-01-080000.2.db"_s};
    }

    void rotationKeepsSevenDaysAndFourWeeks()
    {
        QFETCH(QStringList, made);
        QFETCH(QStringList, kept);
        HotelFixture f;
        f.open();
        QDateTime now;
        Backups b(f.path(), [&now] { return now; });
        // Copies kept for a reason, and files that are not copies, stay.
        QDir().mkpath(b.folder());
        const QString reasoned = u"hotel-2025-01-05-101500-before-restore.db"_s;
        for (const QString &other : {reasoned, u"notes.txt"_s, u"other-2026-12-01-080000.db"_s}) {
            QFile file(QDir(b.folder()).filePath(other));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        for (const QString &m : made) {
            now = at(m);
            b.make();
        }
        QCOMPARE(names(b.copies()), QStringList{reasoned} + kept);
        QVERIFY(QFileInfo::exists(QDir(b.folder()).filePath(u"notes.txt"_s)));
        QVERIFY(QFileInfo::exists(QDir(b.folder()).filePath(u"other-2026-12-01-080000.db"_s)));
    }

    void dailyCopyOnTheFirstStartOfADay()
    {
        HotelFixture f;
        QDateTime now = at(u"2026-12-21 07:00"_s);
        Backups b(f.path(), [&now] { return now; });
        // A new hotel has nothing to keep yet.
        QCOMPARE(b.daily(), QString());
        QVERIFY(!QFileInfo::exists(b.folder()));

        const qint32 guest = f.open()->newGuest();
        const QString first = b.daily();
        QCOMPARE(QFileInfo(first).fileName(), u"hotel-2026-12-21-070000.db"_s);
        now = at(u"2026-12-21 15:30"_s);
        QCOMPARE(b.daily(), QString());
        now = at(u"2026-12-22 06:45"_s);
        QCOMPARE(QFileInfo(b.daily()).fileName(), u"hotel-2026-12-22-064500.db"_s);
        QCOMPARE(b.copies().size(), 2);

        // Private: the copies hold card numbers.
        QCOMPARE(QFileInfo(b.folder()).permissions() & 0x0777,
                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(QFileInfo(first).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(SqlPeek(first).value(u"SELECT CustNum FROM Customers"_s).toInt(), guest);
    }

    void failuresSayWhatAndWhere()
    {
        HotelFixture f;
        f.open();
        // The backups folder cannot be made where a file stands.
        QFile blocker(QDir(f.dirPath()).filePath(u"backups"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            Backups(f.path()).make();
            QFAIL("made a copy without a folder");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(blocker.fileName()), qPrintable(e.message()));
        }
        // An existing target is never overwritten.
        const QString target = QDir(f.dirPath()).filePath(u"copy.db"_s);
        QFile existing(target);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
        existing.close();
        QVERIFY_THROWS_EXCEPTION(DbError, Backups::copy(f.path(), target));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("keep me"));
    }

    // Cut short at any step, a restore leaves a whole hotel in place, the
    // one it replaces or the one it restores: never a gap in which the next
    // desk would make an empty hotel there.
    void restoreCutAtEachStep_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<int>("customers");
        QTest::newRow("copy staged") << u"staged"_s << 3;
        QTest::newRow("replaced hotel kept") << u"kept"_s << 3;
        QTest::newRow("copy in place") << u"in place"_s << 2;
    }

    void restoreCutAtEachStep()
    {
        QFETCH(QString, cut);
        QFETCH(int, customers);
        HotelFixture f;
        const QString copy = threeCustomersAndACopyOfTwo(f);
        QVERIFY(QFileInfo(f.path() + u"-wal"_s).size() > 0);
        // Killed there: nothing of this process runs on.
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                Backups(f.path()).restore(copy, {}, [&cut](const QString &step) {
                    if (step == cut)
                        ::_exit(0);
                });
            } catch (...) {
            }
            ::_exit(1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the restore did not reach its cut");

        QVERIFY(QFileInfo::exists(f.path()));
        QCOMPARE(TestBackups::customers(f.path()), customers);
        f.open(); // clears what the cut left
        QCOMPARE(QDir(f.dirPath()).entryList({u"hotel.db.*"_s}, QDir::Files), QStringList());
        const QStringList kept = QDir(f.dirPath() + u"/backups"_s).entryList({u"*-before-restore.db"_s});
        QCOMPARE(kept.size(), cut == u"staged"_s ? 0 : 1);
        if (!kept.isEmpty())
            QCOMPARE(TestBackups::customers(f.dirPath() + u"/backups/"_s + kept[0]), 3);
        Backups(f.path()).restore(copy);
        QCOMPARE(TestBackups::customers(f.path()), 2);
    }

    // A backup or a creation cut short by a kill leaves its file claimed by
    // nobody; the next backup, or the next open, removes it, and leaves
    // alone what another program is writing now.
    void leftoversOfKilledWorkAreRemoved()
    {
        HotelFixture f;
        f.open();
        QDateTime now = at(u"2026-12-10 08:00"_s);
        Backups b(f.path(), [&now] { return now; });
        b.make();
        const QDir folder(b.folder());
        // Killed a minute later, making the copy the next backup names alike.
        leaveBehind(folder.filePath(u"hotel-2026-12-10-080100.db.partial"_s));
        now = at(u"2026-12-10 08:01"_s);
        const QString killedCopy = folder.filePath(u"hotel-2026-12-01-080000.db.partial"_s);
        leaveBehind(killedCopy);
        leaveBehind(killedCopy + u"-journal"_s);
        leaveBehind(folder.filePath(u"hotel-2026-12-02-080000.db.partial-journal"_s));
        const QString killedCreation = f.path() + u".new-3kq9z"_s;
        const QString killedKey = f.keyPath() + u".new-8xw1p"_s;
        leaveBehind(killedCreation);
        leaveBehind(killedKey);
        const QString copying = folder.filePath(u"hotel-2026-12-03-080000.db.partial"_s);
        const QString creating = f.path() + u".new-77aa1"_s;
        const int held[] = {beingWritten(copying), beingWritten(creating)};
        const QString unrelated = folder.filePath(u"notes.partial"_s);
        leaveBehind(unrelated);

        b.make();
        QCOMPARE(folder.entryList({u"*.partial*"_s}, QDir::Files),
                 (QStringList{u"hotel-2026-12-03-080000.db.partial"_s, u"notes.partial"_s}));
        f.open();
        QVERIFY(!QFileInfo::exists(killedCreation));
        QVERIFY(!QFileInfo::exists(killedKey));
        QVERIFY(QFileInfo::exists(creating));
        for (int fd : held)
            ::close(fd);
    }

    // The engine's words for these are "unable to open database file",
    // "not a hotel database" or "disk I/O error".
    void causesNamedPlainly_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("cause");
        QTest::newRow("open, read-only folder") << u"read-only"_s << u"cannot be written, and the hotel's log files must go beside it"_s;
        QTest::newRow("open, full disk") << u"full"_s << u"is full"_s;
        QTest::newRow("backup, full disk") << u"backup"_s << u"is full"_s;
    }

    void causesNamedPlainly()
    {
        QFETCH(QString, where);
        QFETCH(QString, cause);
        const SmallDisk disk(u"8m"_s);
        if (!disk.problem().isEmpty())
            QSKIP(qPrintable(disk.problem()));
        const QString hotel = disk.filePath(u"hotel.db"_s);
        const QString key = disk.filePath(u"cards.key"_s);
        {
            cServ s(hotel, key);
            // Some two megabytes of guests, more than a full disk has room
            // to copy.
            Cust c;
            c.Address(QString(90, u'x'));
            for (int i = 0; i < 8000; ++i) {
                s.newGuest();
                c.lName(u"Guest %1"_s.arg(i));
                s.cRecord(c);
            }
        }
        if (where == u"read-only"_s) {
            QVERIFY(disk.makeReadOnly());
        } else {
            // Room left to open the hotel, none to copy it.
            QFile filler(disk.filePath(u"filler"_s));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            filler.close();
            if (where == u"backup"_s)
                QVERIFY(filler.resize(filler.size() - 512 * 1024));
        }
        try {
            if (where == u"backup"_s)
                Backups(hotel).make();
            else
                cServ(hotel, key);
            QFAIL("no failure to name");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(cause) && e.message().contains(disk.path()), qPrintable(e.message()));
        }
        if (where == u"backup"_s)
            QCOMPARE(QDir(disk.filePath(u"backups"_s)).entryList(QDir::Files), QStringList());
    }

    // The copy an upgrade makes first is taken on the upgrading connection
    // and outlives every rotation.
    void copyBeforeAnUpgradeIsKeptForGood()
    {
        HotelFixture f;
        const qint32 guest = f.open()->newGuest();
        QString kept;
        {
            const auto db = HotelDatabase::connect(f.path());
            kept = Backups::beforeUpgrade(*db, 1);
        }
        QVERIFY2(QFileInfo(kept).fileName().endsWith(u"-schema-1.db"_s), qPrintable(kept));
        QCOMPARE(SqlPeek(kept).value(u"SELECT CustNum FROM Customers"_s).toInt(), guest);

        QDateTime now = QDateTime::currentDateTime();
        Backups b(f.path(), [&now] { return now; });
        for (int week = 1; week <= 8; ++week) {
            now = now.addDays(7);
            b.make();
        }
        QVERIFY(b.copies().contains(kept));
    }

    void copyLeavesOutWorkNotYetCommitted()
    {
        HotelFixture f;
        f.open()->newGuest();
        SqlPeek writer(f.path());
        writer.exec(u"BEGIN"_s);
        writer.exec(u"INSERT INTO Customers (LastName) VALUES ('Uncommitted')"_s);
        const QString copy = QDir(f.dirPath()).filePath(u"copy.db"_s);
        Backups::copy(f.path(), copy);
        writer.exec(u"COMMIT"_s);
        QCOMPARE(SqlPeek(copy).value(u"SELECT count(*) FROM Customers"_s).toInt(), 1);
    }

    // A writer keeps adding reservations, each with its rental, in one
    // transaction each; every copy must hold whole pairs only.
    void copyWhileAnotherConnectionWrites()
    {
        HotelFixture f;
        f.open();
        std::atomic<bool> stop = false;
        std::atomic<int> written = 0;
        QString writerError;
        std::thread writer([&] {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"writer"_s);
                db.setDatabaseName(f.path());
                if (!db.open()) {
                    writerError = db.lastError().text();
                    return;
                }
                QSqlQuery q(db);
                while (!stop && writerError.isEmpty()) {
                    const bool ok = db.transaction()
                                    && q.exec(u"INSERT INTO Reservations (custID, dateBegin, Length, Status) "
                                              "VALUES (1, '2026-12-01', 2, 0)"_s)
                                    && q.exec(u"INSERT INTO Rentals (resNumber, roomNumber) "
                                              "VALUES (last_insert_rowid(), 101)"_s)
                                    && db.commit();
                    if (!ok)
                        writerError = q.lastError().text() + db.lastError().text();
                    else
                        ++written;
                    // A breath between commits, or the engine's busy wait
                    // leaves the copies starving.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(u"writer"_s);
        });

        int copies = 0;
        int previous = -1;
        for (; copies < 10 && writerError.isEmpty(); ++copies) {
            const QString copy = QDir(f.dirPath()).filePath(u"copy-%1.db"_s.arg(copies));
            Backups::copy(f.path(), copy);
            SqlPeek peek(copy);
            const int reservations = peek.value(u"SELECT count(*) FROM Reservations"_s).toInt();
            QCOMPARE(peek.value(u"SELECT count(*) FROM Rentals"_s).toInt(), reservations);
            QVERIFY(reservations >= previous);
            previous = reservations;
        }
        stop = true;
        writer.join();
        QVERIFY2(writerError.isEmpty(), qPrintable(writerError));
        QVERIFY(written > 0);
    }
};

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
