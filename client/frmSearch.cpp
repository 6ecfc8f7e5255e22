/*
 * Finds a reservation for check-in, either by its number or by one customer detail together with
 * an arrival date. Both paths work through the server object from Module1: they make a reservation
 * and its customer current there, and fillCheckin then reads those current records and hands them
 * to the check-in screen. A search that finds nothing shows a message and leaves this screen open.
 * After a hand-over the screen is only hidden, so its last criterion is kept until Command1_Click
 * unloads it.
 */
#include "frmSearch.h"

#include "Limits.h"
#include "Module1.h"
#include "Toolkit.h"
#include "cServ.h"
#include "frmCheckin.h"
#include "frmMain.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmSearch::frmSearch(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmSearch"_s);
    setWindowTitle(u"Search"_s);

    auto *frame = new QGroupBox(u"SEARCH"_s, this);
    auto *form = new QFormLayout(frame);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Created in tab order.
    auto field = [&](const char *name, const QString &caption, int maxLength = 0) {
        auto *e = new QLineEdit(frame);
        e->setObjectName(QString::fromLatin1(name));
        // With no limit given, the box keeps QLineEdit's own default limit.
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        form->addRow(makeCaption(caption, e), e);
        // Every box here is a look-up box.
        setKeyHint(e, u"Enter searches."_s);
        return e;
    };
    txtReservNo = field("txtReservNo", u"Reservation &Number"_s);
    txtADate = field("txtADate", u"&Arrival Date (mm/dd/yyyy)"_s, 10);
    txtFirstName = field("txtFirstName", u"&First Name"_s, Limits::FirstName.maxLength);
    txtLastName = field("txtLastName", u"&Last Name"_s, Limits::LastName.maxLength);
    txtAddress = field("txtAddress", u"Street A&ddress"_s, Limits::StreetAddress.maxLength);
    txtPosCode = field("txtPosCode", u"&Postal Code"_s, 7);
    txtHPhone = field("txtHPhone", u"&Home Phone"_s, Limits::HomePhone.maxLength);
    txtBusPhone = field("txtBusPhone", u"&Business Number"_s, Limits::BusPhone.maxLength);
    txtEmail = field("txtEmail", u"E-&mail"_s, Limits::Email.maxLength);
    txtCreditCardNum = field("txtCreditCardNum", u"&Credit Card Number"_s, Limits::CreditCard.maxLength);
    txtReservNo->setMaximumWidth(fontMetrics().horizontalAdvance(u"00000000000000"_s));
    txtADate->setMaximumWidth(fontMetrics().horizontalAdvance(u"mm/dd/yyyy0000"_s));
    txtPosCode->setMaximumWidth(txtADate->maximumWidth());

    cmdSearch = makeButton(u"cmdSearch"_s, u"&SEARCH"_s);
    Command1 = makeButton(u"Command1"_s, u"&RETURN"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSearch);
    buttons->addStretch();
    buttons->addWidget(Command1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->addWidget(hintLine());
    setMinimumWidth(fontMetrics().horizontalAdvance(QString(60, u'x')));

    // The order matters, because searchByDetail uses the first filled box and ignores the rest.
    // With both a first and a last name typed, only FirstName is searched.
    m_details = {{txtFirstName, u"FirstName"_s}, {txtLastName, u"LastName"_s},
                 {txtAddress, u"StreetAddress"_s}, {txtPosCode, u"PCode"_s},
                 {txtHPhone, u"HomePhone"_s}, {txtBusPhone, u"BusPhone"_s},
                 {txtEmail, u"Email"_s}, {txtCreditCardNum, u"CreditCard"_s}};

    setDefaultButton(cmdSearch);
    connect(cmdSearch, &QPushButton::clicked, this, &frmSearch::cmdSearch_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSearch::Command1_Click);

    // Starting with today's date means that a guest arriving today can be found by typing one
    // detail.
    txtADate->setText(Toolkit::dateText(QDate::currentDate()));
}

void frmSearch::activated()
{
    // The number is the quickest way to a reservation.
    txtReservNo->setFocus();
}

