/*
 * Takes the booking screen through the steps of a clerk: Enter fixes the stay and makes a
 * reservation, Add lists room requests, Commit allocates rooms, and Exit drops a reservation that
 * was entered but not committed. init() builds a database with three room types and reaches the
 * screen by way of the customer screen. Tests then call enterStay() before request(), because the
 * request controls stay disabled until a stay is accepted. Outcomes are checked on both sides: in
 * the controls and recorded dialogs, and in the server's current reservation and the table counts.
 */
#include "ClientFixture.h"
#include "frmGuest.h"
#include "frmMain.h"
#include "TabColumns.h"
#include "frmReserv.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

using Requests = QList<QPair<int, QString>>; // room type (index into the list), number typed
using Rooms = QList<int>;
// The macro takes one argument and the comma in QPair<int, QString> would split it, so the type is
// passed under its alias. Declared, it can be a test data column.
Q_DECLARE_METATYPE(Requests)

class tst_reserv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsWithTypesAndOnlyTheStayOpen();
    void enter_data();
    void enter();
    void stayPastTheLastStorableDay();
    void add_data();
    void add();
    void deleteRequest_data();
    void deleteRequest();
    void commit_data();
    void commit();
    void cannotAllocate_data();
    void cannotAllocate();
    void commitOfNoRequestIsRefused();
    void shownValuesAndChoiceAreAnnounced();
    void theTypeOfADownKeyIsHeard();
    void requestsStandInColumns_data();
    void requestsStandInColumns();
    void exit_data();
    void exit();

private:
    void openFor(const QString &lastName);
    void enterStay(const QString &date = u"3/15/2025"_s, const QString &nights = u"3"_s);
    // typeIndex is a place in the combo box, not a room type number; -1 picks nothing. The number
    // is text because tests also pass input the screen must refuse.
    void request(int typeIndex, const QString &number);
    // Reads whichever reservation is current on the server, so findRes() has to come first where
    // the current one may have changed.
    Rooms roomsOfCurrent();
    // Returns true after Enter and false before it. Contradicting controls end the run with
    // qFatal(), since QVERIFY uses a plain return and does not fit a function with a result.
    bool started() const;

    std::unique_ptr<ClientFixture> f;
    frmGuest *g = nullptr;
    frmReserv *r = nullptr;
    QList<qint32> types; // Single 101-102, Double 201, Suite without rooms
};

void tst_reserv::init()
{
    f = std::make_unique<ClientFixture>();
    // The types must exist before openFor() shows the screen whose list offers them. Suite gets no
    // rooms, which lets cannotAllocate() ask for a type that cannot be met.
    types = {f->addType(u"Single"_s, 101, 102), f->addType(u"Double"_s, 201, 201),
             f->server().newType(u"Suite"_s, QString(), Currency())};
    openFor(u"Smith"_s);
}

void tst_reserv::cleanup()
{
    r = nullptr;
    g = nullptr;
    f.reset();
}

// Main menu, customer screen, a new customer, then on to book for them.
void tst_reserv::openFor(const QString &lastName)
{
    // The first call in a test goes in by the main menu. A later one, as in commit(), finds the
    // customer screen still loaded and reuses it.
    g = Screen<frmGuest>::loaded() ? Screen<frmGuest>::loaded() : openGuest();
    ctl<QLineEdit>(g, "txtLName")->setText(lastName);
    click(ctl<QPushButton>(g, "cmdAdd"));
    click(ctl<QPushButton>(g, "cmdReserv"));
    r = Screen<frmReserv>::loaded();
    QVERIFY(r && r->isVisible());
    f->dialogs->asked.clear();
}

void tst_reserv::enterStay(const QString &date, const QString &nights)
{
    ctl<QLineEdit>(r, "txtDate")->setText(date);
    ctl<QLineEdit>(r, "txtLength")->setText(nights);
    click(ctl<QPushButton>(r, "cmdEnter"));
}

// The stay must have been entered first, as the controls used here are disabled until then. A
// refused request shows as a message and an unchanged list.
void tst_reserv::request(int typeIndex, const QString &number)
{
    ctl<QComboBox>(r, "cmbRoomTypes")->setCurrentIndex(typeIndex);
    ctl<QLineEdit>(r, "txtNum")->setText(number);
    click(ctl<QPushButton>(r, "cmdAdd"));
}

