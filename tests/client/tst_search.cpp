#include "ClientFixture.h"
#include "frmCheckin.h"
#include "frmMain.h"
#include "frmSearch.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The detail boxes in the order they are tried, with the customer column
// each one searches.
const char *const detailBoxes[] = {"txtFirstName", "txtLastName", "txtAddress", "txtPosCode",
                                   "txtHPhone",    "txtBusPhone", "txtEmail",   "txtCreditCardNum"};

} // namespace

// Finding an arriving guest's reservation and handing it to check-in.
class tst_search : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void byNumberShowsTheReservationsOwnGuest();
    void byDetail_data();
    void byDetail();
    void notFound_data();
    void notFound();
    void contFindsTheNextCustomerUntilTheMainMenu();
    void keyboardOnly();

private:
    void type(const char *box, const QString &text) { ctl<QLineEdit>(s, box)->setText(text); }
    QString text(QWidget *screen, const char *box) { return ctl<QLineEdit>(screen, box)->text(); }
    void search() { click(ctl<QPushButton>(s, "cmdSearch")); }
    // The check-in screen's reservation, or "" when it was not handed one.
    QString handedOver()
    {
        frmCheckin *c = Screen<frmCheckin>::loaded();
        return c && c->isVisible() ? text(c, "txtReservNo") : QString();
    }

    std::unique_ptr<ClientFixture> f;
    frmSearch *s = nullptr;
    QList<qint32> stays; // of customers 0..2, arriving today
    QList<qint32> customers;
};

void tst_search::init()
{
    f = std::make_unique<ClientFixture>();
    // Three customers, each differing in every detail; the third has a
    // quote in its street address.
    for (int i = 0; i < 3; ++i) {
        const qint32 id = f->server().newGuest();
        Cust c;
        const QString n = QString::number(i);
        c.fName(u"First"_s + n);
        c.lName(u"Last"_s + n);
        c.Address(i == 2 ? u"1 O'Neil St"_s : u"Street "_s + n);
        c.pCode(u"P"_s + n);
        c.HomePh(u"555-010"_s + n);
        c.BusPhone(u"555-020"_s + n);
        c.Email(n + u"@example.org"_s);
        c.Credit(u"4111-"_s + n);
        c.City(u"City"_s + n);
        f->server().cRecord(c);
        customers << id;
        stays << f->addStay(id, QDate::currentDate(), 2, {});
    }
    s = openSearch();
    QVERIFY(s && s->isVisible());
}

void tst_search::cleanup()
{
    s = nullptr;
    f.reset();
}

void tst_search::byNumberShowsTheReservationsOwnGuest()
{
    QCOMPARE(text(s, "txtADate"), Toolkit::dateText(QDate::currentDate()));
    // A postal code longer than the 7 characters a search box takes.
    QVERIFY(f->server().findGuest(u"CustNum = %1"_s.arg(customers[1]), false));
    Cust guest = f->server().cRecord();
    guest.pCode(u"SW1A 1AA"_s);
    f->server().cRecord(guest);
    // Another customer current, and a name typed that the number overrides.
    QVERIFY(f->server().findGuest(u"CustNum = %1"_s.arg(customers[0]), false));
    type("txtReservNo", QString::number(stays[1]));
    type("txtLastName", u"Last0"_s);
    search();

    QCOMPARE(f->dialogs->asked.size(), 0u);
    frmCheckin *c = Screen<frmCheckin>::loaded();
    QVERIFY(c && c->isVisible() && !s->isVisible());
    QCOMPARE(text(c, "txtReservNo"), QString::number(stays[1]));
    QCOMPARE(text(c, "txtFirstName"), u"First1"_s);
    QCOMPARE(text(c, "txtLastName"), u"Last1"_s);
    QCOMPARE(text(c, "txtCity"), u"City1"_s);
    QCOMPARE(text(c, "txtPosCode"), u"SW1A 1AA"_s);
    QCOMPARE(text(c, "txtADate"), Toolkit::dateText(QDate::currentDate()));
    QCOMPARE(text(c, "txtEDate"), Toolkit::dateText(QDate::currentDate().addDays(2)));
    QCOMPARE(f->server().cRecord().ID(), customers[1]);
    // Only the number is emptied.
    QCOMPARE(text(s, "txtReservNo"), QString());
    QCOMPARE(text(s, "txtLastName"), u"Last0"_s);
}

