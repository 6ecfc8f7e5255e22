#include "Currency.h"
#include "DbError.h"
#include "DeskAction.h"
#include "Dialect.h"
#include "ReportFixture.h"
#include "Schema.h"
#include "SqlPeek.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QtTest>
#include <limits>

using namespace Report;
using namespace Qt::StringLiterals;

namespace {

QVariant column(const Row &row, const QStringList &columns, const QString &name)
{
    return row.at(columns.indexOf(name));
}

} // namespace

class tst_reportdata : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init()
    {
        HOTEL_ENGINE_INIT();
        const QByteArray name = QTest::currentTestFunction();
        const bool fileOnly = name == "unreadableLocations" || name == "guestsOfAnEarlierDatabase";
        if (fileOnly == HotelFixture::onPostgres()
            && (fileOnly || name == "unreadableServerLocations" || name == "reportsReadAHotStandby"))
            QSKIP("not about this engine");
    }

    void roomsGroupByNamePriceAndDetails();
    void revenueInDateKindAndNumberOrder();
    void guestsAndTheirStays();
    void guestsInOneNameOrderOnEveryEngine();
    void unreadableLocations_data();
    void unreadableLocations();
    void unreadableServerLocations_data();
    void unreadableServerLocations();
    void theReportsConnectionWritesNothing();
    void numbersTooLargeAreRefused();
    void deskWritesWhileAReportIsOpen();
    void rowsFoundByKeyAreRowsByPosition();
    void guestsOfAnEarlierDatabase();
    void guestsCountedWhateverWrites();
    void revenueCountedWhateverWrites();
    void aPassReadsOnBetweenGroupTotals();
    void aPassReadsEveryRowToTheEnd();
    void reportsReadAHotStandby();
};

// Groups are made of the three values, not the type: identical types share
// one group, deleted and empty types have none, and groups come by price,
// highest first, then name.
void tst_reportdata::roomsGroupByNamePriceAndDetails()
{
    ReportFixture f;
    f.addType(u"Double"_s, 10000, u"Two beds"_s, 103, 103);
    f.addType(u"Suite"_s, 20000, u"Sea view"_s, 301, 301);
    f.addType(u"Double"_s, 10000, u"Two beds"_s, 101, 102);
    f.addType(u"Double"_s, 10000, u"One bed"_s, 110, 110);
    f.addType(u"double"_s, 10000, u"Two beds"_s, 104, 104);
    f.addType(u"Empty"_s, 5000, QString(), 1, 0);
    f.addType(u"Gone"_s, 30000, QString(), 401, 402);
    f.server->deleteType();

    auto source = DataEnvironment::open(u"Type_Grouping"_s);
    const QStringList cols = source->columns();
    QCOMPARE(cols, (QStringList{u"TypeName"_s, u"Price"_s, u"TypeDetails"_s, u"RoomNumber"_s, u"Counter"_s}));

    QStringList groups;
    for (const Group &g : source->groups())
        groups << u"%1 %2 %3 x%4"_s.arg(g.values[0].toString(), g.values[1].value<Currency>().toString(),
                                         g.values[2].toString())
                      .arg(g.size);
    QCOMPARE(groups, (QStringList{u"Suite $200.00 Sea view x1"_s, u"Double $100.00 Two beds x3"_s,
                                  u"double $100.00 Two beds x1"_s, u"Double $100.00 One bed x1"_s}));

    QCOMPARE(source->rowCount(), 6);
    QList<int> numbers;
    for (const Row &r : source->rows(0, 100)) {
        numbers << column(r, cols, u"RoomNumber"_s).toInt();
        QCOMPARE(column(r, cols, u"Counter"_s).toInt(), 1);
    }
    QCOMPARE(numbers, (QList<int>{301, 101, 102, 103, 104, 110}));

    QCOMPARE(source->total(Aggregate::RowCount, u"Counter"_s, 1).count, 3);
    const Total price = source->total(Aggregate::Average, u"Price"_s, -1);
    QVERIFY(price.money);
    QCOMPARE(price.sum, 7000000);
    QCOMPARE(price.count, 6);
}

