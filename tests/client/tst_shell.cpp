/*
 * Drives the client's screens the way a clerk would, through clicks, key presses and text boxes,
 * and checks what they show, what the server holds and which dialogs came up. A new ClientFixture
 * for each test supplies the server and records the dialogs in f->dialogs->asked; tests clear that
 * record before the step they judge. Screen<T>::get() yields a screen to work with, while
 * Screen<T>::loaded() tells whether one is there at all, and controls are looked up in it by
 * object name. The two data-driven tests reach their screens through screen(), which also stores
 * what a screen needs before it is shown.
 */
#include "ClientFixture.h"
#include "frmGuest.h"
#include "frmMain.h"
#include "frmReserv.h"
#include "frmCheckin.h"
#include "frmOut.h"
#include "frmSearch.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one, and
// again for each data row. A slot ending in _data supplies the rows for the slot of the same name
// without that ending.
class tst_shell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void navigation();
    void closingTheMainMenuEndsTheProgram();
    void keyboardOnly();
    void databaseThatCannotBeOpened();
    void defaultDatabaseCreatedOnFirstUse();
    void keepsRunningAfterAFailureInAHandler();
    void namesCaptionsAndAccessibleNames_data();
    void namesCaptionsAndAccessibleNames();
    void layoutSurvivesALargerFont_data();
    void layoutSurvivesALargerFont();

private:
    frmReserv *openReservation();
    QWidget *screen(const QString &name);

    // Owned here and null between tests, so only code that runs between init() and cleanup() may
    // use it.
    std::unique_ptr<ClientFixture> f;
};

void tst_shell::init()
{
    f = std::make_unique<ClientFixture>();
}

void tst_shell::cleanup()
{
    // Resetting here ends the old fixture before the next one exists. Left to the assignment in
    // init(), the new fixture would be built while the old one was still alive.
    f.reset();
}

// Gets to the reservation screen by way of a newly added guest, so a customer is current when it
// opens. The result is null if the screen did not come up.
frmReserv *tst_shell::openReservation()
{
    frmGuest *g = openGuest();
    ctl<QLineEdit>(g, "txtLName")->setText(u"Smith"_s);
    click(ctl<QPushButton>(g, "cmdAdd"));
    click(ctl<QPushButton>(g, "cmdReserv"));
    // Adding the guest brings up a message of its own, which callers should not find among the
    // dialogs they count.
    f->dialogs->asked.clear();
    return Screen<frmReserv>::loaded();
}

// Maps a data row's screen name to the screen itself. A name matched by none of the tests below
// ends up as frmReserv, so a new screen needs a branch of its own here.
QWidget *tst_shell::screen(const QString &name)
{
    if (name == u"frmMain"_s)
        return &Screen<frmMain>::get();
    if (name == u"frmGuest"_s)
        return &Screen<frmGuest>::get();
    if (name == u"frmSearch"_s)
        return &Screen<frmSearch>::get();
    if (name == u"frmOut"_s)
        return &Screen<frmOut>::get();
    if (name == u"frmCheckin"_s) {
        // At work on a guest's stay, the rooms assigned.
        f->server().newType(u"Double"_s, QString(), Currency::fromTenThousandths(1295000));
        f->server().RoomsAdd(101, 103);
        // The new customer becomes the current record, and addStay() below takes the customer's ID
        // from there.
        f->server().newGuest();
        Cust c;
        // Each entry holds a pointer to a setter of Cust, called here on c; the parentheses around
        // c.*t.set are needed because a call binds tighter than .* does. One long text in all
        // these fields puts the layout under strain.
        for (const auto &t : Cust::texts())
            (c.*t.set)(u"Prince Edward Island"_s);
        // Set after the loop, so that the long text cannot overwrite it.
        c.Init(u"A"_s);
        // Three nights from 24 December end on 27 December, the departure date handed to the
        // screen below. The two have to be changed together.
        const qint32 res = f->addStay(f->server().cRecord().ID(), QDate(2025, 12, 24), 3, {101, 102});
        frmCheckin &checkin = Screen<frmCheckin>::get();
        checkin.handOver(res, c, QDate(2025, 12, 24), QDate(2025, 12, 27));
        return &checkin;
    }
    // Two types, because the layout test picks entries 0 and 1 of the room type box.
    f->server().newType(u"Double"_s, QString(), Currency());
    f->server().newType(u"Executive suite"_s, QString(), Currency());
    return &Screen<frmReserv>::get();
}

