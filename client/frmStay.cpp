/*
 * Shows one stay and lets the clerk change its dates, move one of its rooms or cancel it. The
 * rules for each change are applied by the Desk functions; the handlers here check what was typed
 * or chosen, call Desk, report a refusal and then read the stay again. showStay is where a stay
 * reaches the screen: it fills the boxes, sets m_stay and decides which changes are open. The
 * handlers act on m_stay, not on the number in the search box, so typing another number has no
 * effect until Find succeeds.
 */
#include "frmStay.h"

#include "ChoiceList.h"
#include "Module1.h"
#include "StayChanges.h"
#include "Toolkit.h"
#include "frmMain.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString title = u"Change a Stay"_s;

QString roomEntry(qint16 number, const QString &type, const Currency &price)
{
    // The type and the price go into one arg call, which fills both places in a single pass. With
    // separate calls, a percent sign and digit inside a type name could be taken for a place to
    // fill.
    return u"%1  %2  %3"_s.arg(number).arg(type.isEmpty() ? u"(no type)"_s : type, Toolkit::currencyText(price));
}

} // namespace

frmStay::frmStay(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmStay"_s);
    setWindowTitle(title);

    // Created in tab order.
    txtResNum = new QLineEdit(this);
    txtResNum->setObjectName(u"txtResNum"_s);
    cmdFind = makeButton(u"cmdFind"_s, u"&Find"_s);
    cmdFind->setAccessibleDescription(u"Find the stay by its reservation number"_s);
    auto value = [this](const char *name) {
        QLineEdit *e = makeValueField(QString::fromLatin1(name));
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(24, u'x')));
        // Lifts any upper limit on the width, so that the box can grow with its grid column.
        e->setMaximumWidth(QWIDGETSIZE_MAX);
        return e;
    };
    lblGuest = value("lblGuest");
    lblStatus = value("lblStatus");
    lblArrival = value("lblArrival");
    lblDeparture = value("lblDeparture");
    lblRate = value("lblRate");
    lstRooms = new QListWidget(this);
    lstRooms->setObjectName(u"lstRooms"_s);
    lstRooms->setAccessibleName(u"Rooms of the stay"_s);
    lstRooms->setMinimumHeight(fontMetrics().height() * 5);
    txtArrival = new QLineEdit(this);
    txtArrival->setObjectName(u"txtArrival"_s);
    txtArrival->setMaxLength(10);
    cmdArrival = makeButton(u"cmdArrival"_s, u"Change A&rrival"_s);
    txtDeparture = new QLineEdit(this);
    txtDeparture->setObjectName(u"txtDeparture"_s);
    txtDeparture->setMaxLength(10);
    cmdDeparture = makeButton(u"cmdDeparture"_s, u"Change D&eparture"_s);
    cmbFree = new ChoiceList(this);
    cmbFree->setObjectName(u"cmbFree"_s);
    cmbFree->setMinimumContentsLength(24);
    // The width follows the 24 characters set above, not the entries, so refilling the list does
    // not resize the screen.
    cmbFree->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmdMove = makeButton(u"cmdMove"_s, u"&Move Room"_s);
    cmdMove->setAccessibleDescription(u"Moves the room chosen in the stay's rooms to the free room chosen"_s);
    cmdCancel = makeButton(u"cmdCancel"_s, u"&Cancel Booking"_s);
    cmdReturn = makeButton(u"cmdReturn"_s, u"Re&turn"_s);

    auto *find = new QHBoxLayout;
    find->addWidget(makeCaption(u"Reservation &Number:"_s, txtResNum));
    find->addWidget(txtResNum);
    find->addWidget(cmdFind);
    find->addStretch();

    auto *facts = new QGridLayout;
    const std::pair<QLineEdit *, QString> shown[] = {{lblGuest, u"Guest"_s},       {lblStatus, u"Status"_s},
                                                     {lblArrival, u"Arrival"_s},   {lblDeparture, u"Departure"_s},
                                                     {lblRate, u"Rate/Night"_s}};
    int slot = 0;
    for (const auto &[box, caption] : shown) {
        // Two facts stand side by side, each with its caption in the row above its box. Slot 3
        // (Departure) gives 3 / 2 * 2 = 2, so its caption is in row 2 and its box in row 3, both
        // in column 1. Slot 4 ends in row 5, which is why the room list starts at row 6.
        facts->addWidget(makeCaption(caption, box), slot / 2 * 2, slot % 2);
        facts->addWidget(box, slot / 2 * 2 + 1, slot % 2);
        ++slot;
    }
    facts->addWidget(makeCaption(u"Room&s of the stay:"_s, lstRooms), 6, 0, 1, 2);
    facts->addWidget(lstRooms, 7, 0, 1, 2);

    auto *changes = new QGroupBox(u"Changes"_s, this);
    auto *grid = new QGridLayout(changes);
    grid->addWidget(makeCaption(u"New &arrival (mm/dd/yyyy):"_s, txtArrival), 0, 0);
    grid->addWidget(txtArrival, 0, 1);
    grid->addWidget(cmdArrival, 0, 2);
    grid->addWidget(makeCaption(u"New &departure (mm/dd/yyyy):"_s, txtDeparture), 1, 0);
    grid->addWidget(txtDeparture, 1, 1);
    grid->addWidget(cmdDeparture, 1, 2);
    grid->addWidget(makeCaption(u"Free r&oom to move to:"_s, cmbFree), 2, 0);
    grid->addWidget(cmbFree, 2, 1);
    grid->addWidget(cmdMove, 2, 2);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    buttons->addWidget(cmdReturn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(find);
    layout->addLayout(facts);
    layout->addWidget(changes);
    layout->addLayout(buttons);
    layout->addWidget(hintLine());

    setKeyHint(txtResNum, u"Enter finds the stay."_s);
    setKeyHint(txtArrival, u"Enter moves the arrival, keeping the nights."_s);
    setKeyHint(txtDeparture, u"Enter moves the departure."_s);
    setKeyHint(lstRooms, u"Choose the room to move, then the free room below."_s);
    // Enter goes through the button's click, which does nothing while the button is disabled. The
    // date boxes therefore obey the same limits as their buttons.
    connect(txtResNum, &QLineEdit::returnPressed, cmdFind, &QPushButton::click);
    connect(txtArrival, &QLineEdit::returnPressed, cmdArrival, &QPushButton::click);
    connect(txtDeparture, &QLineEdit::returnPressed, cmdDeparture, &QPushButton::click);
    connect(cmdFind, &QPushButton::clicked, this, &frmStay::cmdFind_Click);
    connect(cmdArrival, &QPushButton::clicked, this, &frmStay::cmdArrival_Click);
    connect(cmdDeparture, &QPushButton::clicked, this, &frmStay::cmdDeparture_Click);
    connect(cmdMove, &QPushButton::clicked, this, &frmStay::cmdMove_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmStay::cmdCancel_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmStay::cmdReturn_Click);

    // An empty stay has reservation 0, so the screen starts blank, with the change buttons
    // disabled and no free rooms asked for.
    showStay(Desk::Stay());
}