void tst_reportdata::revenueInDateKindAndNumberOrder()
{
    ReportFixture f;
    f.addType(u"Double"_s, 9950, QString(), 101, 102);
    f.addGuest(u"Ann"_s, u"Lee"_s, 0);
    const qint32 late = f.paidStay(QDate(2026, 3, 5), 2, 101, {1234});
    const qint32 early = f.paidStay(QDate(2026, 3, 1), 1, 102, {500, 1});
    f.server->newRes(QDate(2026, 3, 1), 1); // not paid: no revenue
    f.server->addRoom(101);

    auto source = DataEnvironment::open(u"Revenue"_s);
    const QStringList cols = source->columns();
    QStringList items;
    for (const Row &r : source->rows(0, 100))
        items << u"%1 %2 %3"_s.arg(column(r, cols, u"revDate"_s).toDate().toString(Qt::ISODate),
                                   column(r, cols, u"revType"_s).toString(),
                                   column(r, cols, u"revAmount"_s).value<Currency>().toString());
    QCOMPARE(items, (QStringList{u"2026-03-01 Charge $5.00"_s, u"2026-03-01 Charge $0.01"_s, u"2026-03-01 Rooms $99.50"_s,
                                 u"2026-03-05 Charge $12.34"_s, u"2026-03-05 Rooms $199.00"_s}));
    // Numbered against the order of their dates.
    QVERIFY(late < early);
    const Total sum = source->total(Aggregate::Sum, u"revAmount"_s, -1);
    QVERIFY(sum.money);
    QCOMPARE(sum.sum, (500 + 1 + 9950 + 1234 + 19900) * 100);
}

void tst_reportdata::guestsAndTheirStays()
{
    ReportFixture f;
    f.addGuest(u"Ann"_s, u"Lee"_s, 2);
    f.addGuest(u"Bob"_s, u"Abel"_s, 3);
    f.addGuest(u"Cy"_s, u"Nobody"_s, 0);

    auto source = DataEnvironment::open(u"Guests"_s);
    QCOMPARE(source->rowCount(), 2);
    QCOMPARE(source->total(Aggregate::Sum, u"NumberOfReservations"_s, -1).sum, 5);
    QVERIFY(source->columns().contains(u"BusPhone"_s));
    // Paging by position gives the rows in the query's own order.
    const auto second = source->rows(1, 5);
    QCOMPARE(second.size(), 1u);
    QCOMPARE(column(second[0], source->columns(), u"FirstName"_s).toString(), u"Ann"_s);
}

// Names sort as finds compare them: ASCII letters without regard to case,
// every other character by its code, never by the server's locale; read
// whole and read from a remembered row start alike.
void tst_reportdata::guestsInOneNameOrderOnEveryEngine()
{
    ReportFixture f;
    for (const QString &last : {u"Zola"_s, u"adams"_s, u"Éclair"_s, u"eclair"_s, u"Dean"_s, u"de Vries"_s,
                                u"obrien"_s, u"O'Neil"_s, u"Smith"_s, u"smith"_s})
        f.addGuest(last == u"smith"_s ? u"ann"_s : u"Bob"_s, last, 1);
    const QStringList expected{u"adams"_s, u"de Vries"_s, u"Dean"_s, u"eclair"_s, u"O'Neil"_s, u"obrien"_s,
                               u"smith"_s, u"Smith"_s, u"Zola"_s, u"Éclair"_s};
    const auto names = [](Report::RowSource &source, qint64 first) {
        QStringList out;
        for (const Row &row : source.rows(first, 100))
            out << column(row, source.columns(), u"LastName"_s).toString();
        return out;
    };
    auto whole = DataEnvironment::open(u"Guests"_s);
    QCOMPARE(names(*whole, 0), expected);
    auto jumping = DataEnvironment::open(u"Guests"_s);
    while (jumping->learnPositions()) {
    }
    QCOMPARE(names(*jumping, 3), expected.mid(3));
}

