#include "DbError.h"
#include "HotelFixture.h"
#include "SqlPeek.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

// Opening locations, what the file holds, and what a second connection sees.
class TestDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newLocationGetsPrivateHotelDatabase()
    {
        HotelFixture f;
        {
            auto s = f.open();
            QCOMPARE(s->location(), f.path());
            // An empty hotel: every cursor on no row.
            QCOMPARE(s->findRes(1), false);
            QCOMPARE(s->cRecord(), Cust());
            QVERIFY(s->allTypes().empty());
        }
        QCOMPARE(QFileInfo(f.path()).permissions() & 0x0777,
                 QFile::ReadUser | QFile::WriteUser);
        SqlPeek peek(f.path());
        QCOMPARE(peek.value(QStringLiteral("SELECT version FROM SchemaVersion")).toInt(), 1);
        const QVariantList tables = peek.column(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
            "AND name NOT LIKE 'sqlite%' ORDER BY name"));
        QCOMPARE(tables, (QVariantList{QStringLiteral("Charges"), QStringLiteral("Customers"),
                                       QStringLiteral("Rentals"), QStringLiteral("Reservations"),
                                       QStringLiteral("RoomTypes"), QStringLiteral("Rooms"),
                                       QStringLiteral("SchemaVersion"), QStringLiteral("qryGuests"),
                                       QStringLiteral("qryRevenue2")}));
        // Column order is part of the schema.
        QCOMPARE(peek.column(QStringLiteral("SELECT name FROM pragma_table_info('Reservations')")),
                 (QVariantList{QStringLiteral("ResNumber"), QStringLiteral("custID"),
                               QStringLiteral("dateBegin"), QStringLiteral("Length"),
                               QStringLiteral("Status")}));
    }

    void existingDatabaseKeepsItsRows()
    {
        HotelFixture f;
        qint32 guest = 0;
        {
            auto s = f.open();
            guest = s->newGuest();
            s->newRes(QDate(2026, 3, 1), 2);
        }
        auto s = f.open();
        QVERIFY(s->findGuest(QStringLiteral("CustNum = %1").arg(guest), false));
        QCOMPARE(s->cRecord().ID(), guest);
        // The reservation cursor opens on the first row.
        QCOMPARE(s->resGuest(), guest);
    }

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
            location = f.dirPath() + QStringLiteral("/missing/hotel.db");
        } else if (kind == QLatin1String("dir")) {
            QVERIFY(QDir(f.dirPath()).mkdir(QStringLiteral("hotel.db")));
        } else if (kind == QLatin1String("text")) {
            QFile file(location);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Room list\n101 Double\n102 Single\n");
        } else if (kind == QLatin1String("foreign")) {
            SqlPeek(location).exec(QStringLiteral("CREATE TABLE Recipes (name TEXT)"));
        } else if (kind == QLatin1String("newer")) {
            f.open();
            SqlPeek(location).exec(QStringLiteral("UPDATE SchemaVersion SET version = 2"));
        }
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
        if (kind == QLatin1String("nodir"))
            QVERIFY(!QFileInfo::exists(location));
        if (!before.isEmpty()) {
            QFile r(location);
            QVERIFY(r.open(QIODevice::ReadOnly));
            QCOMPARE(r.readAll(), before); // refused, not repaired
        }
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
        QCOMPARE(peek.value(QStringLiteral("SELECT dateBegin FROM Reservations")).toString(),
                 QStringLiteral("2026-12-24"));
        QCOMPARE(peek.value(QStringLiteral("SELECT Price FROM RoomTypes")).toLongLong(), 1299950);
    }

    void keysAreNeverReused()
    {
        HotelFixture f;
        auto s = f.open();
        s->newGuest();
        const qint32 second = s->newGuest();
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
        auto desk = f.open();
        const qint32 guest = desk->newGuest();
        Cust c;
        c.lName(QStringLiteral("Smith"));
        desk->cRecord(c);

        auto back = f.open();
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
        QVERIFY_THROWS_EXCEPTION(DbError, back->cRecord(stale));
        QVERIFY(!back->WriteSuccessful());
        QVERIFY_THROWS_EXCEPTION(DbError, back->deleteGuest());

        SqlPeek peek(f.path());
        const QVariantList names = peek.column(QStringLiteral("SELECT LastName FROM Customers"));
        QCOMPARE(names, otherDeletes ? QVariantList() : QVariantList{QStringLiteral("Smythe")});
    }

    void guestsQueryCountsReservations()
    {
        HotelFixture f;
        auto s = f.open();
        Cust c;
        for (const char *name : {"Young", "Adams", "Nobody"}) {
            s->newGuest();
            c.lName(QLatin1String(name));
            s->cRecord(c);
            if (qstrcmp(name, "Nobody") != 0)
                s->newRes(QDate(2026, 1, 1), 1);
        }
        QVERIFY(s->findGuest(QStringLiteral("LastName = 'Young'"), false));
        s->newRes(QDate(2026, 2, 1), 2);

        SqlPeek peek(f.path());
        QCOMPARE(peek.column(QStringLiteral("SELECT LastName || ':' || NumberOfReservations FROM qryGuests")),
                 (QVariantList{QStringLiteral("Adams:1"), QStringLiteral("Young:2")}));
        QCOMPARE(peek.column(QStringLiteral("SELECT name FROM pragma_table_info('qryGuests')")),
                 (QVariantList{QStringLiteral("FirstName"), QStringLiteral("LastName"),
                               QStringLiteral("StreetAddress"), QStringLiteral("City"),
                               QStringLiteral("Province"), QStringLiteral("BusPhone"),
                               QStringLiteral("NumberOfReservations")}));
    }

    void revenueQueryHoldsPaidStaysOnly()
    {
        HotelFixture f;
        f.open();
        SqlPeek peek(f.path());
        // Two rooms at 100.00 and 50.00 for 3 nights, paid, with a charge;
        // an unpaid stay with its own charge counts for nothing.
        peek.exec(QStringLiteral(
            "INSERT INTO RoomTypes (TypeID, TypeName, Price) VALUES (1, 'Double', 1000000), (2, 'Single', 500000)"));
        peek.exec(QStringLiteral("INSERT INTO Rooms VALUES (101, 1, 0), (102, 2, 0)"));
        peek.exec(QStringLiteral("INSERT INTO Reservations VALUES (7, 1, '2026-05-01', 3, 2), (8, 1, '2026-05-02', 1, 1)"));
        peek.exec(QStringLiteral("INSERT INTO Rentals VALUES (7, 101), (7, 102), (8, 101)"));
        peek.exec(QStringLiteral("INSERT INTO Charges VALUES (30, 'Minibar', '2026-05-02', 7, -25000), "
                                 "(31, 'Phone', '2026-05-02', 8, 10000)"));
        QCOMPARE(peek.column(QStringLiteral(
                     "SELECT revDate || '|' || revAmount || '|' || revID || '|' || revType FROM qryRevenue2 "
                     "ORDER BY revDate, revType, revID")),
                 (QVariantList{QStringLiteral("2026-05-01|4500000|7|Rooms"),
                               QStringLiteral("2026-05-02|-25000|30|Charge")}));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
