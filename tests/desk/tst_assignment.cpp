/*
 * Tests how Desk::planCheckin chooses rooms and how Desk::checkIn takes them, over a hotel of four
 * rooms. The tests set room codes, write stays with addStay and ask for a plan, and a snapshot
 * from hotelState before and after shows whether anything was written. A plan without a problem is
 * handed to checkIn, which has to compare it with the hotel as it stands then and either take
 * exactly those rooms or store nothing. The hotel is built anew for each row, so codes and stays
 * from one row do not reach the next.
 */
#include "Checkin.h"
#include "DbError.h"
#include "DeskFixture.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Stay = DeskFixture::Stay;

namespace {

const QString noHouseSolution = u"Room could not be assigned. Please see manager."_s;

} // namespace

// The check-in assignment: ready rooms for a stay, exchanged with other
// reservations where no free one is ready, and the stay checked in.
class tst_assignment : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeskFixture> f;

    // Twin rooms 301-303 at $80, the suite 401 at $95.
    void hotel()
    {
        // RoomsAdd takes no type: its rooms go to the type that newType has just made, so each
        // pair of calls has to stay together. The prices are in ten-thousandths, 800000 being $80.
        // New rooms start with code 0, ready.
        f = std::make_unique<DeskFixture>();
        f->server->newType(u"Twin"_s, QString(), Currency::fromTenThousandths(800000));
        f->server->RoomsAdd(301, 303);
        f->server->newType(u"Suite"_s, QString(), Currency::fromTenThousandths(950000));
        f->server->RoomsAdd(401, 401);
    }
    // The stay's own dates; a reservation that is gone is asked for with any.
    std::pair<QDate, QDate> stayOf(qint32 res)
    {
        // findRes also makes the reservation current in the server, and resDate and resLength then
        // read from it. They are asked only when it was found; otherwise base and one night stand
        // in.
        const bool found = f->server->findRes(res);
        const QDate d1 = found ? f->server->resDate() : DeskFixture::base;
        return {d1, d1.addDays(found ? f->server->resLength() : 1)};
    }
    Desk::Assignment plan(qint32 res)
    {
        const auto [d1, d2] = stayOf(res);
        return Desk::planCheckin(*f->server, res, d1, d2);
    }
    Desk::CheckinResult submit(qint32 res, const Desk::Assignment &shown)
    {
        const auto [d1, d2] = stayOf(res);
        return Desk::checkIn(*f->server, res, d1, d2, shown);
    }
    // Every room's code and every stay's rooms and status, to show that
    // nothing was written.
    QString hotelState() const
    {
        // Gives, for example, "301:3 302:0 303:4 401:0 7=301/0": each room with its code, then
        // reservation 7 holding 301 with status 0. Both queries are ordered, so equal hotels give
        // equal texts.
        QStringList out;
        SqlPeek p = f->peek();
        for (const QVariant &r : p.column(u"SELECT RoomNumber FROM Rooms ORDER BY RoomNumber"_s))
            out << r.toString() + u':' + QString::number(f->code(qint16(r.toInt())));
        for (const QVariant &r : p.column(u"SELECT ResNumber FROM Reservations ORDER BY ResNumber"_s))
            out << r.toString() + u'=' + f->roomsOf(r.toInt()) + u'/' + QString::number(f->status(r.toInt()));
        return out.join(u' ');
    }
    static QString text(const std::vector<qint16> &rooms)
    {
        // The order is kept as given, so comparing with this text also checks that the assigned
        // rooms come lowest first.
        QStringList out;
        for (const qint16 r : rooms)
            out << QString::number(r);
        return out.join(u',');
    }