void tst_reportdata::unreadableLocations_data()
{
    QTest::addColumn<QString>("name");    // within the fixture's directory
    QTest::addColumn<QString>("content"); // "-": no file
    QTest::addColumn<QString>("reason");

    QTest::newRow("no file") << u"missing.db"_s << u"-"_s << u"no database file"_s;
    QTest::newRow("a directory") << u"."_s << u"-"_s << u"no database file"_s;
    QTest::newRow("not a database") << u"notes.txt"_s << u"just some notes, long enough to be a header...."_s
                                    << u"Reason:"_s;
    QTest::newRow("not a hotel") << u"empty.db"_s << QString() << u"Reason:"_s;
}

// Nothing is created or changed where the reports look, and the message
// names the place.
void tst_reportdata::unreadableLocations()
{
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(QString, reason);
    ReportFixture f;
    const QString where = QDir::cleanPath(f.file(name));
    if (content != u"-"_s) {
        QFile file(where);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }
    const QByteArray before = QFile::exists(where) && content != u"-"_s
                                  ? [&] { QFile r(where); r.open(QIODevice::ReadOnly); return r.readAll(); }()
                                  : QByteArray();
    DataEnvironment::setLocation(where);
    try {
        DataEnvironment::open(u"Guests"_s);
        QFAIL("opened");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(where)), qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    if (content == u"-"_s) {
        QCOMPARE(QFile::exists(where), name == u"."_s);
    } else {
        QFile r(where);
        QVERIFY(r.open(QIODevice::ReadOnly));
        QCOMPARE(r.readAll(), before);
    }
}

void tst_reportdata::unreadableServerLocations_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no such database") << u"missing"_s << u"does not exist"_s;
    QTest::newRow("not a hotel") << u"empty"_s << u"schemaversion"_s;
    QTest::newRow("password in the query") << u"password"_s << u"password is never taken"_s;
    QTest::newRow("password before the host") << u"userinfo"_s << u"password is never taken"_s;
}

// As on a file: the message names the place, an empty database is left
// without the hotel's tables, and a password is refused as the desk
// refuses it.
void tst_reportdata::unreadableServerLocations()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    ReportFixture f;
    PgCluster &pg = PgCluster::instance();
    const QString empty = pg.newDatabase();
    const QString where = kind == u"missing"_s    ? pg.location(u"nosuchhotel"_s)
                          : kind == u"empty"_s    ? empty
                          : kind == u"password"_s ? f.location() + u"&password=secret"_s
                                                  : u"postgresql://hotel:secret@localhost/hotel"_s;
    DataEnvironment::setLocation(where);
    try {
        DataEnvironment::open(u"Guests"_s);
        QFAIL("opened");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(where), qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason, Qt::CaseInsensitive), qPrintable(e.message()));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"peek"_s);
        Dialect::forLocation(empty)->open(db, empty);
        QSqlQuery q(db);
        QVERIFY(q.exec(u"SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()"_s));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase(u"peek"_s);
}

// The reports only read: a statement that would change the hotel fails on
// their connection, whichever engine holds it.
void tst_reportdata::theReportsConnectionWritesNothing()
{
    ReportFixture f;
    f.addGuest(u"Ann"_s, u"Lee"_s, 1);
    auto source = DataEnvironment::open(u"Guests"_s);
    QStringList reports;
    for (const QString &name : QSqlDatabase::connectionNames())
        if (name.startsWith(u"quillon-reports-"_s))
            reports << name;
    QCOMPARE(reports.size(), 1);
    QSqlQuery q(QSqlDatabase::database(reports[0], false));
    QVERIFY(!q.exec(u"UPDATE Customers SET LastName = 'Changed'"_s));
    QVERIFY(!q.exec(u"CREATE TABLE Scribbles (x INTEGER)"_s));
    QCOMPARE(column(source->rows(0, 1).at(0), source->columns(), u"LastName"_s).toString(), u"Lee"_s);
}

