/*
 * Finds a stay by room or reservation number, shows its bill and takes payment. Both look-ups end
 * in showBill(), which on a whole bill stores the stay and departure date in m_billRes and
 * m_billDeparture and enables Paid and Charges. From then on those two buttons work on the stored
 * stay, not on what the boxes say. m_billRes is set to 0 when a bill comes out incomplete, and
 * activated() and the audit trail test it before using it. The Receipt button goes by the typed
 * reservation number instead.
 */
#include "frmOut.h"

#include "Bill.h"
#include "Module1.h"
#include "frmAudit.h"
#include "ReceiptPrompt.h"
#include "Payment.h"
#include "TwipLayout.h"
#include "Toolkit.h"
#include "cServ.h"
#include "frmCharges.h"
#include "frmMain.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

const QString checkOutError = u"Check-out error."_s;

} // namespace

frmOut::frmOut(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmOut"_s);
    setWindowTitle(u"Check out"_s);
    // White text on the screen's purple; boxes keep their own colours.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x66, 0x00, 0x66));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    // Created in tab order.
    txtRoomNum = new QLineEdit(this);
    txtRoomNum->setObjectName(u"txtRoomNum"_s);
    Label1 = makeCaption(u"&Room Number"_s, txtRoomNum);
    Label1->setObjectName(u"Label1"_s);
    Command1 = makeButton(u"Command1"_s, u"&Check out"_s);
    Command1->setAccessibleDescription(u"Find the stay by its room number"_s);
    txtDate = new QLineEdit(this);
    txtDate->setObjectName(u"txtDate"_s);
    Label3 = makeCaption(u"&Date:"_s, txtDate);
    Label3->setObjectName(u"Label3"_s);
    txtResNum = new QLineEdit(this);
    txtResNum->setObjectName(u"txtResNum"_s);
    Label2 = makeCaption(u"Reservation &Number:"_s, txtResNum);
    Label2->setObjectName(u"Label2"_s);
    Label2->setWordWrap(true);
    Command2 = makeButton(u"Command2"_s, u"C&heck out"_s);
    Command2->setAccessibleDescription(u"Find the stay by its reservation number"_s);

    fg1 = new QTableWidget(0, 2, this);
    fg1->setObjectName(u"fg1"_s);
    fg1->setAccessibleName(u"Bill"_s);
    fg1->setHorizontalHeaderLabels({u"Description"_s, u"Amount"_s});
    fg1->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fg1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    fg1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    fg1->verticalHeader()->hide();
    fg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    fg1->setTabKeyNavigation(false);

    lblTotal = new QLineEdit(this);
    lblTotal->setObjectName(u"lblTotal"_s);
    setFixed(lblTotal, true);
    // On the window's colour, in the captions' colour.
    QPalette onWindow = lblTotal->palette();
    // A line edit draws its text in the Text role, so that role takes the white given to
    // WindowText above.
    onWindow.setColor(QPalette::Text, onWindow.color(QPalette::WindowText));
    lblTotal->setPalette(onWindow);
    lblTotal->setAlignment(Qt::AlignRight);
    Label4 = makeCaption(u"Total &Bill:"_s, lblTotal);
    Label4->setObjectName(u"Label4"_s);
    cmdPaid = makeButton(u"cmdPaid"_s, u"&Paid"_s);
    // Off until showBill() has a whole bill, as cmdPaid_Click() relies on m_billRes and
    // m_billDeparture.
    cmdPaid->setEnabled(false);
    cmdReceipt = makeButton(u"cmdReceipt"_s, u"Rece&ipt"_s);
    cmdReceipt->setAccessibleDescription(u"Print again the receipt of the paid stay whose reservation number is given"_s);
    cmdTrail = makeButton(u"cmdTrail"_s, u"Tr&ail"_s);
    cmdTrail->setAccessibleDescription(u"Show the audit trail of the stay whose bill is shown, or whose reservation number is given"_s);
    cmdReturn = makeButton(u"cmdReturn"_s, u"Re&turn"_s);
    cmdCharges = makeButton(u"cmdCharges"_s, u"Char&ges"_s);
    cmdCharges->setAccessibleDescription(u"Post or correct charges of the stay whose bill is shown"_s);
    cmdCharges->setEnabled(false);

    placeControls();

    // Enter in a look-up box runs its look-up; Paid is never a default.
    setKeyHint(txtRoomNum, u"Enter checks out by room number."_s);
    setKeyHint(txtResNum, u"Enter checks out by reservation number."_s);
    connect(txtRoomNum, &QLineEdit::returnPressed, Command1, &QPushButton::click);
    connect(txtResNum, &QLineEdit::returnPressed, Command2, &QPushButton::click);
    connect(Command1, &QPushButton::clicked, this, &frmOut::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmOut::Command2_Click);
    connect(cmdPaid, &QPushButton::clicked, this, &frmOut::cmdPaid_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmOut::cmdReturn_Click);
    connect(cmdReceipt, &QPushButton::clicked, this, &frmOut::cmdReceipt_Click);
    connect(cmdTrail, &QPushButton::clicked, this, &frmOut::cmdTrail_Click);
    connect(cmdCharges, &QPushButton::clicked, this, &frmOut::cmdCharges_Click);

    // Today is only a starting value; both look-ups read the box, so another departure date can be
    // typed.
    txtDate->setText(Toolkit::dateText(QDate::currentDate()));
}

