/*
 * Runs real desk actions against a hotel database and checks what the audit trail holds
 * afterwards. The helpers write rows through DeskAction (change something, note it, commit), and
 * the tests then read them back with AuditTrail::rows and judge them with AuditTrail::verify.
 * SqlPeek goes round the session with plain SQL, to read the stored form, to tamper with rows or
 * to take the schema back to an older version. Where a test edits or deletes stored rows and means
 * it to succeed, the guards have to be out of the way first, and an older version number has to be
 * set before the session that upgrades it is opened.
 */
#include "AuditTrail.h"
#include "DbError.h"
#include "DeskAction.h"
#include "HotelFixture.h"
#include "OlderSchema.h"
#include "SqlPeek.h"

#include <QtTest>
#include <thread>

// The audit trail: one row per desk action that changed the hotel, in its
// own transaction, and any change to the rows found by verify().
class TestAudit : public QObject
{
    Q_OBJECT

    static qint64 rows(const HotelFixture &f)
    {
        // Counts with plain SQL instead of AuditTrail::rows, so the number does not depend on the
        // code being tested.
        return SqlPeek(f.location()).value(QStringLiteral("SELECT COUNT(*) FROM AuditTrail")).toLongLong();
    }

    // Three actions: a customer added, a reservation booked, a room type.
    static void threeActions(cServ &s)
    {
        {
            // Row 1. The note gives action, reservation, customer, rooms and summary in that
            // order; the reservation of 0 stands for none and is stored as NULL. The block ends
            // this action before the next one begins, so the three get rows of their own.
            DeskAction a(s);
            s.newGuest();
            a.note({QStringLiteral("Add customer"), 0, 1, {}, QStringLiteral("Smith")});
            a.commit();
        }
        {
            // Row 2, the one with a reservation and rooms. In a new database newRes returns 1
            // here, which the tests below count on.
            DeskAction a(s);
            const qint32 res = s.newRes(QDate(2026, 5, 1), 2);
            s.addRoom(101);
            s.addRoom(102);
            a.note({QStringLiteral("Book rooms"), res, 1, {101, 102}, QStringLiteral("2 nights from 5/1/2026")});
            a.commit();
        }
        {
            // Row 3 has neither reservation nor customer, so a filter on customer 1 finds rows 1
            // and 2 but leaves this one out.
            DeskAction a(s);
            s.newType(QStringLiteral("Twin"), QString(), Currency());
            a.note({QStringLiteral("Add room type"), 0, 0, {}, QStringLiteral("Twin")});
            a.commit();
        }
    }

    // A customer added, its row of the trail named `action`.
    static void act(cServ &s, const QString &action)
    {
        // The guest is added so that there is a change to record: an action that is noted and
        // committed without one writes no row.
        DeskAction a(s);
        s.newGuest();
        a.note({action, 0, 0, {}, {}});
        a.commit();
    }

    // The actions the trail names, oldest first.
    static QString actions(cServ &s)
    {
        // AuditTrail::rows gives the newest row first, so prepending turns the order round. The 20
        // is well above the seven rows of the longest trail read this way.
        QStringList order;
        for (const AuditRow &r : AuditTrail::rows(s, {}, 20))
            order.prepend(r.action);
        return order.join(u' ');
    }

private Q_SLOTS:
    // Data added here is global to the class: Qt Test runs the test functions once for each
    // engine, and once more for each of their own data rows within it.
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init() { HOTEL_ENGINE_INIT(); }