// Walks from the menu to the customer screen, on to the reservation screen and back. The addresses
// of the screens and of the server are kept on the way, to tell later whether the same object is
// still in use or a new one was made.
void tst_shell::navigation()
{
    frmMain &m = Screen<frmMain>::get();
    m.show();

    // The customer screen needs no server until a handler asks for one.
    click(ctl<QPushButton>(&m, "cmdRes"));
    frmGuest *g = Screen<frmGuest>::loaded();
    QVERIFY(g && g->isVisible());
    QVERIFY(!m.isVisible());
    QVERIFY(!Module1::hasServer());

    ctl<QLineEdit>(g, "txtLName")->setText(u"Smith"_s);
    click(ctl<QPushButton>(g, "cmdAdd"));
    QVERIFY(Module1::hasServer());
    cServ *first = &f->server();
    // In spite of its prefix, lblCustNum is a line edit, so it has to be looked up as one.
    const QString customer = ctl<QLineEdit>(g, "lblCustNum")->text();

    // The reservation screen works on the same server and on the customer
    // the customer screen left current.
    f->server().newType(u"Single"_s, QString(), Currency());
    f->server().RoomsAdd(101, 101);
    click(ctl<QPushButton>(g, "cmdReserv"));
    frmReserv *r = Screen<frmReserv>::loaded();
    QVERIFY(r && r->isVisible() && !g->isVisible());
    QCOMPARE(&f->server(), first);
    ctl<QLineEdit>(r, "txtDate")->setText(u"6/1/2025"_s);
    ctl<QLineEdit>(r, "txtLength")->setText(u"2"_s);
    click(ctl<QPushButton>(r, "cmdEnter"));
    QCOMPARE(QString::number(f->server().resGuest()), customer);
    ctl<QComboBox>(r, "cmbRoomTypes")->setCurrentIndex(0);
    ctl<QLineEdit>(r, "txtNum")->setText(u"1"_s);
    click(ctl<QPushButton>(r, "cmdAdd"));
    click(ctl<QPushButton>(r, "cmdCommit"));
    QVERIFY(!r->isVisible() && g->isVisible());

    // Shown again, the reservation screen is the same one, contents kept.
    const QString reservation = ctl<QLineEdit>(r, "lblResNum")->text();
    // The customer screen is used once more before the reservation screen is reopened, and the old
    // reservation number must still stand there.
    click(ctl<QPushButton>(g, "cmdAdd"));
    click(ctl<QPushButton>(g, "cmdReserv"));
    QCOMPARE(Screen<frmReserv>::loaded(), r);
    QCOMPARE(ctl<QLineEdit>(r, "lblResNum")->text(), reservation);
    // One room type was stored, so a second entry would mean that the box was filled again when
    // the screen was shown again.
    QVERIFY(ctl<QComboBox>(r, "cmbRoomTypes")->count() == 1);
    // Switched by hand, because the reservation screen's own cmdExit ends the program, and the
    // count in f->ended must still be 0 at the end of this test.
    r->hide();
    g->show();

    // Return: the main menu, and no other screen left.
    click(ctl<QPushButton>(g, "cmdExit"));
    QVERIFY(m.isVisible());
    QVERIFY(!Screen<frmGuest>::loaded());
    QVERIFY(!Screen<frmReserv>::loaded());
    // Carries out pending deleteLater() calls, for which no event loop is running here. From this
    // point g and r may point to deleted screens, so the rest of the test asks
    // Screen<frmGuest>::loaded() anew.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto visible = [] {
        int n = 0;
        // topLevelWidgets() lists hidden windows too; isVisible() adds 1 for a shown window and 0
        // for a hidden one.
        for (QWidget *w : QApplication::topLevelWidgets())
            n += w->isVisible();
        return n;
    };
    QCOMPARE(visible(), 1);

    // Used again, a screen is built afresh.
    click(ctl<QPushButton>(&m, "cmdRes"));
    QVERIFY(Screen<frmGuest>::loaded());
    QCOMPARE(ctl<QLineEdit>(Screen<frmGuest>::loaded(), "lblCustNum")->text(), QString());
    QCOMPARE(&f->server(), first);
    QCOMPARE(f->ended, 0);
}

