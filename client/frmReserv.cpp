/*
 * Takes one reservation through two phases. Enter checks the arrival date and the nights and has
 * the server start a reservation, and its number, date and nights are kept in members. Requests
 * for rooms then gather in the list as text, until Commit turns them back into numbers and books
 * them against those members. setStarted switches the controls between the phases, while
 * resStarted marks a reservation that the server holds but no commit has completed. Exit, or
 * closing the window, drops such a reservation and ends the program; a successful commit hides the
 * screen and shows frmGuest.
 */
#include "frmReserv.h"

#include "Booking.h"
#include "ChoiceList.h"
#include "Module1.h"
#include "TabColumns.h"
#include "Toolkit.h"
#include "TypeEntry.h"
#include "cServ.h"
#include "frmGuest.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString usageError = u"Usage error"_s;

} // namespace

frmReserv::frmReserv(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmReserv"_s);
    setWindowTitle(u"Reservations"_s);

    // Created in tab order.
    lblCustNum = makeValueField(u"lblCustNum"_s);
    lblResNum = makeValueField(u"lblResNum"_s);
    // Long enough for any date of the caption's form, and for any 16-bit
    // number with its sign.
    txtDate = new QLineEdit(this);
    txtDate->setObjectName(u"txtDate"_s);
    txtDate->setPlaceholderText(u"mm/dd/yyyy"_s);
    txtDate->setMaxLength(10);
    txtLength = new QLineEdit(this);
    txtLength->setObjectName(u"txtLength"_s);
    txtLength->setMaxLength(6);
    cmdEnter = makeButton(u"cmdEnter"_s, u"&Enter"_s);
    cmbRoomTypes = new ChoiceList(this);
    cmbRoomTypes->setObjectName(u"cmbRoomTypes"_s);
    cmbRoomTypes->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    txtNum = new QLineEdit(this);
    txtNum->setObjectName(u"txtNum"_s);
    txtNum->setMaxLength(6);
    cmdAdd = makeButton(u"cmdAdd"_s, u"A&dd"_s);
    lstRooms = new QListWidget(this);
    lstRooms->setObjectName(u"lstRooms"_s);
    lstRooms->setAccessibleName(u"Room requests"_s);
    // Type and number stand in columns; each entry keeps its tab.
    lstRooms->setItemDelegate(new TabColumns(lstRooms));
    cmdCommit = makeButton(u"cmdCommit"_s, u"&Commit"_s);
    cmdExit = makeButton(u"cmdExit"_s, u"E&xit"_s);

    const int digits = fontMetrics().horizontalAdvance(u"00000"_s);
    txtDate->setMinimumWidth(fontMetrics().horizontalAdvance(u"mm/dd/yyyy00"_s));
    txtLength->setMaximumWidth(digits * 2);
    txtNum->setMaximumWidth(digits * 2);

    auto *grid = new QGridLayout;
    grid->addWidget(makeCaption(u"Customer &ID"_s, lblCustNum), 0, 0);
    grid->addWidget(lblCustNum, 0, 1);
    grid->addWidget(makeCaption(u"&Reservation Number"_s, lblResNum), 0, 3);
    grid->addWidget(lblResNum, 0, 4);
    grid->addWidget(makeCaption(u"&Arrival date:"_s, txtDate), 1, 0);
    grid->addWidget(txtDate, 1, 1);
    grid->addWidget(makeCaption(u"&Length of stay:"_s, txtLength), 1, 3);
    grid->addWidget(txtLength, 1, 4);
    grid->addWidget(cmdEnter, 1, 5);
    // Column 2 holds no widget and is the gap between the two pairs of fields; column 6 is empty
    // too and takes the spare width, so the fields don't spread when the window grows.
    grid->setColumnMinimumWidth(2, 16);
    grid->setColumnStretch(6, 1);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *request = new QHBoxLayout;
    request->addWidget(makeCaption(u"Room &types:"_s, cmbRoomTypes));
    request->addWidget(cmbRoomTypes, 1);
    request->addSpacing(16);
    request->addWidget(makeCaption(u"&Number:"_s, txtNum));
    request->addWidget(txtNum);
    request->addWidget(cmdAdd);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdCommit);
    bottom->addStretch();
    bottom->addWidget(cmdExit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(line);
    layout->addLayout(request);
    layout->addWidget(lstRooms, 1);
    layout->addLayout(bottom);
    layout->addWidget(hintLine());

    // The filter sees key presses before the list does, which lets eventFilter act on Delete.
    lstRooms->installEventFilter(this);
    setKeyHint(lstRooms, u"Delete removes the selected request, as a double-click does."_s);
    connect(cmdEnter, &QPushButton::clicked, this, &frmReserv::cmdEnter_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmReserv::cmdAdd_Click);
    connect(lstRooms, &QListWidget::doubleClicked, this, &frmReserv::lstRooms_DblClick);
    connect(cmdCommit, &QPushButton::clicked, this, &frmReserv::cmdCommit_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmReserv::cmdExit_Click);

    // Has to follow the creation of the controls, as it enables, disables and focuses them.
    setStarted(false);

    // Load: the room types, listed once for the life of the screen.
    cmbRoomTypes->addItems(TypeEntry::all(Module1::server()));
    // A pick-only list starts with nothing picked.
    cmbRoomTypes->setCurrentIndex(-1);
}