    void eachChangingActionWritesItsRow()
    {
        HotelFixture f;
        auto s = f.open();
        // The second taken off keeps the lower bound from failing if the stored time is rounded.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        threeActions(*s);

        const std::vector<AuditRow> trail = AuditTrail::rows(*s, {}, 10);
        QCOMPARE(trail.size(), size_t(3));
        // Newest first.
        QCOMPARE(trail[0].action, QStringLiteral("Add room type"));
        // Seq counts from 1 and the list starts with the newest, so of three rows index 1 is Seq
        // 2.
        const AuditRow &booked = trail[1];
        QCOMPARE(booked.seq, 2);
        QCOMPARE(booked.action, QStringLiteral("Book rooms"));
        QCOMPARE(booked.reservation, 1);
        QCOMPARE(booked.customer, 1);
        QCOMPARE(booked.rooms, (std::vector<qint16>{101, 102}));
        QCOMPARE(booked.summary, QStringLiteral("2 nights from 5/1/2026"));
        QCOMPARE(booked.desk, AuditTrail::thisDesk());
        QVERIFY(booked.desk.contains(QLatin1Char('@')));
        QVERIFY(booked.at >= before && booked.at <= QDateTime::currentDateTimeUtc());
        // QDateTime compares moments whatever their time zone, so the range check above would also
        // pass for a local time. The zone needs this check of its own.
        QCOMPARE(booked.at.timeSpec(), Qt::UTC);
        const AuditVerdict v = AuditTrail::verify(*s);
        QVERIFY2(v.ok(), qPrintable(v.problem));
        QCOMPARE(v.rows, 3);

        // Readable as it is stored: times in UTC as text, rooms as numbers.
        SqlPeek peek(f.location());
        QCOMPARE(peek.value(QStringLiteral("SELECT Rooms FROM AuditTrail WHERE Seq = 2")).toString(),
                 QStringLiteral("101 102"));
        QVERIFY(peek.value(QStringLiteral("SELECT At FROM AuditTrail WHERE Seq = 2")).toString().endsWith(u'Z'));
        // Seq 1 was noted with reservation 0. A stored 0 would read as a number here, not as null.
        QVERIFY(peek.value(QStringLiteral("SELECT Reservation FROM AuditTrail WHERE Seq = 1")).isNull());
    }

    void noRowWithoutAChangeOrACommit_data()
    {
        // `ending` picks the path through the one test body below; an empty `written` means that
        // the trail must stay empty.
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("written"); // the action of the row written, or empty
        QTest::newRow("rolled back") << "drop" << "";
        QTest::newRow("a step failed") << "throw" << "";
        QTest::newRow("refused: nothing changed") << "unchanged" << "";
        // A change that is committed gets its row even when nobody named it, under a stock action
        // name.
        QTest::newRow("a change without a note") << "unnamed" << "Unnamed change";
        // The outer action has no note of its own, yet the row bears the inner one's name and not
        // the stock one.
        QTest::newRow("inner action noted, outer not") << "inner" << "Inner";
    }

    void noRowWithoutAChangeOrACommit()
    {
        QFETCH(QString, ending);
        QFETCH(QString, written);
        HotelFixture f;
        auto s = f.open();
        try {
            // The action lives inside the try block so that it is gone before the trail is read.
            // For "drop" it is this end of scope without a commit that rolls the guest back.
            DeskAction a(*s);
            if (ending == QLatin1String("inner")) {
                // A nested action: its commit does not end the outer one, so the guest and the row
                // are stored for good with the outer commit further down.
                DeskAction inner(*s);
                s->newGuest();
                inner.note({QStringLiteral("Inner"), 0, 0, {}, {}});
                inner.commit();
            } else if (ending != QLatin1String("unchanged")) {
                s->newGuest();
            }
            // The guest is already added when the 500 character name is refused, so this shows
            // that a half done action leaves no row. If the name were taken, the note and the
            // commit below would write one and the size check would fail.
            if (ending == QLatin1String("throw"))
                s->newType(QString(500, u'x'), QString(), Currency()); // refused by the database
            if (ending != QLatin1String("unnamed") && ending != QLatin1String("inner"))
                a.note({QStringLiteral("Noted"), 0, 0, {}, {}});
            // "unchanged" gets here with a note but no write, and its commit must leave the trail
            // as it was.
            if (ending != QLatin1String("drop"))
                a.commit();
        } catch (const DbError &) {
            QCOMPARE(ending, QStringLiteral("throw"));
        }
        const std::vector<AuditRow> trail = AuditTrail::rows(*s, {}, 10);
        QCOMPARE(trail.size(), size_t(written.isEmpty() ? 0 : 1));
        if (!written.isEmpty())
            QCOMPARE(trail.front().action, written);
        // For the first three endings the trail is empty, and an empty trail has to pass as whole.
        QVERIFY(AuditTrail::verify(*s).ok());
    }

