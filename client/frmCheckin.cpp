/*
 * Shows a reservation with the rooms and rate it would get, and checks the guest in when Submit is
 * pressed. The search fills the boxes through handOver(), which marks an assignment as due; the
 * next activated() works it out with Desk::planCheckin and shows it. Submit sends back the same
 * reservation, dates and plan, so these members have to stay in step with what the clerk sees. If
 * Desk::checkIn refuses but returns a newer plan, that plan replaces the one shown and the clerk
 * can submit again.
 */
#include "frmCheckin.h"

#include "Checkin.h"
#include "ChoiceList.h"
#include "Cust.h"
#include "Limits.h"
#include "Module1.h"
#include "Toolkit.h"
#include "frmMain.h"
#include "frmSearch.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmCheckin::frmCheckin(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmCheckin"_s);
    setWindowTitle(u"Check in"_s);

    // Captions above their boxes, three to a row; created in tab order.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    int slot = 0;
    // Each box takes two grid rows, its caption above it, and slot counts the boxes placed so far.
    // Slot 4, for example, gives row 4 / 3 * 2 = 2 and column 1, so its caption sits in row 2 and
    // its box in row 3.
    auto value = [&](const char *name, const QString &caption) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // Nothing typed here is stored, so nothing may look typeable.
        setFixed(e, true);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(20, u'x')));
        const int row = slot / 3 * 2, column = slot % 3;
        grid->addWidget(makeCaption(caption, e), row, column);
        grid->addWidget(e, row + 1, column);
        ++slot;
        return e;
    };
    txtReservNo = value("txtReservNo", u"Reservation Number"_s);
    txtADate = value("txtADate", u"Arrival Date (mm/dd/yyyy)"_s);
    txtEDate = value("txtEDate", u"Tentative Check-Out Date (mm/dd/yyyy)"_s);
    txtLastName = value("txtLastName", u"Last Name"_s);
    txtInitials = value("txtInitials", u"Middle Initials"_s);
    txtFirstName = value("txtFirstName", u"First Name"_s);
    txtAddress = value("txtAddress", u"Street Address"_s);
    txtAptNum = value("txtAptNum", u"Apt No.(If any)"_s);
    txtCity = value("txtCity", u"City"_s);
    txtState = value("txtState", u"Province/State"_s);
    txtPosCode = value("txtPosCode", u"Postal Code"_s);
    txtHPhone = value("txtHPhone", u"Home Phone"_s);
    txtBusPhone = value("txtBusPhone", u"Business Phone"_s);
    txtFaxNum = value("txtFaxNum", u"Fax"_s);
    txtEmail = value("txtEmail", u"E-mail"_s);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    // No limit on the postal code: these boxes only show what is stored,
    // and a limit would cut a longer code short.
    txtADate->setMaxLength(10);
    txtEDate->setMaxLength(10);

    auto *roomsFrame = new QGroupBox(u"Rooms"_s, this);
    lstRooms = new QListWidget(roomsFrame);
    lstRooms->setObjectName(u"lstRooms"_s);
    lstRooms->setAccessibleName(u"Rooms"_s);
    lstRooms->setMinimumWidth(fontMetrics().horizontalAdvance(u"000000000000"_s));
    (new QVBoxLayout(roomsFrame))->addWidget(lstRooms);

    Combo2 = new ChoiceList(this);
    Combo2->setObjectName(u"Combo2"_s);
    Combo2->setPlaceholderText(u"Method of Payment"_s);
    Combo2->setAccessibleName(u"Method of Payment"_s);
    Combo2->addItems({u"VISA"_s, u"Mastercard"_s, u"American Express"_s, u"Cash"_s,
                      u"Company Account"_s, u"Debit card"_s});
    // No method is preselected; the placeholder shows until the clerk chooses one.
    Combo2->setCurrentIndex(-1);
    txtCreditCardNum = new QLineEdit(this);
    txtCreditCardNum->setObjectName(u"txtCreditCardNum"_s);
    txtCreditCardNum->setMaxLength(Limits::CreditCard.maxLength);
    lblRate = new QLineEdit(this);
    lblRate->setObjectName(u"lblRate"_s);
    setFixed(lblRate, true);

    auto *payment = new QVBoxLayout;
    payment->addWidget(Combo2);
    payment->addWidget(makeCaption(u"&Credit Card Number"_s, txtCreditCardNum));
    payment->addWidget(txtCreditCardNum);
    payment->addWidget(makeCaption(u"Rate/&Night"_s, lblRate));
    payment->addWidget(lblRate);
    payment->addStretch();

    cmdSearch = makeButton(u"cmdSearch"_s, u"&SEARCH"_s);
    cmdSubmit = makeButton(u"cmdSubmit"_s, u"S&ubmit"_s);
    cmdSubmit->setEnabled(false);

    auto *side = new QHBoxLayout;
    side->addWidget(roomsFrame);
    side->addLayout(payment, 1);
    // The first free row below the boxes: (slot + 2) / 3 rounds up to whole bands of three boxes,
    // and a band has two rows. The 15 boxes give 17 / 3 = 5 bands, rows 0 to 9, so this layout
    // goes into row 10, across the three columns.
    grid->addLayout(side, 2 * ((slot + 2) / 3), 0, 1, 3);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSearch);
    buttons->addStretch();
    buttons->addWidget(cmdSubmit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Submit changes the reservation, so Enter presses nothing here.
    connect(cmdSubmit, &QPushButton::clicked, this, &frmCheckin::cmdSubmit_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmCheckin::cmdSearch_Click);
}

