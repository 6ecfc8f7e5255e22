/*
 * Shows the reservations of one day in five lists, one per tab, and leads from a row to its
 * check-in, check-out or receipt. The state is the day in m_day, the current tab, and m_rows,
 * which readList() fetches from the server for those two and copies into the table. Table row r
 * stands for m_rows[r], and the buttons, the keys and the row menu find their reservation through
 * that match. A change of tab or day, and each activation, reads the list again, which also sets
 * which buttons can be used.
 */
#include "frmDayLists.h"

#include "DeskReports.h"
#include "Module1.h"
#include "ReceiptPrompt.h"
#include "ScreenDoors.h"
#include "Toolkit.h"
#include "cServ.h"
#include "frmMain.h"
#include "frmRack.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// In the order of the tabs the constructor adds, because list() uses the tab's index to look up
// its entry: tab 2, In house, is Lists[2]. A new list needs its tab at the same place, and
// opensCheckIn() has to know which screen it leads to.
constexpr DayList Lists[] = {DayList::Arrivals, DayList::Departures, DayList::InHouse, DayList::NoShows,
                             DayList::Paid};
constexpr int ListCount = int(std::size(Lists));

// Check-in for those still to come, check-out for those in the house.
bool opensCheckIn(DayList which)
{
    return which == DayList::Arrivals || which == DayList::NoShows;
}

} // namespace

frmDayLists::frmDayLists(QWidget *parent)
    : ScreenBase(parent), m_day(QDate::currentDate())
{
    setObjectName(u"frmDayLists"_s);
    setWindowTitle(u"Day's lists"_s);

    txtDay = new QLineEdit(this);
    txtDay->setObjectName(u"txtDay"_s);
    txtDay->setMaxLength(10);
    txtDay->setMaximumWidth(fontMetrics().horizontalAdvance(u"mm/dd/yyyy0000"_s));
    auto *lblDay = makeCaption(u"&Day (mm/dd/yyyy):"_s, txtDay);
    setKeyHint(txtDay, u"Enter shows the lists of this day."_s);

    tabLists = new QTabBar(this);
    tabLists->setObjectName(u"tabLists"_s);
    tabLists->setAccessibleName(u"List"_s);
    for (const QString &t : {u"&Arrivals"_s, u"D&epartures"_s, u"In &house"_s, u"&No-shows"_s, u"Checked ou&t"_s})
        tabLists->addTab(t);
    setKeyHint(tabLists, u"Left and Right, or Ctrl+Tab anywhere, choose the list."_s);

    lstDay = new QTableWidget(0, 7, this);
    lstDay->setObjectName(u"lstDay"_s);
    lstDay->setHorizontalHeaderLabels(
        {u"Guest"_s, u"Rooms"_s, u"Arrival"_s, u"Departure"_s, u"Nights"_s, u"Status"_s, u"Reservation"_s});
    lstDay->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Comes after the line that sets all columns, which would otherwise undo it: the guest column
    // takes the spare width and the others fit their contents.
    lstDay->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstDay->verticalHeader()->hide();
    lstDay->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstDay->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstDay->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the next control instead of walking through its cells.
    lstDay->setTabKeyNavigation(false);
    // eventFilter() sees the table's keys before the table does, for Enter and the menu keys.
    lstDay->installEventFilter(this);
    lstDay->setContextMenuPolicy(Qt::CustomContextMenu);
    setKeyHint(lstDay, u"Enter opens the row's check-in or check-out, or the receipt of a stay checked out; "
                       u"the Menu key, the row's menu."_s);

    cmdOpen = makeButton(u"cmdOpen"_s, u"&Open check-out"_s);
    // Its caption names what it opens; it keeps one width for both.
    cmdOpen->setMinimumWidth(cmdOpen->sizeHint().width());
    cmdReceipt = makeButton(u"cmdReceipt"_s, u"Rece&ipt..."_s);
    cmdReceipt->setAccessibleDescription(u"Print again the receipt of the stay chosen in the list of those checked out"_s);
    cmdPrint = makeButton(u"cmdPrint"_s, u"&Print..."_s);
    cmdPrint->setAccessibleDescription(u"Preview this list to print it or save it as PDF or CSV (Ctrl+P)"_s);
    cmdRack = makeButton(u"cmdRack"_s, u"Room ra&ck"_s);
    cmdReturn = makeButton(u"cmdReturn"_s, u"&Return"_s);

    auto *top = new QHBoxLayout;
    top->addWidget(lblDay);
    top->addWidget(txtDay);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdReceipt);
    buttons->addWidget(cmdPrint);
    buttons->addStretch();
    buttons->addWidget(cmdRack);
    buttons->addWidget(cmdReturn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabLists);
    layout->addWidget(lstDay, 1);
    layout->addLayout(buttons);
    layout->addWidget(hintLine());
    resize(fontMetrics().horizontalAdvance(QString(100, u'x')), fontMetrics().height() * 30);

    connect(txtDay, &QLineEdit::returnPressed, this, &frmDayLists::txtDay_Return);
    // Connected once the tabs are in. Adding the first tab already makes it current and emits this
    // signal, and readList() needs the table and buttons that are created after the tabs.
    connect(tabLists, &QTabBar::currentChanged, this, [this] { readList(); });
    // Activation with the mouse ends up here; Enter is taken earlier, in eventFilter().
    connect(lstDay, &QTableWidget::cellActivated, this, [this] { cmdOpen_Click(); });
    connect(lstDay, &QWidget::customContextMenuRequested, this, &frmDayLists::showRowMenu);
    connect(cmdOpen, &QPushButton::clicked, this, &frmDayLists::cmdOpen_Click);
    connect(cmdReceipt, &QPushButton::clicked, this, &frmDayLists::cmdReceipt_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmDayLists::cmdPrint_Click);
    connect(cmdRack, &QPushButton::clicked, this, &frmDayLists::cmdRack_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmDayLists::cmdReturn_Click);
    txtDay->setText(Toolkit::dateText(m_day));
}

