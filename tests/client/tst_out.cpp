/*
 * Drives the check-out screen through its own widgets and compares what it shows with what the
 * database then holds. Before each test init builds a new fixture with two room types and one
 * checked-in stay, and opens the screen; cleanup drops both. A test looks the stay up by room or
 * by reservation, reads back the bill, the total and the state of Paid, and reads the
 * reservation's status by SQL. Dialogs go through the fixture: answers are queued before the click
 * that needs them, and each dialog shown is recorded in order.
 */
#include "ClientFixture.h"
#include "frmMain.h"
#include "frmOut.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString checkOutError = u"Check-out error."_s;
// The \r\n is part of the text compared, so a change of line ending in the message makes the
// comparison fail.
const QString roomNotOut = u"I'm sorry, that room does not seem to have been checked out.\r\n"
                           u"Please recheck or consult manager."_s;
const QString notValid = u"Not a valid reservation. Please retry."_s;
const QString notCheckedIn = u"There seems to be a problem. Those rooms or that \r\n"
                             u"reservation were not checked in."_s;

} // namespace

// Finding a departing stay, its bill, and marking it paid.
class tst_out : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsEmpty();
    void billOfAStay_data();
    void billOfAStay();
    void nightsBilled_data();
    void nightsBilled();
    void refused_data();
    void refused();
    void secondLookUpReplacesTheBill();
    void paidMarksTheBillsOwnStay_data();
    void paidMarksTheBillsOwnStay();
    void noOnPayCheckChangesNothing();
    void billThatCannotBePriced_data();
    void billThatCannotBePriced();
    void keyboardOnly();
    void receiptAfterPaidAndAgainLater();

private:
    // The default date is three nights after the arrival on 3/1, so a plain look-up bills three
    // nights.
    void lookUp(const char *box, const QString &text, const QString &date = u"3/4/2025"_s)
    {
        ctl<QLineEdit>(o, "txtDate")->setText(date);
        ctl<QLineEdit>(o, box)->setText(text);
        // QByteArrayView makes this a comparison of characters; two char pointers would be
        // compared by address. Any box other than txtRoomNum goes with Command2.
        click(ctl<QPushButton>(o, box == QByteArrayView("txtRoomNum") ? "Command1" : "Command2"));
    }
    // One string per row, in the grid's order, so a test checks text, amount and row order at
    // once. A row without an amount comes out as "Room 101 = ". Both cells of a row must hold an
    // item, as they are read without a check.
    QStringList bill() const
    {
        QStringList out;
        auto *g = ctl<QTableWidget>(o, "fg1");
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->item(r, 0)->text() + u" = "_s + g->item(r, 1)->text();
        return out;
    }
    QString total() const { return ctl<QLineEdit>(o, "lblTotal")->text(); }
    bool paidEnabled() const { return ctl<QPushButton>(o, "cmdPaid")->isEnabled(); }
    // 0 is booked, 1 checked in and 2 paid. toInt also gives 0 for a result that is no number, so
    // a 0 alone does not prove that the reservation exists.
    int status(qint32 res) { return f->sql(u"SELECT Status FROM Reservations WHERE ResNumber = %1"_s.arg(res)).toInt(); }

    std::unique_ptr<ClientFixture> f;
    // Not owned here. It is stale once Paid or Return has unloaded the screen, and must then be
    // fetched again.
    frmOut *o = nullptr;
    // Number of the type of rooms 101 to 103, kept so that a test can select that type and change
    // it.
    qint32 twin = 0;
    qint32 stay = 0; // 3/1/2025 for 3 nights in 101 (80) and 201 (95), checked in
};

// Amounts are in ten-thousandths, so 800000 is $80.00. RoomsAdd takes no type: the rooms go to the
// type made just before, so each newType must come directly before its own RoomsAdd.
void tst_out::init()
{
    f = std::make_unique<ClientFixture>();
    twin = f->server().newType(u"Twin"_s, QString(), Currency::fromTenThousandths(800000));
    f->server().RoomsAdd(101, 103);
    f->server().newType(u"Suite"_s, QString(), Currency::fromTenThousandths(950000));
    f->server().RoomsAdd(201, 202);
    // The rooms are given as 201, 101 while the bill is expected to list 101 first, so the order
    // must come from the program. As the first stay of a new fixture this is reservation 1, which
    // the data tables below write out as a literal.
    stay = f->addStay(f->addCustomer(u"Ann"_s, u"Guest"_s), QDate(2025, 3, 1), 3, {201, 101}, 1);
    o = openOut();
    QVERIFY(o && o->isVisible() && !Screen<frmMain>::get().isVisible());
}