void frmOut::placeControls()
{
    // Each rectangle is left, top, width and height on one grid. The furthest edges are 4800 +
    // 1695 = 6495 across and 3000 + 495 = 3495 down, both inside the 6630 by 3660 given here.
    auto *place = new TwipLayout(this, QSize(6630, 3660));
    place->add(Label1, QRect(120, 120, 1095, 255));
    place->add(txtRoomNum, QRect(1320, 120, 1575, 285));
    place->add(Command1, QRect(3000, 120, 1095, 375));
    place->add(Label3, QRect(4200, 120, 495, 255));
    place->add(txtDate, QRect(4800, 120, 1695, 285));
    place->add(Label2, QRect(120, 600, 1095, 495));
    place->add(txtResNum, QRect(1320, 720, 1575, 285));
    place->add(Command2, QRect(3000, 720, 1095, 375));
    place->add(fg1, QRect(120, 1200, 3855, 1815));
    place->add(cmdCharges, QRect(4080, 1320, 975, 495));
    place->add(cmdPaid, QRect(4080, 1920, 975, 495));
    place->add(cmdReceipt, QRect(5520, 1920, 975, 495));
    place->add(cmdTrail, QRect(5520, 2460, 975, 495));
    place->add(cmdReturn, QRect(5520, 3000, 975, 495));
    place->add(Label4, QRect(120, 3240, 735, 255));
    place->add(lblTotal, QRect(960, 3240, 1815, 255));
    // The window takes the layout's size and cannot be resized.
    place->setSizeConstraint(QLayout::SetFixedSize);
}

void frmOut::closeEvent(QCloseEvent *event)
{
    event->accept();
    cmdReturn_Click();
}

// Tells the clerk about a bad date itself, so a caller that gets nothing back just stops.
std::optional<QDate> frmOut::typedDeparture()
{
    const auto d = Toolkit::toDate(txtDate->text());
    if (!d)
        Toolkit::msgBox(u"The Date must be a date, as mm/dd/yyyy."_s, Toolkit::Exclamation, checkOutError);
    return d;
}

void frmOut::Command1_Click()
{
    // Both boxes are checked before the server is asked, and the room first, so one mistake gives
    // one message.
    const auto room = Toolkit::wholeInt16(txtRoomNum->text());
    if (!room) {
        Toolkit::msgBox(u"The Room Number must be a whole number, at most 32767."_s,
                        Toolkit::Exclamation, checkOutError);
        return;
    }
    const auto departure = typedDeparture();
    if (!departure)
        return;
    cServ &server = Module1::server();
    const qint32 reservation = server.resForRoom(*room);
    // Only a number that findRes() knows goes on to the bill, whatever resForRoom() answered for a
    // room without a stay.
    if (!server.findRes(reservation)) {
        Toolkit::msgBox(u"I'm sorry, that room does not seem to have been checked out.\r\n"
                        u"Please recheck or consult manager."_s,
                        Toolkit::Exclamation, checkOutError);
        return;
    }
    showBill(reservation, *departure);
}

std::optional<qint32> frmOut::typedReservation()
{
    const auto number = Toolkit::wholeInt32(txtResNum->text());
    if (!number)
        Toolkit::msgBox(u"The Reservation Number must be a whole number, at most 2147483647."_s,
                        Toolkit::Exclamation, checkOutError);
    return number;
}