void tst_search::byDetail_data()
{
    QTest::addColumn<QStringList>("typed"); // box, text, box, text, ...
    QTest::addColumn<int>("customer");      // whose stay is handed over

    for (int i = 0; i < 8; ++i) {
        const QString n = QString::number(i % 3);
        const QString values[] = {u"First"_s + n, u"Last"_s + n, u"Street "_s + n, u"P"_s + n,
                                  u"555-010"_s + n, u"555-020"_s + n, n + u"@example.org"_s, u"4111-"_s + n};
        if (i == 2) // customer 2 lives on O'Neil St
            continue;
        QTest::addRow("%s alone", detailBoxes[i]) << QStringList{QString::fromLatin1(detailBoxes[i]), values[i]} << i % 3;
    }
    // The first box in the order wins; what it names decides.
    QTest::newRow("last name before postal code")
        << QStringList{u"txtPosCode"_s, u"P0"_s, u"txtLastName"_s, u"Last1"_s} << 1;
    QTest::newRow("first name before everything")
        << QStringList{u"txtCreditCardNum"_s, u"4111-0"_s, u"txtEmail"_s, u"1@example.org"_s,
                       u"txtFirstName"_s, u"First2"_s} << 2;
    QTest::newRow("quote in the text") << QStringList{u"txtAddress"_s, u"1 O'Neil St"_s} << 2;
}

void tst_search::byDetail()
{
    QFETCH(QStringList, typed);
    QFETCH(int, customer);
    for (qsizetype i = 0; i < typed.size(); i += 2)
        type(typed[i].toLatin1().constData(), typed[i + 1]);
    search();

    QCOMPARE(f->dialogs->messages(), QStringList());
    QCOMPARE(handedOver(), QString::number(stays[customer]));
    // The detail boxes are emptied; the card number and the date stay.
    for (const char *box : detailBoxes)
        QCOMPARE(text(s, box), QString::fromLatin1(box) == u"txtCreditCardNum"_s && typed.contains(u"txtCreditCardNum"_s)
                                   ? typed[typed.indexOf(u"txtCreditCardNum"_s) + 1] : QString());
    QCOMPARE(text(s, "txtADate"), Toolkit::dateText(QDate::currentDate()));
}

void tst_search::notFound_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title"); // "" for the program's own
    QTest::addColumn<bool>("emptied");  // the detail boxes

    const QString noCustomerStay = u"Customer found, reservation not found\r\n"
                                   u"Use reservations form to make reservation"_s;
    QTest::newRow("no such number") << QStringList{u"txtReservNo"_s, u"999"_s, u"txtLastName"_s, u"Last1"_s}
                                    << u"No reservation Foud"_s << QString() << false;
    QTest::newRow("nothing typed") << QStringList{u"txtADate"_s, QString()}
                                   << u"Please enter a search criterion"_s << QString() << false;
    QTest::newRow("nobody has it") << QStringList{u"txtLastName"_s, u"Nobody"_s}
                                   << u"NO RESERVATION WAS FOUND"_s << QString() << true;
    QTest::newRow("arrives another day")
        << QStringList{u"txtLastName"_s, u"Last1"_s, u"txtADate"_s, Toolkit::dateText(QDate::currentDate().addDays(1))}
        << noCustomerStay << u"No reservation"_s << true;
    // Text that does not convert: a message naming the box, nothing else.
    for (const char *n : {"12.5", "abc", "2147483648"})
        QTest::addRow("number %s", n) << QStringList{u"txtReservNo"_s, QString::fromLatin1(n), u"txtLastName"_s, u"Last1"_s}
                                      << u"Reservation Number"_s << u"Search"_s << false;
    QTest::newRow("date that is none") << QStringList{u"txtLastName"_s, u"Last1"_s, u"txtADate"_s, u"13/45/2025"_s}
                                       << u"Arrival Date"_s << u"Search"_s << false;
}

