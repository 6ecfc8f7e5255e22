#include "frmCheckin.h"

#include "ChoiceList.h"
#include "DeskAction.h"
#include "Limits.h"
#include "Module1.h"
#include "Toolkit.h"
#include "cServ.h"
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
#include <algorithm>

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
    m_assignPending = false;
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
    cServ &server = Module1::server();
    // Checking in again would take the guest's own occupied rooms for
    // unready ones and move the stay.
    if (const qint16 status = server.resStatus(); status != 0) {
        lblRate->clear();
        const QString number = txtReservNo->text();
        Toolkit::msgBox(status == 1   ? u"Reservation %1 is already checked in."_s.arg(number)
                        : status == 2 ? u"Reservation %1 is already paid."_s.arg(number)
                                      : u"Reservation %1 cannot be checked in (status %2)."_s.arg(number).arg(status),
                        Toolkit::Exclamation, windowTitle());
        return;
    }
    const auto d1 = typedDate(txtADate, u"Arrival Date"_s);
    const auto d2 = d1 ? typedDate(txtEDate, u"Tentative Check-Out Date"_s) : std::nullopt;
    if (!d2) {
        lblRate->clear();
        return;
    }

    Currency rate;
    std::vector<qint16> assigned;
    QString unassigned; // why a room could not be assigned
    {
        // One action: no other desk takes a room between this one finding it
        // free and taking it, and a desk cut off midway leaves the rooms and
        // the exchanges as they were.
        DeskAction action(server);
        for (qint16 r : server.resRooms()) {
            const qint32 t = server.typeFromRoom(r);
            // A room that is gone, or whose type is, has neither a price nor
            // rooms like it to take its place.
            if (!server.setType(t)) {
                unassigned = (t == -999 ? u"Room %1 no longer exists"_s : u"Room %1 has no room type"_s).arg(r)
                             + u", so it could not be assigned. Please see manager."_s;
                break;
            }
            if (server.RoomStatus(r) > 0) {
                bool taken = false;
                for (const qint16 f : server.AvailableRooms(*d1, *d2)) {
                    if (f != -999 && server.RoomStatus(f) <= 0) {
                        server.switchRoom(r, f);
                        r = f;
                        taken = true;
                        break;
                    }
                }
                if (!taken) {
                    const auto x = houseSolution(r, t, *d1, *d2);
                    if (!x) {
                        unassigned = u"Room could not be assigned. Please see manager."_s;
                        break;
                    }
                    r = *x;
                }
            }
            assigned.push_back(r);
            server.changeAV(r, 1);
            QString name, details;
            Currency price;
            server.typeInfo(name, details, price);
            rate += price;
        }
        // The rooms handled before one that cannot be assigned keep what was
        // done to them.
        action.commit();
    }
    for (const qint16 r : assigned)
        lstRooms->addItem(QString::number(r));
    if (!unassigned.isEmpty()) {
        Toolkit::msgBox(unassigned, Toolkit::Exclamation, u"No house solution"_s);
        cmdSubmit->setEnabled(true);
        return;
    }
    lblRate->setText(Toolkit::currencyText(rate));
    cmdSubmit->setEnabled(true);
}

std::optional<qint16> frmCheckin::houseSolution(qint16 r, qint32 t, const QDate &d1, const QDate &d2)
{
    cServ &server = Module1::server();
    // A room the guest holds already is no solution: taking it would leave
    // one of their own rooms unassigned.
    const std::vector<qint16> own = server.resRooms();
    for (const auto &room : server.roomDetails()) {
        const qint16 x = room[0];
        if (room[1] != t || room[2] > 0 || std::find(own.begin(), own.end(), x) != own.end())
            continue;
        if (exchange(r, x, d1, d2))
            return x;
    }
    return std::nullopt;
}

// The guest takes x; every other reservation holding x during the stay gets
// r in its place. Undone, and false, when r is not free for one of them.
bool frmCheckin::exchange(qint16 r, qint16 x, const QDate &d1, const QDate &d2)
{
    cServ &server = Module1::server();
    server.switchRoom(r, x);
    std::vector<qint32> given;
    bool clash = false;
    for (qint32 holder; !clash && (holder = server.resForStay(x, d1, d2)) != -999;) {
        server.findRes(holder);
        const QDate begins = server.resDate();
        clash = server.resForStay(r, begins, begins.addDays(server.resLength())) != -999;
        if (!clash) {
            server.switchRoom(x, r);
            given.push_back(holder);
        }
        server.findRes(m_reservation);
    }
    if (!clash)
        return true;
    for (const qint32 holder : given) {
        server.findRes(holder);
        server.switchRoom(r, x);
    }
    server.findRes(m_reservation);
    server.switchRoom(x, r);
    return false;
}

void frmCheckin::cmdSubmit_Click()
{
    cServ &server = Module1::server();
    bool found = false;
    {
        // The exchanges move the current reservation; check in this guest's,
        // as it stands now.
        DeskAction action(server);
        found = server.findRes(m_reservation);
        if (found) {
            server.resStatus(1);
            action.commit();
        }
    }
    if (!found) {
        Toolkit::msgBox(u"Reservation %1 no longer exists.\r\nPlease see manager."_s.arg(m_reservation),
                        Toolkit::Exclamation, windowTitle());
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
    search.cont = true;
    hide();
    search.show();
}
