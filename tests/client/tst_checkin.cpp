/*
 * Drives the check-in screen as a clerk would and compares three things: what the screen shows,
 * which messages were asked, and what the database holds. Each test prepares rooms and stays on
 * the server, reaches frmCheckin through the search by reservation number, and often ends with
 * cmdSubmit. The rule behind most checks is that showing the screen only proposes rooms, while
 * rentals, room codes and the reservation's status change on submit. init and cleanup run around
 * each test and each data row, so room codes and reservation numbers start afresh.
 */
#include "ClientFixture.h"
#include "frmCheckin.h"
#include "frmMain.h"
#include "frmSearch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// One reservation as test data, filled in by position: {0, 3, 0, {401, 301}} arrives on 1 June,
// stays 3 nights, is booked and holds two rooms.
struct Stay
{
    int day; // arrival, days after 6/1/2025
    qint16 nights;
    // 0 is booked, 1 checked in, 2 paid.
    qint16 status;
    std::vector<qint16> rooms;
};

const QDate base(2025, 6, 1);
// Compared as a whole with what the screen asks, so it has to follow the client's wording to the
// letter.
const QString noHouseSolution = u"Room could not be assigned. Please see manager."_s;

} // namespace

// QTest::addColumn takes only types the meta-type system knows. The macro has to stand outside any
// namespace, hence its place after the anonymous one.
Q_DECLARE_METATYPE(std::vector<Stay>)

// Assigning ready rooms at check-in, and checking the guest in.
class tst_checkin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void allRoomsReady();
    void dirtyRoomTakesAFreeCleanOne();
    void houseSolution_data();
    void houseSolution();
    void noHouseSolutionClearsTheRate();
    void roomTypeGone();
    void refusesAStayNotBooked_data();
    void refusesAStayNotBooked();
    void assignsOncePerHandOver();
    void leavingWithoutSubmitChangesNothing_data();
    void leavingWithoutSubmitChangesNothing();
    void secondHandOverKeepsTheStay();
    void submitSaysWhatChangedMeanwhile();
    void dateThatIsNone();

private:
    frmCheckin *checkIn(qint32 res);
    // Needs the guest that init creates. The new reservation is left current on the server.
    qint32 stay(const Stay &s) { return f->addStay(guest, base.addDays(s.day), s.nights, s.rooms, s.status); }
    QString roomsOf(qint32 res)
    {
        // The inner query sorts before group_concat joins the numbers, so the text does not depend
        // on the order of the rows: rooms 401 and 301 give "301,401".
        return f->sql(u"SELECT group_concat(roomNumber) FROM (SELECT roomNumber FROM Rentals "
                      u"WHERE resNumber = %1 ORDER BY roomNumber)"_s.arg(res)).toString();
    }
    // The codes used here: 0 is free and clean, 1 taken by a guest, 3 dirty, 4 off the market.
    int code(qint16 room) { return f->sql(u"SELECT availability FROM Rooms WHERE RoomNumber = %1"_s.arg(room)).toInt(); }
    // Pairs of reservations whose stays overlap and that hold the same room.
    int doubleBookings()
    {
        // The day of departure is free again: 3 nights from 1 June end on 4 June, and another stay
        // arriving on 4 June does not count. A clash is found from both sides and so counts twice,
        // which is why the tests compare with 0.
        return f->sql(u"SELECT count(*) FROM Rentals a JOIN Reservations ra ON ra.ResNumber = a.resNumber "
                      u"JOIN Rentals b ON b.roomNumber = a.roomNumber AND b.resNumber <> a.resNumber "
                      u"JOIN Reservations rb ON rb.ResNumber = b.resNumber "
                      u"WHERE date(ra.dateBegin, ra.Length || ' days') > rb.dateBegin "
                      u"AND ra.dateBegin < date(rb.dateBegin, rb.Length || ' days')"_s).toInt();
    }
    QStringList listed(frmCheckin *c)
    {
        QStringList out;
        auto *l = ctl<QListWidget>(c, "lstRooms");
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }

    std::unique_ptr<ClientFixture> f;
    qint32 guest = 0;
};