// A sum beyond 64 bits fails on either engine, though one of them sums
// without overflowing, rather than showing some other number.
void tst_reportdata::numbersTooLargeAreRefused()
{
    ReportFixture f;
    const qint64 half = std::numeric_limits<qint64>::max() / 2 + 1;
    f.addType(u"Palace"_s, half / 100 + 1, QString(), 1, 2);
    f.addGuest(u"Ann"_s, u"Lee"_s, 0);
    f.paidStay(QDate(2026, 3, 1), 3, 1);

    auto rooms = DataEnvironment::open(u"Type_Grouping"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, rooms->total(Aggregate::Average, u"Price"_s, -1));
    QVERIFY_THROWS_EXCEPTION(DbError, rooms->total(Aggregate::Sum, u"Price"_s, 0));
    auto revenue = DataEnvironment::open(u"Revenue"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, revenue->rows(0, 10));
}

// An open report holds no lock between pages, so the desk's writes go on.
void tst_reportdata::deskWritesWhileAReportIsOpen()
{
    ReportFixture f;
    for (int i = 0; i < 30; ++i)
        f.addGuest(u"G%1"_s.arg(i), u"Guest"_s, 1);
    auto source = DataEnvironment::open(u"Guests"_s);
    QCOMPARE(source->rows(0, 10).size(), 10u);
    {
        Pass pass(*source);
        QCOMPARE(source->rows(0, 10).size(), 10u);
        QCOMPARE(source->rows(10, 10).size(), 10u);
    }
    f.addGuest(u"Late"_s, u"Arrival"_s, 1);
    QVERIFY(!source->rows(20, 20).empty());
    QCOMPARE(DataEnvironment::open(u"Guests"_s)->rowCount(), 31);
}

// However a page is reached (from the start, from the page before, or from
// a learned row start) it holds the same rows, names without a value and
// names alike but for case included.
void tst_reportdata::rowsFoundByKeyAreRowsByPosition()
{
    ReportFixture f;
    const QStringList last{u"Smith"_s, u"smith"_s, u"Ng"_s, QString(), u"Abel"_s, u"Smith"_s};
    for (int i = 0; i < 150; ++i) {
        if (i % 7 == 3) {
            f.server->newGuest(); // no names at all
            f.server->newRes(QDate(2026, 1, 1), 1);
            continue;
        }
        f.addGuest(i % 5 == 0 ? QString() : u"F%1"_s.arg(i % 9), last[i % last.size()], 1 + i % 2);
    }
    auto all = DataEnvironment::open(u"Guests"_s);
    const qint64 n = all->rowCount();
    QCOMPARE(n, 150);
    const std::vector<Row> expected = all->rows(0, n);
    QCOMPARE(qint64(expected.size()), n);
    const auto same = [&](const std::vector<Row> &got, qint64 first) {
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != expected[size_t(first) + i])
                return false;
        return qint64(got.size()) == std::min<qint64>(7, n - first);
    };

    auto paged = DataEnvironment::open(u"Guests"_s);
    for (qint64 first = 0; first < n; first += 7)
        QVERIFY2(same(paged->rows(first, 7), first), qPrintable(QString::number(first)));

    auto jumping = DataEnvironment::open(u"Guests"_s);
    int steps = 0;
    while (jumping->learnPositions())
        QVERIFY(++steps < 100);
    for (qint64 first : {149, 0, 77, 31, 32, 33, 100, 5, 143})
        QVERIFY2(same(jumping->rows(first, 7), first), qPrintable(QString::number(first)));

    // Straight to a far row, found by the database's count of the guests.
    for (qint64 first : {143, 130, 136, 0, 129}) {
        auto straight = DataEnvironment::open(u"Guests"_s);
        QVERIFY2(same(straight->rows(first, 7), first), qPrintable(QString::number(first)));
    }
}

