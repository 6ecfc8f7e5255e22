/*
 * Tests the customer screen: adding, searching, saving, clearing and going on to a reservation.
 * init opens the screen on a new fixture, and boxes fixes one order of thirteen fields that texts,
 * customer, type and screenTexts share, so the screen, a stored record and a list of strings can
 * be compared whole. Answers are queued on the fixture's dialogs before the action that asks for
 * them, and what was shown is then read from asked. Since asked keeps growing, several tests clear
 * it after their preparation, so that only the dialogs of the step under test are counted.
 */
#include "ClientFixture.h"
#include "Limits.h"
#include "Schema.h"
#include "frmGuest.h"
#include "frmMain.h"
#include "frmReserv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The thirteen boxes in the order of the customer record.
const char *const boxes[] = {"txtFName",     "txtInit",     "txtLName", "txtAddress", "txtApt",
                             "txtCity",      "txtPCode",    "txtProv",  "txtHomePhone",
                             "txtBusPhone",  "txtFax",      "txtEmail", "txtCredit"};

// The order must match boxes, as the tests compare this list with screenTexts entry by entry.
QStringList texts(const Cust &c)
{
    return {c.fName(),  c.Init(),   c.lName(),    c.Address(),  c.aptNum(), c.City(),  c.pCode(),
            c.province(), c.HomePh(), c.BusPhone(), c.Fax(),      c.Email(),  c.Credit()};
}

// The reverse of texts: the accessors with an argument set the field. t must have all thirteen
// entries, for the indexes are fixed.
Cust customer(const QStringList &t)
{
    Cust c;
    c.fName(t[0]);
    c.Init(t[1]);
    c.lName(t[2]);
    c.Address(t[3]);
    c.aptNum(t[4]);
    c.City(t[5]);
    c.pCode(t[6]);
    c.province(t[7]);
    c.HomePh(t[8]);
    c.BusPhone(t[9]);
    c.Fax(t[10]);
    c.Email(t[11]);
    c.Credit(t[12]);
    return c;
}

const QString notFound =
    u"I'm sorry, that customer could not be found.\nPlease try again or enter full details."_s;

} // namespace

// Each slot, and each row of a slot with a _data partner, runs between its own init and cleanup,
// and so on its own fixture and screen.
class tst_guest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void addCustomer_data();
    void addCustomer();
    void boxesStopAtTheirColumnsLimit();
    void searchKeysAreAnnounced_data();
    void searchKeysAreAnnounced();
    void search_data();
    void search();
    void saveChanges_data();
    void saveChanges();
    void saveWithNothingCurrent();
    void makeReservation_data();
    void makeReservation();
    void emptiedWhenShownAgain();

private:
    QStringList screenTexts() const;
    void type(const QStringList &t);

    std::unique_ptr<ClientFixture> f;
    frmGuest *g = nullptr;
};

void tst_guest::init()
{
    f = std::make_unique<ClientFixture>();
    g = openGuest();
}

void tst_guest::cleanup()
{
    // Cleared before the fixture goes, so that no pointer to a screen of that fixture is kept.
    g = nullptr;
    f.reset();
}

QStringList tst_guest::screenTexts() const
{
    QStringList out;
    for (const char *name : boxes)
        out << ctl<QLineEdit>(g, name)->text();
    return out;
}

// t needs thirteen entries. setText stands in for typing here; the test of the limits sends real
// key presses instead.
void tst_guest::type(const QStringList &t)
{
    for (int i = 0; i < 13; ++i)
        ctl<QLineEdit>(g, boxes[i])->setText(t[i]);
}

void tst_guest::addCustomer_data()
{
    QTest::addColumn<QStringList>("fields");
    // The apostrophe in the last name has to reach the database and come back unchanged.
    QTest::newRow("every field") << QStringList{u"Ann"_s, u"B"_s, u"O'Neil"_s, u"1 Main St"_s,
                                                u"4"_s, u"Halifax"_s, u"B3H 1A1"_s, u"NS"_s,
                                                u"555-0101"_s, u"555-0102"_s, u"555-0103"_s,
                                                u"ann@example.org"_s, u"4111 1111"_s};
    QTest::newRow("every field empty") << QStringList(13, QString());
}

