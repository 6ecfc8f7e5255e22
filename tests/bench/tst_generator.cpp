/*
 * Builds hotel databases in temporary folders with generateHotel and checks them from two sides:
 * by SQL that SqlPeek runs on the finished file, and by opening one with cServ. Each database
 * comes through make, which fixes the day to Today, so the generator and the date conditions in
 * the queries agree on which stays are over, running or ahead. digest reduces a whole file to a
 * hash, which is how the tests show that a seed repeats itself and that a refused build leaves the
 * disk as it was.
 */
#include "DbError.h"
#include "HotelGenerator.h"
#include "cServ.h"
#include "SqlPeek.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fixed day rather than the clock keeps the results the same whenever the tests run. The status
// and charge queries bind this same date, so they move with it.
const QDate Today(2026, 12, 22);

QByteArray digest(const QString &path)
{
    QFile f(path);
    // A file that is missing or cannot be opened gives an empty array instead of failing the test;
    // refusesWhatItCannotBuild counts on that.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Exceptions from generateHotel pass straight through to the test, which the refusal cases need.
GeneratedHotel make(const QString &path, const HotelSize &size, quint64 seed = 1)
{
    GeneratorOptions o;
    o.size = size;
    o.seed = seed;
    o.today = Today;
    return generateHotel(path, o);
}

} // namespace

// The generated hotel must be one the desk could have produced.
class TestGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void smallHotelIsConsistent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.db"));
        const GeneratedHotel h = make(path, HotelSize::scaled(0.002));
        QCOMPARE(h.rooms, 15);
        QCOMPARE(h.reservations, 18000);

        SqlPeek peek(path);
        QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM Rentals")).toLongLong(), h.rentals);
        // No room is held by two stays that overlap: by arrival, each of a
        // room's stays begins no earlier than the one before it ends.
        QCOMPARE(peek.value(QStringLiteral(
                     "SELECT COUNT(*) FROM (SELECT r.dateBegin AS b, LAG(date(r.dateBegin, r.Length || ' days')) "
                     "OVER (PARTITION BY n.roomNumber ORDER BY r.dateBegin, r.ResNumber) AS e "
                     "FROM Rentals n JOIN Reservations r ON r.ResNumber = n.resNumber) WHERE b < e")).toInt(), 0);
        // Every rental names a room and a reservation; every stay has a room and a customer.
        QCOMPARE(peek.value(QStringLiteral(
                     "SELECT COUNT(*) FROM Rentals WHERE roomNumber NOT IN (SELECT RoomNumber FROM Rooms) "
                     "OR resNumber NOT IN (SELECT ResNumber FROM Reservations)")).toInt(), 0);
        QCOMPARE(peek.value(QStringLiteral(
                     "SELECT COUNT(*) FROM Reservations WHERE ResNumber NOT IN (SELECT resNumber FROM Rentals) "
                     "OR custID NOT IN (SELECT CustNum FROM Customers)")).toInt(), 0);
        // Status follows the day: over and paid (or never paid), running and checked in, ahead and booked.
        QCOMPARE(peek.value(QStringLiteral(
                     "SELECT COUNT(*) FROM Reservations WHERE NOT CASE "
                     "WHEN date(dateBegin, Length || ' days') <= ? THEN Status IN (0, 2) "
                     "WHEN dateBegin <= ? THEN Status = 1 ELSE Status = 0 END"),
                           {Today.toString(Qt::ISODate), Today.toString(Qt::ISODate)}).toInt(), 0);
        // The status check above would also pass if no stay were running or ahead, so these two
        // make sure that both cases occur in the data.
        QVERIFY(peek.value(QStringLiteral("SELECT COUNT(*) FROM Reservations WHERE Status = 1")).toInt() > 0);
        QVERIFY(peek.value(QStringLiteral("SELECT COUNT(*) FROM Reservations WHERE dateBegin > ?"),
                           {Today.toString(Qt::ISODate)}).toInt() > 0);
        // Charges fall inside stays that have begun.
        QCOMPARE(peek.value(QStringLiteral(
                     "SELECT COUNT(*) FROM Charges c JOIN Reservations r ON r.ResNumber = c.reserv "
                     "WHERE c.ChargeDate < r.dateBegin OR c.ChargeDate >= date(r.dateBegin, r.Length || ' days') "
                     "OR r.dateBegin > ?"), {Today.toString(Qt::ISODate)}).toInt(), 0);
        QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM Charges")).toLongLong(), h.charges);

        // The server opens it.
        cServ s(path, dir.filePath(QStringLiteral("cards.key")));
        // The criterion takes `*` as its wildcard, where SQLite's own LIKE has `%`.
        QVERIFY(s.findGuest(QStringLiteral("LastName like 'Sm*'"), false));
        QCOMPARE(s.allTypes().size(), size_t(30));
    }

    void sameSeedSameFile()
    {
        QTemporaryDir dir;
        const HotelSize size = HotelSize::scaled(0.0005);
        make(dir.filePath(QStringLiteral("a.db")), size, 7);
        // Same size and seed under another file name: the bytes must match, so neither the path
        // nor the time of writing may find its way into the file. Seed 8 then shows that the seed
        // has an effect.
        make(dir.filePath(QStringLiteral("b.db")), size, 7);
        make(dir.filePath(QStringLiteral("c.db")), size, 8);
        QCOMPARE(digest(dir.filePath(QStringLiteral("a.db"))), digest(dir.filePath(QStringLiteral("b.db"))));
        QVERIFY(digest(dir.filePath(QStringLiteral("a.db"))) != digest(dir.filePath(QStringLiteral("c.db"))));
    }

    void guestsOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("g.db"));
        make(path, HotelSize::guestsOnly(500));
        SqlPeek peek(path);
        QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM Customers")).toInt(), 500);
        // Counts cannot be negative, so a sum of 0 proves that both tables are empty.
        QCOMPARE(peek.value(QStringLiteral("SELECT (SELECT COUNT(*) FROM Reservations) + (SELECT COUNT(*) FROM Rooms)")).toInt(), 0);
    }

    void refusesWhatItCannotBuild_data()
    {
        QTest::addColumn<int>("rooms");
        QTest::addColumn<qint64>("customers");
        QTest::addColumn<bool>("existing");
        // 40000 lies above 32767, the largest signed 16-bit value. Each row breaks one condition
        // only, so the refusal can have no other cause.
        QTest::newRow("rooms beyond 16-bit numbers") << 40000 << qint64(10) << false;
        QTest::newRow("stays without customers") << 10 << qint64(0) << false;
        QTest::newRow("file exists") << 10 << qint64(10) << true;
    }

    void refusesWhatItCannotBuild()
    {
        QFETCH(int, rooms);
        QFETCH(qint64, customers);
        QFETCH(bool, existing);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.db"));
        if (existing)
            make(path, HotelSize::guestsOnly(1));
        // Empty when there is no file yet, whereas even a file of no length would hash to 32
        // bytes, so a leftover of whatever size makes a difference below.
        const QByteArray before = digest(path);
        HotelSize size{30, rooms, customers, 100, 10};
        QVERIFY_THROWS_EXCEPTION(DbError, make(path, size));
        QCOMPARE(digest(path), before); // an existing file untouched, a new one not left behind
    }
};

// No test here needs a window system, so a main without the GUI is enough.
QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"
