/*
 * Shows the charges of one stay and lets the clerk post, correct or remove them. A stay is found
 * by room or by reservation number, and showStay puts it in m_stay and on the screen, opening or
 * locking the controls to suit. Each change is sent to the Desk functions under m_stay's
 * reservation number, whatever the search boxes say by then, and is followed by reload, which
 * fetches the stay anew. Refusals from Desk pass through refused(), which shows the reason.
 * Leaving the screen brings back the one that opened it.
 */
#include "frmCharges.h"

#include "Limits.h"
#include "Module1.h"
#include "Toolkit.h"
#include "frmMain.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Serves as the window's title and as that of the warnings, so both read alike.
const QString title = u"Charges"_s;

// One line on the stay. Reservation 57 without a guest name, in rooms 101 and 102, begins
// "Reservation 57, no name," and ends "room 101, 102".
QString stayText(const Desk::ChargedStay &s)
{
    QStringList rooms;
    for (const Desk::StayRoom &r : s.rooms)
        rooms << QString::number(r.number);
    // The texts go into a single arg() call, which fills their places all at once; in a chain of
    // calls, a "%4" inside a guest's name would be taken for a place to fill.
    QString text = u"Reservation %1, %2, %3, %4 to %5, room %6"_s.arg(s.reservation)
                       .arg(s.guest.isEmpty() ? u"no name"_s : s.guest, Desk::statusName(s.status),
                            Toolkit::dateText(s.arrival), Toolkit::dateText(s.departure()), rooms.join(u", "_s));
    // Explains the locked boxes and buttons, which showStay sets by the same readOnly() test.
    if (s.readOnly())
        text += u"; its charges can no longer be changed"_s;
    return text;
}

} // namespace