void frmCheckin::handOver(qint32 reservation, const Cust &c, const QDate &arrival,
                          const QDate &departure)
{
    // Kept as a number beside the text in txtReservNo; planning and Submit both take it from here.
    m_reservation = reservation;
    const std::pair<QLineEdit *, QString> values[] = {
        {txtReservNo, QString::number(reservation)},
        {txtFirstName, c.fName()}, {txtLastName, c.lName()}, {txtInitials, c.Init()},
        {txtAddress, c.Address()}, {txtAptNum, c.aptNum()}, {txtCity, c.City()},
        {txtState, c.province()}, {txtPosCode, c.pCode()}, {txtHPhone, c.HomePh()},
        {txtBusPhone, c.BusPhone()}, {txtFaxNum, c.Fax()}, {txtEmail, c.Email()},
        {txtADate, Toolkit::dateText(arrival)}, {txtEDate, Toolkit::dateText(departure)}};
    for (const auto &[box, text] : values) {
        box->setText(text);
        // A long value reads from its beginning.
        box->setCursorPosition(0);
    }
    m_assignPending = true;
}

void frmCheckin::activated()
{
    if (!m_assignPending)
        return;
    // Cleared before the work, because assignRooms() can stop in a message box; an activation
    // arriving meanwhile returns above instead of starting a second run.
    m_assignPending = false;
    // Off until showAssignment() turns it on again, so that a stay refused in assignRooms() cannot
    // be submitted with a plan left in m_plan from an earlier one.
    cmdSubmit->setEnabled(false);
    assignRooms();
    Combo2->setFocus();
}

void frmCheckin::closeEvent(QCloseEvent *event)
{
    // Leaves check-in as the search screen's RETURN does, without checking
    // the guest in.
    event->accept();
    Screen<frmMain>::get().show();
    Screen<frmSearch>::unload();
    Screen<frmCheckin>::unload();
}

std::optional<QDate> frmCheckin::typedDate(QLineEdit *box, const QString &caption)
{
    // A text that is no date is reported here, so a caller that gets no value has nothing more to
    // tell the clerk.
    const auto d = Toolkit::toDate(box->text());
    if (!d)
        Toolkit::msgBox(u"The "_s + caption + u" must be a date, as mm/dd/yyyy."_s,
                        Toolkit::Exclamation, windowTitle());
    return d;
}

void frmCheckin::assignRooms()
{
    if (txtReservNo->text().isEmpty())
        return;
    // Emptied first, so that a stay refused below is not shown beside the
    // rooms and rate of the one shown before it.
    lstRooms->clear();
    const auto d1 = typedDate(txtADate, u"Arrival Date"_s);
    // The second date is looked at once the first is valid, so two bad dates give one message, not
    // two.
    const auto d2 = d1 ? typedDate(txtEDate, u"Tentative Check-Out Date"_s) : std::nullopt;
    if (!d2) {
        lblRate->clear();
        return;
    }
    // Submit sends these members instead of reading the boxes again, so it asks for the dates the
    // plan was made for.
    m_arrival = *d1;
    m_departure = *d2;
    const Desk::Assignment plan = Desk::planCheckin(Module1::server(), m_reservation, *d1, *d2);
    // A plan can fail in two ways. Without unassigned rooms to report there is nothing to show, so
    // the rate is emptied and the problem told. With them, the rooms that were found are shown
    // first and the problem is told after.
    if (!plan.ok() && !plan.unassigned) {
        lblRate->clear();
        Toolkit::msgBox(plan.problem, Toolkit::Exclamation, windowTitle());
        return;
    }
    showAssignment(plan);
    if (!plan.ok())
        Toolkit::msgBox(plan.problem, Toolkit::Exclamation, u"No house solution"_s);
}

void frmCheckin::showAssignment(const Desk::Assignment &plan)
{
    // This is the plan Submit sends, so it changes together with the list and the rate.
    m_plan = plan;
    lstRooms->clear();
    for (const qint16 r : plan.rooms)
        lstRooms->addItem(QString::number(r));
    // A stay with a room unassigned has no rate to show.
    if (plan.ok())
        lblRate->setText(Toolkit::currencyText(plan.rate));
    else
        lblRate->clear();
    // Enabled for a plan with a room unassigned as well; Desk::checkIn then decides whether it
    // goes through.
    cmdSubmit->setEnabled(true);
}

void frmCheckin::cmdSubmit_Click()
{
    const Desk::CheckinResult done =
        Desk::checkIn(Module1::server(), m_reservation, m_arrival, m_departure, m_plan, Combo2->currentText());
    if (!done.ok()) {
        // A refusal that brings a new assignment puts it on screen before the message, and Submit
        // stays available for it. Without one there is nothing left to submit, so the rooms and
        // rate are emptied and the button goes off.
        if (done.now) {
            showAssignment(*done.now);
        } else {
            lstRooms->clear();
            lblRate->clear();
            cmdSubmit->setEnabled(false);
        }
        Toolkit::msgBox(done.problem, Toolkit::Exclamation, windowTitle());
        return;
    }
    Toolkit::msgBox(u"Checked in. Please have a pleasant stay."_s, Toolkit::Information, u"Thank you"_s);
    Screen<frmMain>::get().show();
    Screen<frmSearch>::unload();
    Screen<frmCheckin>::unload();
}

void frmCheckin::cmdSearch_Click()
{
    frmSearch &search = Screen<frmSearch>::get();
    // Set before show(), so that the search screen has it by the time it appears.
    search.cont = true;
    // Hidden, not unloaded: the boxes and m_plan stay, and a return without a new hand-over finds
    // them unchanged.
    hide();
    search.show();
}