private Q_SLOTS:
    // Rows added in this slot are global in Qt Test: each test runs once for each of them,
    // combined with the rows of its own table.
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init()
    {
        HOTEL_ENGINE_INIT();
        hotel();
    }
    void cleanup() { f.reset(); }

    void assignment_data()
    {
        // The guest's stay is the first. Before it: 301 dirty, 303 off the
        // market unless a row says otherwise.
        QTest::addColumn<std::vector<Stay>>("stays");
        QTest::addColumn<bool>("only301Dirty"); // 303 ready as well
        QTest::addColumn<QStringList>("rooms"); // each stay's afterwards
        QTest::addColumn<QString>("assigned");
        QTest::addColumn<QString>("problem");

        // Booked as 401 and 302 but expected as 302,401. Both are ready, so the stay keeps them.
        QTest::newRow("ready rooms kept") << std::vector<Stay>{{0, 3, 0, {401, 302}}} << false
                                          << QStringList{u"302,401"_s} << u"302,401"_s << QString();
        QTest::newRow("dirty room for a free clean one") << std::vector<Stay>{{0, 3, 0, {301}}} << false
                                                         << QStringList{u"302"_s} << u"302"_s << QString();
        // 302 is held by another stay for the same nights, while 303 is left ready in this row.
        // The guest gets the free 303, and the other stay keeps 302.
        QTest::newRow("free clean one skips off-market") << std::vector<Stay>{{0, 3, 0, {301}}, {0, 3, 1, {302}}}
                                                         << true << QStringList{u"303"_s, u"302"_s} << u"303"_s
                                                         << QString();
        // With 303 off the market the only ready twin is 302, which another stay holds. The two
        // exchange: the guest gets 302 and the holder the dirty 301.
        QTest::newRow("house solution, checked-in holder") << std::vector<Stay>{{0, 3, 0, {301}}, {0, 3, 1, {302}}}
                                                           << false << QStringList{u"302"_s, u"301"_s} << u"302"_s
                                                           << QString();
        // The holder arrives a day later, but June 2 to 6 still overlaps June 1 to 4, so its
        // booking has to move as well.
        QTest::newRow("house solution, holder not yet in")
            << std::vector<Stay>{{0, 3, 0, {301}}, {1, 4, 0, {302}}} << false << QStringList{u"302"_s, u"301"_s}
            << u"302"_s << QString();
        // Two stays hold 302 during the guest's June 1 to 5: one from June 1 to 2, the other from
        // June 3 to 6. Both move to 301, which works because they do not overlap each other.
        QTest::newRow("house solution, two holders in turn")
            << std::vector<Stay>{{0, 4, 0, {301}}, {0, 1, 0, {302}}, {2, 3, 1, {302}}} << false
            << QStringList{u"302"_s, u"301"_s, u"301"_s} << u"302"_s << QString();
        // 302 is ready but already belongs to this same stay, so it cannot replace the dirty 301
        // too.
        QTest::newRow("the guest's own ready room is none") << std::vector<Stay>{{0, 3, 0, {301, 302}}} << false
                                                            << QStringList{u"301,302"_s} << QString()
                                                            << noHouseSolution;
        // The holder stays on after the guest leaves, when 301 is booked again.
        QTest::newRow("exchange that would double-book is undone")
            << std::vector<Stay>{{0, 3, 0, {301}}, {0, 5, 0, {302}}, {3, 2, 0, {301}}} << false
            << QStringList{u"301"_s, u"302"_s, u"301"_s} << QString() << noHouseSolution;
    }

    void assignment()
    {
        QFETCH(std::vector<Stay>, stays);
        QFETCH(bool, only301Dirty);
        QFETCH(QStringList, rooms);
        QFETCH(QString, assigned);
        QFETCH(QString, problem);
        // Code 3 is dirty and 4 is off the market. 302 and 401 are not touched and stay ready.
        f->server->changeAV(301, 3);
        if (!only301Dirty)
            f->server->changeAV(303, 4);
        // Both lists follow the order of the stays, so index 0 is the guest's and the later ones
        // belong to the other reservations.
        QList<qint32> res;
        QList<int> statuses;
        for (const Stay &s : stays) {
            res << f->addStay(s);
            statuses << s.status;
        }
        const QString before = hotelState();

        const Desk::Assignment a = plan(res[0]);

        QCOMPARE(a.problem, problem);
        QCOMPARE(a.unassigned, !problem.isEmpty());
        QCOMPARE(text(a.rooms), assigned);
        // Shown, not taken.
        QCOMPARE(hotelState(), before);
        // Planning may look at other reservations but has to return to the guest's. In the row
        // whose holder arrives a day later, a cursor left on the holder would give June 2 here
        // instead of June 1.
        QCOMPARE(f->server->resDate(), DeskFixture::base.addDays(stays[0].day));
        // Rows with a problem end here, as there is nothing to submit.
        if (!a.ok())
            return;

        QVERIFY(submit(res[0], a).ok());
        for (qsizetype i = 0; i < res.size(); ++i)
            QCOMPARE(f->roomsOf(res[i]), rooms[i]);
        QCOMPARE(f->doubleBookings(), 0);
        // Code 1 marks the rooms as taken by the check-in.
        for (const qint16 r : a.rooms)
            QCOMPARE(f->code(r), 1);
        // An exchange moves bookings and not the state of a room: 301 is still dirty, even where
        // another stay now holds it.
        QCOMPARE(f->code(301), 3);
        // The exchanges move no other status, and leave the guest's stay current.
        QCOMPARE(f->status(res[0]), 1);
        for (qsizetype i = 1; i < res.size(); ++i)
            QCOMPARE(f->status(res[i]), statuses[i]);
        QCOMPARE(f->server->resDate(), DeskFixture::base.addDays(stays[0].day));
        QCOMPARE(f->server->resLength(), stays[0].nights);
    }

    void rate()
    {
        const Desk::Assignment a = plan(f->addStay({0, 3, 0, {401, 301}}));
        QVERIFY(a.ok());
        // One suite and one twin: $95 + $80 = $175. The stay has three nights, and the rate is not
        // multiplied by them.
        QCOMPARE(a.rate, Currency::fromTenThousandths(1750000));
    }

    void showsRoomsBeforeTheUnassigned()
    {
        // 301 stays ready, but nothing can replace 302: 301 is the guest's own, 303 is off the
        // market and 401 is of another type.
        f->server->changeAV(302, 3);
        f->server->changeAV(303, 4);
        const qint32 res = f->addStay({0, 2, 0, {301, 302}});
        const QString before = hotelState();

        const Desk::Assignment a = plan(res);

        QCOMPARE(a.problem, noHouseSolution);
        // The rooms settled before the failure stay in the plan so that they can be shown, but the
        // rate is left at its default instead of covering 301 alone.
        QCOMPARE(a.rooms, std::vector<qint16>{301});
        QCOMPARE(a.rate, Currency());
        QCOMPARE(hotelState(), before);
    }

    void roomOrTypeGone_data()
    {
        QTest::addColumn<bool>("roomGone"); // else its type
        QTest::addColumn<qint16>("availability");
        QTest::addColumn<QString>("message");
        const QString noType = u"Room 401 has no room type, so it could not be assigned. Please see manager."_s;
        QTest::newRow("type deleted, room ready") << false << qint16(0) << noType;
        // The same message as for the ready room: a missing type is reported whatever the room's
        // code is.
        QTest::newRow("type deleted, room dirty") << false << qint16(3) << noType;
        QTest::newRow("room deleted") << true << qint16(0)
                                      << u"Room 401 no longer exists, so it could not be assigned. Please see manager."_s;
    }

    // Such a room has no price and no room like it: handled as one for which
    // no room is ready, naming the room.
    void roomOrTypeGone()
    {
        QFETCH(bool, roomGone);
        QFETCH(qint16, availability);
        QFETCH(QString, message);
        f->server->changeAV(401, availability);
        const qint32 res = f->addStay({0, 2, 0, {301, 401}});
        if (roomGone) {
            f->server->RoomsDelete(401, 401);
        } else {
            // deleteType works on the current type, so the type of 401 has to be selected first.
            // The room itself stays.
            QVERIFY(f->server->setType(f->server->typeFromRoom(401)));
            f->server->deleteType();
        }

        const Desk::Assignment a = plan(res);

        QCOMPARE(a.problem, message);
        QVERIFY(a.unassigned);
        // 301 was settled before 401 failed and is still listed, yet its code below is unchanged,
        // because a plan takes nothing.
        QCOMPARE(a.rooms, std::vector<qint16>{301});
        QCOMPARE(f->code(301), 0);
    }

    void refused_data()
    {
        QTest::addColumn<qint16>("status");
        QTest::addColumn<bool>("gone");
        QTest::addColumn<QString>("message"); // %1: the reservation
        QTest::newRow("checked in") << qint16(1) << false << u"Reservation %1 is already checked in."_s;
        QTest::newRow("paid") << qint16(2) << false << u"Reservation %1 is already paid."_s;
        // A status without wording of its own is refused too, and named by its number.
        QTest::newRow("other status") << qint16(7) << false << u"Reservation %1 cannot be checked in (status 7)."_s;
        QTest::newRow("gone") << qint16(0) << true << u"Reservation %1 no longer exists.\r\nPlease see manager."_s;
    }

    // A guest checked in already would be moved from their own rooms.
    void refused()
    {
        QFETCH(qint16, status);
        QFETCH(bool, gone);
        QFETCH(QString, message);
        f->server->changeAV(301, 1);
        qint32 res = f->addStay({0, 3, status, {301}});
        if (gone) {
            // deleteRes works on the reservation that addStay has left current. Adding 100 gives a
            // number that no reservation in this hotel has, and the message must name that number.
            f->server->deleteRes();
            res += 100;
        }

        const Desk::Assignment a = plan(res);

        QCOMPARE(a.problem, message.arg(res));
        // A refusal is no failed search for rooms: problem is set, but unassigned stays false and
        // no rooms are listed.
        QVERIFY(!a.unassigned);
        QVERIFY(a.rooms.empty());
        // 301 keeps its code, and 302, which is ready, has not been taken in its place.
        QCOMPARE(f->code(301), 1);
        QCOMPARE(f->code(302), 0);
        if (!gone)
            QCOMPARE(f->roomsOf(res), u"301"_s);
    }

    void checkInRechecks_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("problem"); // %1: the reservation
        QTest::addColumn<QString>("now");     // the rooms it gets now
        const QString changed = u"The rooms of reservation %1 changed since they were shown: it now gets %2."
                                u"\r\nPlease look at them again and submit."_s;
        // The two-argument arg fills both places in one pass. %1 is replaced by the text %1
        // itself, so that place is still there when the test puts in the reservation's number.
        QTest::newRow("room taken meanwhile") << u"book 302"_s << changed.arg(u"%1", u"303"_s) << u"303"_s;
        QTest::newRow("room no longer ready") << u"dirty 302"_s << changed.arg(u"%1", u"303"_s) << u"303"_s;
        // With 302 and 303 dirty as well, no twin is ready. The message says "no room", and the
        // list of rooms is empty.
        QTest::newRow("no room left") << u"dirty 302 303"_s << changed.arg(u"%1", u"no room"_s) << QString();
        QTest::newRow("checked in meanwhile") << u"status 1"_s << u"Reservation %1 is already checked in."_s
                                              << QString();
        // The server's cursor still holds the row it read; its write finds
        // the row gone and throws, storing nothing.
        QTest::newRow("deleted meanwhile") << u"gone"_s << QString() << QString();
    }

    // Submit takes the rooms shown, or nothing, saying what changed.
    void checkInRechecks()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, problem);
        QFETCH(QString, now);
        // With 301 dirty the plan offers 302. 303 is ready too and is what the stay gets once 302
        // is lost.
        f->server->changeAV(301, 3);
        const qint32 res = f->addStay({0, 3, 0, {301}});
        const Desk::Assignment shown = plan(res);
        QCOMPARE(text(shown.rooms), u"302"_s);
        // Read before the other desk writes and passed to checkIn directly. submit() would look
        // the reservation up again, which would find nothing once it has been deleted.
        const auto [d1, d2] = stayOf(res);

        // Another desk, between the showing and Submit.
        SqlPeek other = f->peek();
        // The booking goes through the same server and leaves the new stay current there, so
        // checkIn has to find its own reservation again. The other cases write past the server.
        // For the dirty rooms, mid(6) cuts off "dirty ", and "302 303" becomes "302,303" for the
        // IN list.
        if (meanwhile == u"book 302")
            f->addStay({1, 1, 0, {302}});
        else if (meanwhile.startsWith(u"dirty"))
            other.exec(u"UPDATE Rooms SET availability = 3 WHERE RoomNumber IN (%1)"_s.arg(meanwhile.mid(6).replace(u' ', u',')));
        else if (meanwhile == u"status 1")
            other.exec(u"UPDATE Reservations SET Status = 1 WHERE ResNumber = %1"_s.arg(res));
        else
            other.exec(u"DELETE FROM Reservations WHERE ResNumber = %1"_s.arg(res));
        // Taken after the other desk's change, so that the comparisons below cover only what
        // checkIn itself writes.
        const QString before = hotelState();

        // An empty problem marks the row in which checkIn throws instead of returning a result.
        if (problem.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DbError, Desk::checkIn(*f->server, res, d1, d2, shown));
            QCOMPARE(hotelState(), before);
            return;
        }
        const Desk::CheckinResult done = Desk::checkIn(*f->server, res, d1, d2, shown);

        QCOMPARE(done.problem, problem.arg(res));
        QCOMPARE(hotelState(), before);
        // A new plan comes only with the message that the rooms changed. A stay that is already
        // checked in is refused without one.
        QCOMPARE(done.now.has_value(), problem.contains(u"changed"_s));
        if (done.now) {
            QCOMPARE(text(done.now->rooms), now);
            // What is shown now is what a second Submit takes.
            if (done.now->ok()) {
                // Nothing has changed since the refusal, so the new plan is taken as it stands.
                // The row without a room left does not get here, because its new plan is not ok.
                QVERIFY(Desk::checkIn(*f->server, res, d1, d2, *done.now).ok());
                QCOMPARE(f->roomsOf(res), now);
                QCOMPARE(f->status(res), 1);
            }
        }
    }
};

QTEST_GUILESS_MAIN(tst_assignment)
#include "tst_assignment.moc"