// The screen pointer is cleared before the fixture goes, so that it does not outlast what it was
// opened on.
void tst_out::cleanup()
{
    o = nullptr;
    f.reset();
}

void tst_out::startsEmpty()
{
    auto *g = ctl<QTableWidget>(o, "fg1");
    QCOMPARE(g->rowCount(), 0);
    QCOMPARE(g->columnCount(), 2);
    QCOMPARE(g->horizontalHeaderItem(0)->text(), u"Description"_s);
    QCOMPARE(g->horizontalHeaderItem(1)->text(), u"Amount"_s);
    QCOMPARE(ctl<QLineEdit>(o, "txtDate")->text(), Toolkit::dateText(QDate::currentDate()));
    QCOMPARE(total(), QString());
    QVERIFY(!paidEnabled());
    QCOMPARE(o->palette().color(QPalette::Window), QColor(0x66, 0x00, 0x66));
}

// Qt Test runs a data function before init, when the stay of the coming test has no number yet.
// The reservation rows therefore leave the text empty and the test fills the number in.
void tst_out::billOfAStay_data()
{
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<QString>("text"); // "" for the stay's number
    QTest::addColumn<bool>("charges");
    QTest::newRow("by room, with charges") << QByteArray("txtRoomNum") << u"201"_s << true;
    QTest::newRow("by reservation, with charges") << QByteArray("txtResNum") << QString() << true;
    QTest::newRow("by reservation, no charges") << QByteArray("txtResNum") << QString() << false;
}

void tst_out::billOfAStay()
{
    QFETCH(QByteArray, box);
    QFETCH(QString, text);
    QFETCH(bool, charges);
    // addCharge takes no reservation number; the charges land on the stay that init made last.
    // 125000 is $12.50, and the negative amount checks that a refund lowers the total.
    if (charges) {
        f->server().addCharge(u"Minibar"_s, QDate(2025, 3, 2), Currency::fromTenThousandths(125000));
        f->server().addCharge(u"Refund, noisy room"_s, QDate(2025, 3, 3), Currency::fromTenThousandths(-100000));
    }
    lookUp(box.constData(), text.isEmpty() ? QString::number(stay) : text);

    QCOMPARE(f->dialogs->asked.size(), 0u);
    // Three nights: 3 x 80 = 240 and 3 x 95 = 285, together 525. With the charges it is 525 +
    // 12.50 - 10 = 527.50.
    QStringList expected{u"Room 101 = $240.00"_s, u"Room 201 = $285.00"_s};
    if (charges)
        expected << u"Minibar = $12.50"_s << u"Refund, noisy room = -$10.00"_s;
    QCOMPARE(bill(), expected);
    QCOMPARE(total(), charges ? u"$527.50"_s : u"$525.00"_s);
    // Heard with its caption.
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(ctl<QLineEdit>(o, "lblTotal"));
    QCOMPARE(heard->text(QAccessible::Name), u"Total Bill:"_s);
    QCOMPARE(heard->text(QAccessible::Value), total());
    QVERIFY(paidEnabled());
    auto *g = ctl<QTableWidget>(o, "fg1");
    QVERIFY(g->item(0, 1)->textAlignment() & Qt::AlignRight);
    QCOMPARE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Check-out changes nothing until Paid.
    QCOMPARE(status(stay), 1);
    // Paid turns this code into 3, so a 0 here shows that looking up the bill did not release the
    // room.
    QCOMPARE(f->sql(u"SELECT availability FROM Rooms WHERE RoomNumber = 101"_s).toInt(), 0);
}

// Nights run from the arrival on 3/1 to the date typed, not for the three nights booked, and at
// least one is billed. 2/20 is nine days before arrival and still costs 80; 3/11 gives 10 x 80 =
// 800.
void tst_out::nightsBilled_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("room101");
    QTest::newRow("leaves on arrival day") << u"3/1/2025"_s << u"$80.00"_s;
    QTest::newRow("date before arrival") << u"2/20/2025"_s << u"$80.00"_s;
    QTest::newRow("stays on") << u"3/11/2025"_s << u"$800.00"_s;
    // The longest stay that is accepted: 32767 x 80 = 2,621,360. One night more is a row of
    // refused_data.
    QTest::newRow("32767 nights") << Toolkit::dateText(QDate(2025, 3, 1).addDays(32767)) << u"$2,621,360.00"_s;
}