// A file written before the guests view gave its key and its totals is
// still read whole, by position and by counting the view.
void tst_reportdata::guestsOfAnEarlierDatabase()
{
    ReportFixture f;
    for (int i = 0; i < 40; ++i)
        f.addGuest(u"F%1"_s.arg(i), u"Guest"_s, 1 + i % 3);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"earlier"_s);
        db.setDatabaseName(f.path());
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &sql : {u"DROP VIEW qryGuestsTotals"_s, u"DROP VIEW qryGuests"_s,
                                   u"CREATE VIEW qryGuests AS SELECT c.FirstName, c.LastName, c.StreetAddress, "
                                   "c.City, c.Province, c.BusPhone, COUNT(r.ResNumber) AS NumberOfReservations "
                                   "FROM Customers c JOIN Reservations r ON r.custID = c.CustNum "
                                   "GROUP BY c.CustNum ORDER BY c.LastName, c.FirstName, c.CustNum"_s})
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"earlier"_s);

    auto source = DataEnvironment::open(u"Guests"_s);
    QCOMPARE(source->rowCount(), 40);
    QCOMPARE(source->total(Aggregate::Sum, u"NumberOfReservations"_s, -1).sum, 79);
    QVERIFY(!source->learnPositions());
    const auto last = source->rows(35, 10);
    QCOMPARE(last.size(), 5u);
    QCOMPARE(last.back().at(0).toString(), u"F9"_s);
}

// The guests and their stays are counted as the reservations are, whatever
// program writes them: the report gives what counting the reservations
// afresh gives after each kind of write.
void tst_reportdata::guestsCountedWhateverWrites()
{
    ReportFixture f;
    const qint32 ann = f.addGuest(u"Ann"_s, u"Lee"_s, 2);
    const qint32 bob = f.addGuest(u"Bob"_s, u"Abel"_s, 1);
    const qint32 cy = f.addGuest(u"Cy"_s, u"Moss"_s, 3);
    SqlPeek peek(f.location());
    const auto agree = [&](const char *step) {
        QStringList expected;
        for (const QVariant &x : peek.column(
                 u"SELECT c.LastName || ':' || (SELECT COUNT(*) FROM Reservations r WHERE r.custID = c.CustNum) "
                 "FROM Customers c WHERE EXISTS (SELECT 1 FROM Reservations r WHERE r.custID = c.CustNum) "
                 "ORDER BY c.LastName, c.CustNum"_s))
            expected << x.toString();
        const QString counted = expected.join(u',');
        auto source = DataEnvironment::open(u"Guests"_s);
        const auto rows = source->rows(0, 100);
        QStringList shown;
        qint64 stays = 0;
        for (const Row &r : rows) {
            const qint64 n = column(r, source->columns(), u"NumberOfReservations"_s).toLongLong();
            shown << u"%1:%2"_s.arg(column(r, source->columns(), u"LastName"_s).toString()).arg(n);
            stays += n;
        }
        const QString got = shown.join(u',');
        if (got != counted || source->rowCount() != qint64(rows.size())
            || source->total(Aggregate::Sum, u"NumberOfReservations"_s, -1).sum != stays)
            qWarning("%s: shown %s, counted %s", step, qPrintable(got), qPrintable(counted));
        return got == counted && source->rowCount() == qint64(rows.size())
               && source->total(Aggregate::Sum, u"NumberOfReservations"_s, -1).sum == stays;
    };
    QVERIFY(agree("desk bookings"));

    f.server->findGuest(u"CustNum = %1"_s.arg(bob), false);
    QVERIFY(f.server->findRes(f.server->custResv(QDate(2026, 1, 1))));
    f.server->deleteRes();
    QVERIFY(agree("a guest's only stay deleted"));

    f.server->findGuest(u"CustNum = %1"_s.arg(cy), false);
    Cust renamed = f.server->cRecord();
    renamed.lName(u"Aaron"_s);
    f.server->cRecord(renamed);
    QVERIFY(agree("a guest renamed"));

    peek.exec(u"UPDATE Reservations SET custID = ? WHERE custID = ?"_s, {ann, cy});
    QVERIFY(agree("stays moved to another customer by another program"));

    f.server->findGuest(u"CustNum = %1"_s.arg(ann), false);
    f.server->deleteGuest();
    QVERIFY(agree("a guest deleted, its stays kept"));

    // Another program gives the deleted customer's number to a new row: it
    // takes over the stays that name it.
    peek.exec(u"INSERT INTO Customers (CustNum, LastName) VALUES (?, 'Back')"_s, {ann});
    QVERIFY(agree("a customer inserted with a number stays name"));
    peek.exec(u"DELETE FROM Reservations"_s);
    QVERIFY(agree("every stay deleted"));
}