frmCharges::frmCharges(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmCharges"_s);
    setWindowTitle(title);

    // Created in tab order.
    txtRoomNum = new QLineEdit(this);
    txtRoomNum->setObjectName(u"txtRoomNum"_s);
    cmdFindRoom = makeButton(u"cmdFindRoom"_s, u"&Find by room"_s);
    txtResNum = new QLineEdit(this);
    txtResNum->setObjectName(u"txtResNum"_s);
    cmdFindRes = makeButton(u"cmdFindRes"_s, u"Find by r&eservation"_s);
    lblStay = new QLineEdit(this);
    lblStay->setObjectName(u"lblStay"_s);
    setFixed(lblStay, true);
    // Room for 84 characters in the box's own font, so the width follows the text size.
    lblStay->setMinimumWidth(lblStay->fontMetrics().horizontalAdvance(QString(84, u'x')));

    fg1 = new QTableWidget(0, 3, this);
    fg1->setObjectName(u"fg1"_s);
    fg1->setAccessibleName(u"Charges"_s);
    fg1->setHorizontalHeaderLabels({u"Date"_s, u"Description"_s, u"Amount"_s});
    fg1->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Date and amount take just the width they need, and the description gets the rest.
    fg1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    fg1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    fg1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    fg1->verticalHeader()->hide();
    fg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, so the highlighted charge is also the current row that chosenCharge goes
    // by.
    fg1->setSelectionMode(QAbstractItemView::SingleSelection);
    fg1->setTabKeyNavigation(false);
    fg1->setMinimumSize(fontMetrics().horizontalAdvance(QString(60, u'x')), fontMetrics().height() * 10);
    // The grid receives its key presses before this screen does, so Delete has to be caught by a
    // filter.
    fg1->installEventFilter(this);
    lblTotal = new QLineEdit(this);
    lblTotal->setObjectName(u"lblTotal"_s);
    setFixed(lblTotal, true);
    lblTotal->setAlignment(Qt::AlignRight);

    txtDescription = new QLineEdit(this);
    txtDescription->setObjectName(u"txtDescription"_s);
    txtDescription->setMaxLength(Limits::Description.maxLength);
    txtChargeDate = new QLineEdit(this);
    txtChargeDate->setObjectName(u"txtChargeDate"_s);
    // Ten characters are just enough for mm/dd/yyyy.
    txtChargeDate->setMaxLength(10);
    txtAmount = new QLineEdit(this);
    txtAmount->setObjectName(u"txtAmount"_s);
    cmdPost = makeButton(u"cmdPost"_s, u"P&ost Charge"_s);
    cmdCorrect = makeButton(u"cmdCorrect"_s, u"&Correct Amount"_s);
    cmdRemove = makeButton(u"cmdRemove"_s, u"Re&move Charge"_s);
    cmdReturn = makeButton(u"cmdReturn"_s, u"Ret&urn"_s);
    cmdFindRoom->setAccessibleDescription(u"Find the checked-in stay by its room number"_s);
    cmdFindRes->setAccessibleDescription(u"Find the stay by its reservation number"_s);

    auto *find = new QGridLayout;
    find->addWidget(makeCaption(u"Room Num&ber:"_s, txtRoomNum), 0, 0);
    find->addWidget(txtRoomNum, 0, 1);
    find->addWidget(cmdFindRoom, 0, 2);
    find->addWidget(makeCaption(u"Reservation &Number:"_s, txtResNum), 1, 0);
    find->addWidget(txtResNum, 1, 1);
    find->addWidget(cmdFindRes, 1, 2);
    find->addWidget(makeCaption(u"&Stay:"_s, lblStay), 2, 0);
    find->addWidget(lblStay, 2, 1, 1, 3);
    // The empty last column takes up the spare width, so the number boxes stay beside their
    // buttons while the stay's line spans across it.
    find->setColumnStretch(3, 1);

    auto *total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(makeCaption(u"Total of c&harges:"_s, lblTotal));
    total->addWidget(lblTotal);

    auto *post = new QGridLayout;
    post->addWidget(makeCaption(u"Descri&ption"_s, txtDescription), 0, 0);
    post->addWidget(txtDescription, 1, 0);
    post->addWidget(makeCaption(u"Da&te (mm/dd/yyyy)"_s, txtChargeDate), 0, 1);
    post->addWidget(txtChargeDate, 1, 1);
    post->addWidget(makeCaption(u"&Amount"_s, txtAmount), 0, 2);
    post->addWidget(txtAmount, 1, 2);
    post->addWidget(cmdPost, 1, 3);
    post->setColumnStretch(0, 3);
    post->setColumnStretch(1, 1);
    post->setColumnStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdCorrect);
    buttons->addWidget(cmdRemove);
    buttons->addStretch();
    buttons->addWidget(cmdReturn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(find);
    layout->addWidget(makeCaption(u"Charges of the stay:"_s, fg1));
    layout->addWidget(fg1, 1);
    layout->addLayout(total);
    layout->addLayout(post);
    layout->addLayout(buttons);
    layout->addWidget(hintLine());

    setKeyHint(txtRoomNum, u"Enter finds the stay in this room."_s);
    setKeyHint(txtResNum, u"Enter finds the stay by its number."_s);
    setKeyHint(fg1, u"Delete asks whether to remove the chosen charge."_s);
    setKeyHint(txtAmount, u"Enter posts the charge."_s);
    // Enter goes through the button's click(), which does nothing on a disabled button. So Enter
    // in the amount box can't post while showStay has cmdPost switched off.
    connect(txtRoomNum, &QLineEdit::returnPressed, cmdFindRoom, &QPushButton::click);
    connect(txtResNum, &QLineEdit::returnPressed, cmdFindRes, &QPushButton::click);
    connect(txtAmount, &QLineEdit::returnPressed, cmdPost, &QPushButton::click);
    connect(cmdFindRoom, &QPushButton::clicked, this, &frmCharges::cmdFindRoom_Click);
    connect(cmdFindRes, &QPushButton::clicked, this, &frmCharges::cmdFindRes_Click);
    connect(cmdPost, &QPushButton::clicked, this, &frmCharges::cmdPost_Click);
    connect(cmdCorrect, &QPushButton::clicked, this, &frmCharges::cmdCorrect_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmCharges::cmdRemove_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmCharges::cmdReturn_Click);

    // Filled in only here. Posting leaves the date alone, so several charges of one day need it
    // typed once.
    txtChargeDate->setText(Toolkit::dateText(QDate::currentDate()));
    // An empty stay blanks and locks the screen until one is found. It must come last, since
    // showStay touches widgets created above.
    showStay(Desk::ChargedStay());
}