    // Each desk carries on from the row it wrote last; one whose trail
    // another desk moved on, or whose own row was rolled back with the
    // action around it, still adds its row after the true last one.
    void desksTakingTurnsKeepOneChain()
    {
        // Both sessions are open before the first row is written, so neither can rely on what it
        // saw when it was opened.
        HotelFixture f;
        auto a = f.open();
        auto b = f.open();
        act(*a, QStringLiteral("a1"));
        act(*a, QStringLiteral("a2"));
        // This session has written nothing yet and must find a2 as the last row. In the next line
        // the first session still has a2 as its own last row, but has to follow b1.
        act(*b, QStringLiteral("b1"));
        act(*a, QStringLiteral("a3"));
        // The inner row would have been number 5, after a3 at 4. The refused room type undoes it
        // with the outer action, and a4 must then take number 5 itself and follow a3.
        try {
            DeskAction outer(*a);
            {
                DeskAction inner(*a);
                a->newGuest();
                inner.note({QStringLiteral("undone"), 0, 0, {}, {}});
                inner.commit();
            }
            a->newType(QString(500, u'x'), QString(), Currency()); // refused by the database
            outer.commit();
            // Reached only when the database accepts the long name, in which case nothing was
            // rolled back and the rest would prove nothing.
            QFAIL("the room type was taken");
        } catch (const DbError &) {
        }
        act(*a, QStringLiteral("a4"));
        act(*b, QStringLiteral("b2"));
        act(*b, QStringLiteral("b3"));

        QCOMPARE(actions(*a), QStringLiteral("a1 a2 b1 a3 a4 b2 b3"));
        // The second session does the checking, so the rows written by the first are judged by a
        // desk that did not write them.
        const AuditVerdict v = AuditTrail::verify(*b);
        QVERIFY2(v.ok(), qPrintable(v.problem));
        QCOMPARE(v.rows, 7);
    }

    // A trail of a database whose head table kept the last row's seal
    // checks as it did before the upgrade, and goes on from there.
    void aTrailWithItsHeadApartIsUpgraded_data()
    {
        QTest::addColumn<bool>("lastRowDeleted");
        // The row verify() is expected to name, before the upgraded trail goes on and after.
        QTest::addColumn<qint64>("badRow"); // 0: whole
        QTest::newRow("whole") << false << qint64(0);
        QTest::newRow("the last row deleted before") << true << qint64(3);
    }