void tst_search::notFound()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(bool, emptied);
    for (qsizetype i = 0; i < typed.size(); i += 2)
        type(typed[i].toLatin1().constData(), typed[i + 1]);
    search();

    QCOMPARE(f->dialogs->asked.size(), 1u);
    const auto &asked = f->dialogs->asked[0];
    QVERIFY2(asked.text == message || (!title.isEmpty() && asked.text.contains(message)), qPrintable(asked.text));
    QCOMPARE(asked.title, title.isEmpty() ? Toolkit::programTitle() : title);
    QCOMPARE(asked.style, title.isEmpty() ? 0 : 48);
    QVERIFY(s->isVisible());
    QCOMPARE(handedOver(), QString());
    for (qsizetype i = 0; i < typed.size(); i += 2)
        if (typed[i] != u"txtADate"_s)
            QCOMPARE(text(s, typed[i].toLatin1().constData()), emptied && typed[i] != u"txtReservNo"_s ? QString() : typed[i + 1]);
}

// Two customers named Smith: after check-in's SEARCH the same name finds
// the next one; a fresh start from the main menu finds the first again.
void tst_search::contFindsTheNextCustomerUntilTheMainMenu()
{
    QList<qint32> smiths;
    for (const char *first : {"Ann", "Bob"})
        smiths << f->addStay(f->addCustomer(QString::fromLatin1(first), u"Smith"_s), QDate::currentDate(), 1, {});

    type("txtLastName", u"Smith"_s);
    search();
    QCOMPARE(handedOver(), QString::number(smiths[0]));

    frmCheckin *c = Screen<frmCheckin>::loaded();
    click(ctl<QPushButton>(c, "cmdSearch"));
    QVERIFY(s->isVisible() && !c->isVisible());
    QVERIFY(s->cont);
    type("txtLastName", u"Smith"_s);
    search();
    QCOMPARE(handedOver(), QString::number(smiths[1]));
    QCOMPARE(text(c, "txtFirstName"), u"Bob"_s);
    // Another detail looks for another guest, from the first customer on:
    // this one is numbered before Bob.
    click(ctl<QPushButton>(c, "cmdSearch"));
    type("txtLastName", u"Last0"_s);
    search();
    QCOMPARE(handedOver(), QString::number(stays[0]));

    // RETURN leaves no search or check-in screen behind.
    click(ctl<QPushButton>(c, "cmdSearch"));
    click(ctl<QPushButton>(s, "Command1"));
    QVERIFY(Screen<frmMain>::get().isVisible());
    QVERIFY(!Screen<frmSearch>::loaded() && !Screen<frmCheckin>::loaded());

    s = openSearch();
    QVERIFY(!s->cont);
    type("txtLastName", u"Smith"_s);
    search();
    QCOMPARE(handedOver(), QString::number(smiths[0]));
    QCOMPARE(f->dialogs->asked.size(), 0u);
}

// Enter in a look-up box searches; check-in is submitted from the keyboard.
void tst_search::keyboardOnly()
{
    s->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s));
    auto *number = ctl<QLineEdit>(s, "txtReservNo");
    QCOMPARE(QApplication::focusWidget(), number);
    QTest::keyClicks(number, QString::number(stays[2]));
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(handedOver(), QString::number(stays[2]));

    frmCheckin *c = Screen<frmCheckin>::loaded();
    c->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(c));
    // Enter in the payment boxes submits nothing.
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Combo2"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f->dialogs->asked.size(), 0u);
    for (const char *next : {"lblRate", "cmdSearch", "cmdSubmit"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f->dialogs->messages(), QStringList{u"Checked in. Please have a pleasant stay."_s});
    QCOMPARE(f->sql(u"SELECT Status FROM Reservations WHERE ResNumber = %1"_s.arg(stays[2])).toInt(), 1);
}

OSTREL_TEST_MAIN(tst_search)
#include "tst_search.moc"