void frmDayLists::activated()
{
    // Check-ins and check-outs since the list was read change it.
    readList();
    lstDay->setFocus();
}

void frmDayLists::setDay(const QDate &day)
{
    m_day = day;
    txtDay->setText(Toolkit::dateText(day));
    // A hidden screen just remembers the day; activated() reads the list when the screen comes up.
    if (isVisible())
        readList();
}

void frmDayLists::showList(DayList which)
{
    for (int i = 0; i < ListCount; ++i)
        if (Lists[i] == which)
            tabLists->setCurrentIndex(i);
}

DayList frmDayLists::list() const
{
    // The tab bar reports -1 when it has no current tab; the clamp turns that into 0, the
    // arrivals, so the index stays within Lists.
    return Lists[std::clamp(tabLists->currentIndex(), 0, ListCount - 1)];
}

void frmDayLists::readList()
{
    // Replaces the rows that pointers from currentRow() refer to, so such a pointer must not be
    // used after this.
    m_rows = Module1::server().dayList(list(), m_day);
    // Going through zero rows drops the old cells and the old current row, so nothing of the
    // previous list remains when the new one is shorter or empty.
    lstDay->setRowCount(0);
    lstDay->setRowCount(int(m_rows.size()));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const DayListRow &row = m_rows[size_t(r)];
        QStringList rooms;
        for (qint16 n : row.rooms)
            rooms << QString::number(n);
        QString guest = row.lastName;
        if (!row.firstName.isEmpty())
            guest += u", "_s + row.firstName;
        const QStringList cells{guest, rooms.join(u' '), Toolkit::dateText(row.arrival), Toolkit::dateText(row.departure),
                                QString::number(row.nights), RackText::statusWords(row.status),
                                QString::number(row.reservation)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Nights (4) and the reservation number (6) are numbers and align right; column 5
            // between them holds the status words.
            if (c >= 4 && c != 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            lstDay->setItem(r, c, item);
        }
        // What a screen reader hears for the row's first cell: the whole row.
        lstDay->item(r, 0)->setData(Qt::AccessibleTextRole,
                                    u"%1, room%2 %3, %4 nights from %5, %6, reservation %7"_s
                                        .arg(guest.isEmpty() ? u"no name"_s : guest,
                                             rooms.size() == 1 ? QString() : u"s"_s, rooms.join(u' '))
                                        .arg(row.nights)
                                        .arg(Toolkit::dateText(row.arrival), RackText::statusWords(row.status))
                                        .arg(row.reservation));
    }
    lstDay->setAccessibleName(u"%1, %2: %3 reservations"_s.arg(Report::dayListTitle(list()),
                                                               Toolkit::dateText(m_day))
                                  .arg(m_rows.size()));
    // Makes the first row current, so that the buttons and keys have a row to act on at once.
    if (!m_rows.empty())
        lstDay->setCurrentCell(0, 0);
    cmdOpen->setText(opensCheckIn(list()) ? u"&Open check-in"_s : u"&Open check-out"_s);
    // A stay checked out has no check-out left to open, only its receipt.
    const bool paid = list() == DayList::Paid;
    cmdOpen->setEnabled(!m_rows.empty() && !paid);
    cmdReceipt->setEnabled(!m_rows.empty() && paid);
}

const DayListRow *frmDayLists::currentRow() const
{
    // The table gives -1 when no row is current, as in an empty list; the result is then null and
    // the callers do nothing. The upper check keeps the index inside m_rows.
    const int r = lstDay->currentRow();
    return r < 0 || r >= int(m_rows.size()) ? nullptr : &m_rows[size_t(r)];
}

