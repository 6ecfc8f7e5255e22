/*
 * Runs a board of rooms that is read from the server in one go and then filtered locally.
 * refresh() fetches the rooms into m_board, rebuilds the floor and type choices from them and
 * calls showRooms(), which draws the table and the counts from m_board alone, so changing a filter
 * costs no server call. The three buttons that mark rooms pass chosenRooms() to a Desk function
 * and its result to run(), which reports a problem and refreshes. Starting a new cleaning day
 * takes its own path, after a question, and ends in refresh() too.
 */
#include "frmHousekeeping.h"

#include "ChoiceList.h"
#include "Module1.h"
#include "Toolkit.h"
#include "frmMain.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace {

const QString title = u"Housekeeping"_s;

// Rooms are numbered by floor: 305 is on floor 3.
int floorOf(qint16 room)
{
    // Integer division drops the last two digits: 1204 / 100 is 12, and a room below 100 falls on
    // floor 0.
    return room / 100;
}

// The same text fills the floor choices and is compared in showRooms(), so both must come from
// here.
QString floorName(int floor)
{
    return u"Floor %1"_s.arg(floor);
}

// A room without a type gets a visible name, which also lets it be chosen as a filter: showRooms()
// takes an empty type to mean all types.
QString typeShown(const Desk::BoardRoom &r)
{
    return r.typeName.isEmpty() ? u"(no type)"_s : r.typeName;
}

// Refills a list of choices with "all" and `entries`, keeping the one
// chosen where it is still there.
void refill(ChoiceList *list, const QString &all, const QStringList &entries)
{
    // The choice is remembered by its text, as its position may shift when entries come or go. If
    // Floor 3 was chosen and no room is on it any more, findText gives -1 and the list falls back
    // to entry 0, the "all" entry.
    const QString kept = list->currentText();
    // clear() and addItem() change the current index, and each change would run showRooms() on a
    // half-filled list; refresh() draws once when both lists are ready.
    list->blockSignals(true);
    list->clear();
    list->addItem(all);
    list->addItems(entries);
    const int at = list->findText(kept);
    list->setCurrentIndex(at < 0 ? 0 : at);
    list->blockSignals(false);
}

} // namespace