Rooms tst_reserv::roomsOfCurrent()
{
    Rooms out;
    for (qint16 room : f->server().resRooms())
        out << room;
    return out;
}

// The after-Enter state, checked on every control it touches. The stay,
// once fixed, stays readable: read-only, never disabled.
bool tst_reserv::started() const
{
    // Exactly one of the two flags must be true. After Enter, stay is false and requests true: the
    // length box must then be read-only and the Enter button disabled, or the condition below
    // stops the run.
    const bool stay = !ctl<QLineEdit>(r, "txtDate")->isReadOnly();
    const bool requests = ctl<QComboBox>(r, "cmbRoomTypes")->isEnabled();
    if (stay == ctl<QLineEdit>(r, "txtLength")->isReadOnly()
        || stay != ctl<QPushButton>(r, "cmdEnter")->isEnabled() || stay == requests)
        qFatal("the stay and the request controls are not in one of the two states");
    for (const char *name : {"txtDate", "txtLength"})
        if (!ctl<QLineEdit>(r, name)->isEnabled())
            qFatal("%s is disabled", name);
    for (const char *name : {"txtNum", "cmdAdd", "lstRooms", "cmdCommit"})
        if (ctl<QWidget>(r, name)->isEnabled() != requests)
            qFatal("%s is out of step with the other request controls", name);
    return requests;
}

void tst_reserv::startsWithTypesAndOnlyTheStayOpen()
{
    auto *cmb = ctl<QComboBox>(r, "cmbRoomTypes");
    QCOMPARE(cmb->count(), 3);
    // An entry is the type number, two blanks and the name. deleteRequest() relies on this form to
    // cut the name out again.
    const QStringList names{u"Single"_s, u"Double"_s, u"Suite"_s};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(cmb->itemText(i), QString::number(types[i]) + u"  "_s + names[i]);
    QCOMPARE(cmb->currentIndex(), -1);
    QVERIFY(!started());
    QVERIFY(ctl<QPushButton>(r, "cmdExit")->isEnabled());
    QCOMPARE(ctl<QLineEdit>(r, "lblResNum")->text(), QString());
}

void tst_reserv::enter_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("nights");
    QTest::addColumn<QString>("message"); // empty: the reservation is made
    QTest::addColumn<QDate>("arrival");

    // Bad lengths fall into two groups. An empty box or a word gets noLength; input that reads as
    // a number but is not a plain whole one from 1 to 32767, such as 2.5, 1e3 or 1,000, gets
    // badLength.
    const QString badDate = u"You must enter a valid date"_s;
    const QString noLength = u"You must indicate the length of the stay"_s;
    const QString badLength = u"The length of stay must be a whole number of nights, from 1 to 32767"_s;

    QTest::newRow("no date") << QString() << u"3"_s << badDate << QDate();
    QTest::newRow("impossible date") << u"2/30/2025"_s << u"3"_s << badDate << QDate();
    QTest::newRow("date and length both wrong: date first") << u"soon"_s << u"long"_s << badDate << QDate();
    QTest::newRow("no length") << u"3/15/2025"_s << QString() << noLength << QDate();
    QTest::newRow("length in words") << u"3/15/2025"_s << u"three"_s << noLength << QDate();
    QTest::newRow("zero nights") << u"3/15/2025"_s << u"0"_s << badLength << QDate();
    QTest::newRow("negative nights") << u"3/15/2025"_s << u"-2"_s << badLength << QDate();
    QTest::newRow("part of a night") << u"3/15/2025"_s << u"2.5"_s << badLength << QDate();
    QTest::newRow("beyond 16 bits") << u"3/15/2025"_s << u"40000"_s << badLength << QDate();
    QTest::newRow("an exponent is no plain number of nights") << u"3/15/2025"_s << u"1e3"_s << badLength << QDate();
    QTest::newRow("grouped digits") << u"3/15/2025"_s << u"1,000"_s << badLength << QDate();
    QTest::newRow("made") << u"3/15/2025"_s << u"3"_s << QString() << QDate(2025, 3, 15);
    QTest::newRow("made, short year and zeros") << u"03/05/25"_s << u"3"_s << QString() << QDate(2025, 3, 5);
}