// The number is only shown here; the Desk calls of this screen don't take it. Commit clears it, so
// it has to be set again for the next customer.
void frmReserv::setCustomerNumber(const QString &number)
{
    lblCustNum->setText(number);
}

bool frmReserv::eventFilter(QObject *watched, QEvent *event)
{
    // Delete on the list does what a double-click does.
    if (watched == lstRooms && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // The question is asked here as well, so a stray Delete removes nothing by itself.
        // Returning true keeps the key from the list.
        lstRooms_DblClick();
        return true;
    }
    return ScreenBase::eventFilter(watched, event);
}

void frmReserv::closeEvent(QCloseEvent *event)
{
    // Exit is this screen's only way out; the window's close means the same.
    event->accept();
    cmdExit_Click();
}

void frmReserv::setStarted(bool started)
{
    // The stay stays readable once fixed.
    setFixed(txtDate, started);
    setFixed(txtLength, started);
    cmdEnter->setEnabled(!started);
    for (QWidget *w : std::initializer_list<QWidget *>{cmbRoomTypes, lstRooms, cmdCommit, cmdAdd, txtNum})
        w->setEnabled(started);
    // Comes after the enabling above, since a disabled widget refuses the focus that the next line
    // gives. The default button moves along with the phase, from Enter to Add and back after a
    // commit.
    setDefaultButton(started ? cmdAdd : cmdEnter);
    (started ? static_cast<QWidget *>(cmbRoomTypes) : txtDate)->setFocus();
}

// The checks run in order, and the first that fails tells the clerk and leaves everything as it
// was. Once they pass, the reservation exists on the server before any room is requested, which is
// why Exit has something to undo.
void frmReserv::cmdEnter_Click()
{
    if (!Toolkit::isDate(txtDate->text())) {
        Toolkit::msgBox(u"You must enter a valid date"_s);
        return;
    }
    if (!Toolkit::isNumber(txtLength->text())) {
        Toolkit::msgBox(u"You must indicate the length of the stay"_s);
        return;
    }
    // Any other number that is not plain nights (2.5, 1e3, 0) is told so.
    const auto nights = Toolkit::toWholeNumber(txtLength->text());
    // 32767 is the largest qint16, so the cast below can't change the value.
    if (!nights || *nights < 1 || *nights > 32767) {
        Toolkit::msgBox(u"The length of stay must be a whole number of nights, from 1 to 32767"_s);
        return;
    }
    // Dereferenced without a test because isDate has accepted the same text above.
    m_arrival = *Toolkit::toDate(txtDate->text());
    m_nights = static_cast<qint16>(*nights);
    m_reservation = Desk::startReservation(Module1::server(), m_arrival, m_nights).reservation;
    lblResNum->setText(QString::number(m_reservation));
    setStarted(true);
    // From here on an Exit drops the reservation.
    resStarted = true;
}