frmHousekeeping::frmHousekeeping(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmHousekeeping"_s);
    setWindowTitle(title);

    // Created in tab order.
    cmbStatus = new ChoiceList(this);
    cmbStatus->setObjectName(u"cmbStatus"_s);
    cmbFloor = new ChoiceList(this);
    cmbFloor->setObjectName(u"cmbFloor"_s);
    cmbType = new ChoiceList(this);
    cmbType->setObjectName(u"cmbType"_s);
    lblCounts = new QLineEdit(this);
    lblCounts->setObjectName(u"lblCounts"_s);
    setFixed(lblCounts, true);
    // Wide enough for every count of a large hotel.
    lblCounts->setMinimumWidth(lblCounts->fontMetrics().horizontalAdvance(
                                   u"Empty, clean 9999; Occupied, clean 9999; Occupied, dirty 9999; "
                                   "Empty, dirty 9999; Off market 9999"_s)
                               + lblCounts->fontMetrics().averageCharWidth() * 2);

    lstRooms = new QTableWidget(0, 4, this);
    lstRooms->setObjectName(u"lstRooms"_s);
    lstRooms->setAccessibleName(u"Rooms"_s);
    lstRooms->setHorizontalHeaderLabels({u"Room"_s, u"Type"_s, u"Status"_s, u"Guest"_s});
    lstRooms->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lstRooms->horizontalHeader()->setStretchLastSection(true);
    lstRooms->verticalHeader()->hide();
    // chosenRooms() reads room numbers back from these cells, so an edited cell could send a
    // change to another room.
    lstRooms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstRooms->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstRooms->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstRooms->setTabKeyNavigation(false);
    lstRooms->setMinimumSize(fontMetrics().horizontalAdvance(QString(56, u'x')), fontMetrics().height() * 14);

    cmdClean = makeButton(u"cmdClean"_s, u"Mark &Cleaned"_s);
    cmdOff = makeButton(u"cmdOff"_s, u"&Off Market"_s);
    cmdBack = makeButton(u"cmdBack"_s, u"&Back on Market"_s);
    cmdNewDay = makeButton(u"cmdNewDay"_s, u"&New Cleaning Day"_s);
    cmdRefresh = makeButton(u"cmdRefresh"_s, u"R&efresh"_s);
    cmdReturn = makeButton(u"cmdReturn"_s, u"Re&turn"_s);
    cmdClean->setToolTip(u"Empty, dirty rooms become Empty, clean; Occupied, dirty ones Occupied, clean."_s);
    cmdBack->setToolTip(u"Off market rooms come back as Empty, dirty."_s);
    cmdRefresh->setToolTip(u"Reads the rooms afresh, with what other desks changed."_s);

    auto *filters = new QGridLayout;
    filters->addWidget(makeCaption(u"&Status:"_s, cmbStatus), 0, 0);
    filters->addWidget(cmbStatus, 1, 0);
    filters->addWidget(makeCaption(u"&Floor:"_s, cmbFloor), 0, 1);
    filters->addWidget(cmbFloor, 1, 1);
    filters->addWidget(makeCaption(u"T&ype:"_s, cmbType), 0, 2);
    filters->addWidget(cmbType, 1, 2);
    for (int c = 0; c < 3; ++c)
        filters->setColumnStretch(c, 1);

    auto *counts = new QHBoxLayout;
    counts->addWidget(makeCaption(u"Co&unts:"_s, lblCounts));
    counts->addWidget(lblCounts, 1);

    auto *actions = new QVBoxLayout;
    for (QPushButton *b : {cmdClean, cmdOff, cmdBack, cmdNewDay, cmdRefresh})
        actions->addWidget(b);
    actions->addStretch();
    actions->addWidget(cmdReturn);

    auto *body = new QHBoxLayout;
    auto *list = new QVBoxLayout;
    list->addWidget(makeCaption(u"&Rooms:"_s, lstRooms));
    list->addWidget(lstRooms, 1);
    body->addLayout(list, 1);
    body->addLayout(actions);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(counts);
    layout->addLayout(body, 1);
    layout->addWidget(hintLine());
    hintLine()->setWordWrap(true);

    setKeyHint(lstRooms, u"Shift+arrows choose a range, Ctrl+Space one room more, Ctrl+A every room shown; "
                         "F5 reads them afresh."_s);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &frmHousekeeping::refresh);

    // Status code n sits at position n + 1, after the entry for all, and showRooms() subtracts the
    // 1 again. The list is filled before the connections below, so it draws nothing yet.
    cmbStatus->addItem(u"All statuses"_s);
    for (qint16 code = 0; code < Desk::AvailabilityCodes; ++code)
        cmbStatus->addItem(Desk::availabilityName(code));
    for (ChoiceList *c : {cmbStatus, cmbFloor, cmbType})
        connect(c, &QComboBox::currentIndexChanged, this, &frmHousekeeping::showRooms);
    connect(cmdClean, &QPushButton::clicked, this, &frmHousekeeping::cmdClean_Click);
    connect(cmdOff, &QPushButton::clicked, this, &frmHousekeeping::cmdOff_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmHousekeeping::cmdBack_Click);
    connect(cmdNewDay, &QPushButton::clicked, this, &frmHousekeeping::cmdNewDay_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmHousekeeping::refresh);
    connect(cmdReturn, &QPushButton::clicked, this, &frmHousekeeping::cmdReturn_Click);
}

void frmHousekeeping::activated()
{
    refresh();
    lstRooms->setFocus();
}

void frmHousekeeping::closeEvent(QCloseEvent *event)
{
    // Closing the window does the same as Return, so the clerk lands on the menu either way.
    event->accept();
    cmdReturn_Click();
}

void frmHousekeeping::refresh()
{
    m_board = Desk::housekeepingBoard(Module1::server());
    // Sets drop duplicates and sort. Floors are kept as numbers until then, so that Floor 10
    // follows Floor 9 and not Floor 1.
    std::set<int> floors;
    std::set<QString> types;
    for (const Desk::BoardRoom &r : m_board) {
        floors.insert(floorOf(r.number));
        types.insert(typeShown(r));
    }
    QStringList floorNames;
    for (const int f : floors)
        floorNames << floorName(f);
    refill(cmbFloor, u"All floors"_s, floorNames);
    refill(cmbType, u"All types"_s, QStringList(types.begin(), types.end()));
    showRooms();
}