void frmOut::Command2_Click()
{
    const auto number = typedReservation();
    if (!number)
        return;
    const auto departure = typedDeparture();
    if (!departure)
        return;
    if (!Module1::server().findRes(*number)) {
        Toolkit::msgBox(u"Not a valid reservation. Please retry."_s, Toolkit::Exclamation, checkOutError);
        return;
    }
    showBill(*number, *departure);
}

// Has three outcomes. A problem with no lines changes nothing, so an earlier bill stays up and
// still matches m_billRes. A problem with some lines shows them without a total and forgets the
// stay. A bill without a problem is shown in full and becomes the one that Paid and Charges act
// on. From activated() the departure argument is m_billDeparture itself, so that member must not
// be altered before the bill is worked out.
void frmOut::showBill(qint32 reservation, const QDate &departure)
{
    const Desk::Bill bill = Desk::bill(Module1::server(), reservation, departure);
    // A refused bill leaves the screen as it was.
    if (bill.lines.empty() && !bill.ok()) {
        Toolkit::msgBox(bill.problem, Toolkit::Exclamation, checkOutError);
        return;
    }
    fg1->setRowCount(0);
    for (const Desk::BillLine &line : bill.lines) {
        const int row = fg1->rowCount();
        fg1->insertRow(row);
        fg1->setItem(row, 0, new QTableWidgetItem(line.description));
        // A line without an amount gets an empty cell, which is not the same as a charge of zero.
        auto *amount = new QTableWidgetItem(line.amount ? Toolkit::currencyText(*line.amount) : QString());
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fg1->setItem(row, 1, amount);
    }
    if (!bill.ok()) {
        // A bill short of a line must not be taken as the whole bill.
        lblTotal->clear();
        cmdPaid->setEnabled(false);
        cmdCharges->setEnabled(false);
        // With 0 here activated() does not bill this stay again, and cmdTrail_Click() falls back
        // on the typed number.
        m_billRes = 0;
        Toolkit::msgBox(bill.problem, Toolkit::Exclamation, checkOutError);
        return;
    }
    lblTotal->setText(Toolkit::currencyText(bill.total));
    m_billRes = reservation;
    m_billDeparture = departure;
    cmdPaid->setEnabled(true);
    cmdCharges->setEnabled(true);
}

void frmOut::activated()
{
    // Bills the same stay afresh, so charges posted in the meantime come in.
    if (m_billRes)
        showBill(m_billRes, m_billDeparture);
}

void frmOut::cmdCharges_Click()
{
    // The button is enabled only while a whole bill is shown, so m_billRes names a stay here.
    hide();
    frmCharges::openOn(m_billRes, this);
}

void frmOut::cmdPaid_Click()
{
    if (Toolkit::msgBox(u"Have all charges been paid or accounted for?"_s,
                        Toolkit::YesNo | Toolkit::Question, u"Pay check"_s)
        != Toolkit::Yes)
        return;
    // Pays for the departure date the bill was made with, even if the date box was changed since;
    // today's date is passed separately. On a problem the bill stays up.
    const Desk::Result paid = Desk::pay(Module1::server(), m_billRes, m_billDeparture, QDate::currentDate());
    if (!paid.ok()) {
        Toolkit::msgBox(paid.problem, Toolkit::Exclamation, checkOutError);
        return;
    }
    // Comes before unload(), because it needs m_billRes.
    offerReceipt(m_billRes, checkOutError);
    Screen<frmOut>::unload();
    Screen<frmMain>::get().show();
}

void frmOut::cmdReceipt_Click()
{
    // Uses the typed number even when another stay's bill is shown.
    if (const auto number = typedReservation())
        offerReceipt(*number, checkOutError);
}

void frmOut::cmdTrail_Click()
{
    // The bill shown wins over the box: with the bill of 120 up and 95 typed, the trail of 120
    // opens. With neither, 0 is passed, as the menu's audit button does; text that is no whole
    // number stops here.
    qint32 reservation = m_billRes;
    if (!reservation && !txtResNum->text().trimmed().isEmpty()) {
        const auto number = typedReservation();
        if (!number)
            return;
        reservation = *number;
    }
    Screen<frmAudit>::get().showReservation(reservation);
}

void frmOut::cmdReturn_Click()
{
    // Leaves without calling Desk::pay(), so a bill on screen is not paid by this.
    Screen<frmMain>::get().show();
    Screen<frmOut>::unload();
}
