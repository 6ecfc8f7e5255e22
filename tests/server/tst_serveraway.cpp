#include "DataEnvironment.h"
#include "DbError.h"
#include "DeskAction.h"
#include "Notifier.h"
#include "PgCluster.h"
#include "SqlPeek.h"
#include "cServ.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// A PostgreSQL server that goes away while the desks work: restarted, or
// stopped for a while. A desk says so once, keeps nothing of an action cut
// short, and carries on by itself once the server is back, on the same
// server object. Each test has a server of its own, to stop and start.
class TestServerAway : public QObject
{
    Q_OBJECT

    struct Desk
    {
        PgCluster pg;
        QTemporaryDir dir;
        QString location;
        std::unique_ptr<cServ> server;
        QStringList told;

        Desk()
        {
            if (!pg.available())
                return;
            location = pg.newDatabase();
            server = std::make_unique<cServ>(location, dir.filePath(u"cards.key"_s));
            Notifier::setHandler([this](const QString &text, const QString &) { told << text; });
        }
        ~Desk() { Notifier::setHandler({}); }

        qint32 addCustomer(const QString &last)
        {
            const qint32 id = server->newGuest();
            Cust c;
            c.lName(last);
            server->cRecord(c);
            return id;
        }
        qint64 customers(const QString &last) const
        {
            return SqlPeek(location)
                .value(u"SELECT COUNT(*) FROM Customers WHERE LastName = ?"_s, {last})
                .toLongLong();
        }
    };

private Q_SLOTS:
    // Restarted between two actions, the server goes unnoticed: the next
    // action, a find and a report each open a new connection by themselves.
    void restartBetweenActionsGoesUnnoticed()
    {
        Desk d;
        if (!d.pg.available())
            QSKIP(qPrintable(d.pg.problem()));
        {
            DeskAction action(*d.server);
            d.addCustomer(u"Before"_s);
            d.server->newRes(QDate(2026, 5, 1), 2);
            action.commit();
        }
        Report::DataEnvironment::setLocation(d.location);
        const auto back = qScopeGuard([] { Report::DataEnvironment::setLocation(QString()); });
        QCOMPARE(Report::DataEnvironment::open(u"Guests"_s)->rowCount(), 1);

        QVERIFY(d.pg.stop());
        QVERIFY(d.pg.start());
        {
            DeskAction action(*d.server);
            d.addCustomer(u"After"_s);
            action.commit();
        }
        QVERIFY(d.server->findGuest(u"LastName = 'Before'"_s, false));
        QVERIFY(d.pg.stop());
        QVERIFY(d.pg.start());
        QVERIFY(d.server->findGuest(u"LastName = 'After'"_s, false));
        QCOMPARE(Report::DataEnvironment::open(u"Guests"_s)->rowCount(), 1);
        QCOMPARE(d.told, QStringList());
        QCOMPARE(d.customers(u"After"_s), 1);
    }

    // Gone in the middle of an action: the step that finds it so fails, the
    // clerk is told once, and nothing of the action is kept, the current
    // customer included; while the server stays away each new action says
    // it is still away and changes nothing; once it is back, the next
    // action goes through.
    void goneMidActionUndoesItWhole_data()
    {
        QTest::addColumn<bool>("staysAway");
        QTest::newRow("restarted") << false;
        QTest::newRow("stopped for a while") << true;
    }
    void goneMidActionUndoesItWhole()
    {
        QFETCH(bool, staysAway);
        Desk d;
        if (!d.pg.available())
            QSKIP(qPrintable(d.pg.problem()));
        const qint32 before = d.addCustomer(u"Before"_s);
        try {
            DeskAction action(*d.server);
            d.addCustomer(u"Cut"_s);
            QVERIFY(d.pg.stop());
            if (!staysAway)
                QVERIFY(d.pg.start());
            d.server->newRes(QDate(2026, 5, 1), 2);
            action.commit();
            QFAIL("the action went on without its server");
        } catch (const DbError &e) {
            QVERIFY2(e.isLost(), qPrintable(e.message()));
            QCOMPARE(d.told, QStringList{e.message()});
            QVERIFY(e.message().startsWith(u"The connection to the hotel database server was lost."_s));
        }
        QCOMPARE(d.server->cRecord().ID(), before);

        if (staysAway) {
            for (int i = 0; i < 2; ++i) {
                try {
                    DeskAction action(*d.server);
                    QFAIL("an action began without its server");
                } catch (const DbError &e) {
                    QVERIFY(e.isLost());
                    QCOMPARE(d.told.size(), 2 + i);
                    QCOMPARE(d.told.last(), e.message());
                    QVERIFY(e.message().contains(u"still out of reach"_s));
                }
            }
            // A read, part of some step the clerk was told about, adds no word.
            QVERIFY_THROWS_EXCEPTION(DbError, d.server->findGuest(u"LastName = 'Before'"_s, false));
            QCOMPARE(d.told.size(), 3);
            QVERIFY(d.pg.start());
        }
        const qsizetype told = d.told.size();
        {
            DeskAction action(*d.server);
            d.addCustomer(u"Again"_s);
            d.server->newRes(QDate(2026, 5, 1), 2);
            action.commit();
        }
        QCOMPARE(d.told.size(), told);
        QCOMPARE(d.customers(u"Cut"_s), 0);
        QCOMPARE(d.customers(u"Again"_s), 1);
        QCOMPARE(d.customers(u"Before"_s), 1);
    }

    // Gone just as an action is stored: its row of the audit trail and its
    // commit go to the server together, so the answer that never came
    // leaves it in doubt, and the clerk is told so; the desk carries on once
    // the server is back.
    void goneAtCommitLeavesItInDoubt()
    {
        Desk d;
        if (!d.pg.available())
            QSKIP(qPrintable(d.pg.problem()));
        try {
            DeskAction action(*d.server);
            d.addCustomer(u"Cut"_s);
            QVERIFY(d.pg.stop());
            QVERIFY(d.pg.start());
            action.commit();
            QFAIL("the action was stored without its server");
        } catch (const DbError &e) {
            QVERIFY2(e.isLost(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(u"may have been stored or not"_s), qPrintable(e.message()));
            QCOMPARE(d.told, QStringList{e.message()});
        }
        {
            DeskAction action(*d.server);
            d.addCustomer(u"Again"_s);
            action.commit();
        }
        QCOMPARE(d.told.size(), 1);
        QCOMPARE(d.customers(u"Cut"_s), 0);
        QCOMPARE(d.customers(u"Again"_s), 1);
    }
};

QTEST_GUILESS_MAIN(TestServerAway)
#include "tst_serveraway.moc"