// The number goes through the box and the ordinary search, so a reservation that can't be shown
// gets the usual message. What the screen held before then stays, apart from the number typed in.
// A null from is allowed: cmdReturn_Click then goes to frmMain.
frmCharges &frmCharges::openOn(qint32 reservation, QWidget *from)
{
    frmCharges &s = Screen<frmCharges>::get();
    s.m_from = from;
    s.txtResNum->setText(QString::number(reservation));
    s.show();
    s.cmdFindRes_Click();
    return s;
}

// Closing the window takes the same way out as the Return button; otherwise the screen that opened
// this one would not be shown again.
void frmCharges::closeEvent(QCloseEvent *event)
{
    event->accept();
    cmdReturn_Click();
}

bool frmCharges::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, as only a key event may be read as a QKeyEvent.
    if (watched == fg1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // Goes through the button, so the key asks the same question and obeys the same lock as a
        // click.
        if (cmdRemove->isEnabled())
            cmdRemove->click();
        // The key is used up even when nothing can be removed, so the grid never sees it.
        return true;
    }
    return ScreenBase::eventFilter(watched, event);
}

// True means that the clerk has been told and the caller should stop, so callers add no message of
// their own.
bool frmCharges::refused(const Desk::Result &result)
{
    if (result.ok())
        return false;
    Toolkit::msgBox(result.problem, Toolkit::Exclamation, title);
    return true;
}

// A number that can't be read or a search that is refused leaves the stay shown before in place,
// still open to changes.
void frmCharges::cmdFindRoom_Click()
{
    const auto room = Toolkit::wholeInt16(txtRoomNum->text());
    if (!room) {
        Toolkit::msgBox(u"The Room Number must be a whole number, at most 32767."_s, Toolkit::Exclamation, title);
        return;
    }
    const Desk::ChargedStay s = Desk::chargedStayInRoom(Module1::server(), *room);
    if (!refused(s))
        showStay(s);
}

void frmCharges::cmdFindRes_Click()
{
    const auto number = Toolkit::wholeInt32(txtResNum->text());
    if (!number) {
        Toolkit::msgBox(u"The Reservation Number must be a whole number, at most 2147483647."_s,
                        Toolkit::Exclamation, title);
        return;
    }
    // Found stays pass through refused() before showStay, so a failed result never replaces
    // m_stay.
    const Desk::ChargedStay s = Desk::chargedStay(Module1::server(), *number);
    if (!refused(s))
        showStay(s);
}

// The one place that sets m_stay, so the copy, the grid and the state of the buttons change
// together. Grid rows follow the order of stay.charges, and chosenCharge relies on row n being
// charge n.
void frmCharges::showStay(const Desk::ChargedStay &stay)
{
    // Read before the rows are dropped, since emptying the grid loses the current row.
    const int row = fg1->currentRow();
    m_stay = stay;
    // Reservation number 0 marks the empty stay.
    const bool shown = stay.reservation != 0;
    lblStay->setText(shown ? stayText(stay) : QString());
    // A text longer than the box would otherwise show its end instead of the reservation number.
    lblStay->setCursorPosition(0);
    fg1->setRowCount(0);
    for (const Desk::StayCharge &c : stay.charges) {
        const int r = fg1->rowCount();
        fg1->insertRow(r);
        fg1->setItem(r, 0, new QTableWidgetItem(Toolkit::dateText(c.date)));
        fg1->setItem(r, 1, new QTableWidgetItem(c.description));
        auto *amount = new QTableWidgetItem(Toolkit::currencyText(c.amount));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fg1->setItem(r, 2, amount);
    }
    // Keeps the clerk's place in the list. If the last of three charges goes, row 2 is clamped to
    // 1, the new last one; with no earlier choice, -1 becomes 0. An empty list is left out, as
    // clamp needs an upper bound that is not below the lower.
    if (fg1->rowCount() > 0)
        fg1->setCurrentCell(std::clamp(row, 0, fg1->rowCount() - 1), 0);
    lblTotal->setText(shown ? Toolkit::currencyText(stay.total) : QString());
    // False both for no stay and for one whose charges are closed, so the two lock the same
    // controls.
    const bool open = shown && !stay.readOnly();
    for (QLineEdit *box : {txtDescription, txtChargeDate, txtAmount})
        setFixed(box, !open);
    cmdPost->setEnabled(open);
    // Correcting and removing also need a charge to work on, while the first one can be posted to
    // an empty list.
    cmdCorrect->setEnabled(open && !stay.charges.empty());
    cmdRemove->setEnabled(open && !stay.charges.empty());
}