void tst_reserv::enter()
{
    QFETCH(QString, date);
    QFETCH(QString, nights);
    QFETCH(QString, message);
    QFETCH(QDate, arrival);
    const qint32 customer = f->server().cRecord().ID();

    enterStay(date, nights);

    if (!message.isEmpty()) {
        QCOMPARE(f->dialogs->messages(), QStringList{message});
        QCOMPARE(f->dialogs->asked[0].style, 0);
        QCOMPARE(f->dialogs->asked[0].title, Toolkit::programTitle());
        QVERIFY(!started());
        QCOMPARE(ctl<QLineEdit>(r, "lblResNum")->text(), QString());
        QCOMPARE(f->count(u"Reservations"_s), 0);
        return;
    }
    QCOMPARE(f->dialogs->asked.size(), 0u);
    QVERIFY(started());
    const QString number = ctl<QLineEdit>(r, "lblResNum")->text();
    // Finds the reservation by the number on the screen; the getters that follow read the one
    // found.
    QVERIFY(f->server().findRes(number.toInt()));
    QCOMPARE(f->server().resDate(), arrival);
    QCOMPARE(f->server().resLength(), qint16(3));
    QCOMPARE(f->server().resGuest(), customer);
    QCOMPARE(f->server().resStatus(), qint16(0));
}

// The database keeps no day after 12/31/9999; the clerk sees why the stay
// was not made.
void tst_reserv::stayPastTheLastStorableDay()
{
    // Three nights from 12/30/9999 run through 12/31 and 01/01 to 01/02/10000, two days past the
    // last one kept. The arrival itself is in range, so it is the end of the stay that is refused.
    enterStay(u"12/30/9999"_s, u"3"_s);
    QCOMPARE(f->dialogs->messages(),
             QStringList{u"A stay of 3 nights from 12/30/9999 would end on 01/02/10000, outside the dates the "
                         "hotel database can keep, 01/01/0001 to 12/31/9999; nothing was changed"_s});
    QVERIFY(!started());
    QCOMPARE(f->count(u"Reservations"_s), 0);
}

void tst_reserv::add_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message"); // empty: the request is listed

    QTest::newRow("no type") << -1 << u"2"_s << u"You must select a room type"_s;
    QTest::newRow("no type and no number: type first") << -1 << u"x"_s << u"You must select a room type"_s;
    QTest::newRow("no number") << 0 << QString() << u"You must enter a number of rooms to request"_s;
    QTest::newRow("number in words") << 0 << u"two"_s << u"You must enter a number of rooms to request"_s;
    QTest::newRow("zero") << 0 << u"0"_s << u"You must select a positive number"_s;
    QTest::newRow("negative") << 0 << u"-1"_s << u"You must select a positive number"_s;
    QTest::newRow("beyond 16 bits") << 0 << u"40000"_s << u"The number of rooms must be no more than 32767"_s;
    QTest::newRow("listed") << 1 << u"2"_s << QString();
    QTest::newRow("a fraction") << 0 << u"1.5"_s << u"You must enter a number of rooms to request"_s;
    QTest::newRow("an exponent") << 0 << u"1e1"_s << u"You must enter a number of rooms to request"_s;
    QTest::newRow("grouped digits") << 0 << u"1,000"_s << u"You must enter a number of rooms to request"_s;
    QTest::newRow("far beyond 16 bits") << 0 << u"999999"_s << u"The number of rooms must be no more than 32767"_s;
    QTest::newRow("blanks around are listed as typed") << 0 << u" 2 "_s << QString();
    // Add lists a request without looking for free rooms: Suite has none, yet the entry is taken.
    // Allocation waits for Commit.
    QTest::newRow("the 16-bit top is listed") << 2 << u"32767"_s << QString();
}