void tst_shell::closingTheMainMenuEndsTheProgram()
{
    frmMain &m = Screen<frmMain>::get();
    m.show();
    // With this Qt setting off, closing the last window does not quit by itself, so the count in
    // f->ended has to come from the program's own handling of the close.
    QVERIFY(!QApplication::quitOnLastWindowClosed());
    m.close();
    QCOMPARE(f->ended, 1);
}

// Key presses go to the active window; without a window manager nothing
// activates one by itself.
static bool activate(QWidget *w)
{
    w->activateWindow();
    // Gives false if the window is not active within the time limit, so callers put the call in
    // QVERIFY and stop before sending keys that would go nowhere.
    return QTest::qWaitForWindowActive(w);
}

// From the main menu to a booked room without the mouse: Enter presses the
// obvious button, Tab walks the screen in order, F3 searches.
void tst_shell::keyboardOnly()
{
    f->server().newType(u"Single"_s, QString(), Currency());
    f->server().RoomsAdd(101, 101);
    const qint32 smith = f->addCustomer(u"John"_s, u"Smith"_s);

    frmMain &m = Screen<frmMain>::get();
    m.show();
    QVERIFY(activate(&m));
    // The key goes to the window and not to a button, yet has to open the same screen as a click
    // on cmdRes.
    QTest::keyClick(&m, Qt::Key_Return);
    frmGuest *g = Screen<frmGuest>::loaded();
    QVERIFY(g && g->isVisible());
    QVERIFY(activate(g));

    // The number search from its label, then F3 in the last name.
    auto *number = ctl<QLineEdit>(g, "lblCustNum");
    number->setFocus();
    // The answer is queued before the key press, because the input dialog opens and is answered
    // while keyClick() is still running. The one customer stored is not number 999, so a second
    // dialog follows the input box.
    f->dialogs->typed.push_back(u"999"_s);
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(f->dialogs->asked.size(), 2u);
    QVERIFY(f->dialogs->asked[0].input);
    auto *last = ctl<QLineEdit>(g, "txtLName");
    last->setFocus();
    QTest::keyClicks(last, u"Smi"_s);
    // The beginning of the name is enough: "Smi" has to bring up Smith.
    QTest::keyClick(last, Qt::Key_F3);
    QCOMPARE(number->text(), QString::number(smith));
    // Enter in a text box presses nothing on this screen.
    QTest::keyClick(last, Qt::Key_Return);
    QVERIFY(g->isVisible());
    // Still the two dialogs of the number search, so neither F3 nor Enter in the last name raised
    // another.
    QCOMPARE(f->dialogs->asked.size(), 2u);

    auto *reserve = ctl<QPushButton>(g, "cmdReserv");
    // Enter in a text box presses nothing on this screen, so the button itself needs the focus
    // before Return can press it.
    reserve->setFocus();
    QTest::keyClick(reserve, Qt::Key_Return);
    frmReserv *r = Screen<frmReserv>::loaded();
    QVERIFY(r && r->isVisible());
    QVERIFY(activate(r));

    // A function rather than a stored pointer, since the focus moves as keys are pressed. The
    // comparisons between the key presses make sure that the next text lands in the intended box.
    const auto focused = [] { return QApplication::focusWidget(); };
    QCOMPARE(focused(), ctl<QLineEdit>(r, "txtDate"));
    QTest::keyClicks(focused(), u"6/1/2025"_s);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), ctl<QLineEdit>(r, "txtLength"));
    QTest::keyClicks(focused(), u"2"_s);
    // Return in the length box does the work of cmdEnter: a reservation number appears and the
    // focus moves on to the room types.
    QTest::keyClick(focused(), Qt::Key_Return);
    QVERIFY(!ctl<QLineEdit>(r, "lblResNum")->text().isEmpty());

    QCOMPARE(focused(), ctl<QComboBox>(r, "cmbRoomTypes"));
    QTest::keyClick(focused(), Qt::Key_Down);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), ctl<QLineEdit>(r, "txtNum"));
    QTest::keyClicks(focused(), u"1"_s);
    // Return in the number box does the work of cmdAdd, which puts the request in the list.
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(ctl<QListWidget>(r, "lstRooms")->count(), 1);

    // Return left the focus in txtNum, so the first Tab leads to cmdAdd. The loop ends on
    // cmdCommit, which the Return after it presses.
    for (const char *next : {"cmdAdd", "lstRooms", "cmdCommit"}) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), QString::fromLatin1(next));
    }
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(f->dialogs->messages().last(), u"Reservation successfully made"_s);
    // The first reservation in a new database has number 1. It is read back from the server, since
    // the message alone does not prove that anything was stored.
    QVERIFY(f->server().findRes(1));
    QCOMPARE(f->server().resRooms(), std::vector<qint16>{101});
}