// Fetches the stay by its number instead of patching the grid, so charges and total come from the
// same reading. If the stay can't be read any more, the screen goes blank rather than keep
// outdated charges.
void frmCharges::reload()
{
    const Desk::ChargedStay s = Desk::chargedStay(Module1::server(), m_stay.reservation);
    showStay(refused(s) ? Desk::ChargedStay() : s);
}

// The pointer leads into m_stay.charges and holds only until showStay replaces m_stay, so callers
// must be done with it before reload. Null means that the clerk has already been told to choose.
const Desk::StayCharge *frmCharges::chosenCharge()
{
    const int row = fg1->currentRow();
    if (row < 0 || row >= int(m_stay.charges.size())) {
        Toolkit::msgBox(u"Choose a charge in the list first."_s, Toolkit::Exclamation, title);
        return nullptr;
    }
    return &m_stay.charges[size_t(row)];
}

// Date and amount are checked here because they must be converted first; the description goes to
// Desk::postCharge as typed.
void frmCharges::cmdPost_Click()
{
    const auto date = Toolkit::toDate(txtChargeDate->text());
    if (!date) {
        Toolkit::msgBox(u"The Date must be a date, as mm/dd/yyyy."_s, Toolkit::Exclamation, title);
        return;
    }
    const auto amount = Toolkit::toCurrency(txtAmount->text());
    if (!amount) {
        Toolkit::msgBox(u"The Amount must be an amount of money, such as 12.50."_s, Toolkit::Exclamation, title);
        return;
    }
    const Desk::PostedCharge r = Desk::postCharge(Module1::server(), m_stay.reservation, txtDescription->text(),
                                                  *date, *amount, QDate::currentDate());
    // What was typed stays in the boxes after a refusal, so it can be mended and posted again.
    if (refused(r))
        return;
    txtDescription->clear();
    txtAmount->clear();
    reload();
    // Moves from the row that showStay kept to the last one. If reload had to blank the screen
    // this is row -1, which means no current cell.
    fg1->setCurrentCell(fg1->rowCount() - 1, 0);
    // Ready for the next charge, with the date still filled in.
    txtDescription->setFocus();
}

void frmCharges::cmdCorrect_Click()
{
    const Desk::StayCharge *c = chosenCharge();
    if (!c)
        return;
    const QString typed = Toolkit::inputBox(u"The amount of %1 of %2:"_s.arg(c->description, Toolkit::dateText(c->date)),
                                            u"Correct amount"_s, Toolkit::currencyTextExact(c->amount));
    // Tested before the conversion, so cancelling ends quietly instead of with a warning about the
    // amount.
    if (typed.isEmpty())
        return;
    const auto amount = Toolkit::toCurrency(typed);
    if (!amount) {
        Toolkit::msgBox(u"The Amount must be an amount of money, such as 12.50."_s, Toolkit::Exclamation, title);
        return;
    }
    // The charge is named by its id, not its row. After a refusal the list stays as it was, and
    // the same row can be tried again.
    if (!refused(Desk::correctCharge(Module1::server(), m_stay.reservation, c->id, *amount)))
        reload();
}

// Serves both the button and the Delete key in the grid. Anything but Yes leaves the charge alone.
void frmCharges::cmdRemove_Click()
{
    const Desk::StayCharge *c = chosenCharge();
    if (!c)
        return;
    if (Toolkit::msgBox(u"Remove the charge %1 of %2 on %3?"_s.arg(c->description, Toolkit::currencyText(c->amount),
                                                                   Toolkit::dateText(c->date)),
                        Toolkit::YesNo | Toolkit::Question, u"Remove charge"_s)
        != Toolkit::Yes)
        return;
    if (!refused(Desk::removeCharge(Module1::server(), m_stay.reservation, c->id)))
        reload();
}

// The other screen is shown before this one is unloaded. Unloading stays last, so that no member
// is used after it.
void frmCharges::cmdReturn_Click()
{
    QWidget *back = m_from;
    if (!back)
        back = &Screen<frmMain>::get();
    back->show();
    Screen<frmCharges>::unload();
}