// A hotel that reads its reports off the desks' server: the reports'
// connection opens on a hot standby, which refuses every write, and a
// report there shows what the desks stored on the primary once the standby
// has replayed it, an open report included.
void tst_reportdata::reportsReadAHotStandby()
{
    PgCluster primary;
    if (!primary.available())
        QSKIP(qPrintable(primary.problem()));
    const QString onPrimary = primary.newDatabase();
    QTemporaryDir dir;
    cServ desk(onPrimary, dir.filePath(u"cards.key"_s));
    const auto addGuest = [&desk](const QString &last, int stays) {
        DeskAction action(desk);
        desk.newGuest();
        Cust c;
        c.lName(last);
        desk.cRecord(c);
        for (int i = 0; i < stays; ++i)
            desk.newRes(QDate(2026, 1, 1).addDays(i * 10), 1);
        action.commit();
    };
    addGuest(u"Lee"_s, 1);

    PgCluster standby(PgCluster::Standby{}, primary);
    QVERIFY2(standby.available(), qPrintable(standby.problem()));
    QVERIFY(primary.replayedOn(standby));
    DataEnvironment::setLocation(standby.location(QUrl(onPrimary).path().mid(1)));
    const auto back = qScopeGuard([] { DataEnvironment::setLocation(QString()); });

    auto guests = DataEnvironment::open(u"Guests"_s);
    QCOMPARE(guests->rowCount(), 1);
    {
        Pass pass(*guests);
        QCOMPARE(guests->rows(0, 10).size(), 1u);
        addGuest(u"Abel"_s, 2);
        QVERIFY(primary.replayedOn(standby));
    }
    auto again = DataEnvironment::open(u"Guests"_s);
    QCOMPARE(again->rowCount(), 2);
    QCOMPARE(again->total(Aggregate::Sum, u"NumberOfReservations"_s, -1).sum, 3);
    const auto rows = again->rows(0, 10);
    QCOMPARE(column(rows.at(0), again->columns(), u"LastName"_s).toString(), u"Abel"_s);
    QCOMPARE(column(rows.at(1), again->columns(), u"LastName"_s).toString(), u"Lee"_s);
}

QTEST_GUILESS_MAIN(tst_reportdata)
#include "tst_reportdata.moc"