void frmHousekeeping::showRooms()
{
    // Read before the rows are removed, because the chosen numbers are taken from the table
    // itself.
    const std::vector<qint16> kept = chosenRooms();
    const int status = cmbStatus->currentIndex() - 1; // -1: any
    // Position 0 is the "all" entry and becomes an empty string, which switches that filter off
    // below.
    const QString floor = cmbFloor->currentIndex() > 0 ? cmbFloor->currentText() : QString();
    const QString type = cmbType->currentIndex() > 0 ? cmbType->currentText() : QString();

    // Counted over the floor and type chosen, whatever the status shown.
    std::map<qint16, int> counts;
    lstRooms->setRowCount(0);
    for (const Desk::BoardRoom &r : m_board) {
        if ((!floor.isEmpty() && floorName(floorOf(r.number)) != floor) || (!type.isEmpty() && typeShown(r) != type))
            continue;
        ++counts[r.availability];
        if (status >= 0 && r.availability != status)
            continue;
        const int row = lstRooms->rowCount();
        lstRooms->insertRow(row);
        const QString cells[] = {QString::number(r.number), typeShown(r), Desk::availabilityName(r.availability),
                                 r.occupant == -999 ? QString() : u"Reservation %1"_s.arg(r.occupant)};
        for (int c = 0; c < 4; ++c)
            lstRooms->setItem(row, c, new QTableWidgetItem(cells[c]));
        if (std::find(kept.begin(), kept.end(), r.number) != kept.end())
            lstRooms->selectRow(row);
    }
    QStringList shown;
    // Walks the codes, not the map, so a status without rooms still appears: counts[code] yields 0
    // for it.
    for (qint16 code = 0; code < Desk::AvailabilityCodes; ++code)
        shown << u"%1 %2"_s.arg(Desk::availabilityName(code)).arg(counts[code]);
    lblCounts->setText(shown.join(u"; "_s));
    lblCounts->setCursorPosition(0);
}

// Takes the number from column 0 of each selected row, so that column must hold nothing but the
// room number. With no selection the list is empty and goes to the Desk functions as it is.
std::vector<qint16> frmHousekeeping::chosenRooms() const
{
    std::vector<qint16> rooms;
    for (const QModelIndex &i : lstRooms->selectionModel()->selectedRows())
        rooms.push_back(qint16(lstRooms->item(i.row(), 0)->text().toInt()));
    return rooms;
}

// The change has been tried by the time this runs, since the Desk call is the argument. The board
// is read again even after a problem, so the table shows what the server holds and not what the
// clerk asked for.
void frmHousekeeping::run(const Desk::HousekeepingResult &result)
{
    if (!result.ok())
        Toolkit::msgBox(result.problem, Toolkit::Exclamation, title);
    refresh();
}

void frmHousekeeping::cmdClean_Click()
{
    run(Desk::markCleaned(Module1::server(), chosenRooms()));
}

void frmHousekeeping::cmdOff_Click()
{
    run(Desk::takeOffMarket(Module1::server(), chosenRooms()));
}

void frmHousekeeping::cmdBack_Click()
{
    run(Desk::backOnMarket(Module1::server(), chosenRooms()));
}

// Passes no room list, so neither the filters nor the selection limit it. Any answer but Yes
// leaves everything as it is.
void frmHousekeeping::cmdNewDay_Click()
{
    if (Toolkit::msgBox(u"Start a new cleaning day?\r\nEvery clean room becomes dirty: Occupied, clean rooms "
                        u"become Occupied, dirty, and Empty, clean rooms Empty, dirty."_s,
                        Toolkit::YesNo | Toolkit::Question, u"New cleaning day"_s)
        != Toolkit::Yes)
        return;
    Desk::newCleaningDay(Module1::server());
    refresh();
}

void frmHousekeeping::cmdReturn_Click()
{
    // unload() comes last: no member of this screen is touched after it.
    Screen<frmMain>::get().show();
    Screen<frmHousekeeping>::unload();
}