void tst_shell::databaseThatCannotBeOpened()
{
    // Has to be written before anything asks for the server, because that is when the database
    // file is opened.
    QFile junk(f->path());
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("this is no database, only a file that happens to be here\n");
    junk.close();

    frmGuest *g = openGuest();
    ctl<QLineEdit>(g, "txtLName")->setText(u"Smith"_s);
    click(ctl<QPushButton>(g, "cmdAdd"));

    // One warning naming where and why; nothing else happened.
    QCOMPARE(f->dialogs->asked.size(), 1u);
    // A reference into the list of dialogs, valid only until that list is cleared further down.
    const auto &warning = f->dialogs->asked[0];
    QCOMPARE(warning.style, 48);
    // The message shows the path in the platform's own notation, so the expected path is converted
    // before the search. QVERIFY2 prints the whole message if the path is not in it.
    QVERIFY2(warning.text.contains(QDir::toNativeSeparators(f->path())), qPrintable(warning.text));
    QVERIFY2(warning.text.contains(u"Reason: "_s), qPrintable(warning.text));
    // A failed opening must leave no server object behind; that is what lets the later click try
    // again.
    QVERIFY(!Module1::hasServer());
    QCOMPARE(ctl<QLineEdit>(g, "lblCustNum")->text(), QString());
    QVERIFY(g->isVisible());

    // Once the file is put right, the next server call opens it.
    QVERIFY(QFile::remove(f->path()));
    // The last name is still in its box, so the second click repeats the same request. With the
    // junk file gone a new database is created, hence guest number 1.
    f->dialogs->asked.clear();
    click(ctl<QPushButton>(g, "cmdAdd"));
    QVERIFY(Module1::hasServer());
    QCOMPARE(f->dialogs->messages(), QStringList{u"Guest added as guest number 1"_s});
}

void tst_shell::defaultDatabaseCreatedOnFirstUse()
{
    // Declared before the guard below and so destroyed after it: the variables are unset before
    // the folder they point to is deleted.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toUtf8());
    // Runs on every way out of the function, including the early return of a failed QCOMPARE, so
    // that later tests are not sent to a deleted folder.
    const auto restore = qScopeGuard([] {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    });
    Module1::setDatabaseLocation(QString());

    frmGuest *g = openGuest();
    click(ctl<QPushButton>(g, "cmdAdd"));

    QCOMPARE(f->dialogs->messages(), QStringList{u"Guest added as guest number 1"_s});
    // The temporary folder starts out empty, so the folders data and ostrel have to be created
    // along with the file.
    QCOMPARE(f->server().location(), home.filePath(u"data/ostrel/hotel.db"_s));
    QVERIFY(QFile::exists(f->server().location()));
}