void tst_guest::addCustomer()
{
    QFETCH(QStringList, fields);
    // Takes number 1, so the check below can tell a new number from that of a customer already
    // there.
    f->addCustomer(u"Already"_s, u"There"_s);

    type(fields);
    click(ctl<QPushButton>(g, "cmdAdd"));

    const QString number = ctl<QLineEdit>(g, "lblCustNum")->text();
    QVERIFY(!number.isEmpty());
    QVERIFY(number != u"1"_s);
    QCOMPARE(f->dialogs->asked.size(), 1u);
    const auto &msg = f->dialogs->asked[0];
    QCOMPARE(msg.text, u"Guest added as guest number "_s + number);
    QCOMPARE(msg.style, 64);
    QCOMPARE(msg.title, u"Guest added"_s);

    // Stored as typed, under the number shown, and the new customer current.
    const Cust stored = f->server().cRecord();
    QCOMPARE(QString::number(stored.ID()), number);
    QCOMPARE(texts(stored), fields);
    QCOMPARE(screenTexts(), fields);

    // The number shown is heard with its caption.
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(ctl<QLineEdit>(g, "lblCustNum"));
    // The number sits in a read-only line edit, whose text is its value, so the caption has to be
    // given as its accessible name.
    QCOMPARE(shown->text(QAccessible::Name), u"Customer Number:"_s);
    QCOMPARE(shown->text(QAccessible::Value), number);
    QVERIFY(shown->state().readOnly);
}

// Typing past a column's limit stops at the limit the database declares,
// so the customer is stored instead of refused.
void tst_guest::boxesStopAtTheirColumnsLimit()
{
    const char *const columns[] = {"FirstName", "Initial",  "LastName",  "StreetAddress", "AptNumber",
                                   "City",      "PCode",    "Province",  "HomePhone",     "BusPhone",
                                   "Fax",       "Email",    "CreditCard"};
    const TableDef &table = Schema::customers();
    QStringList expected;
    for (int i = 0; i < 13; ++i) {
        // The card column holds the number sealed; the number itself is held
        // to its own limit.
        const int limit = i == 12 ? Limits::CreditCard.maxLength
                                  : table.columns.at(table.indexOf(QLatin1String(columns[i]))).maxLength;
        // Without a positive limit the typing below would prove nothing.
        QVERIFY(limit > 0);
        // Each box gets its own letter, a to m, so text landing in the wrong box shows. With a
        // limit of 20, thirty letters are typed and the first twenty expected.
        const QString tooLong = QString(limit + 10, QChar(u'a' + i));
        QTest::keyClicks(ctl<QLineEdit>(g, boxes[i]), tooLong);
        expected << tooLong.left(limit);
    }
    QCOMPARE(screenTexts(), expected);

    click(ctl<QPushButton>(g, "cmdAdd"));
    QCOMPARE(f->dialogs->asked.size(), 1u);
    QCOMPARE(f->dialogs->asked[0].title, u"Guest added"_s);
    QCOMPARE(texts(f->server().cRecord()), expected);
}

void tst_guest::searchKeysAreAnnounced_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    // The number box alone takes Enter as well as F3.
    QTest::newRow("number") << u"lblCustNum"_s << u"Enter or F3 searches by customer number."_s;
    QTest::newRow("last name") << u"txtLName"_s << u"F3 searches by last name."_s;
    QTest::newRow("address") << u"txtAddress"_s << u"F3 searches by street address."_s;
    QTest::newRow("home phone") << u"txtHomePhone"_s << u"F3 searches by home phone number."_s;
    QTest::newRow("business phone") << u"txtBusPhone"_s << u"F3 searches by business phone number."_s;
    QTest::newRow("credit card") << u"txtCredit"_s << u"F3 searches by credit card number."_s;
}

// The tool tips speak of double-clicks; the keys are heard after them and
// shown at the foot of the screen while the field has focus.
void tst_guest::searchKeysAreAnnounced()
{
    QFETCH(QString, control);
    QFETCH(QString, hint);
    QWidget *w = ctl<QWidget>(g, control.toLatin1().constData());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QCOMPARE(iface->text(QAccessible::Description), w->toolTip() + u" "_s + hint);

    g->activateWindow();
    // Focus events reach a widget only in the active window, and the hint line follows them.
    QVERIFY(QTest::qWaitForWindowActive(g));
    auto *line = ctl<QLabel>(g, "lblKeyHint");
    w->setFocus();
    QCOMPARE(line->text(), hint);
    // The first name is no search field, so the line empties.
    ctl<QLineEdit>(g, "txtFName")->setFocus();
    QCOMPARE(line->text(), QString());
}