    void aTrailWithItsHeadApartIsUpgraded()
    {
        QFETCH(bool, lastRowDeleted);
        QFETCH(qint64, badRow);
        HotelFixture f;
        // The session is a temporary that is closed at the end of this statement, so none is open
        // while the tables are changed below.
        threeActions(*f.open());
        {
            SqlPeek peek(f.location());
            // The guards go first, since with them in place the DELETE below would be refused.
            dropGuards(peek);
            giveTheSchema8Form(peek);
            // The CHECK on id holds this table to a single row, the one that tells where the trail
            // ends.
            peek.exec(u"CREATE TABLE AuditHead (id INTEGER NOT NULL PRIMARY KEY CHECK (id = 1), "
                      "Seq BIGINT NOT NULL, Hash TEXT NOT NULL, Seal TEXT NOT NULL)"_qs);
            // This copy reads row 3 with its LastSeal, so it has to run before the column is
            // dropped and before the row is deleted.
            peek.exec(u"INSERT INTO AuditHead SELECT 1, Seq, Hash, LastSeal FROM AuditTrail WHERE Seq = 3"_qs);
            peek.exec(u"ALTER TABLE AuditTrail DROP COLUMN LastSeal"_qs);
            if (lastRowDeleted)
                peek.exec(u"DELETE FROM AuditTrail WHERE Seq = 3"_qs);
            // The next open() finds version 7 and upgrades from there.
            peek.exec(u"UPDATE SchemaVersion SET version = 7"_qs);
        }
        auto s = f.open();
        AuditVerdict v = AuditTrail::verify(*s);
        QCOMPARE(v.badRow, badRow);
        QCOMPARE(v.ok(), badRow == 0);
        // The upgrade neither brings a deleted row back nor drops one: 3 rows stay 3, and 2 stay
        // 2.
        QCOMPARE(rows(f), lastRowDeleted ? 2 : 3);
        {
            DeskAction a(*s);
            s->newGuest();
            a.note({QStringLiteral("After"), 0, 0, {}, {}});
            a.commit();
        }
        // With the whole trail the new row has to join on without a fault. With the last row
        // deleted the verdict must still name row 3, so a later row does not cover up the loss.
        v = AuditTrail::verify(*s);
        QCOMPARE(v.badRow, badRow);
        QVERIFY2(v.ok() == (badRow == 0), qPrintable(v.problem));
        // The guards were dropped by hand above, so a refusal here means that the upgrade put them
        // back.
        QVERIFY(!SqlPeek(f.location()).tryExec(u"UPDATE AuditTrail SET Summary = 'x' WHERE Seq = 1"_qs));
    }

    // A trail made with indexes beside it, its key apart from the file's
    // row numbers, is made one tree: every row and seal kept, checked as
    // before, the guards back, and the next row follows on.
    void aTrailWithIndexesIsMadeOneTree_data()
    {
        QTest::addColumn<bool>("rowEdited");
        QTest::newRow("whole") << false;
        QTest::newRow("a row edited before") << true;
    }