void tst_shell::keepsRunningAfterAFailureInAHandler()
{
    f->server().newType(u"Single"_s, QString(), Currency());
    f->server().RoomsAdd(101, 101);
    frmReserv *r = openReservation();
    ctl<QLineEdit>(r, "txtDate")->setText(u"6/1/2025"_s);
    ctl<QLineEdit>(r, "txtLength")->setText(u"2"_s);
    click(ctl<QPushButton>(r, "cmdEnter"));
    ctl<QComboBox>(r, "cmbRoomTypes")->setCurrentIndex(0);
    ctl<QLineEdit>(r, "txtNum")->setText(u"1"_s);
    click(ctl<QPushButton>(r, "cmdAdd"));
    // Leaves only what the commit raises to be counted below.
    f->dialogs->asked.clear();

    // Another program makes the table the commit writes refuse new rows.
    f->sql(u"create trigger refuse before insert on Rentals begin select raise(abort, 'Rentals refuses'); end"_s);
    // The trigger aborts the insert into Rentals, so the handler fails in the middle of its work,
    // after the steps before it have gone through.
    click(ctl<QPushButton>(r, "cmdCommit"));

    QCOMPARE(f->dialogs->asked.size(), 1u);
    QCOMPARE(f->dialogs->asked[0].style, 48);
    QCOMPARE(f->dialogs->asked[0].title, u"Ostrel"_s);
    QVERIFY2(f->dialogs->asked[0].text.contains(u"Rentals"_s, Qt::CaseInsensitive),
             qPrintable(f->dialogs->asked[0].text));
    // Still running, the screen as it was, and its other handlers work.
    QVERIFY(r->isVisible());
    QCOMPARE(ctl<QListWidget>(r, "lstRooms")->count(), 1);
    click(ctl<QPushButton>(r, "cmdExit"));
    QCOMPARE(f->ended, 1);
    // The commit must be stored whole or not at all: with the rows for Rentals refused, no row may
    // remain in Reservations either.
    QCOMPARE(f->count(u"Reservations"_s), 0);
}