void tst_checkin::init()
{
    // RoomsAdd puts rooms under the type just made, so each call has to follow its own newType.
    // Prices are in ten-thousandths: 800000 is $80.00 for a Twin, 950000 is $95.00 for the Suite.
    f = std::make_unique<ClientFixture>();
    f->server().newType(u"Twin"_s, QString(), Currency::fromTenThousandths(800000));
    f->server().RoomsAdd(301, 303);
    f->server().newType(u"Suite"_s, QString(), Currency::fromTenThousandths(950000));
    f->server().RoomsAdd(401, 401);
    guest = f->addCustomer(u"Ann"_s, u"Guest"_s);
}

void tst_checkin::cleanup()
{
    // Needed although init assigns a new fixture anyway: the assignment would build the new one
    // first and then destroy the old one, whose destructor would take away the dialogs and
    // end-of-program handler just installed.
    f.reset();
}

// Through the search by number, as the clerk gets there.
frmCheckin *tst_checkin::checkIn(qint32 res)
{
    // After a return from check-in the search screen is still loaded and is used again; otherwise
    // it is opened from the main menu.
    frmSearch *s = Screen<frmSearch>::loaded() ? Screen<frmSearch>::loaded() : openSearch();
    ctl<QLineEdit>(s, "txtReservNo")->setText(QString::number(res));
    click(ctl<QPushButton>(s, "cmdSearch"));
    frmCheckin *c = Screen<frmCheckin>::loaded();
    // Being loaded is not enough, because a check-in screen left through cmdSearch stays loaded
    // while hidden. qFatal ends the whole run, so callers need no null check.
    if (!c || !c->isVisible())
        qFatal("no check-in screen for reservation %d", res);
    return c;
}

void tst_checkin::allRoomsReady()
{
    // The rooms are given out of order on purpose; the screen has to list them ascending.
    const qint32 res = stay({0, 3, 0, {401, 301}});
    frmCheckin *c = checkIn(res);

    QCOMPARE(listed(c), (QStringList{u"301"_s, u"401"_s}));
    QCOMPARE(roomsOf(res), u"301,401"_s);
    // Shown, not yet taken.
    QCOMPARE(code(301), 0);
    QCOMPARE(code(401), 0);
    // One night of both rooms, 80.00 + 95.00; the three nights are not multiplied in.
    QCOMPARE(ctl<QLineEdit>(c, "lblRate")->text(), u"$175.00"_s);
    QCOMPARE(f->server().resStatus(), qint16(0));

    // The method of payment chosen is kept, for the receipt.
    ctl<QComboBox>(c, "Combo2")->setCurrentText(u"Cash"_s);
    click(ctl<QPushButton>(c, "cmdSubmit"));
    QCOMPARE(f->sql(u"SELECT PayMethod FROM Payments WHERE ResNumber = %1"_s.arg(res)).toString(), u"Cash"_s);
    QCOMPARE(f->dialogs->asked.size(), 1u);
    QCOMPARE(f->dialogs->asked[0].text, u"Checked in. Please have a pleasant stay."_s);
    QCOMPARE(f->dialogs->asked[0].title, u"Thank you"_s);
    // 64 & 0x0f is 0, so ScriptedDialogs takes its default branch and answers Ok without a queued
    // answer.
    QCOMPARE(f->dialogs->asked[0].style, 64);
    QCOMPARE(f->sql(u"SELECT Status FROM Reservations WHERE ResNumber = %1"_s.arg(res)).toInt(), 1);
    QCOMPARE(code(301), 1);
    QCOMPARE(code(401), 1);
    QCOMPARE(code(302), 0);
    QVERIFY(Screen<frmMain>::get().isVisible());
    QVERIFY(!Screen<frmSearch>::loaded() && !Screen<frmCheckin>::loaded());
}

void tst_checkin::dirtyRoomTakesAFreeCleanOne()
{
    // With 301 dirty and 302 off the market, 303 is the one Twin left. The Suite 401 is clean too,
    // but of another type and so no substitute.
    f->server().changeAV(301, 3);
    f->server().changeAV(302, 4); // free, but off the market
    const qint32 res = stay({0, 3, 0, {301}});
    frmCheckin *c = checkIn(res);

    QCOMPARE(listed(c), QStringList{u"303"_s});
    QCOMPARE(ctl<QLineEdit>(c, "lblRate")->text(), u"$80.00"_s);
    // The screen already offers 303, yet the rental still names 301 until submit.
    QCOMPARE(roomsOf(res), u"301"_s);
    QCOMPARE(code(303), 0);

    click(ctl<QPushButton>(c, "cmdSubmit"));
    QCOMPARE(roomsOf(res), u"303"_s);
    QCOMPARE(code(303), 1);
    // Submit moves the rental away from 301 but leaves the room marked dirty.
    QCOMPARE(code(301), 3);
    QCOMPARE(code(302), 4);
}