void tst_guest::search_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("inBox");     // text already in the box
    QTest::addColumn<QString>("answer");    // typed into the input box; "#n": customer n's number
    QTest::addColumn<QString>("prompt");    // empty: no input box expected
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("found");         // index of the customer shown, -1 not found, -2 no search

    const QString numPrompt = u"Which customer number do you want to search for?"_s;
    const QString numTitle = u"Customer Number search"_s;
    const QString lastPrompt = u"Enter the last name to search for"_s;
    const QString lastTitle = u"Last name searching"_s;
    const QString phonePrompt = u"Enter the phone number to search for"_s;

    // #1 stands for ids[1], Mary, since the numbers are known only once the customers are stored.
    QTest::newRow("number") << u"lblCustNum"_s << QString() << u"#1"_s << numPrompt << numTitle << 1;
    QTest::newRow("number that does not exist") << u"lblCustNum"_s << QString() << u"999"_s << numPrompt << numTitle << -1;
    // Read as a decimal and cut, 1.5 would find customer 1; 1e0 in the next row is 1 in exponent
    // form. Both must find nobody.
    QTest::newRow("number that is no whole number") << u"lblCustNum"_s << QString() << u"1.5"_s << numPrompt << numTitle << -1;
    QTest::newRow("number with an exponent") << u"lblCustNum"_s << QString() << u"1e0"_s << numPrompt << numTitle << -1;
    // This is 2 to the power 32 plus 1, which cut to 32 bits would become 1, a customer that
    // exists.
    QTest::newRow("number beyond 32 bits") << u"lblCustNum"_s << QString() << u"4294967297"_s << numPrompt << numTitle << -1;
    QTest::newRow("number cancelled") << u"lblCustNum"_s << QString() << QString() << numPrompt << numTitle << -2;
    // Sm fits both Smith and Smyth; the first stored, entry 0, is expected.
    QTest::newRow("last name, first letters") << u"txtLName"_s << QString() << u"Sm"_s << lastPrompt << lastTitle << 0;
    QTest::newRow("last name with apostrophe") << u"txtLName"_s << QString() << u"O'Br"_s << lastPrompt << lastTitle << 1;
    // Text already in the box is searched for at once, so no prompt is expected. Smy fits only
    // Smyth.
    QTest::newRow("last name already typed") << u"txtLName"_s << u"Smy"_s << QString() << QString() << QString() << 2;
    QTest::newRow("last name cancelled") << u"txtLName"_s << QString() << QString() << lastPrompt << lastTitle << -2;
    QTest::newRow("address") << u"txtAddress"_s << QString() << u"3 Oak Ave"_s
                             << u"Enter the address to search for"_s << u"Address search"_s << 1;
    QTest::newRow("address with apostrophe") << u"txtAddress"_s << u"1 King's Rd"_s << QString() << QString() << QString() << 2;
    // Last names match on their first letters, addresses only as a whole: 3 Oak does not find 3
    // Oak Ave.
    QTest::newRow("address, partial text") << u"txtAddress"_s << u"3 Oak"_s << QString() << QString() << QString() << -1;
    QTest::newRow("home phone") << u"txtHomePhone"_s << QString() << u"555-1002"_s << phonePrompt << u"Home phone search"_s << 2;
    QTest::newRow("home phone not found") << u"txtHomePhone"_s << QString() << u"555-9999"_s << phonePrompt << u"Home phone search"_s << -1;
    QTest::newRow("business phone") << u"txtBusPhone"_s << QString() << u"555-2000"_s << phonePrompt << u"Business phone search"_s << 0;
    QTest::newRow("credit card") << u"txtCredit"_s << QString() << u"4222"_s
                                 << u"Enter the credit card number to search for"_s << u"Credit card search"_s << 1;
}