void tst_shell::namesCaptionsAndAccessibleNames_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");    // what a screen reader announces
    QTest::addColumn<QString>("toolTip"); // "-": none given

    // The values must follow the columns above in number, order and type, which is why the plain C
    // strings are turned into QString. The label reads like "frmMain.cmdRes". Inside the lambda
    // the parameter ctl hides the lookup function of that name.
    const auto row = [](const char *scr, const char *ctl, const QString &name, const QString &tip) {
        QTest::addRow("%s.%s", scr, ctl) << QString::fromLatin1(scr) << QString::fromLatin1(ctl) << name << tip;
    };
    row("frmMain", "cmdRes", u"Reservation"_s, u"-"_s);
    row("frmMain", "cmdCheck", u"Check in"_s, u"-"_s);
    row("frmMain", "cmdOut", u"Check out"_s, u"-"_s);
    row("frmMain", "cmdAdmin", u"Room Administration"_s, u"-"_s);
    row("frmMain", "cmdRep", u"Reports"_s, u"-"_s);

    // Names are compared exactly, so a colon belongs in the row where the screen has one, as here,
    // and must be left out where it has none.
    row("frmGuest", "lblCustNum", u"Customer Number:"_s, u"The customer number appears here. Doubleclick to search."_s);
    row("frmGuest", "txtFName", u"First name"_s, u"Enter the first name here."_s);
    row("frmGuest", "txtInit", u"Initials"_s, u"Enter the middle Initials here"_s);
    row("frmGuest", "txtLName", u"Last name"_s, u"Enter the Last name here. Doubleclick to search based on last name."_s);
    row("frmGuest", "txtAddress", u"Street"_s, u"Enter the street address here. Double-click to search."_s);
    row("frmGuest", "txtApt", u"Apartment"_s, u"Enter the apartment number here."_s);
    row("frmGuest", "txtCity", u"City"_s, u"Enter the city name here."_s);
    row("frmGuest", "txtPCode", u"Postal code"_s, u"Enter the Postal code here."_s);
    row("frmGuest", "txtProv", u"Province or state"_s, u"Enter the Province or State name here."_s);
    row("frmGuest", "txtHomePhone", u"Home phone"_s, u"Enter home phone number here. Double-click to search."_s);
    row("frmGuest", "txtBusPhone", u"Business phone"_s, u"Enter the business Phone number here. Double-click to search."_s);
    row("frmGuest", "txtFax", u"Fax"_s, u"Enter the fax number here."_s);
    row("frmGuest", "txtEmail", u"E-mail"_s, u"Enter the email address here."_s);
    row("frmGuest", "txtCredit", u"Credit card no:"_s, u"Enter the credit card number here. Double-click to search."_s);
    row("frmGuest", "cmdAdd", u"Add new customer"_s, u"-"_s);
    row("frmGuest", "cmdSave", u"Save changes"_s, u"-"_s);
    row("frmGuest", "cmdReserv", u"Make a Reservation"_s, u"-"_s);
    row("frmGuest", "cmdExit", u"Return"_s, u"-"_s);
    row("frmGuest", "cmdClear", u"Clear all"_s, u"-"_s);

    row("frmReserv", "lblCustNum", u"Customer ID"_s, u"-"_s);
    row("frmReserv", "txtDate", u"Arrival date:"_s, u"-"_s);
    row("frmReserv", "txtLength", u"Length of stay:"_s, u"-"_s);
    row("frmReserv", "cmdEnter", u"Enter"_s, u"-"_s);
    row("frmReserv", "lblResNum", u"Reservation Number"_s, u"-"_s);
    row("frmReserv", "cmbRoomTypes", u"Room types:"_s, u"-"_s);
    row("frmReserv", "txtNum", u"Number:"_s, u"-"_s);
    row("frmReserv", "cmdAdd", u"Add"_s, u"-"_s);
    row("frmReserv", "lstRooms", u"Room requests"_s, u"-"_s);
    row("frmReserv", "cmdCommit", u"Commit"_s, u"-"_s);
    row("frmReserv", "cmdExit", u"Exit"_s, u"-"_s);

    row("frmSearch", "txtReservNo", u"Reservation Number"_s, u"-"_s);
    row("frmSearch", "txtADate", u"Arrival Date (mm/dd/yyyy)"_s, u"-"_s);
    row("frmSearch", "txtFirstName", u"First Name"_s, u"-"_s);
    row("frmSearch", "txtLastName", u"Last Name"_s, u"-"_s);
    row("frmSearch", "txtAddress", u"Street Address"_s, u"-"_s);
    row("frmSearch", "txtPosCode", u"Postal Code"_s, u"-"_s);
    row("frmSearch", "txtHPhone", u"Home Phone"_s, u"-"_s);
    row("frmSearch", "txtBusPhone", u"Business Number"_s, u"-"_s);
    row("frmSearch", "txtEmail", u"E-mail"_s, u"-"_s);
    row("frmSearch", "txtCreditCardNum", u"Credit Card Number"_s, u"-"_s);
    row("frmSearch", "cmdSearch", u"SEARCH"_s, u"-"_s);
    row("frmSearch", "Command1", u"RETURN"_s, u"-"_s);

    // For each of these rows screen() stores a guest and a stay afresh, as the fixture is new for
    // every row.
    row("frmCheckin", "txtReservNo", u"Reservation Number"_s, u"-"_s);
    row("frmCheckin", "txtADate", u"Arrival Date (mm/dd/yyyy)"_s, u"-"_s);
    row("frmCheckin", "txtEDate", u"Tentative Check-Out Date (mm/dd/yyyy)"_s, u"-"_s);
    row("frmCheckin", "txtLastName", u"Last Name"_s, u"-"_s);
    row("frmCheckin", "txtInitials", u"Middle Initials"_s, u"-"_s);
    row("frmCheckin", "txtFirstName", u"First Name"_s, u"-"_s);
    row("frmCheckin", "txtAddress", u"Street Address"_s, u"-"_s);
    row("frmCheckin", "txtAptNum", u"Apt No.(If any)"_s, u"-"_s);
    row("frmCheckin", "txtCity", u"City"_s, u"-"_s);
    row("frmCheckin", "txtState", u"Province/State"_s, u"-"_s);
    row("frmCheckin", "txtPosCode", u"Postal Code"_s, u"-"_s);
    row("frmCheckin", "txtHPhone", u"Home Phone"_s, u"-"_s);
    row("frmCheckin", "txtBusPhone", u"Business Phone"_s, u"-"_s);
    row("frmCheckin", "txtFaxNum", u"Fax"_s, u"-"_s);
    row("frmCheckin", "txtEmail", u"E-mail"_s, u"-"_s);
    row("frmCheckin", "lstRooms", u"Rooms"_s, u"-"_s);
    row("frmCheckin", "Combo2", u"Method of Payment"_s, u"-"_s);
    row("frmCheckin", "txtCreditCardNum", u"Credit Card Number"_s, u"-"_s);
    row("frmCheckin", "lblRate", u"Rate/Night"_s, u"-"_s);
    row("frmCheckin", "cmdSearch", u"SEARCH"_s, u"-"_s);
    row("frmCheckin", "cmdSubmit", u"Submit"_s, u"-"_s);

    row("frmOut", "txtRoomNum", u"Room Number"_s, u"-"_s);
    row("frmOut", "Command1", u"Check out"_s, u"-"_s);
    row("frmOut", "txtDate", u"Date:"_s, u"-"_s);
    row("frmOut", "txtResNum", u"Reservation Number:"_s, u"-"_s);
    // Command1 and Command2 carry the same caption, so only the object name tells them apart.
    row("frmOut", "Command2", u"Check out"_s, u"-"_s);
    row("frmOut", "fg1", u"Bill"_s, u"-"_s);
    row("frmOut", "cmdPaid", u"Paid"_s, u"-"_s);
    row("frmOut", "cmdReturn", u"Return"_s, u"-"_s);
    row("frmOut", "lblTotal", u"Total Bill:"_s, u"-"_s);
}