// The revenue report's count, total and page starts come from what triggers
// keep; after each kind of write, by the desk or by another program, they
// agree with the items counted and summed afresh, item by item.
void tst_reportdata::revenueCountedWhateverWrites()
{
    ReportFixture f;
    const qint32 twin = f.addType(u"Twin"_s, 10000, QString(), 101, 103);
    f.addType(u"Suite"_s, 25000, QString(), 201, 201);
    f.addGuest(u"Ann"_s, u"Lee"_s, 0);
    const qint32 a = f.paidStay(QDate(2026, 3, 1), 2, 101, {500, 1});
    const qint32 b = f.paidStay(QDate(2026, 3, 1), 3, 201, {1234});
    const qint32 open = f.server->newRes(QDate(2026, 3, 2), 1);
    f.server->addRoom(102);
    const qint32 extra = f.server->addCharge(u"Phone"_s, QDate(2026, 3, 2), ReportFixture::money(75));
    SqlPeek peek(f.location());
    const std::unique_ptr<Dialect> dialect = Dialect::forLocation(f.location());
    // The key of the item at a position, as the report finds a far page.
    const QString at = Schema::revenueAtPosition(*dialect);

    const auto agree = [&](const char *step) {
        const QVariantList keys = peek.column(
            u"SELECT CAST(revDate AS TEXT) || ' ' || revType || ' ' || CAST(revID AS TEXT) FROM qryRevenue2"_s);
        const QVariantList expected = peek.column(
            u"SELECT CAST(revDate AS TEXT) || ' ' || revType || ' ' || CAST(revID AS TEXT) FROM ("
            "SELECT r.dateBegin AS revDate, 'Rooms' AS revType, r.ResNumber AS revID FROM Reservations r "
            "WHERE r.Status = 2 UNION ALL SELECT c.ChargeDate, 'Charge', c.ChargeID FROM Charges c "
            "JOIN Reservations r ON r.ResNumber = c.reserv WHERE r.Status = 2) AS i "
            "ORDER BY revDate, revType, revID"_s);
        const qint64 sum = peek.value(
            u"SELECT COALESCE(SUM(a), 0) FROM (SELECT (SELECT SUM(t.Price) FROM Rentals n "
            "JOIN Rooms m ON m.RoomNumber = n.roomNumber JOIN RoomTypes t ON t.TypeID = m.RoomType "
            "WHERE n.resNumber = r.ResNumber) * r.Length AS a FROM Reservations r WHERE r.Status = 2 "
            "UNION ALL SELECT c.Amount FROM Charges c JOIN Reservations r ON r.ResNumber = c.reserv "
            "WHERE r.Status = 2) AS i"_s).toLongLong();
        QVariantList found;
        for (qsizetype p = 0; p < expected.size(); ++p)
            found << peek.column(u"SELECT CAST(revDate AS TEXT) || ' ' || revType || ' ' || CAST(revID AS TEXT) "
                                 "FROM (%1) AS item"_s.arg(at), {qint64(p)});
        auto source = DataEnvironment::open(u"Revenue"_s);
        const bool ok = keys == expected && found == expected && source->rowCount() == expected.size()
                        && source->total(Aggregate::Sum, u"revAmount"_s, -1).sum == sum;
        if (!ok)
            qWarning("%s: listed %s, found %s, expected %s; counted %lld, summed %lld, expected %lld of %lld", step,
                     qPrintable(QVariant(keys).toStringList().join(u',')),
                     qPrintable(QVariant(found).toStringList().join(u',')),
                     qPrintable(QVariant(expected).toStringList().join(u',')), source->rowCount(),
                     source->total(Aggregate::Sum, u"revAmount"_s, -1).sum, qint64(expected.size()), sum);
        return ok;
    };
    QVERIFY(agree("desk check-outs"));
    QCOMPARE(DataEnvironment::open(u"Revenue"_s)->rowCount(), 5);

    QVERIFY(f.server->findRes(open));
    f.server->resStatus(2);
    QVERIFY(agree("a stay paid after its charge"));
    peek.exec(u"UPDATE RoomTypes SET Price = Price + 10000 WHERE TypeID = ?"_s, {twin});
    QVERIFY(agree("a price changed"));
    peek.exec(u"UPDATE Rooms SET RoomType = ? WHERE RoomNumber = 102"_s, {twin + 1});
    QVERIFY(agree("a room retyped"));
    peek.exec(u"UPDATE Charges SET Amount = Amount * 3, ChargeDate = ? WHERE ChargeID = ?"_s,
              {dialect->encodeDate(QDate(2026, 2, 27)), extra});
    QVERIFY(agree("a charge changed and redated"));
    peek.exec(u"UPDATE Charges SET reserv = ? WHERE reserv = ?"_s, {b, a});
    QVERIFY(agree("charges moved to another stay"));
    peek.exec(u"UPDATE Reservations SET dateBegin = ?, Length = 5 WHERE ResNumber = ?"_s,
              {dialect->encodeDate(QDate(2026, 4, 1)), b});
    QVERIFY(agree("a paid stay moved and lengthened"));
    peek.exec(u"INSERT INTO Rentals (resNumber, roomNumber) VALUES (?, 103)"_s, {a});
    peek.exec(u"UPDATE Rentals SET roomNumber = 102 WHERE resNumber = ? AND roomNumber = 101"_s, {a});
    QVERIFY(agree("a paid stay's rooms added and moved"));
    peek.exec(u"DELETE FROM Rooms WHERE RoomNumber = 103"_s);
    QVERIFY(agree("a room deleted"));
    peek.exec(u"UPDATE Reservations SET Status = 1 WHERE ResNumber = ?"_s, {open});
    QVERIFY(agree("a stay no longer paid"));
    peek.exec(u"INSERT INTO Reservations (ResNumber, custID, dateBegin, Length, Status) VALUES (?, 1, ?, 2, 2)"_s,
              {open + 100, dialect->encodeDate(QDate(2026, 3, 1))});
    peek.exec(u"UPDATE Charges SET reserv = ? WHERE reserv = ?"_s, {open + 100, b});
    peek.exec(u"UPDATE Rentals SET resNumber = ? WHERE resNumber = ?"_s, {open + 100, open});
    QVERIFY(agree("a paid stay written by another program takes charges and rooms"));
    peek.exec(u"UPDATE Reservations SET ResNumber = ? WHERE ResNumber = ?"_s, {open + 200, open + 100});
    QVERIFY(agree("a paid stay renumbered"));
    peek.exec(u"DELETE FROM Charges WHERE ChargeID = ?"_s, {extra});
    peek.exec(u"DELETE FROM Reservations WHERE ResNumber = ?"_s, {a});
    peek.exec(u"DELETE FROM Rentals WHERE resNumber = ?"_s, {a});
    QVERIFY(agree("a charge and a paid stay deleted"));
}