    void aTrailWithIndexesIsMadeOneTree()
    {
        QFETCH(bool, rowEdited);
        HotelFixture f;
        threeActions(*f.open());
        const bool pg = HotelFixture::onPostgres();
        const QStringList indexes{u"CREATE INDEX AuditTrail_Reservation ON AuditTrail (Reservation)"_qs,
                                  u"CREATE INDEX AuditTrail_Customer ON AuditTrail (Customer)"_qs,
                                  u"CREATE INDEX AuditTrail_At ON AuditTrail (At)"_qs};
        // The PostgreSQL count leaves out the primary key's index by name, in lower case because
        // unquoted names are folded. The SQLite count takes in the automatic index of a key that
        // is not the row number, which is why the old form counts 4 there and 3 on the server.
        const QString indexCount = pg ? u"SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'audittrail' "
                                        "AND indexname <> 'audittrail_pkey'"_qs
                                      : u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                        "AND tbl_name = 'AuditTrail'"_qs;
        {
            SqlPeek peek(f.location());
            if (pg) {
                // Disabling keeps the trigger in the schema while the edit below goes through; it
                // is enabled again before the upgrade.
                peek.exec(u"ALTER TABLE AuditTrail DISABLE TRIGGER AuditTrail_appendOnly"_qs);
            } else {
                dropGuards(peek);
                peek.exec(u"ALTER TABLE AuditTrail RENAME TO Kept"_qs);
                // In SQLite a key declared BIGINT is not the row number; only INTEGER PRIMARY KEY
                // is. This table therefore gets a separate key index. Its columns must stand in
                // the same order as the old ones, since the copy below goes by position.
                peek.exec(u"CREATE TABLE AuditTrail (Seq BIGINT NOT NULL PRIMARY KEY, At TEXT NOT NULL, "
                          "Desk TEXT NOT NULL, Action TEXT NOT NULL, Reservation INTEGER, Customer INTEGER, "
                          "Rooms TEXT NOT NULL, Summary TEXT NOT NULL, Hash TEXT NOT NULL, LastSeal TEXT)"_qs);
                peek.exec(u"INSERT INTO AuditTrail SELECT * FROM Kept"_qs);
                peek.exec(u"DROP TABLE Kept"_qs);
            }
            // The indexes are made after the table is rebuilt, so they belong to the new table and
            // are not dropped along with Kept.
            for (const QString &i : indexes)
                peek.exec(i);
            // Hash keeps its old value, so the row no longer agrees with it and verify() must name
            // row 1.
            if (rowEdited)
                peek.exec(u"UPDATE AuditTrail SET Summary = 'Jones' WHERE Seq = 1"_qs);
            if (pg)
                peek.exec(u"ALTER TABLE AuditTrail ENABLE TRIGGER AuditTrail_appendOnly"_qs);
            peek.exec(u"UPDATE SchemaVersion SET version = 10"_qs);
            // Checks the set-up itself: without indexes to begin with, finding none after the
            // upgrade would prove nothing.
            QCOMPARE(peek.value(indexCount).toInt(), pg ? 3 : 4);
        }
        auto s = f.open();
        QCOMPARE(SqlPeek(f.location()).value(indexCount).toInt(), 0);
        QCOMPARE(rows(f), 3);
        // An edit made before the upgrade must still show after it. Had the rows been sealed
        // afresh on the way, the edited row would pass.
        AuditVerdict v = AuditTrail::verify(*s);
        QCOMPARE(v.badRow, rowEdited ? 1 : 0);
        {
            DeskAction a(*s);
            s->newGuest();
            a.note({QStringLiteral("After"), 0, 0, {}, {}});
            a.commit();
        }
        v = AuditTrail::verify(*s);
        QVERIFY2(v.ok() != rowEdited, qPrintable(v.problem));
        QCOMPARE(v.badRow, rowEdited ? 1 : 0);
        QCOMPARE(rows(f), 4);
        SqlPeek peek(f.location());
        // Row 4 was written after the upgrade, so the guards have to cover new rows as well as
        // those carried over.
        QVERIFY(!peek.tryExec(u"UPDATE AuditTrail SET Summary = 'x' WHERE Seq = 4"_qs));
        QVERIFY(!peek.tryExec(u"DELETE FROM AuditTrail WHERE Seq = 4"_qs));
        if (!pg) // the rows stand in the file's own row numbers now
            QCOMPARE(peek.value(u"SELECT COUNT(*) FROM AuditTrail WHERE rowid = Seq"_qs).toInt(), 4);
    }

    void onlyAddedTo()
    {
        HotelFixture f;
        threeActions(*f.open());
        // Another program's change or delete is refused by the database.
        SqlPeek peek(f.location());
        QVERIFY(!peek.tryExec(QStringLiteral("UPDATE AuditTrail SET Summary = 'x' WHERE Seq = 1")));
        QVERIFY(!peek.tryExec(QStringLiteral("DELETE FROM AuditTrail WHERE Seq = 3")));
        // Row 2 is not the last one. Giving it a LastSeal would make it look like the end of the
        // trail, so the guard refuses that too.
        QVERIFY(!peek.tryExec(QStringLiteral("UPDATE AuditTrail SET LastSeal = Hash WHERE Seq = 2")));
        // Clearing LastSeal alone is let through on PostgreSQL, as
        // aRowThatCannotFollowStoresNothing uses with the guards in place. Here it comes with a
        // change of Summary, and the whole statement has to be refused.
        QVERIFY(!peek.tryExec(QStringLiteral("UPDATE AuditTrail SET LastSeal = NULL, Summary = 'x' WHERE Seq = 3")));
        QCOMPARE(rows(f), 3);
    }