void tst_reserv::add()
{
    QFETCH(int, type);
    QFETCH(QString, number);
    QFETCH(QString, message);
    enterStay();
    auto *list = ctl<QListWidget>(r, "lstRooms");
    // A valid request goes in first, so that a refused one can be seen to leave the list at 1 and
    // an accepted one to be appended at index 1.
    request(0, u"1"_s);
    f->dialogs->asked.clear();

    request(type, number);

    if (!message.isEmpty()) {
        QCOMPARE(f->dialogs->messages(), QStringList{message});
        QCOMPARE(f->dialogs->asked[0].style, 48);
        QCOMPARE(f->dialogs->asked[0].title, u"Usage error"_s);
        QCOMPARE(list->count(), 1);
        return;
    }
    QCOMPARE(f->dialogs->asked.size(), 0u);
    QCOMPARE(list->count(), 2);
    // An entry is the combo box text, a tab and the number exactly as typed, so blanks around a 2
    // are kept in the list.
    QCOMPARE(list->item(1)->text(), ctl<QComboBox>(r, "cmbRoomTypes")->itemText(type) + u"\t"_s + number);
    QCOMPARE(ctl<QLineEdit>(r, "txtNum")->text(), number);
}

void tst_reserv::deleteRequest_data()
{
    QTest::addColumn<bool>("byMouse"); // else the Delete key with nothing selected
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("OK removes the entry") << true << 1 << QStringList{u"Single"_s, u"Suite"_s};
    QTest::newRow("Cancel keeps it") << true << 2 << QStringList{u"Single"_s, u"Double"_s, u"Suite"_s};
    QTest::newRow("nothing selected: nothing asked") << false << 1 << QStringList{u"Single"_s, u"Double"_s, u"Suite"_s};
}

void tst_reserv::deleteRequest()
{
    QFETCH(bool, byMouse);
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    enterStay();
    for (int t = 0; t < 3; ++t)
        request(t, u"1"_s);
    auto *list = ctl<QListWidget>(r, "lstRooms");
    // Queued before the double-click, which raises the question at once. In the row with nothing
    // selected no question comes and the answer stays unused.
    f->dialogs->answers.push_back(answer);

    if (byMouse) {
        // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not
        // to the list itself. Item 1 is the Double request.
        doubleClick(list->viewport(), list->visualItemRect(list->item(1)).center());
        QCOMPARE(f->dialogs->asked.size(), 1u);
        QCOMPARE(f->dialogs->asked[0].text, u"Delete selected entry?"_s);
        QCOMPARE(f->dialogs->asked[0].style, 33);
        QCOMPARE(f->dialogs->asked[0].title, u"Room request delete"_s);
    } else {
        list->clearSelection();
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(f->dialogs->asked.size(), 0u);
    }
    // For an entry of 7, two blanks, Double, a tab and 1, the first section() drops the number and
    // blanks and the second cuts at the tab, leaving Double.
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text().section(u"  "_s, 1).section(u'\t', 0, 0);
    QCOMPARE(names, left);
}

void tst_reserv::commit_data()
{
    QTest::addColumn<Requests>("requests");
    QTest::addColumn<Rooms>("booked");
    QTest::newRow("two requests of one type get two different rooms")
        << Requests{{0, u"1"_s}, {0, u"1"_s}} << Rooms{101, 102};
    // Rooms are compared in the order the server returns them: 201 comes last although the Double
    // was requested first.
    QTest::newRow("several types") << Requests{{1, u"1"_s}, {0, u"2"_s}} << Rooms{101, 102, 201};
    QTest::newRow("blanks around the number") << Requests{{0, u" 2 "_s}} << Rooms{101, 102};
}