// Sets the number and runs the same handler as the Find button, so a bad or unknown number is
// reported in the same way. m_from must be set on each call, because the screen may already exist
// from an earlier one.
frmStay &frmStay::openOn(qint32 reservation, QWidget *from)
{
    frmStay &s = Screen<frmStay>::get();
    s.m_from = from;
    s.txtResNum->setText(QString::number(reservation));
    s.show();
    s.cmdFind_Click();
    return s;
}

void frmStay::closeEvent(QCloseEvent *event)
{
    event->accept();
    cmdReturn_Click();
}

// Reports a failed result and returns true for it; a successful one passes silently. Some callers
// ignore the answer, because they reload the stay either way.
bool frmStay::refused(const Desk::Result &result)
{
    if (result.ok())
        return false;
    Toolkit::msgBox(result.problem, Toolkit::Exclamation, title);
    return true;
}

// Returns no date after telling the clerk which box is wrong, so callers just stop without a
// message of their own.
std::optional<QDate> frmStay::typedDate(QLineEdit *box, const QString &caption)
{
    const auto d = Toolkit::toDate(box->text());
    if (!d)
        Toolkit::msgBox(u"The "_s + caption + u" must be a date, as mm/dd/yyyy."_s, Toolkit::Exclamation, title);
    return d;
}

void frmStay::cmdFind_Click()
{
    const auto number = Toolkit::wholeInt32(txtResNum->text());
    if (!number) {
        Toolkit::msgBox(u"The Reservation Number must be a whole number, at most 2147483647."_s,
                        Toolkit::Exclamation, title);
        return;
    }
    const Desk::Stay s = Desk::findStay(Module1::server(), *number);
    // When the stay is refused, the one shown before remains, and m_stay with it.
    if (!refused(s))
        showStay(s);
}