void tst_out::nightsBilled()
{
    QFETCH(QString, date);
    QFETCH(QString, room101);
    lookUp("txtResNum", QString::number(stay), date);
    QCOMPARE(f->dialogs->asked.size(), 0u);
    // value(0) gives an empty string for an empty bill, so a failed look-up shows as a mismatch
    // instead of an access out of range.
    QCOMPARE(bill().value(0), u"Room 101 = "_s + room101);
}

// Reservation 1 is the stay from init. Rooms 103 and 202 and reservations 2 and 3 exist only once
// refused() has added them, so these rows and that test must be changed together.
void tst_out::refused_data()
{
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message"); // exact, or what a message of ours names

    const QString d = u"3/4/2025"_s;
    QTest::newRow("free room") << QByteArray("txtRoomNum") << u"102"_s << d << roomNotOut;
    QTest::newRow("room only reserved") << QByteArray("txtRoomNum") << u"103"_s << d << roomNotOut;
    QTest::newRow("room of a paid stay") << QByteArray("txtRoomNum") << u"202"_s << d << roomNotOut;
    QTest::newRow("no such reservation") << QByteArray("txtResNum") << u"999"_s << d << notValid;
    QTest::newRow("reservation only booked") << QByteArray("txtResNum") << u"2"_s << d << notCheckedIn;
    QTest::newRow("reservation paid") << QByteArray("txtResNum") << u"3"_s << d << notCheckedIn;
    // No number, no whole number, and 32768, one more than a signed 16-bit integer holds.
    for (const char *t : {"abc", "101.5", "32768"})
        QTest::addRow("room %s", t) << QByteArray("txtRoomNum") << QString::fromLatin1(t) << d << u"Room Number"_s;
    // Empty, no whole number, and 2147483648, one more than a signed 32-bit integer holds.
    for (const char *t : {"", "2.5", "2147483648"})
        QTest::addRow("reservation '%s'", t) << QByteArray("txtResNum") << QString::fromLatin1(t) << d << u"Reservation Number"_s;
    QTest::newRow("date that is none") << QByteArray("txtResNum") << u"1"_s << u"2/30/2025"_s << u"Date"_s;
    QTest::newRow("more than 32767 nights") << QByteArray("txtResNum") << u"1"_s
                                            << Toolkit::dateText(QDate(2025, 3, 1).addDays(32768)) << u"32767 nights"_s;
}

void tst_out::refused()
{
    QFETCH(QByteArray, box);
    QFETCH(QString, text);
    QFETCH(QString, date);
    QFETCH(QString, message);
    const qint32 guest = f->addCustomer(u"Bob"_s, u"Other"_s);
    // The numbers are checked because the data rows name them: 2 is merely booked in room 103, and
    // 3 is already paid in room 202.
    QCOMPARE(f->addStay(guest, QDate(2025, 3, 1), 3, {103}, 0), 2);
    QCOMPARE(f->addStay(guest, QDate(2025, 2, 1), 3, {202}, 2), 3);

    lookUp(box.constData(), text, date);

    QCOMPARE(f->dialogs->asked.size(), 1u);
    const auto &asked = f->dialogs->asked[0];
    // Either the whole text or a part such as "Date" will do; on failure the text really shown is
    // printed.
    QVERIFY2(asked.text == message || asked.text.contains(message), qPrintable(asked.text));
    QCOMPARE(asked.title, checkOutError);
    QCOMPARE(asked.style, 48);
    QCOMPARE(bill(), QStringList());
    QCOMPARE(total(), QString());
    QVERIFY(!paidEnabled());
    QVERIFY(o->isVisible());
}

// The charge is added before the second stay, while the stay from init is the one it lands on. It
// must not turn up in the bill for room 102.
void tst_out::secondLookUpReplacesTheBill()
{
    f->server().addCharge(u"Minibar"_s, QDate(2025, 3, 2), Currency::fromTenThousandths(125000));
    const qint32 other = f->addStay(f->addCustomer(u"Bob"_s, u"Other"_s), QDate(2025, 3, 2), 1, {102}, 1);
    lookUp("txtResNum", QString::number(stay));
    lookUp("txtRoomNum", u"102"_s);

    QCOMPARE(f->dialogs->asked.size(), 0u);
    // From 3/2 to the 3/4 typed is two nights, 2 x 80 = 160, although the stay was booked for one.
    QCOMPARE(bill(), QStringList{u"Room 102 = $160.00"_s});
    QCOMPARE(total(), u"$160.00"_s);

    // Leaving by Return is not payment: the stay remains checked in, while the screen is unloaded
    // and the main one comes back.
    click(ctl<QPushButton>(o, "cmdReturn"));
    QCOMPARE(status(other), 1);
    QVERIFY(Screen<frmMain>::get().isVisible());
    QVERIFY(!Screen<frmOut>::loaded());
}