// The exchanges themselves are the desk layer's (tests/desk); this is the
// screen's wiring of one.
void tst_checkin::houseSolution_data()
{
    // The guest's stay is the first; room 301 is dirty, 302 clean, 303 off
    // the market, so nothing of the type is free for the whole stay.
    QTest::addColumn<std::vector<Stay>>("stays");
    QTest::addColumn<QStringList>("rooms"); // each stay's afterwards
    QTest::addColumn<bool>("solved");

    // Both stays run from 1 to 4 June, so they can trade rooms outright: the guest gets the clean
    // 302 and the holder goes to 301.
    QTest::newRow("checked-in holder") << std::vector<Stay>{{0, 3, 0, {301}}, {0, 3, 1, {302}}}
                                       << QStringList{u"302"_s, u"301"_s} << true;
}

void tst_checkin::houseSolution()
{
    QFETCH(std::vector<Stay>, stays);
    QFETCH(QStringList, rooms);
    QFETCH(bool, solved);
    f->server().changeAV(301, 3);
    f->server().changeAV(303, 4);
    QList<qint32> res;
    for (const Stay &s : stays)
        res << stay(s);
    // With two stays this is the second one, as 1 % 2 = 1; with a single stay 1 % 1 = 0 keeps the
    // index in range.
    const qint16 status = stays[1 % stays.size()].status;

    frmCheckin *c = checkIn(res[0]);

    QCOMPARE(f->dialogs->messages(), solved ? QStringList() : QStringList{noHouseSolution});
    QCOMPARE(listed(c), solved ? QStringList{u"302"_s} : QStringList());
    QCOMPARE(roomsOf(res[0]), u"301"_s);
    click(ctl<QPushButton>(c, "cmdSubmit"));
    for (qsizetype i = 0; i < res.size(); ++i)
        QCOMPARE(roomsOf(res[i]), rooms[i]);
    // An exchange written only halfway would leave both stays in one room, which this would count.
    QCOMPARE(doubleBookings(), 0);
    QCOMPARE(code(302), solved ? 1 : 0);
    QCOMPARE(code(301), 3);
    // The exchange moves no other status.
    QCOMPARE(f->sql(u"SELECT Status FROM Reservations WHERE ResNumber = %1"_s.arg(res[1 % res.size()])).toInt(), int(status));
    QCOMPARE(f->sql(u"SELECT Status FROM Reservations WHERE ResNumber = %1"_s.arg(res[0])).toInt(), 1);
}

void tst_checkin::noHouseSolutionClearsTheRate()
{
    // Only looked at, never submitted: it puts $95.00 on the screen, which must be gone when the
    // second stay is shown.
    const qint32 first = stay({0, 2, 0, {401}});
    f->server().changeAV(302, 3);
    f->server().changeAV(303, 4);
    // 301 is ready, 302 is dirty and 303 is off the market. 301 cannot stand in for 302, since
    // this same stay already holds it.
    const qint32 second = stay({0, 2, 0, {301, 302}});

    frmCheckin *c = checkIn(first);
    QCOMPARE(ctl<QLineEdit>(c, "lblRate")->text(), u"$95.00"_s);
    click(ctl<QPushButton>(c, "cmdSearch"));
    // The same screen object comes back, so whatever it does not clear would still show from the
    // first stay.
    QCOMPARE(checkIn(second), c);

    QCOMPARE(f->dialogs->asked.size(), 1u);
    QCOMPARE(f->dialogs->asked[0].text, noHouseSolution);
    QCOMPARE(f->dialogs->asked[0].title, u"No house solution"_s);
    QCOMPARE(f->dialogs->asked[0].style, 48);
    // The room handled before is shown; nothing is taken, and the first
    // stay's rate is not shown beside this one.
    QCOMPARE(listed(c), QStringList{u"301"_s});
    QCOMPARE(code(301), 0);
    QCOMPARE(code(302), 3);
    QCOMPARE(roomsOf(second), u"301,302"_s);
    QCOMPARE(ctl<QLineEdit>(c, "lblRate")->text(), QString());
    QCOMPARE(ctl<QLineEdit>(c, "txtReservNo")->text(), QString::number(second));
}