// Fills the whole screen from the given stay, or blanks it when the reservation number is 0. It
// also replaces anything typed in the two date boxes.
void frmStay::showStay(const Desk::Stay &stay)
{
    // Read before the list is cleared, so that the same row can be chosen again. Row 2 becomes row
    // 1 if only two rooms remain, and -1 (no choice) becomes row 0.
    const int row = lstRooms->currentRow();
    m_stay = stay;
    const bool shown = stay.reservation != 0;
    lblGuest->setText(shown ? stay.guest : QString());
    lblStatus->setText(shown ? Desk::statusName(stay.status) : QString());
    lblArrival->setText(shown ? Toolkit::dateText(stay.arrival) : QString());
    lblDeparture->setText(shown ? u"%1, %2 nights"_s.arg(Toolkit::dateText(stay.departure())).arg(stay.length)
                                : QString());
    lblRate->setText(shown ? Toolkit::currencyText(stay.rate) : QString());
    lstRooms->clear();
    for (const Desk::StayRoom &r : stay.rooms) {
        auto *item = new QListWidgetItem(roomEntry(r.number, r.typeName, r.price), lstRooms);
        // cmdMove_Click reads the room number back from here, not from the displayed text.
        item->setData(Qt::UserRole, int(r.number));
    }
    if (lstRooms->count() > 0)
        lstRooms->setCurrentRow(std::clamp(row, 0, lstRooms->count() - 1));
    cmbFree->clear();
    // A booked stay allows every change. A checked-in one allows only a new departure or a room
    // move, and any other status allows none.
    const bool booked = shown && stay.status == Desk::Booked;
    const bool changeable = booked || (shown && stay.status == Desk::CheckedIn);
    if (changeable) {
        for (const Desk::FreeRoom &f : Desk::freeRoomsForStay(Module1::server(), stay.reservation))
            cmbFree->addItem(roomEntry(f.number, f.typeName, f.price), int(f.number));
    }
    txtArrival->setText(shown ? Toolkit::dateText(stay.arrival) : QString());
    txtDeparture->setText(shown ? Toolkit::dateText(stay.departure()) : QString());
    setFixed(txtArrival, !booked);
    setFixed(txtDeparture, !changeable);
    cmdArrival->setEnabled(booked);
    cmdDeparture->setEnabled(changeable);
    cmdMove->setEnabled(changeable && cmbFree->count() > 0);
    cmdCancel->setEnabled(booked);
}

// Run after a change whether it succeeded or was refused, so the screen shows what the server
// holds now. If the stay can no longer be found, the message is shown and the screen goes blank.
void frmStay::reload()
{
    const Desk::Stay s = Desk::findStay(Module1::server(), m_stay.reservation);
    showStay(refused(s) ? Desk::Stay() : s);
}

void frmStay::cmdArrival_Click()
{
    const auto arrival = typedDate(txtArrival, u"New arrival"_s);
    if (!arrival)
        return;
    // The first try names no replacement rooms. If it fails but brings offers, the clerk is asked,
    // and a Yes repeats the change with those offers. The loop ends on success, on any other
    // answer, or when a failure brings no offers.
    Desk::StayChangeResult r = Desk::changeArrival(Module1::server(), m_stay.reservation, *arrival);
    // Another desk may take an offered room before the clerk answers; the
    // next answer is then asked about the rooms free by then.
    while (!r.ok() && !r.offers.empty()
           && Toolkit::msgBox(r.problem + u"\r\nTake the free rooms of the same type instead?"_s,
                              Toolkit::YesNo | Toolkit::Question, u"Change arrival"_s)
                  == Toolkit::Yes)
        r = Desk::changeArrival(Module1::server(), m_stay.reservation, *arrival, r.offers);
    // A failure with offers was already explained in the question, so only one without them still
    // needs its message.
    if (!r.ok() && r.offers.empty())
        refused(r);
    reload();
}

void frmStay::cmdDeparture_Click()
{
    const auto departure = typedDate(txtDeparture, u"New departure"_s);
    if (!departure)
        return;
    refused(Desk::changeDeparture(Module1::server(), m_stay.reservation, *departure, QDate::currentDate()));
    reload();
}

void frmStay::cmdMove_Click()
{
    QListWidgetItem *from = lstRooms->currentItem();
    // The room list can be empty and the free-room box can have no choice; both rooms are needed
    // before Desk is asked.
    if (!from || cmbFree->currentIndex() < 0) {
        Toolkit::msgBox(u"Choose the room to move in the stay's rooms, and the free room to move to."_s,
                        Toolkit::Exclamation, title);
        return;
    }
    refused(Desk::moveRoom(Module1::server(), m_stay.reservation, qint16(from->data(Qt::UserRole).toInt()),
                           qint16(cmbFree->currentData().toInt())));
    reload();
}

void frmStay::cmdCancel_Click()
{
    if (Toolkit::msgBox(u"Cancel reservation %1 of %2, %3 nights from %4?\r\nIts rooms are given up."_s
                            .arg(m_stay.reservation)
                            .arg(m_stay.guest.isEmpty() ? u"no name"_s : m_stay.guest)
                            .arg(m_stay.length)
                            .arg(Toolkit::dateText(m_stay.arrival)),
                        Toolkit::YesNo | Toolkit::Question, u"Cancel booking"_s)
        != Toolkit::Yes)
        return;
    // Kept in a local because showStay below replaces m_stay, and the closing message still needs
    // the number.
    const qint32 number = m_stay.reservation;
    if (refused(Desk::cancelBooking(Module1::server(), number))) {
        reload();
        return;
    }
    showStay(Desk::Stay());
    Toolkit::msgBox(u"Reservation %1 is cancelled."_s.arg(number), Toolkit::Information, u"Cancel booking"_s);
}

void frmStay::cmdReturn_Click()
{
    // m_from is a QPointer, so it turns null by itself if that window has been destroyed; the main
    // menu is then shown instead. The other window is shown before this screen is unloaded.
    QWidget *back = m_from;
    if (!back)
        back = &Screen<frmMain>::get();
    back->show();
    Screen<frmStay>::unload();
}