    // Someone past the guards, with the engine's own shell.
    void tamperingIsFound_data()
    {
        // The statements run in the order given; `badRow` is the row that verify() must name for
        // them.
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<qint64>("badRow");
        QTest::newRow("a summary edited") << QStringList{u"UPDATE AuditTrail SET Summary = 'Twin, free' WHERE Seq = 3"_qs} << qint64(3);
        QTest::newRow("a desk edited") << QStringList{u"UPDATE AuditTrail SET Desk = 'someone@else' WHERE Seq = 1"_qs} << qint64(1);
        QTest::newRow("a middle row deleted") << QStringList{u"DELETE FROM AuditTrail WHERE Seq = 2"_qs} << qint64(2);
        QTest::newRow("the last row deleted") << QStringList{u"DELETE FROM AuditTrail WHERE Seq = 3"_qs} << qint64(3);
        // Row 2 then ends the trail with a seal made for row 3, so row 2 is named and not the
        // deleted one.
        QTest::newRow("the last row deleted, its seal as the last moved to the row before")
            << QStringList{u"UPDATE AuditTrail SET LastSeal = (SELECT LastSeal FROM AuditTrail WHERE Seq = 3) WHERE Seq = 2"_qs,
                           u"DELETE FROM AuditTrail WHERE Seq = 3"_qs}
            << qint64(2);
        // All three rows are still there, but none is marked as the last. What is missing is
        // whatever should follow, so the row named is 4, one past the end.
        QTest::newRow("the last row's seal as the last cleared")
            << QStringList{u"UPDATE AuditTrail SET LastSeal = NULL WHERE Seq = 3"_qs} << qint64(4);
        // The numbers run 1, 2 again without a gap, so counting would find nothing. The moved row
        // still carries the Hash it had as row 3.
        QTest::newRow("a deleted row's place closed up")
            << QStringList{u"DELETE FROM AuditTrail WHERE Seq = 2"_qs, u"UPDATE AuditTrail SET Seq = 2 WHERE Seq = 3"_qs}
            << qint64(2);
        // Seq is the primary key and two rows cannot share a value even for a moment, so row 1
        // waits at -1 while row 2 takes its place.
        QTest::newRow("two rows swapped")
            << QStringList{u"UPDATE AuditTrail SET Seq = -1 WHERE Seq = 1"_qs, u"UPDATE AuditTrail SET Seq = 1 WHERE Seq = 2"_qs,
                           u"UPDATE AuditTrail SET Seq = 2 WHERE Seq = -1"_qs}
            << qint64(1);
        // The new row repeats the Hash and LastSeal of row 3 under number 4, where they do not
        // fit.
        QTest::newRow("a row added by hand")
            << QStringList{u"INSERT INTO AuditTrail SELECT 4, At, Desk, Action, Reservation, Customer, Rooms, Summary, Hash, "
                           "LastSeal FROM AuditTrail WHERE Seq = 3"_qs}
            << qint64(4);
    }

    void tamperingIsFound()
    {
        QFETCH(QStringList, sql);
        QFETCH(qint64, badRow);
        HotelFixture f;
        threeActions(*f.open());
        {
            SqlPeek peek(f.location());
            dropGuards(peek);
            for (const QString &s : sql)
                peek.exec(s);
        }
        // A newly opened session does the checking, so nothing remembered from the writing can
        // help or hinder it.
        const AuditVerdict v = AuditTrail::verify(*f.open());
        QVERIFY(!v.ok());
        QCOMPARE(v.badRow, badRow);
        QVERIFY2(v.problem.contains(QStringLiteral("Row %1").arg(badRow)) || v.problem.contains(QStringLiteral("head")),
                 qPrintable(v.problem));
    }