void frmSearch::closeEvent(QCloseEvent *event)
{
    // Closing the window is taken as "RETURN", so the clerk is never left
    // without a visible screen.
    event->accept();
    Command1_Click();
}

void frmSearch::Command1_Click()
{
    // The main menu is shown before this screen is unloaded, so that a window stays visible. The
    // steps after the unload must not use this object's members.
    Screen<frmMain>::get().show();
    Screen<frmSearch>::unload();
    Screen<frmCheckin>::unload();
}

void frmSearch::cmdSearch_Click()
{
    // A number wins over the details, whatever else is filled in. The text is not trimmed here, so
    // even a single space leads to searchByNumber.
    if (!txtReservNo->text().isEmpty())
        searchByNumber();
    else
        searchByDetail();
}

void frmSearch::searchByNumber()
{
    const auto number = Toolkit::wholeInt32(txtReservNo->text());
    if (!number) {
        Toolkit::msgBox(u"The Reservation Number must be a whole number, at most 2147483647."_s,
                        Toolkit::Exclamation, windowTitle());
        return;
    }
    cServ &server = Module1::server();
    if (!server.findRes(*number)) {
        Toolkit::msgBox(u"No reservation Foud"_s);
        return;
    }
    // findRes made only the reservation current. Its customer must become current too, since
    // fillCheckin hands over the server's customer record; false starts this look-up at the first
    // customer.
    server.findGuest(u"CustNum = "_s + QString::number(server.resGuest()), false);
    fillCheckin(*number);
}

// The detail picks the customer, and custResv then looks for a reservation on the arrival date,
// answering -999 when there is none. A missing criterion or a bad date returns early and leaves
// the typing alone.
void frmSearch::searchByDetail()
{
    const Detail *used = nullptr;
    for (const Detail &d : std::as_const(m_details)) {
        if (!d.box->text().isEmpty()) {
            used = &d;
            break;
        }
    }
    if (!used) {
        Toolkit::msgBox(u"Please enter a search criterion"_s);
        return;
    }
    // Checked before the search, so that a mistyped date changes nothing.
    const auto arrival = Toolkit::toDate(txtADate->text());
    if (!arrival) {
        Toolkit::msgBox(u"The Arrival Date must be a date, as mm/dd/yyyy."_s, Toolkit::Exclamation,
                        windowTitle());
        return;
    }

    cServ &server = Module1::server();
    const QString criterion = used->column + u" = "_s + Toolkit::quoted(used->box->text());
    // Only the same detail again means the next customer with it; starting
    // another one after the current customer would miss those before it.
    const bool next = cont && criterion == m_lastCriterion;
    m_lastCriterion = criterion;
    if (server.findGuest(criterion, next)) {
        const qint32 reservation = server.custResv(*arrival);
        if (reservation == -999) {
            Toolkit::msgBox(u"Customer found, reservation not found\r\n"
                            u"Use reservations form to make reservation"_s,
                            Toolkit::Exclamation, u"No reservation"_s);
        } else {
            server.findRes(reservation);
            fillCheckin(reservation);
        }
    } else {
        Toolkit::msgBox(u"NO RESERVATION WAS FOUND"_s);
    }
    for (QLineEdit *e : {txtFirstName, txtLastName, txtAddress, txtPosCode, txtHPhone, txtBusPhone, txtEmail})
        e->clear();
}

// Needs the reservation and its customer to be current on the server, as both searches arrange.
// The departure is worked out from the length: an arrival on 06/03 for 2 nights gives 06/05.
void frmSearch::fillCheckin(qint32 reservation)
{
    cServ &server = Module1::server();
    const QDate arrival = server.resDate();
    frmCheckin &checkin = Screen<frmCheckin>::get();
    checkin.handOver(reservation, server.cRecord(), arrival, arrival.addDays(server.resLength()));
    checkin.show();
    // A number left here would send the next search to searchByNumber, even with a detail typed.
    txtReservNo->clear();
    hide();
}