// Reservation 2 is the one the test adds in room 103 after init has made number 1. It exists but
// is not checked in, so it fails in another way than 999.
void tst_out::paidMarksTheBillsOwnStay_data()
{
    QTest::addColumn<QString>("later"); // the reservation number looked up next
    QTest::addColumn<QString>("message");
    QTest::newRow("no such reservation") << u"999"_s << notValid;
    QTest::newRow("reservation not checked in") << u"2"_s << notCheckedIn;
}

// A later look-up that fails leaves the bill shown, and the server's current
// reservation elsewhere; Paid is still for the bill shown.
void tst_out::paidMarksTheBillsOwnStay()
{
    QFETCH(QString, later);
    QFETCH(QString, message);
    const qint32 booked = f->addStay(f->addCustomer(u"Bob"_s, u"Other"_s), QDate(2025, 3, 1), 3, {103}, 0);
    lookUp("txtRoomNum", u"101"_s);
    const QStringList shown = bill();
    lookUp("txtResNum", later);
    QCOMPARE(f->dialogs->messages(), QStringList{message});
    QCOMPARE(bill(), shown);
    QCOMPARE(total(), u"$525.00"_s);

    // Queued before the click because the dialogs are answered while the click is being handled.
    // One answer is enough: the receipt question after it is left to the fixture, which declines.
    f->dialogs->answers.push_back(Toolkit::Yes);
    click(ctl<QPushButton>(o, "cmdPaid"));

    // The pay check, then the receipt, asked once and left unprinted.
    QCOMPARE(f->dialogs->asked.size(), 3u);
    // Index 1, because asked[0] is the message of the look-up that failed.
    const auto &question = f->dialogs->asked[1];
    QCOMPARE(question.text, u"Have all charges been paid or accounted for?"_s);
    QCOMPARE(question.title, u"Pay check"_s);
    QCOMPARE(question.style, 4 + 32);
    QCOMPARE(f->dialogs->asked.back().text, u"Print the guest's receipt for reservation %1?"_s.arg(stay));
    QCOMPARE(status(stay), 2);
    QCOMPARE(status(booked), 0);
    // The guest has left: the stay's rooms are empty and dirty, no other.
    for (const auto &[room, code] : {std::pair{101, 3}, {201, 3}, {103, 0}})
        QCOMPARE(f->sql(u"SELECT availability FROM Rooms WHERE RoomNumber = %1"_s.arg(room)).toInt(), code);
    QVERIFY(Screen<frmMain>::get().isVisible());
    QVERIFY(!Screen<frmOut>::loaded());
}

void tst_out::noOnPayCheckChangesNothing()
{
    lookUp("txtResNum", QString::number(stay));
    const QStringList shown = bill();
    f->dialogs->answers.push_back(Toolkit::No);
    click(ctl<QPushButton>(o, "cmdPaid"));

    // One dialog: No at the pay check ends it before the receipt question comes up.
    QCOMPARE(f->dialogs->asked.size(), 1u);
    QCOMPARE(status(stay), 1);
    QCOMPARE(f->sql(u"SELECT availability FROM Rooms WHERE RoomNumber = 101"_s).toInt(), 0);
    QVERIFY(o->isVisible());
    QCOMPARE(bill(), shown);
    QVERIFY(paidEnabled());
}

void tst_out::billThatCannotBePriced_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("named");
    QTest::newRow("type deleted") << u"type"_s << u"room 101"_s;
    QTest::newRow("room deleted") << u"room"_s << u"room 101"_s;
    QTest::newRow("too large to compute") << u"price"_s << u"too large"_s;
}