    // A key other than the hotel's cannot seal a row that passes.
    void aDeskWithoutTheKeyIsNamed()
    {
        HotelFixture f;
        threeActions(*f.open());
        {
            // The session opens with a key path of its own and reports a key problem, yet it can
            // still do desk work: the action below commits and leaves row 4.
            cServ keyless(f.location(), f.dirPath() + QStringLiteral("/other.key"));
            QVERIFY(!keyless.cardKeyProblem().isEmpty());
            QVERIFY(!AuditTrail::verify(keyless).ok());
            DeskAction a(keyless);
            keyless.newGuest();
            a.note({QStringLiteral("Add customer"), 0, 0, {}, {}});
            a.commit();
        }
        // Back with the hotel's own key, rows 1 to 3 pass and the first one at fault is row 4.
        const AuditVerdict v = AuditTrail::verify(*f.open());
        QCOMPARE(v.badRow, 4);
        QVERIFY2(v.problem.contains(QStringLiteral("not sealed")), qPrintable(v.problem));
    }

    void filters_data()
    {
        QTest::addColumn<int>("reservation");
        QTest::addColumn<int>("customer");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("desk");
        QTest::addColumn<QList<qint64>>("seqs");
        // Zeros and an empty desk set no limit, so all three rows come back, newest first.
        QTest::newRow("none") << 0 << 0 << 0 << "" << QList<qint64>{3, 2, 1};
        QTest::newRow("reservation") << 1 << 0 << 0 << "" << QList<qint64>{2};
        QTest::newRow("customer") << 0 << 1 << 0 << "" << QList<qint64>{2, 1};
        QTest::newRow("room") << 0 << 0 << 102 << "" << QList<qint64>{2};
        // The rooms are stored as the text "101 102", in which 10 occurs as a part of 101. A plain
        // text search would wrongly find row 2.
        QTest::newRow("room, not a part of another") << 0 << 0 << 10 << "" << QList<qint64>{};
        QTest::newRow("another desk") << 0 << 0 << 0 << "nobody@nowhere" << QList<qint64>{};
    }

    void filters()
    {
        QFETCH(int, reservation);
        QFETCH(int, customer);
        QFETCH(int, room);
        QFETCH(QString, desk);
        QFETCH(QList<qint64>, seqs);
        HotelFixture f;
        auto s = f.open();
        threeActions(*s);
        AuditFilter filter;
        filter.reservation = reservation;
        filter.customer = customer;
        if (room)
            filter.room = qint16(room);
        filter.desk = desk;
        QList<qint64> found;
        for (const AuditRow &r : AuditTrail::rows(*s, filter, 10))
            found << r.seq;
        QCOMPARE(found, seqs);
        // Three rows by one desk give a single entry, so desks() lists names without repeats.
        QCOMPARE(AuditTrail::desks(*s), QStringList{AuditTrail::thisDesk()});
    }

    // A desk that waited its turn while another desk wrote carries on from
    // that desk's row, read once the turn is its own.
    void aDeskThatWaitedFollowsTheRowWrittenMeanwhile()
    {
        HotelFixture f;
        auto a = f.open();
        act(*a, QStringLiteral("a1"));
        // Starts with nothing to acquire, so the first desk stops at acquire() below until the
        // other thread has made its change.
        QSemaphore holding;
        std::thread other([&] {
            auto b = f.open();
            DeskAction action(*b);
            b->newGuest();
            action.note({QStringLiteral("b1"), 0, 0, {}, {}});
            // Released after the change and before the commit: from here on the other desk has its
            // turn, and its row is not yet stored.
            holding.release();
            QThread::msleep(200); // while the first desk waits for its turn
            action.commit();
        });
        holding.acquire();
        act(*a, QStringLiteral("a2"));
        // Joined before the checks, because a failing QCOMPARE returns at once and destroying a
        // thread that is still joinable ends the program.
        other.join();

        QCOMPARE(actions(*a), QStringLiteral("a1 b1 a2"));
        const AuditVerdict v = AuditTrail::verify(*a);
        QVERIFY2(v.ok(), qPrintable(v.problem));
    }