// Such a room has no price and no room like it: it is handled as one for
// which no room is ready, and the clerk is told which room it is (every
// case of it: tests/desk).
void tst_checkin::roomTypeGone()
{
    f->server().changeAV(401, 3);
    const qint32 res = stay({0, 2, 0, {301, 401}});
    // deleteType has no argument and removes the current type, so selecting the type of room 401
    // has to succeed first.
    QVERIFY(f->server().setType(f->server().typeFromRoom(401)));
    f->server().deleteType();

    frmCheckin *c = checkIn(res);

    QCOMPARE(f->dialogs->messages(),
             QStringList{u"Room 401 has no room type, so it could not be assigned. Please see manager."_s});
    QCOMPARE(f->dialogs->asked[0].style, 48);
    QCOMPARE(listed(c), QStringList{u"301"_s});
    QCOMPARE(code(301), 0);
    QCOMPARE(roomsOf(res), u"301,401"_s);
    QCOMPARE(code(401), 3);
    // Submit stays enabled here, unlike for a stay that is refused because it is not booked.
    QVERIFY(ctl<QPushButton>(c, "cmdSubmit")->isEnabled());
}

void tst_checkin::refusesAStayNotBooked_data()
{
    QTest::addColumn<qint16>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("checked in") << qint16(1) << u"Reservation 1 is already checked in."_s;
    QTest::newRow("paid") << qint16(2) << u"Reservation 1 is already paid."_s;
}

void tst_checkin::refusesAStayNotBooked()
{
    QFETCH(qint16, status);
    QFETCH(QString, message);
    // Has to be the first reservation made in the fresh database, because the expected messages
    // name reservation 1. The stay in 401 is therefore created after it.
    const qint32 res = stay({0, 3, status, {301}});
    f->server().changeAV(301, 1);
    // Looked up after another guest's check-in, whose rooms and rate go.
    click(ctl<QPushButton>(checkIn(stay({0, 3, 0, {401}})), "cmdSearch"));

    frmCheckin *c = checkIn(res);

    QCOMPARE(f->dialogs->messages(), QStringList{message});
    QCOMPARE(f->dialogs->asked[0].style, 48);
    QCOMPARE(roomsOf(res), u"301"_s);
    QCOMPARE(code(301), 1);
    QCOMPARE(code(302), 0);
    QCOMPARE(listed(c), QStringList());
    QCOMPARE(ctl<QLineEdit>(c, "lblRate")->text(), QString());
    // The screen still opens for a refused stay, but empty and with nothing to submit.
    QVERIFY(!ctl<QPushButton>(c, "cmdSubmit")->isEnabled());
    QCOMPARE(f->sql(u"SELECT Status FROM Reservations WHERE ResNumber = %1"_s.arg(res)).toInt(), int(status));
}

// Shown again, the screen keeps the assignment it shows.
void tst_checkin::assignsOncePerHandOver()
{
    const qint32 res = stay({0, 3, 0, {301}});
    frmCheckin *c = checkIn(res);
    QCOMPARE(roomsOf(res), u"301"_s);

    c->hide();
    c->show();
    c->activateWindow();
    // Waits until the activation has been delivered; otherwise the checks below could run before
    // the screen had reacted to being shown again.
    QVERIFY(QTest::qWaitForWindowActive(c));

    QCOMPARE(f->dialogs->asked.size(), 0u);
    QCOMPARE(roomsOf(res), u"301"_s);
    QCOMPARE(listed(c), QStringList{u"301"_s});
    QCOMPARE(code(302), 0);
}

void tst_checkin::leavingWithoutSubmitChangesNothing_data()
{
    QTest::addColumn<bool>("close"); // else RETURN on the search screen
    QTest::newRow("window closed") << true;
    QTest::newRow("RETURN") << false;
}

void tst_checkin::leavingWithoutSubmitChangesNothing()
{
    QFETCH(bool, close);
    // With 301 dirty the screen proposes 302, so a proposal written too early would show up in the
    // rental. Had 301 been clean, both would name the same room and prove nothing.
    f->server().changeAV(301, 3);
    const qint32 res = stay({0, 3, 0, {301}});
    frmCheckin *c = checkIn(res);
    QCOMPARE(listed(c), QStringList{u"302"_s});

    if (close) {
        c->close();
    } else {
        // RETURN sits on the search screen, so this way out takes two steps, while closing the
        // window leads straight to the main menu.
        click(ctl<QPushButton>(c, "cmdSearch"));
        click(ctl<QPushButton>(Screen<frmSearch>::loaded(), "Command1"));
    }

    QVERIFY(Screen<frmMain>::get().isVisible());
    QCOMPARE(roomsOf(res), u"301"_s);
    QCOMPARE(code(301), 3);
    QCOMPARE(code(302), 0);
    QCOMPARE(f->sql(u"SELECT Status FROM Reservations WHERE ResNumber = %1"_s.arg(res)).toInt(), 0);
}