void frmReserv::cmdAdd_Click()
{
    if (cmbRoomTypes->currentIndex() < 0) {
        Toolkit::msgBox(u"You must select a room type"_s, Toolkit::Exclamation, usageError);
        return;
    }
    // Rooms come whole: a fraction or an exponent is no number of rooms.
    const auto number = Toolkit::toWholeNumber(txtNum->text());
    if (!number) {
        Toolkit::msgBox(u"You must enter a number of rooms to request"_s, Toolkit::Exclamation,
                        usageError);
        return;
    }
    if (*number <= 0) {
        Toolkit::msgBox(u"You must select a positive number"_s, Toolkit::Exclamation, usageError);
        return;
    }
    if (*number > 32767) {
        Toolkit::msgBox(u"The number of rooms must be no more than 32767"_s, Toolkit::Exclamation,
                        usageError);
        return;
    }
    // The entry is the only record of the request: Commit takes what follows the first tab as the
    // number. Adding a type twice makes two entries, which go to the server as two requests.
    lstRooms->addItem(cmbRoomTypes->currentText() + u"\t"_s + txtNum->text());
}

void frmReserv::lstRooms_DblClick()
{
    const auto selected = lstRooms->selectedItems();
    if (selected.isEmpty())
        return;
    // takeItem hands the item over to the caller, so it must be deleted here; any answer but Ok
    // leaves the list alone.
    if (Toolkit::msgBox(u"Delete selected entry?"_s, Toolkit::OkCancel | Toolkit::Question,
                        u"Room request delete"_s)
        == Toolkit::Ok)
        delete lstRooms->takeItem(lstRooms->row(selected.first()));
}

void frmReserv::cmdCommit_Click()
{
    std::vector<Desk::RoomRequest> requests;
    for (int i = 0; i < lstRooms->count(); ++i) {
        // For an entry that ends in a tab and 3, mid() starts one past the tab and yields "3", a
        // request for 3 rooms. The whole text travels along in the request.
        const QString entry = lstRooms->item(i)->text();
        // Add let only whole numbers from 1 to 32767 into the list.
        requests.push_back({TypeEntry::read(entry).id,
                            static_cast<qint16>(Toolkit::toWholeNumber(entry.mid(entry.indexOf(u'\t') + 1)).value_or(0)),
                            entry});
    }
    // Uses the stay stored by Enter, not the text of the boxes.
    const Desk::BookingResult booked =
        Desk::bookRooms(Module1::server(), m_reservation, m_arrival, m_nights, requests);
    if (booked.nothingRequested) {
        // The screen stays as it is, for the clerk to add a request.
        Toolkit::msgBox(booked.problem, Toolkit::Exclamation, usageError);
        return;
    }
    // After a failed booking the list, the reservation number and resStarted are untouched, so the
    // clerk can change the requests and commit again, or leave through Exit, which drops the
    // reservation.
    if (!booked.ok()) {
        Toolkit::msgBox(booked.problem);
        return;
    }

    Toolkit::msgBox(u"Reservation successfully made"_s, Toolkit::Information);
    lstRooms->clear();
    txtNum->clear();
    txtDate->clear();
    txtLength->clear();
    lblCustNum->clear();
    // Committed: a later Exit must keep it, and the next customer starts a
    // reservation of their own.
    resStarted = false;
    setStarted(false);
    // Hidden, not closed: closing would run closeEvent and with it end the program.
    hide();
    Screen<frmGuest>::get().show();
}

void frmReserv::cmdExit_Click()
{
    if (resStarted) {
        Desk::dropReservation(Module1::server(), m_reservation);
        // Cleared at once, so that a second pass through here, for instance from closeEvent,
        // doesn't drop the reservation again.
        resStarted = false;
    }
    Module1::endProgram();
}