bool frmDayLists::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstDay && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Keys of the numeric pad carry a modifier of their own; it is masked out so that it does
        // not spoil the exact comparisons below.
        const auto mods = static_cast<QKeyEvent *>(event)->modifiers() & ~Qt::KeypadModifier;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOpen_Click();
            // The key ends here. Passed on, it could make the table emit cellActivated too and
            // open the row a second time.
            return true;
        }
        if ((key == Qt::Key_Menu && mods == Qt::NoModifier) || (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
            showRowMenu();
            return true;
        }
    }
    return ScreenBase::eventFilter(watched, event);
}

void frmDayLists::keyPressEvent(QKeyEvent *event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
        // Shift+Tab usually arrives as Backtab, but Tab with Shift held counts as backwards as
        // well.
        const bool back = event->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        // Wraps round at both ends. Going back adds 4 instead of subtracting 1, so the value never
        // turns negative: from tab 0 it is 4 % 5 = 4, and forwards from tab 4 it is 5 % 5 = 0.
        tabLists->setCurrentIndex((tabLists->currentIndex() + (back ? ListCount - 1 : 1)) % ListCount);
        return;
    }
    if (event->key() == Qt::Key_P && mods == Qt::ControlModifier) {
        cmdPrint_Click();
        return;
    }
    ScreenBase::keyPressEvent(event);
}

void frmDayLists::txtDay_Return()
{
    const auto day = Toolkit::toDate(txtDay->text());
    // On a bad date m_day and the rows stay as they were, and the typed text is left for
    // correction.
    if (!day) {
        Toolkit::msgBox(u"The Day must be a date, as mm/dd/yyyy."_s, Toolkit::Exclamation, windowTitle());
        return;
    }
    m_day = *day;
    readList();
    lstDay->setFocus();
}

void frmDayLists::cmdOpen_Click()
{
    const DayListRow *row = currentRow();
    if (!row)
        return;
    // Enter and a double-click reach this for paid stays too, although the Open button is disabled
    // there, so they are sent on to the receipt.
    if (list() == DayList::Paid) {
        cmdReceipt_Click();
        return;
    }
    // Copied out before the screen is hidden, because row points into m_rows and would not survive
    // another readList().
    const qint32 reservation = row->reservation;
    hide();
    if (opensCheckIn(list()))
        ScreenDoors::checkIn(reservation);
    else
        ScreenDoors::checkOut(reservation);
}

void frmDayLists::cmdReceipt_Click()
{
    const DayListRow *row = currentRow();
    if (!row || list() != DayList::Paid)
        return;
    // The list stays as it is behind the question; a receipt changes nothing.
    offerReceipt(row->reservation, windowTitle());
    lstDay->setFocus();
}

void frmDayLists::showRowMenu()
{
    const DayListRow *row = currentRow();
    if (!row)
        return;
    const bool paid = list() == DayList::Paid;
    QMenu menu(this);
    menu.setObjectName(u"mnuRow"_s);
    menu.setAccessibleName(u"Reservation %1"_s.arg(row->reservation));
    QAction *open = menu.addAction(opensCheckIn(list()) ? u"Open check-&in"_s : u"Open check-&out"_s);
    open->setObjectName(u"actOpen"_s);
    open->setEnabled(!paid);
    QAction *receipt = menu.addAction(u"Rece&ipt..."_s);
    receipt->setObjectName(u"actReceipt"_s);
    receipt->setEnabled(paid);
    // Preselects the one entry that is enabled for this list, so Enter in the menu does what Enter
    // on the row does.
    menu.setActiveAction(paid ? receipt : open);
    const QRect cell = lstDay->visualRect(lstDay->currentIndex());
    // The menu opens under the current row's cell, wherever the mouse was, so keyboard and mouse
    // get the same place. exec() returns null when the menu is dismissed, which matches neither
    // action below.
    QAction *chosen = menu.exec(lstDay->viewport()->mapToGlobal(cell.bottomLeft()));
    if (chosen == open)
        cmdOpen_Click();
    else if (chosen == receipt)
        cmdReceipt_Click();
}

void frmDayLists::cmdPrint_Click()
{
    // The report is given the list and the day, not m_rows. The day is the one last accepted, even
    // if other text stands in txtDay.
    Report::showDayList(Module1::server(), list(), m_day, this);
}

void frmDayLists::cmdRack_Click()
{
    frmRack &rack = Screen<frmRack>::get();
    rack.show();
    // The rack opens on the day of these lists.
    rack.goToDate(m_day);
    hide();
}

void frmDayLists::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Closing the window goes the same way as Return, so the main menu comes up in either case.
    cmdReturn_Click();
}

void frmDayLists::cmdReturn_Click()
{
    Screen<frmMain>::get().show();
    Screen<frmDayLists>::unload();
    // cmdRack_Click() hides one of the two screens while the other is in use, so leaving the lists
    // unloads the rack as well.
    Screen<frmRack>::unload();
}