void tst_guest::search()
{
    QFETCH(QString, control);
    QFETCH(QString, inBox);
    QFETCH(QString, answer);
    QFETCH(QString, prompt);
    QFETCH(QString, title);
    QFETCH(int, found);

    // No two people share a phone number, address, card or last name, so the customer found shows
    // which value was matched.
    const QList<QStringList> people = {
        {u"John"_s, u""_s, u"Smith"_s, u"12 Elm St"_s, u""_s, u""_s, u""_s, u""_s, u"555-1000"_s, u"555-2000"_s, u""_s, u""_s, u"4111"_s},
        {u"Mary"_s, u"K"_s, u"O'Brien"_s, u"3 Oak Ave"_s, u""_s, u""_s, u""_s, u""_s, u"555-1001"_s, u"555-2001"_s, u""_s, u""_s, u"4222"_s},
        {u"Ann"_s, u""_s, u"Smyth"_s, u"1 King's Rd"_s, u""_s, u""_s, u""_s, u""_s, u"555-1002"_s, u"555-2002"_s, u""_s, u""_s, u"4333"_s},
    };
    QList<qint32> ids;
    for (const QStringList &p : people) {
        // newGuest makes the record and returns its number; cRecord takes no number and fills the
        // record just made, so the two calls go in pairs.
        ids << f->server().newGuest();
        f->server().cRecord(customer(p));
    }

    // What the screen showed before, to see that a failed search keeps it.
    QStringList before(13, QString());
    // Leaves a trace in a box that is not searched, to show whether the screen was overwritten.
    before[0] = u"typed"_s;
    // lblCustNum is not among the boxes, so for a search by number this loop changes nothing.
    for (int i = 0; i < 13; ++i)
        if (QByteArray(boxes[i]) == control.toLatin1())
            before[i] = inBox;
    type(before);

    if (answer.startsWith(u'#'))
        answer = QString::number(ids[answer.mid(1).toInt()]);
    f->dialogs->typed.push_back(answer);

    QWidget *w = ctl<QWidget>(g, control.toLatin1().constData());
    doubleClick(w);

    const auto &asked = f->dialogs->asked;
    // Index of the first dialog after the input box: 1 when a prompt was expected, otherwise 0.
    std::size_t next = 0;
    if (!prompt.isEmpty()) {
        QVERIFY(asked.size() >= 1);
        QVERIFY(asked[0].input);
        QCOMPARE(asked[0].text, prompt);
        QCOMPARE(asked[0].title, title);
        next = 1;
    }
    if (found >= 0) {
        QCOMPARE(asked.size(), next);
        QCOMPARE(ctl<QLineEdit>(g, "lblCustNum")->text(), QString::number(ids[found]));
        // The customer replaces the whole screen, the first name typed before included.
        QCOMPARE(screenTexts(), people[found]);
        QCOMPARE(f->server().cRecord().ID(), ids[found]);
    } else {
        if (found == -1) {
            QCOMPARE(asked.size(), next + 1);
            QCOMPARE(asked[next].text, notFound);
            QCOMPARE(asked[next].style, 48);
            QCOMPARE(asked[next].title, u"Not found."_s);
        } else {
            QCOMPARE(asked.size(), next); // cancelled: nothing searched
        }
        // A box searched through the input box holds the answer; the rest
        // is as it was.
        QStringList expected = before;
        // A home phone search for 555-9999 leaves that number in the box; 3 Oak was there already
        // and stays. A cancelled search has an empty answer and so changes nothing.
        for (int i = 0; i < 13; ++i)
            if (QByteArray(boxes[i]) == control.toLatin1() && expected[i].isEmpty())
                expected[i] = answer;
        QCOMPARE(screenTexts(), expected);
        QCOMPARE(ctl<QLineEdit>(g, "lblCustNum")->text(), QString());
    }
}

void tst_guest::saveChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("stored");
    // The numbers are the dialog's answers, 6 for Yes and 7 for No, as the row names tell.
    QTest::newRow("Yes stores the screen") << 6 << u"Jonathan"_s;
    QTest::newRow("No stores nothing") << 7 << u"John"_s;
}

void tst_guest::saveChanges()
{
    QFETCH(int, answer);
    QFETCH(QString, stored);
    const qint32 id = f->addCustomer(u"John"_s, u"Smith"_s);
    f->addCustomer(u"Other"_s, u"Person"_s);

    f->dialogs->typed.push_back(QString::number(id));
    doubleClick(ctl<QLineEdit>(g, "lblCustNum"));
    ctl<QLineEdit>(g, "txtFName")->setText(u"Jonathan"_s);
    ctl<QLineEdit>(g, "txtLName")->setText(u"Smithers-Jones"_s);
    // Drops the input box of the search, so that the count of one below covers the save alone.
    f->dialogs->asked.clear();

    f->dialogs->answers.push_back(answer);
    click(ctl<QPushButton>(g, "cmdSave"));

    // The question names the customer as stored, not as edited.
    QCOMPARE(f->dialogs->asked.size(), 1u);
    QCOMPARE(f->dialogs->asked[0].text, u"Are you sure you wish to save these changes to John Smith?"_s);
    QCOMPARE(f->dialogs->asked[0].style, 36);
    QCOMPARE(f->dialogs->asked[0].title, u"Confirm save"_s);
    // Fetched again from the database, as the record held before might not show what was stored.
    QVERIFY(f->server().findGuest(u"CustNum = "_s + QString::number(id), false));
    QCOMPARE(f->server().cRecord().fName(), stored);
}

