#include "DbError.h"
#include "DeskAction.h"
#include "HotelFixture.h"
#include "SqlPeek.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtTest>
#include <atomic>
#include <optional>
#include <thread>

// Desk actions of several server calls: whole or absent, one desk at a
// time, and a plain word to the clerk when another desk holds on too long.
class TestDeskAction : public QObject
{
    Q_OBJECT

    static qint64 count(const HotelFixture &f, const char *table)
    {
        return SqlPeek(f.location()).value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
    }

    // A customer added as the customer screen adds one.
    static qint32 addCustomer(cServ &s, const QString &last)
    {
        const qint32 id = s.newGuest();
        Cust c;
        c.lName(last);
        s.cRecord(c);
        return id;
    }

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init() { HOTEL_ENGINE_INIT(); }

    void wholeOrAbsent_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("stored");
        QTest::newRow("committed") << "commit" << true;
        QTest::newRow("ended without commit") << "drop" << false;
        QTest::newRow("a step failed") << "throw" << false;
        QTest::newRow("inner action ended without commit") << "inner" << false;
    }

    void wholeOrAbsent()
    {
        QFETCH(QString, ending);
        QFETCH(bool, stored);
        HotelFixture f;
        auto s = f.open();
        const qint32 before = addCustomer(*s, QStringLiteral("Before"));
        const qint32 res = s->newRes(QDate(2026, 5, 1), 2);
        try {
            DeskAction action(*s);
            addCustomer(*s, QStringLiteral("Added"));
            s->newRes(QDate(2026, 5, 3), 1);
            s->addRoom(101);
            if (ending == QLatin1String("throw"))
                addCustomer(*s, QString(500, QLatin1Char('x'))); // the database refuses it
            if (ending == QLatin1String("inner")) {
                DeskAction inner(*s);
                s->addRoom(102);
            }
            if (ending != QLatin1String("drop"))
                action.commit();
        } catch (const DbError &) {
            QVERIFY(!stored);
        }
        QCOMPARE(count(f, "Customers"), stored ? 2 : 1);
        QCOMPARE(count(f, "Reservations"), stored ? 2 : 1);
        QCOMPARE(count(f, "Rentals"), stored ? 1 : 0);
        if (!stored) {
            // The server stands where it stood before, not on rows that were
            // never stored.
            QCOMPARE(s->cRecord().ID(), before);
            QCOMPARE(s->cRecord().lName(), QStringLiteral("Before"));
            s->addRoom(103);
            QCOMPARE(s->resRooms(), std::vector<qint16>{103});
            QCOMPARE(s->resGuest(), before);
            QVERIFY(s->findRes(res));
        }
    }

    // A caller may catch a refused step and go on; an engine that ends the
    // transaction on the refusal must not have the commit reported as done.
    void commitTellsTheTruthAfterACaughtFailure_data()
    {
        QTest::addColumn<bool>("trail");
        QTest::newRow("with its trail row") << true;
        QTest::newRow("without the trail") << false;
    }

    void commitTellsTheTruthAfterACaughtFailure()
    {
        QFETCH(bool, trail);
        HotelFixture f;
        auto s = f.open();
        s->setAuditTrail(trail);
        QVERIFY(s->setType(s->newType(QStringLiteral("Single"), QString(), Currency::fromTenThousandths(600000))));
        s->RoomsAdd(101, 101);
        const qint64 before = count(f, "Customers");
        bool committed = false;
        try {
            DeskAction action(*s);
            addCustomer(*s, QStringLiteral("Kept"));
            try {
                s->RoomsAdd(101, 101); // the database refuses a room it has
                QFAIL("the database took room 101 twice");
            } catch (const DbError &) {
            }
            action.commit();
            committed = true;
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("nothing of it was stored")), qPrintable(e.message()));
        }
        QCOMPARE(count(f, "Customers"), before + (committed ? 1 : 0));
    }

    void secondDeskWaitsAndSeesTheFirstsRooms()
    {
        HotelFixture f;
        auto first = f.open();
        const qint32 type = first->newType(QStringLiteral("Double"), QString(), Currency());
        first->RoomsAdd(101, 101);
        addCustomer(*first, QStringLiteral("First"));
        first->newRes(QDate(2026, 6, 1), 3);

        std::atomic<bool> ready = false, go = false, done = false;
        std::vector<qint16> secondSaw;
        QString secondFailed;
        // The other desk on a thread of its own, as if in another program:
        // a connection belongs to the thread that opened it.
        std::jthread desk([&] {
            try {
                cServ second(f.location());
                addCustomer(second, QStringLiteral("Second"));
                second.newRes(QDate(2026, 6, 2), 1);
                ready = true;
                while (!go)
                    std::this_thread::yield();
                DeskAction theirs(second);
                second.setType(type);
                secondSaw = second.AvailableRooms(QDate(2026, 6, 2), QDate(2026, 6, 3));
                theirs.commit();
            } catch (const DbError &e) {
                secondFailed = e.message();
            }
            ready = true;
            done = true;
        });
        // However this test ends, the other desk goes on and ends.
        const auto release = qScopeGuard([&] { go = true; });
        QTRY_VERIFY(ready);
        std::optional<DeskAction> action(std::in_place, *first);
        first->setType(type);
        QCOMPARE(first->AvailableRooms(QDate(2026, 6, 1), QDate(2026, 6, 4)), std::vector<qint16>{101});
        go = true;
        QTest::qWait(300);
        // Still waiting for this desk: it cannot have read the rooms yet.
        QVERIFY(!done);
        first->addRoom(101);
        action->commit();
        desk.join();
        QCOMPARE(secondFailed, QString());
        QCOMPARE(secondSaw, std::vector<qint16>{-999});
    }

    void busyDeskIsToldPlainlyAndChangesNothing()
    {
        HotelFixture f;
        auto holder = f.open();
        auto waiter = f.open();
        const qint32 current = addCustomer(*waiter, QStringLiteral("Current"));
        DeskAction held(*holder);
        holder->newGuest();
        QElapsedTimer waited;
        waited.start();
        try {
            DeskAction action(*waiter);
            QFAIL("began while another desk held the data");
        } catch (const DbError &e) {
            QVERIFY(e.isBusy());
            QCOMPARE(e.message(), QStringLiteral("Another desk is busy with the hotel's data. "
                                                 "Nothing was changed; please try again."));
        }
        QVERIFY2(waited.elapsed() >= 4000, "gave up before waiting");
        QCOMPARE(waiter->cRecord().ID(), current);
        held.commit();
        // Once the other desk is done, the same action goes through.
        DeskAction action(*waiter);
        addCustomer(*waiter, QStringLiteral("Later"));
        action.commit();
        QCOMPARE(count(f, "Customers"), 3);
    }
};

QTEST_GUILESS_MAIN(TestDeskAction)
#include "tst_deskaction.moc"