// A pass (an export) reads rows in order while each group's total is asked
// for between them, as the rooms report's bands do; on either engine the
// rows go on where they were.
void tst_reportdata::aPassReadsOnBetweenGroupTotals()
{
    ReportFixture f;
    f.addType(u"Suite"_s, 20000, QString(), 301, 302);
    f.addType(u"Double"_s, 10000, QString(), 101, 103);
    auto source = DataEnvironment::open(u"Type_Grouping"_s);
    const QStringList cols = source->columns();
    QList<int> numbers;
    QList<qint64> counts;
    {
        Pass pass(*source);
        for (qint64 row = 0; row < 5; ++row) {
            for (const Row &r : source->rows(row, 1))
                numbers << column(r, cols, u"RoomNumber"_s).toInt();
            counts << source->total(Aggregate::RowCount, u"Counter"_s, row < 2 ? 0 : 1).count;
        }
    }
    QCOMPARE(numbers, (QList<int>{301, 302, 101, 102, 103}));
    QCOMPARE(counts, (QList<qint64>{2, 2, 3, 3, 3}));
}

// A pass reads a large result a bounded statement at a time: every row
// comes once, in order, up to the last.
void tst_reportdata::aPassReadsEveryRowToTheEnd()
{
    ReportFixture f;
    f.addType(u"Twin"_s, 10000, QString(), 101, 101);
    f.addGuest(u"Ann"_s, u"Lee"_s, 0);
    const qint32 stay = f.paidStay(QDate(2026, 3, 1), 1, 101);
    SqlPeek peek(f.location());
    const std::unique_ptr<Dialect> dialect = Dialect::forLocation(f.location());
    peek.exec(u"INSERT INTO Charges (Description, ChargeDate, reserv, Amount) "
              "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
              "SELECT 'Minibar', ?, ?, i FROM n"_s,
              {dialect->encodeDate(QDate(2026, 3, 2)), stay});
    auto source = DataEnvironment::open(u"Revenue"_s);
    const QStringList cols = source->columns();
    QCOMPARE(source->rowCount(), 20001);
    qint64 read = 0, last = 0;
    bool ordered = true;
    {
        Pass pass(*source);
        for (std::vector<Row> page; !(page = source->rows(read, 700)).empty(); read += qint64(page.size()))
            for (const Row &r : page) {
                const qint64 amount = column(r, cols, u"revAmount"_s).value<Currency>().tenThousandths();
                if (column(r, cols, u"revType"_s).toString() == u"Charge"_s) {
                    ordered = ordered && amount == last + 1;
                    last = amount;
                }
            }
    }
    QCOMPARE(read, 20001);
    QVERIFY(ordered);
    QCOMPARE(last, 20000);
}