void tst_guest::saveWithNothingCurrent()
{
    const qint32 id = f->addCustomer(u"John"_s, u"Smith"_s);

    // No number shown: nothing is asked.
    click(ctl<QPushButton>(g, "cmdSave"));
    QCOMPARE(f->dialogs->asked.size(), 0u);

    // A search that found nothing leaves the screen showing John but no
    // customer current: the question names nobody and the clerk is told
    // that nothing was stored.
    f->dialogs->typed = {QString::number(id), u"Nobody"_s};
    doubleClick(ctl<QLineEdit>(g, "lblCustNum"));
    // The box has to be empty, or the search would use Smith from it and not ask.
    ctl<QLineEdit>(g, "txtLName")->clear();
    doubleClick(ctl<QLineEdit>(g, "txtLName"));
    // messages leaves out the two input boxes, which is why one text is expected though three
    // dialogs were shown.
    QCOMPARE(f->dialogs->messages(), QStringList{notFound});
    f->dialogs->asked.clear();

    ctl<QLineEdit>(g, "txtFName")->setText(u"Changed"_s);
    f->dialogs->answers.push_back(Toolkit::Yes);
    click(ctl<QPushButton>(g, "cmdSave"));
    // Two empty names leave the two blanks before the question mark.
    QCOMPARE(f->dialogs->messages(),
             (QStringList{u"Are you sure you wish to save these changes to  ?"_s,
                          u"The changes were not saved: there is no current customer.\n"
                          u"Please search for the customer again."_s}));
    QCOMPARE(f->dialogs->asked[1].style, 48);
    QVERIFY(f->server().findGuest(u"CustNum = "_s + QString::number(id), false));
    QCOMPARE(f->server().cRecord().fName(), u"John"_s);
}

void tst_guest::makeReservation_data()
{
    QTest::addColumn<QString>("before"); // what the clerk did first
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("after adding") << u"add"_s << true;
    QTest::newRow("after finding") << u"find"_s << true;
    QTest::newRow("no number shown") << u"nothing"_s << false;
    QTest::newRow("after clearing") << u"clear"_s << false;
    QTest::newRow("after a search that found nothing") << u"miss"_s << false;
}

void tst_guest::makeReservation()
{
    QFETCH(QString, before);
    QFETCH(bool, goesOn);
    f->addType(u"Single"_s, 101, 102);
    const qint32 id = f->addCustomer(u"John"_s, u"Smith"_s);

    // Clearing and a failed search start from an added customer too, so that there is a number for
    // them to take away.
    if (before == u"add"_s || before == u"clear"_s || before == u"miss"_s) {
        click(ctl<QPushButton>(g, "cmdAdd"));
    } else if (before == u"find"_s) {
        f->dialogs->typed.push_back(QString::number(id));
        doubleClick(ctl<QLineEdit>(g, "lblCustNum"));
    }
    if (before == u"clear"_s)
        click(ctl<QPushButton>(g, "cmdClear"));
    if (before == u"miss"_s) {
        f->dialogs->typed.push_back(u"999"_s);
        doubleClick(ctl<QLineEdit>(g, "lblCustNum"));
    }
    // Read before the click; after adding, it is the new customer's number, not John's.
    const QString shown = ctl<QLineEdit>(g, "lblCustNum")->text();
    f->dialogs->asked.clear();

    click(ctl<QPushButton>(g, "cmdReserv"));

    // Null when the reservation screen was never opened, so the refusal can be told from a screen
    // opened and hidden again.
    frmReserv *r = Screen<frmReserv>::loaded();
    if (goesOn) {
        QCOMPARE(f->dialogs->asked.size(), 0u);
        QVERIFY(r);
        QVERIFY(r->isVisible());
        QVERIFY(!g->isVisible());
        QCOMPARE(ctl<QLineEdit>(r, "lblCustNum")->text(), shown);
    } else {
        QCOMPARE(f->dialogs->asked.size(), 1u);
        QCOMPARE(f->dialogs->asked[0].title, u"No customer"_s);
        QCOMPARE(f->dialogs->asked[0].style, 48);
        QVERIFY(!r);
        QVERIFY(g->isVisible());
    }
}

void tst_guest::emptiedWhenShownAgain()
{
    type(QStringList(13, u"x"_s));
    // Adding puts a number on the screen, so that emptying has something to clear there as well.
    click(ctl<QPushButton>(g, "cmdAdd"));
    g->hide();
    g->show();
    QCOMPARE(screenTexts(), QStringList(13, QString()));
    QCOMPARE(ctl<QLineEdit>(g, "lblCustNum")->text(), QString());

    type(QStringList(13, u"y"_s));
    click(ctl<QPushButton>(g, "cmdClear"));
    QCOMPARE(screenTexts(), QStringList(13, QString()));
}

OSTREL_TEST_MAIN(tst_guest)
#include "tst_guest.moc"