    // On the server the row goes with the commit. If the row it follows was
    // changed meanwhile by something that takes no turn, nothing of the
    // action is stored, and the desk goes on after the true last row.
    void aRowThatCannotFollowStoresNothing_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<qint64>("rowsLeft");
        QTest::newRow("the last row's seal cleared") << "UPDATE AuditTrail SET LastSeal = NULL WHERE Seq = 3"
                                                      << qint64(3);
        // The guards refuse changes and deletes but not inserts, so a row 4 with an empty Hash can
        // be added by hand.
        QTest::newRow("a row added after it")
            << "INSERT INTO AuditTrail (Seq, At, Desk, Action, Rooms, Summary, Hash) "
               "VALUES (4, '2026-01-01T00:00:00.000Z', 'someone@elsewhere', 'By hand', '', '', '')"
            << qint64(4);
    }
    void aRowThatCannotFollowStoresNothing()
    {
        QFETCH(QString, meanwhile);
        QFETCH(qint64, rowsLeft);
        if (!HotelFixture::onPostgres())
            QSKIP("the file's write lock keeps out every other writer");
        HotelFixture f;
        auto s = f.open();
        threeActions(*s);
        const SqlPeek peek(f.location());
        const auto guests = [&] { return peek.value(QStringLiteral("SELECT COUNT(*) FROM Customers")).toLongLong(); };
        const qint64 before = guests();
        try {
            DeskAction a(*s);
            s->newGuest();
            a.note({QStringLiteral("Lost"), 0, 0, {}, {}});
            // Runs while the action is open and its guest not yet committed, so the last row
            // changes between the start of the action and its commit.
            peek.exec(meanwhile);
            a.commit();
            QFAIL("the row followed a row that had changed");
        } catch (const DbError &e) {
            // The failure must not pass for a lost connection or a busy database; it has a message
            // of its own.
            QVERIFY2(!e.isLost() && !e.isBusy(), qPrintable(e.message()));
            QVERIFY2(e.message().startsWith(QStringLiteral("The audit trail's last row changed")),
                     qPrintable(e.message()));
        }
        // The guest was added before the commit failed, so an unchanged count shows that it was
        // undone together with the row.
        QCOMPARE(guests(), before);
        QCOMPARE(rows(f), rowsLeft);

        act(*s, QStringLiteral("After"));
        QCOMPARE(guests(), before + 1);
        const std::vector<AuditRow> last = AuditTrail::rows(*s, {}, 1);
        QCOMPARE(last.front().action, QStringLiteral("After"));
        // With the seal cleared 3 rows are left and the new one is number 5; with the row added by
        // hand 4 are left and it is number 6. One number is skipped either way.
        QCOMPARE(last.front().seq, rowsLeft + 2); // after a gap, which verify() names
    }

    void dateRangeIsInLocalDays()
    {
        HotelFixture f;
        auto s = f.open();
        threeActions(*s);
        const QDate today = QDate::currentDate();
        // An invalid QDate leaves that end open. Both ends count as whole days, so today to today
        // finds the rows just written.
        const auto count = [&](QDate from, QDate to) {
            AuditFilter filter;
            filter.from = from;
            filter.to = to;
            return AuditTrail::rows(*s, filter, 10).size();
        };
        QCOMPARE(count(today, today), size_t(3));
        QCOMPARE(count(today.addDays(1), QDate()), size_t(0));
        QCOMPARE(count(QDate(), today.addDays(-1)), size_t(0));
    }

private:
    // Takes away the protection that onlyAddedTo checks. PostgreSQL has one trigger for changes
    // and deletes, while a SQLite trigger answers to a single kind of statement, so there are two
    // to drop.
    static void dropGuards(const SqlPeek &peek)
    {
        if (HotelFixture::onPostgres()) {
            peek.exec(QStringLiteral("DROP TRIGGER AuditTrail_appendOnly ON AuditTrail"));
        } else {
            peek.exec(QStringLiteral("DROP TRIGGER AuditTrail_UPDATE"));
            peek.exec(QStringLiteral("DROP TRIGGER AuditTrail_DELETE"));
        }
    }
};

QTEST_GUILESS_MAIN(TestAudit)
#include "tst_audit.moc"