// Handed over again, the stay is worked out afresh from the hotel as it
// stands, which the first showing did not change.
void tst_checkin::secondHandOverKeepsTheStay()
{
    const qint32 res = stay({0, 3, 0, {301}});
    frmCheckin *c = checkIn(res);
    QCOMPARE(listed(c), QStringList{u"301"_s});
    click(ctl<QPushButton>(c, "cmdSearch"));

    // Had the first showing taken 301, the room would no longer count as free here and another
    // would be listed.
    QCOMPARE(checkIn(res), c);

    QCOMPARE(f->dialogs->messages(), QStringList());
    QCOMPARE(listed(c), QStringList{u"301"_s});
    QCOMPARE(roomsOf(res), u"301"_s);
    QCOMPARE(code(301), 0);
    QCOMPARE(code(302), 0);
}

void tst_checkin::submitSaysWhatChangedMeanwhile()
{
    // 301 is dirty, so 302 is proposed. The update below then spoils 302 as well, past the server
    // and on a connection of its own, which leaves 303.
    f->server().changeAV(301, 3);
    const qint32 res = stay({0, 3, 0, {301}});
    frmCheckin *c = checkIn(res);
    QCOMPARE(listed(c), QStringList{u"302"_s});
    // Another desk's housekeeping, while the clerk reads the screen.
    f->sql(u"UPDATE Rooms SET availability = 3 WHERE RoomNumber = 302"_s);

    // This submit finds that the rooms worked out now differ from those shown, so it writes
    // nothing, shows the new proposal and asks for another look.
    click(ctl<QPushButton>(c, "cmdSubmit"));

    QCOMPARE(f->dialogs->messages(),
             QStringList{u"The rooms of reservation %1 changed since they were shown: it now gets 303."
                         u"\r\nPlease look at them again and submit."_s.arg(res)});
    QCOMPARE(f->dialogs->asked[0].style, 48);
    QCOMPARE(roomsOf(res), u"301"_s);
    QCOMPARE(code(303), 0);
    QCOMPARE(f->sql(u"SELECT Status FROM Reservations WHERE ResNumber = %1"_s.arg(res)).toInt(), 0);
    QCOMPARE(listed(c), QStringList{u"303"_s});
    QCOMPARE(ctl<QLineEdit>(c, "lblRate")->text(), u"$80.00"_s);

    // Nothing has changed since the message, so the same click now goes through with the room on
    // the screen.
    click(ctl<QPushButton>(c, "cmdSubmit"));
    QCOMPARE(roomsOf(res), u"303"_s);
    QCOMPARE(code(303), 1);
    QCOMPARE(f->sql(u"SELECT Status FROM Reservations WHERE ResNumber = %1"_s.arg(res)).toInt(), 1);
}

void tst_checkin::dateThatIsNone()
{
    f->server().changeAV(301, 3);
    const qint32 res = stay({0, 3, 0, {301}});
    frmCheckin &c = Screen<frmCheckin>::get();
    // Handed over directly instead of through the search, to give the screen a null check-out date
    // beside a valid arrival.
    c.handOver(res, Cust(), base, QDate());
    c.show();

    QCOMPARE(f->dialogs->asked.size(), 1u);
    QVERIFY2(f->dialogs->asked[0].text.contains(u"Tentative Check-Out Date"_s), qPrintable(f->dialogs->asked[0].text));
    QCOMPARE(roomsOf(res), u"301"_s);
    QCOMPARE(code(302), 0);
    QCOMPARE(listed(&c), QStringList());
    QVERIFY(!ctl<QPushButton>(&c, "cmdSubmit")->isEnabled());
}

// Runs the tests under the client's own Application class, so that failures in a click handler end
// where the program catches them.
OSTREL_TEST_MAIN(tst_checkin)
#include "tst_checkin.moc"
