/*
 * Drives the housekeeping, charges, stay, check-out and customer screens and checks the outcome
 * both in the widgets and in the database. init gives each test a new fixture holding three Twins,
 * one Suite and a customer with two reservations, whose numbers stay in guestIn and booked. A test
 * then opens a screen, types or clicks through the helpers, and compares. Answers to questions are
 * queued on the fixture's dialogs, so they have to be pushed before the click or key that raises
 * the question.
 */
#include "ClientFixture.h"
#include "frmCharges.h"
#include "frmHousekeeping.h"
#include "frmStay.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

// The screens of a hotel's day: housekeeping, charges at the desk and
// changes to a stay, each driven as a clerk does from the main menu.
class tst_daywork : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientFixture> f;
    qint32 guestIn = 0; // checked in from 3 days ago for 5 nights, room 101
    qint32 booked = 0;  // booked from 10 days on for 2 nights, room 102
    // Read once, when the test object is constructed, so that the dates in a run are reckoned from
    // one day.
    const QDate today = QDate::currentDate();

    // Reads the stored code past the screens. The housekeeping test shows its values: 0 empty and
    // clean, 1 occupied and clean, 2 occupied and dirty, 3 empty and dirty, 4 off market.
    int code(int room) { return f->sql(u"SELECT availability FROM Rooms WHERE RoomNumber = %1"_s.arg(room)).toInt(); }
    // Needs an item in each cell of the column, blank ones included, because item() returns null
    // for a cell that was never given one.
    static QStringList column(QTableWidget *t, int c)
    {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << t->item(r, c)->text();
        return out;
    }
    static void type(QWidget *screen, const char *box, const QString &text)
    {
        auto *e = ctl<QLineEdit>(screen, box);
        e->setFocus();
        e->setText(text);
    }
    static void enter(QWidget *screen, const char *box, const QString &text)
    {
        type(screen, box, text);
        QTest::keyClick(ctl<QLineEdit>(screen, box), Qt::Key_Return);
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ClientFixture>();
        f->addType(u"Twin"_s, 101, 103);
        // Amounts count ten-thousandths: 1500000 is 150.00. RoomsAdd names no type, and 201 later
        // shows as a Suite, so it has to follow newType.
        f->server().newType(u"Suite"_s, QString(), Currency::fromTenThousandths(1500000));
        f->server().RoomsAdd(201, 201);
        const qint32 ann = f->addCustomer(u"Ann"_s, u"Guest"_s);
        guestIn = f->addStay(ann, today.addDays(-3), 5, {101}, 1);
        // The room's code is set apart from the stay: 1 makes 101 occupied and clean, which the
        // housekeeping counts rely on.
        f->server().changeAV(101, 1);
        booked = f->addStay(ann, today.addDays(10), 2, {102}, 0);
    }
    // Frees the old fixture before init builds the next; make_unique would otherwise construct the
    // new one while the old still lives.
    void cleanup() { f.reset(); }

    void housekeeping()
    {
        f->server().changeAV(102, 3);
        f->server().changeAV(103, 3);
        frmHousekeeping *h = openFromMenu<frmHousekeeping>("cmdHouse");
        QVERIFY(h && h->isVisible());
        auto *rooms = ctl<QTableWidget>(h, "lstRooms");
        QCOMPARE(column(rooms, 0), (QStringList{u"101"_s, u"102"_s, u"103"_s, u"201"_s}));
        // Only the guest now in the house is named: 102 is booked from ten days on, yet its cell
        // stays blank.
        QCOMPARE(column(rooms, 3), (QStringList{u"Reservation %1"_s.arg(guestIn), QString(), QString(), QString()}));
        // The counts follow the codes 0 to 4: 201 is 0, 101 is 1, and 102 and 103 were set to 3
        // above.
        QCOMPARE(ctl<QLineEdit>(h, "lblCounts")->text(),
                 u"Empty, clean 1; Occupied, clean 1; Occupied, dirty 0; Empty, dirty 2; Off market 0"_s);

        // Only the dirty ones, then both chosen with Shift+Down and cleaned.
        ctl<QComboBox>(h, "cmbStatus")->setCurrentIndex(4);
        QCOMPARE(column(rooms, 0), (QStringList{u"102"_s, u"103"_s}));
        rooms->setFocus();
        rooms->setCurrentCell(0, 0);
        QTest::keyClick(rooms, Qt::Key_Down, Qt::ShiftModifier);
        // Alt+C is a shortcut, which Qt acts on only in the active window, so the test waits for
        // that.
        h->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h));
        // A mnemonic presses its button after the button has shown itself down.
        QTest::keyClick(h, Qt::Key_C, Qt::AltModifier);
        // The click follows after the key event has returned, so the first check has to poll. One
        // press cleans both rooms, and they then drop out of the list, which is still filtered to
        // dirty ones.
        QTRY_COMPARE(code(102), 0);
        QCOMPARE(code(103), 0);
        QCOMPARE(rooms->rowCount(), 0);

        // The guest's room cannot go off the market: nothing changes.
        ctl<QComboBox>(h, "cmbStatus")->setCurrentIndex(0);
        // The selection takes in 101, which is occupied; that one room refuses the whole request,
        // so 102 keeps code 0.
        rooms->selectAll();
        click(ctl<QPushButton>(h, "cmdOff"));
        QVERIFY(f->dialogs->messages().last().contains(u"cannot be taken off the market: 101"_s));
        QCOMPARE(code(102), 0);

        // A new cleaning day, after its question; and another desk's change
        // shows on F5.
        f->dialogs->answers.push_back(Toolkit::Yes);
        click(ctl<QPushButton>(h, "cmdNewDay"));
        QCOMPARE(f->dialogs->asked.back().title, u"New cleaning day"_s);
        // The new day makes clean rooms dirty and keeps them occupied or empty: 101 goes from 1 to
        // 2, 102 and 201 from 0 to 3.
        QCOMPARE((QList<int>{code(101), code(102), code(201)}), (QList<int>{2, 3, 3}));
        // Written straight to the table, so the screen can learn of it only by reading again.
        f->sql(u"UPDATE Rooms SET availability = 4 WHERE RoomNumber = 201"_s);
        QTest::keyClick(rooms, Qt::Key_F5);
        QCOMPARE(column(rooms, 2).last(), u"Off market"_s);

        click(ctl<QPushButton>(h, "cmdReturn"));
        QVERIFY(Screen<frmMain>::get().isVisible());
    }

    void charges()
    {
        frmCharges *c = openFromMenu<frmCharges>("cmdCharges");
        QVERIFY(c && c->isVisible());
        QVERIFY(!ctl<QPushButton>(c, "cmdPost")->isEnabled());
        enter(c, "txtRoomNum", u"101"_s);
        QVERIFY(ctl<QLineEdit>(c, "lblStay")->text().startsWith(u"Reservation %1, Ann Guest, checked in"_s.arg(guestIn)));

        // Posted with the keyboard: Enter in the amount posts.
        type(c, "txtDescription", u"Minibar"_s);
        enter(c, "txtAmount", u"12.50"_s);
        auto *list = ctl<QTableWidget>(c, "fg1");
        QCOMPARE(column(list, 1), QStringList{u"Minibar"_s});
        QCOMPARE(column(list, 0), QStringList{Toolkit::dateText(today)});
        QCOMPARE(ctl<QLineEdit>(c, "lblTotal")->text(), u"$12.50"_s);

        // Refused: nothing posted, the clerk told why.
        type(c, "txtDescription", u"Dinner"_s);
        // Ten days back is before the arrival three days ago, so the date is refused; it is put
        // right before the next amount is tried, so that each refusal has one cause.
        type(c, "txtChargeDate", Toolkit::dateText(today.addDays(-10)));
        enter(c, "txtAmount", u"40"_s);
        QVERIFY(f->dialogs->messages().last().contains(u"lies within the stay"_s));
        type(c, "txtChargeDate", Toolkit::dateText(today));
        enter(c, "txtAmount", u"forty"_s);
        QCOMPARE(f->dialogs->messages().last(), u"The Amount must be an amount of money, such as 12.50."_s);
        QCOMPARE(list->rowCount(), 1);

        // Corrected, then removed after its question (Delete in the list).
        f->dialogs->typed.push_back(u"15"_s);
        click(ctl<QPushButton>(c, "cmdCorrect"));
        QCOMPARE(f->dialogs->asked.back().defaultText, u"$12.50"_s);
        QCOMPARE(ctl<QLineEdit>(c, "lblTotal")->text(), u"$15.00"_s);
        f->dialogs->answers.push_back(Toolkit::No);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->rowCount(), 1);
        f->dialogs->answers.push_back(Toolkit::Yes);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->rowCount(), 0);

        // A paid stay is shown read-only; a booked one is refused.
        f->server().findRes(guestIn);
        f->server().addCharge(u"Spa"_s, today, Currency::fromTenThousandths(300000));
        f->server().resStatus(2);
        enter(c, "txtResNum", QString::number(guestIn));
        QCOMPARE(column(list, 1), QStringList{u"Spa"_s});
        QVERIFY(!ctl<QPushButton>(c, "cmdPost")->isEnabled());
        QVERIFY(!ctl<QPushButton>(c, "cmdRemove")->isEnabled());
        enter(c, "txtResNum", QString::number(booked));
        QVERIFY(f->dialogs->messages().last().contains(u"booked, not checked in"_s));
    }

    void chargesFromCheckOut()
    {
        frmOut *o = openOut();
        ctl<QLineEdit>(o, "txtResNum")->setText(QString::number(guestIn));
        click(ctl<QPushButton>(o, "Command2"));
        click(ctl<QPushButton>(o, "cmdCharges"));
        frmCharges *c = Screen<frmCharges>::loaded();
        QVERIFY(c && c->isVisible() && !o->isVisible());
        type(c, "txtDescription", u"Minibar"_s);
        enter(c, "txtAmount", u"12.50"_s);
        click(ctl<QPushButton>(c, "cmdReturn"));
        QVERIFY(o->isVisible());
        // The bill shows what was posted.
        auto *bill = ctl<QTableWidget>(o, "fg1");
        QCOMPARE(bill->item(bill->rowCount() - 1, 0)->text(), u"Minibar"_s);
        // Three nights have passed since arrival, so the bill has 3 x 99.00 plus 12.50, which is
        // 309.50, although the stay is for five nights.
        QCOMPARE(ctl<QLineEdit>(o, "lblTotal")->text(), Toolkit::currencyText(Currency::fromTenThousandths(990000 * 3 + 125000)));
    }

    void stay()
    {
        frmStay *s = openFromMenu<frmStay>("cmdStay");
        QVERIFY(s && s->isVisible());
        enter(s, "txtResNum", QString::number(booked));
        QCOMPARE(ctl<QLineEdit>(s, "lblStatus")->text(), u"booked"_s);
        auto *rooms = ctl<QListWidget>(s, "lstRooms");
        QCOMPARE(rooms->item(0)->text(), u"102  Twin  $99.00"_s);

        // Longer by a night.
        enter(s, "txtDeparture", Toolkit::dateText(today.addDays(13)));
        // Day 13 less arrival on day 10 gives 3 nights.
        QCOMPARE(f->sql(u"SELECT Length FROM Reservations WHERE ResNumber = %1"_s.arg(booked)).toInt(), 3);

        // Moved to the suite, the rate following it.
        auto *free = ctl<QComboBox>(s, "cmbFree");
        free->setCurrentIndex(free->findText(u"201  Suite  $150.00"_s));
        click(ctl<QPushButton>(s, "cmdMove"));
        QCOMPARE(rooms->item(0)->text(), u"201  Suite  $150.00"_s);
        QCOMPARE(ctl<QLineEdit>(s, "lblRate")->text(), u"$150.00"_s);

        // Arriving while the suite is taken: the offer is refused, nothing moves.
        f->addStay(f->addCustomer(u"Bob"_s, u"Other"_s), today.addDays(20), 2, {201});
        f->dialogs->answers.push_back(Toolkit::No);
        enter(s, "txtArrival", Toolkit::dateText(today.addDays(20)));
        QVERIFY(f->dialogs->messages().last().contains(u"no other room of the same type is free"_s));
        QCOMPARE(f->sql(u"SELECT dateBegin FROM Reservations WHERE ResNumber = %1"_s.arg(booked)).toDate(), today.addDays(10));

        // Cancelled after its question.
        f->dialogs->answers.push_back(Toolkit::Yes);
        click(ctl<QPushButton>(s, "cmdCancel"));
        QCOMPARE(f->sql(u"SELECT COUNT(*) FROM Reservations WHERE ResNumber = %1"_s.arg(booked)).toInt(), 0);
        QCOMPARE(f->dialogs->messages().last(), u"Reservation %1 is cancelled."_s.arg(booked));

        // A checked-in stay cannot be cancelled or arrive again; it cannot end before today.
        enter(s, "txtResNum", QString::number(guestIn));
        QVERIFY(!ctl<QPushButton>(s, "cmdCancel")->isEnabled());
        QVERIFY(!ctl<QPushButton>(s, "cmdArrival")->isEnabled());
        // Arrival was three days ago, so leaving yesterday would cut the stay to 2 nights; the
        // stored 5 must survive.
        enter(s, "txtDeparture", Toolkit::dateText(today.addDays(-1)));
        QVERIFY(f->dialogs->messages().last().contains(u"at the earliest"_s));
        QCOMPARE(f->sql(u"SELECT Length FROM Reservations WHERE ResNumber = %1"_s.arg(guestIn)).toInt(), 5);
    }

    void arrivalOffer()
    {
        frmStay &s = frmStay::openOn(booked);
        // Bob holds 102 on day 30. The guest in 101 leaves on day 2, so 101 is free again and is
        // offered; Yes changes both the room and the date.
        f->addStay(f->addCustomer(u"Bob"_s, u"Other"_s), today.addDays(30), 2, {102});
        f->dialogs->answers.push_back(Toolkit::Yes);
        enter(&s, "txtArrival", Toolkit::dateText(today.addDays(30)));
        QVERIFY2(f->dialogs->asked.back().text.contains(u"room 102 is taken; room 101 of the same type is free"_s),
                 qPrintable(f->dialogs->asked.back().text));
        QCOMPARE(ctl<QListWidget>(&s, "lstRooms")->item(0)->text(), u"101  Twin  $99.00"_s);
        QCOMPARE(ctl<QLineEdit>(&s, "lblArrival")->text(), Toolkit::dateText(today.addDays(30)));
    }

    void deleteCustomer()
    {
        const qint32 bob = f->addCustomer(u"Bob"_s, u"Nobody"_s);
        frmGuest *g = openGuest();
        // Return in the number box raises an input box, so the number is queued first.
        const auto find = [&](qint32 number) {
            f->dialogs->typed.push_back(QString::number(number));
            auto *box = ctl<QLineEdit>(g, "lblCustNum");
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(box->text(), QString::number(number));
        };
        // Ann has two reservations: refused, naming them.
        find(1);
        f->dialogs->answers.push_back(Toolkit::Yes);
        click(ctl<QPushButton>(g, "cmdDelete"));
        QCOMPARE(f->dialogs->messages().last(), u"Customer 1 has 2 reservations, so they cannot be deleted."_s);
        find(bob);
        f->dialogs->answers.push_back(Toolkit::No);
        click(ctl<QPushButton>(g, "cmdDelete"));
        // The question itself is the last message, which shows that nothing was said after No.
        QCOMPARE(f->dialogs->messages().last(), u"Delete customer %1, Bob Nobody? This cannot be undone."_s.arg(bob));
        QCOMPARE(f->count(u"Customers"_s), 2);
        f->dialogs->answers.push_back(Toolkit::Yes);
        click(ctl<QPushButton>(g, "cmdDelete"));
        QCOMPARE(f->count(u"Customers"_s), 1);
        QVERIFY(ctl<QLineEdit>(g, "lblCustNum")->text().isEmpty());
    }

    void fitsAndIsNamed_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<qreal>("scale");
        for (const QString &name : {u"frmHousekeeping"_s, u"frmCharges"_s, u"frmStay"_s}) {
            QTest::newRow(qPrintable(name + u" normal"_s)) << name << 1.0;
            QTest::newRow(qPrintable(name + u" large font"_s)) << name << 1.6;
        }
    }

    // Every button whole, every box and list named for a screen reader;
    // pictures go to $OSTREL_SCREENSHOTS when that is set.
    void fitsAndIsNamed()
    {
        QFETCH(QString, screen);
        QFETCH(qreal, scale);
        const auto restore = scaledFont(scale);
        // The cast gives the inner choice a QWidget pointer, since pointers to two different
        // screens have no common type to settle on.
        QWidget *w = screen == u"frmHousekeeping"_s ? openFromMenu<frmHousekeeping>("cmdHouse")
                     : screen == u"frmCharges"_s   ? static_cast<QWidget *>(&frmCharges::openOn(guestIn))
                                                   : &frmStay::openOn(booked);
        if (screen == u"frmCharges"_s) {
            // Posted after the screen was opened, so the search button is pressed to load the
            // charge and fill the list.
            Desk::postCharge(f->server(), guestIn, u"Minibar"_s, today, Currency::fromTenThousandths(125000), today);
            click(ctl<QPushButton>(w, "cmdFindRes"));
        }
        // Geometry is final only after the layout has run, so sizes are read after this.
        w->adjustSize();
        QCoreApplication::processEvents();
        for (QPushButton *b : w->findChildren<QPushButton *>()) {
            QVERIFY2(w->rect().contains(b->geometry()), qPrintable(b->objectName()));
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->objectName() + u" is squeezed"_s));
        }
        for (QWidget *box : w->findChildren<QWidget *>()) {
            if (!qobject_cast<QLineEdit *>(box) && !qobject_cast<QComboBox *>(box)
                && !qobject_cast<QAbstractItemView *>(box))
                continue;
            if (!box->isVisibleTo(w) || box->objectName().isEmpty() || box->objectName() == u"lblKeyHint"_s)
                continue;
            QVERIFY2(!accessibleName(box).isEmpty(), qPrintable(box->objectName() + u" has no name"_s));
        }
        QVERIFY(saveScreenshot(w, screen, scale));
    }
};

OSTREL_TEST_MAIN(tst_daywork)
#include "tst_daywork.moc"