void tst_out::billThatCannotBePriced()
{
    QFETCH(QString, change);
    QFETCH(QString, named);
    // A bill shown first: one that cannot be priced must not leave Paid on.
    const qint32 first = f->addStay(f->addCustomer(u"Bob"_s, u"Other"_s), QDate(2025, 3, 2), 1, {102}, 1);
    lookUp("txtResNum", QString::number(first));
    QVERIFY(paidEnabled());

    // deleteType and changePrice take no type number and work on the type set here. It happens
    // after the first look-up because room 102 is a Twin too and must still have its price then.
    f->server().setType(twin);
    // The last case sets half of the largest 64-bit amount. It fits for one night, but three
    // nights come to one and a half times the largest value.
    if (change == u"type"_s)
        f->server().deleteType();
    else if (change == u"room"_s)
        f->server().RoomsDelete(101, 101);
    else
        f->server().changePrice(Currency::fromTenThousandths(std::numeric_limits<qint64>::max() / 2));
    lookUp("txtResNum", QString::number(stay));

    QCOMPARE(f->dialogs->asked.size(), 1u);
    QVERIFY2(f->dialogs->asked[0].text.contains(named), qPrintable(f->dialogs->asked[0].text));
    QCOMPARE(f->dialogs->asked[0].title, checkOutError);
    if (change == u"price"_s) {
        // Too large: the screen stays as it was, the first bill's Paid
        // still for the first bill.
        QCOMPARE(bill(), QStringList{u"Room 102 = $160.00"_s});
        QVERIFY(paidEnabled());
        return;
    }
    // The room without a price keeps its row with a blank amount and the other is still priced,
    // but there is no total and nothing to pay. The outer parentheses keep the macro from
    // splitting the list at its comma.
    QCOMPARE(bill(), (QStringList{u"Room 101 = "_s, u"Room 201 = $285.00"_s}));
    QCOMPARE(total(), QString());
    QVERIFY(!paidEnabled());
}

// Look-up by Enter in its box, and Paid, without the mouse.
void tst_out::keyboardOnly()
{
    o->activateWindow();
    // A widget gets keyboard focus only in an active window, so the focus checks below would fail
    // without this wait.
    QVERIFY(QTest::qWaitForWindowActive(o));
    auto *room = ctl<QLineEdit>(o, "txtRoomNum");
    QCOMPARE(QApplication::focusWidget(), room);
    QTest::keyClicks(room, u"101"_s);
    QTest::keyClick(room, Qt::Key_Return);
    QCOMPARE(bill().size(), 2);

    // The tab order from the room box to Paid. The grid is a single stop: the next Tab leaves it
    // for the total instead of going from cell to cell.
    for (const char *next : {"Command1", "txtDate", "txtResNum", "Command2", "fg1", "lblTotal", "cmdPaid"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
    }
    f->dialogs->answers.push_back(Toolkit::Yes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f->dialogs->messages().mid(f->dialogs->messages().size() - 2),
             (QStringList{u"Have all charges been paid or accounted for?"_s,
                          u"Print the guest's receipt for reservation %1?"_s.arg(stay)}));
    QCOMPARE(status(stay), 2);
}

// After Paid the receipt may be saved as a PDF; later it can be had again
// by the reservation number, and only for a paid stay.
void tst_out::receiptAfterPaidAndAgainLater()
{
    const QString pdf = QFileInfo(f->path()).absolutePath() + u"/receipt.pdf"_s;
    lookUp("txtResNum", QString::number(stay));
    // Taken in the order the dialogs come: Yes to the pay check, No to printing, and then the
    // typed path answers the question for a file name.
    f->dialogs->answers = {Toolkit::Yes, Toolkit::No}; // paid; not printed, saved as PDF
    f->dialogs->typed = {pdf};
    click(ctl<QPushButton>(o, "cmdPaid"));
    QCOMPARE(status(stay), 2);
    QVERIFY(QFileInfo(pdf).size() > 0);
    QCOMPARE(f->dialogs->asked.back().defaultText, QDir::home().filePath(u"receipt-%1.pdf"_s.arg(stay)));

    // Without this the file from the first receipt would satisfy the last size check, even if the
    // second receipt wrote nothing.
    QFile::remove(pdf);
    // Paid unloaded the screen that o pointed to, so the pointer is taken anew before it is used.
    o = &Screen<frmOut>::get();
    o->show();
    ctl<QLineEdit>(o, "txtResNum")->setText(QString::number(stay));
    // No pay check this time, so the first answer already belongs to the print question.
    f->dialogs->answers = {Toolkit::No};
    f->dialogs->typed = {pdf};
    click(ctl<QPushButton>(o, "cmdReceipt"));
    QVERIFY(QFileInfo(pdf).size() > 0);

    const qint32 booked = f->addStay(f->addCustomer(u"Bob"_s, u"Other"_s), QDate(2025, 3, 1), 3, {103}, 0);
    ctl<QLineEdit>(o, "txtResNum")->setText(QString::number(booked));
    click(ctl<QPushButton>(o, "cmdReceipt"));
    QCOMPARE(f->dialogs->messages().last(), u"Reservation %1 has not been paid, so it has no receipt yet."_s.arg(booked));
}

// The moc include that follows is needed because the Q_OBJECT class is declared in this source and
// not in a header.
OSTREL_TEST_MAIN(tst_out)
#include "tst_out.moc"