void tst_reserv::commit()
{
    QFETCH(Requests, requests);
    QFETCH(Rooms, booked);
    enterStay();
    const qint32 number = ctl<QLineEdit>(r, "lblResNum")->text().toInt();
    for (const auto &[type, n] : requests)
        request(type, n);

    click(ctl<QPushButton>(r, "cmdCommit"));

    QCOMPARE(f->dialogs->messages(), QStringList{u"Reservation successfully made"_s});
    QCOMPARE(f->dialogs->asked[0].style, 64);
    QVERIFY(f->server().findRes(number));
    Rooms rooms = roomsOfCurrent();
    QCOMPARE(rooms, booked);

    // Back on the customer screen, emptied; this screen hidden and ready
    // for the next reservation.
    QVERIFY(!r->isVisible());
    QVERIFY(g->isVisible());
    QCOMPARE(ctl<QLineEdit>(g, "lblCustNum")->text(), QString());
    QCOMPARE(Screen<frmReserv>::loaded(), r);
    QVERIFY(!started());
    QCOMPARE(ctl<QListWidget>(r, "lstRooms")->count(), 0);
    for (const char *name : {"txtDate", "txtLength", "txtNum"})
        QCOMPARE(ctl<QLineEdit>(r, name)->text(), QString());
    QCOMPARE(ctl<QLineEdit>(r, "lblResNum")->text(), QString::number(number));

    // The next customer's Exit before Enter keeps the committed reservation.
    openFor(u"Jones"_s);
    QCOMPARE(Screen<frmReserv>::loaded(), r);
    QCOMPARE(ctl<QLineEdit>(r, "lblCustNum")->text(), QString::number(f->server().cRecord().ID()));
    // Exit deletes a reservation that was entered but not committed, as exit() checks. Jones has
    // entered none, so Smith's booking must survive, with its rooms.
    click(ctl<QPushButton>(r, "cmdExit"));
    QCOMPARE(f->ended, 1);
    QVERIFY(f->server().findRes(number));
    QCOMPARE(roomsOfCurrent(), booked);
}

// A reservation of no rooms would hold nothing to check in.
void tst_reserv::commitOfNoRequestIsRefused()
{
    enterStay();
    const QString number = ctl<QLineEdit>(r, "lblResNum")->text();

    click(ctl<QPushButton>(r, "cmdCommit"));

    QCOMPARE(f->dialogs->messages(),
             QStringList{u"No room is requested yet. Add the rooms wanted to the list, then commit."_s});
    QCOMPARE(f->dialogs->asked[0].style, 48);
    QCOMPARE(f->dialogs->asked[0].title, u"Usage error"_s);
    QCOMPARE(f->count(u"Rentals"_s), 0);
    QVERIFY(r->isVisible());
    QVERIFY(started());
    // The number is unchanged, so the refusal kept the reservation made by Enter, and the commit
    // that follows books that one.
    QCOMPARE(ctl<QLineEdit>(r, "lblResNum")->text(), number);

    // A request added, the same reservation is booked.
    request(0, u"1"_s);
    f->dialogs->asked.clear();
    click(ctl<QPushButton>(r, "cmdCommit"));
    QCOMPARE(f->dialogs->messages(), QStringList{u"Reservation successfully made"_s});
    QVERIFY(f->server().findRes(number.toInt()));
    QCOMPARE(roomsOfCurrent(), Rooms{101});
}

void tst_reserv::cannotAllocate_data()
{
    QTest::addColumn<Requests>("requests");
    QTest::addColumn<int>("failing");  // the entry that stops the commit
    // Booked on committing again without it, or, when it was the only one,
    // with a Single in its place.
    QTest::addColumn<Rooms>("retried");
    // Double has one room and two are wanted, so the only entry fails. Once it is removed the list
    // is empty, and a Single requested in its place books 101.
    QTest::newRow("two wanted, one free") << Requests{{1, u"2"_s}} << 0 << Rooms{101};
    QTest::newRow("no room of the type") << Requests{{2, u"1"_s}} << 0 << Rooms{101};
    // Single takes 101 and the first Double takes 201, the only one, so entry 2 fails. Without it
    // the retry books 101 and 201, which works only if the failed commit gave both back.
    QTest::newRow("later entry: earlier rooms taken back")
        << Requests{{0, u"1"_s}, {1, u"1"_s}, {1, u"1"_s}} << 2 << Rooms{101, 201};
}

void tst_reserv::cannotAllocate()
{
    QFETCH(Requests, requests);
    QFETCH(int, failing);
    QFETCH(Rooms, retried);
    enterStay();
    for (const auto &[type, n] : requests)
        request(type, n);
    auto *list = ctl<QListWidget>(r, "lstRooms");
    const QString entry = list->item(failing)->text();

    click(ctl<QPushButton>(r, "cmdCommit"));

    QCOMPARE(f->dialogs->messages(), QStringList{u"Cannot allocate "_s + entry + u"\nPlease see manager."_s});
    QCOMPARE(f->dialogs->asked[0].style, 0);
    // Allocation is all or nothing: rooms found for earlier entries are released and no rental row
    // remains.
    QCOMPARE(roomsOfCurrent(), Rooms{});
    QCOMPARE(f->count(u"Rentals"_s), 0);
    QVERIFY(r->isVisible());
    QVERIFY(started());
    QCOMPARE(list->count(), requests.size());

    // The clerk drops the request that cannot be met and commits again:
    // nothing is booked twice.
    delete list->takeItem(failing);
    if (list->count() == 0)
        request(0, u"1"_s);
    f->dialogs->asked.clear();
    click(ctl<QPushButton>(r, "cmdCommit"));
    QCOMPARE(f->dialogs->messages(), QStringList{u"Reservation successfully made"_s});
    QCOMPARE(roomsOfCurrent(), retried);
    QCOMPARE(f->count(u"Rentals"_s), retried.size());
}