void tst_shell::namesCaptionsAndAccessibleNames()
{
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, toolTip);
    // The local string screen hides the member function of that name, so the call needs this->.
    QWidget *s = this->screen(screen);
    s->show();
    QWidget *w = ctl<QWidget>(s, control.toLatin1().constData());

    QCOMPARE(accessibleName(w), name);
    // A row with "-" skips the comparison; it does not demand that the tool tip be empty.
    if (toolTip != u"-"_s)
        QCOMPARE(w->toolTip(), toolTip);
    // A button's caption must equal its accessible name once the & marking the shortcut letter is
    // gone: "&Paid" would count as "Paid". text() returns a copy, so the button itself keeps its
    // caption. For other controls the cast gives null and the check is skipped.
    if (auto *b = qobject_cast<QPushButton *>(w))
        QCOMPARE(b->text().remove(u'&'), name);

    const QHash<QString, QString> titles{{u"frmMain"_s, u"Main Menu"_s},
                                         {u"frmGuest"_s, u"Customer form"_s},
                                         {u"frmReserv"_s, u"Reservations"_s},
                                         {u"frmSearch"_s, u"Search"_s},
                                         {u"frmCheckin"_s, u"Check in"_s},
                                         {u"frmOut"_s, u"Check out"_s}};
    // Looking up a missing key in a const QHash gives an empty string, so a screen added to the
    // rows without a title here fails the comparison.
    QCOMPARE(s->windowTitle(), titles[screen]);
}

void tst_shell::layoutSurvivesALargerFont_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<qreal>("scale");
    // Two rows for each of the six screens make 12 runs, each on its own fixture, so sample data
    // from one run never reaches the next.
    for (const char *s : {"frmMain", "frmGuest", "frmReserv", "frmSearch", "frmCheckin", "frmOut"}) {
        QTest::addRow("%s", s) << QString::fromLatin1(s) << 1.0;
        QTest::addRow("%s, large font", s) << QString::fromLatin1(s) << 1.6;
    }
}

// Every control of a screen, shown at its natural size, is whole: inside the
// window, no smaller than it needs, and clear of its neighbours. Pictures of
// the screens go to $OSTREL_SCREENSHOTS when that is set.
void tst_shell::layoutSurvivesALargerFont()
{
    QFETCH(QString, screen);
    QFETCH(qreal, scale);
    // Held in a variable so that the font stays scaled until the test ends, and taken before
    // screen() so that the screen is built with it.
    const auto restore = scaledFont(scale);

    QWidget *s = this->screen(screen);
    s->show();
    // Pictured at work, with every field in use.
    if (screen == u"frmMain"_s) {
        static_cast<frmMain *>(s)->showFirstStartHint();
    } else if (screen == u"frmGuest"_s) {
        const QStringList sample{u"Margaret"_s, u"A"_s, u"O'Sullivan-Whitaker"_s, u"1250 Harbourfront Boulevard"_s,
                                 u"Suite 1704"_s, u"Charlottetown"_s, u"C1A 4P3"_s, u"Prince Edward Island"_s,
                                 u"(902) 555-0147"_s, u"(902) 555-0190"_s, u"(902) 555-0191"_s,
                                 u"margaret@example.org"_s, u"4111 1111 1111 1111"_s};
        // Matched with the sample texts by position: the fourth text, the street, goes into the
        // fourth box, txtAddress. Both lists hold 13 entries and the loop below counts to 13, so a
        // new field means changing all three.
        const char *const boxes[] = {"txtFName", "txtInit", "txtLName", "txtAddress", "txtApt", "txtCity", "txtPCode",
                                     "txtProv", "txtHomePhone", "txtBusPhone", "txtFax", "txtEmail", "txtCredit"};
        for (int i = 0; i < 13; ++i)
            ctl<QLineEdit>(s, boxes[i])->setText(sample[i]);
        ctl<QLineEdit>(s, "lblCustNum")->setText(u"1042"_s);
        // With a search field focused, so that its key hint shows too.
        QVERIFY(activate(s));
        // The hint depends on the focus, and a field gets that only in an active window, hence the
        // activation first.
        ctl<QLineEdit>(s, "txtHomePhone")->setFocus();
        QVERIFY(!ctl<QLabel>(s, "lblKeyHint")->text().isEmpty());
    } else if (screen == u"frmReserv"_s) {
        // The screen was not opened from the customer screen, so the customer number is filled in
        // by hand.
        ctl<QLineEdit>(s, "lblCustNum")->setText(QString::number(f->server().newGuest()));
        ctl<QLineEdit>(s, "txtDate")->setText(u"12/24/2025"_s);
        ctl<QLineEdit>(s, "txtLength")->setText(u"3"_s);
        click(ctl<QPushButton>(s, "cmdEnter"));
        // t selects the type and t + 1 the number of rooms: one of type 0, two of type 1, then one
        // of type 0 again.
        for (int t : {0, 1, 0}) {
            ctl<QComboBox>(s, "cmbRoomTypes")->setCurrentIndex(t);
            ctl<QLineEdit>(s, "txtNum")->setText(QString::number(t + 1));
            click(ctl<QPushButton>(s, "cmdAdd"));
        }
        // A dialog here would mean that some input was refused and the screen pictured is not the
        // filled one intended.
        QCOMPARE(f->dialogs->asked.size(), 0u);
    } else if (screen == u"frmOut"_s) {
        f->server().newType(u"Double"_s, QString(), Currency::fromTenThousandths(1295000));
        f->server().RoomsAdd(101, 102);
        const qint32 res = f->addStay(f->server().newGuest(), QDate(2025, 12, 24), 3, {101, 102}, 1);
        // Amounts are given in ten-thousandths: 423500 is 42.35, and the room rate above, 1295000,
        // is 129.50. The call names no reservation, so it has to follow addStay().
        f->server().addCharge(u"Room service, late dinner"_s, QDate(2025, 12, 25), Currency::fromTenThousandths(423500));
        ctl<QLineEdit>(s, "txtResNum")->setText(QString::number(res));
        // Three nights after 24 December, so the guest leaves on the day planned.
        ctl<QLineEdit>(s, "txtDate")->setText(u"12/27/2025"_s);
        click(ctl<QPushButton>(s, "Command2"));
        QCOMPARE(f->dialogs->asked.size(), 0u);
    }
    // Done after the fields are filled, since the contents can change the size the window asks
    // for. Events are then processed so that the layout has settled before positions are read.
    s->adjustSize();
    QCoreApplication::processEvents();

    QList<QWidget *> parts;
    for (QWidget *w : s->findChildren<QWidget *>()) {
        // Only direct children count. Their geometry is in the window's own coordinates, whereas
        // the inner parts of a list or combo box are placed relative to that control and would
        // give false overlaps.
        if (!w->isVisibleTo(s) || w->parentWidget() != s)
            continue;
        parts << w;
        const QRect r = w->geometry();
        QVERIFY2(s->rect().contains(r), qPrintable(w->objectName() + u" lies outside"_s));
        // A widget without a hint of its own reports -1 by -1, which any size satisfies.
        const QSize need = w->minimumSizeHint();
        QVERIFY2(r.width() >= need.width() && r.height() >= need.height(),
                 qPrintable(u"%1 (%2) is squeezed"_s.arg(w->objectName(), QLatin1String(w->metaObject()->className()))));
    }
    // Empty when no two parts overlap; otherwise the text becomes the failure message.
    const QString overlap = firstOverlap(parts);
    QVERIFY2(overlap.isEmpty(), qPrintable(overlap));

    // Comes last, and a failed check returns early, so a picture is saved only for a layout that
    // passed.
    QVERIFY(saveScreenshot(s, screen, scale));
}

// The class is defined in a .cpp file with Q_OBJECT, so the generated .moc file has to be included
// below, after the full definition of the class.
OSTREL_TEST_MAIN(tst_shell)
#include "tst_shell.moc"