// As a screen reader finds them: each shown value under its caption, the
// list of types named for what it is whatever is picked, and the fixed stay
// read-only rather than disabled.
// The Down key picks the next type without opening the list: the screen,
// Add and a screen reader all take the same one.
void tst_reserv::theTypeOfADownKeyIsHeard()
{
    enterStay();
    auto *choice = ctl<QComboBox>(r, "cmbRoomTypes");
    r->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r));
    choice->setFocus();
    // setCurrentIndex() does not emit activated(), the signal Qt sends for a choice by the user,
    // so it is emitted by hand to make this look like a real pick.
    choice->setCurrentIndex(1);
    Q_EMIT choice->activated(1);
    // One step down from Double, entry 1, is Suite, entry 2.
    QTest::keyClick(choice, Qt::Key_Down);
    QVERIFY(!choice->view()->isVisible());
    const QString suite = u"%1  Suite"_s.arg(types[2]);
    QCOMPARE(choice->currentText(), suite);
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(pickedAsHeard(choice), (QStringList{suite, suite}));
    ctl<QLineEdit>(r, "txtNum")->setText(u"1"_s);
    click(ctl<QPushButton>(r, "cmdAdd"));
    QVERIFY(ctl<QListWidget>(r, "lstRooms")->item(0)->text().startsWith(suite + u'\t'));
}

void tst_reserv::shownValuesAndChoiceAreAnnounced()
{
    // Qt owns the interface it returns, so callers do not delete it. A null one stops the run,
    // since a later call through it would crash.
    const auto iface = [this](const char *name) {
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(ctl<QWidget>(r, name));
        if (!i)
            qFatal("no accessible interface for %s", name);
        return i;
    };
    enterStay();
    auto *choice = ctl<QComboBox>(r, "cmbRoomTypes");
    choice->setCurrentIndex(1);

    QCOMPARE(iface("lblCustNum")->text(QAccessible::Name), u"Customer ID"_s);
    QCOMPARE(iface("lblCustNum")->text(QAccessible::Value), QString::number(f->server().cRecord().ID()));
    QVERIFY(iface("lblCustNum")->state().readOnly);
    QCOMPARE(iface("lblResNum")->text(QAccessible::Name), u"Reservation Number"_s);
    QCOMPARE(iface("lblResNum")->text(QAccessible::Value), f->sql(u"select ResNumber from Reservations"_s).toString());

    QAccessibleInterface *list = iface("cmbRoomTypes");
    QCOMPARE(list->role(), QAccessible::ComboBox);
    QCOMPARE(list->text(QAccessible::Name), u"Room types:"_s);
    // The name stays the caption and the picked entry is the value. The check is repeated after
    // another pick to show that the name does not follow it.
    QCOMPARE(list->text(QAccessible::Value), QString::number(types[1]) + u"  Double"_s);
    // The entries can still be reached through it.
    QCOMPARE(list->childCount(), 1);
    QCOMPARE(list->child(0)->object(), choice->view());
    choice->setCurrentIndex(2);
    QCOMPARE(list->text(QAccessible::Name), u"Room types:"_s);
    QCOMPARE(list->text(QAccessible::Value), QString::number(types[2]) + u"  Suite"_s);

    for (const char *name : {"txtDate", "txtLength"}) {
        QVERIFY2(iface(name)->state().readOnly, name);
        QVERIFY2(!iface(name)->state().disabled, name);
    }
    QCOMPARE(iface("txtDate")->text(QAccessible::Value), u"3/15/2025"_s);
    QCOMPARE(iface("lstRooms")->text(QAccessible::Description),
             u"Delete removes the selected request, as a double-click does."_s);
    // Drawn in the usual text colour, not the pale one of a disabled box.
    const QPalette fixed = ctl<QLineEdit>(r, "txtDate")->palette();
    QCOMPARE(fixed.color(QPalette::Active, QPalette::Text), r->palette().color(QPalette::Active, QPalette::Text));
}

void tst_reserv::requestsStandInColumns_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("usual font") << 1.0;
    // Text of fractional widths.
    QTest::newRow("large font") << 1.6;
}

void tst_reserv::requestsStandInColumns()
{
    QFETCH(qreal, scale);
    const auto restore = scaledFont(scale);
    // Type names of very different widths.
    f->server().newType(u"Executive suite with harbour view"_s, QString(), Currency());
    // The screen opened by init() was made before this type and this font, so it is dropped and
    // opened again. Delivering the deferred delete at once clears the old form away before r is
    // fetched anew.
    Screen<frmReserv>::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g->show();
    click(ctl<QPushButton>(g, "cmdAdd"));
    click(ctl<QPushButton>(g, "cmdReserv"));
    r = Screen<frmReserv>::loaded();
    enterStay();
    // Index 3 is the long type added above, the fourth in the list. Its 10 also makes the numbers
    // differ in width.
    for (const auto &[type, n] : Requests{{1, u"2"_s}, {3, u"10"_s}, {0, u"1"_s}})
        request(type, n);

    auto *list = ctl<QListWidget>(r, "lstRooms");
    auto *columns = qobject_cast<TabColumns *>(list->itemDelegate());
    QVERIFY(columns);
    // Built by hand because cellRect() is asked outside painting; taking it from the viewport
    // gives it the list's font for measuring.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    QList<int> numberLefts;
    // Becomes the furthest right edge that a type name reaches, the cell's left plus the width of
    // the text, which the number column has to clear.
    int widestType = 0;
    for (int row = 0; row < list->count(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        option.rect = list->visualRect(index);
        const QRect type = columns->cellRect(option, index, 0);
        widestType = std::max(widestType, type.left() + option.fontMetrics.horizontalAdvance(
                                                            list->item(row)->text().section(u'\t', 0, 0)));
        numberLefts << columns->cellRect(option, index, 1).left();
        // Each part is drawn whole.
        const QStringList parts = list->item(row)->text().split(u'\t');
        // elidedText() returns the text unchanged when it fits the width, so any shortening makes
        // the comparison fail.
        for (int part = 0; part < parts.size(); ++part)
            QCOMPARE(option.fontMetrics.elidedText(parts[part], Qt::ElideRight,
                                                   columns->cellRect(option, index, part).width()),
                     parts[part]);
    }
    // All three number cells must start at the same place, beyond the longest type name and still
    // inside the viewport.
    QCOMPARE(numberLefts, QList<int>(3, numberLefts.front()));
    QVERIFY(numberLefts.front() > widestType);
    QVERIFY(numberLefts.front() < list->viewport()->width());
}

void tst_reserv::exit_data()
{
    QTest::addColumn<bool>("entered");
    QTest::newRow("before Enter: nothing deleted") << false;
    QTest::newRow("after Enter: the new reservation deleted") << true;
}

void tst_reserv::exit()
{
    QFETCH(bool, entered);
    // A reservation made elsewhere and current on the server.
    const qint32 earlier = f->server().newRes(QDate(2025, 1, 1), 2);
    if (entered)
        enterStay();

    // Without Enter the current reservation on the server is the earlier one, and Exit must not
    // take it for the screen's own.
    click(ctl<QPushButton>(r, "cmdExit"));

    QCOMPARE(f->ended, 1);
    QCOMPARE(f->dialogs->asked.size(), 0u);
    // Either way one reservation is left. After Enter there were two, and the one the screen made
    // must be the one to go.
    QCOMPARE(f->count(u"Reservations"_s), 1);
    QCOMPARE(f->sql(u"select ResNumber from Reservations"_s).toInt(), earlier);
}

OSTREL_TEST_MAIN(tst_reserv)
#include "tst_reserv.moc"
