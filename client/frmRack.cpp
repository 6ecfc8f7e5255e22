/*
 * Draws rooms against days as a grid and lets the clerk work on stays from it, by keyboard or
 * mouse. The model holds the rooms, the window of days and the stays; the delegate paints from it,
 * and the view offers its keys and resizes to the screen through two callbacks. The screen turns
 * those into cursor moves, window moves, or changes sent to the server, and after a change it
 * refreshes the model instead of editing it. Row and column are the common coordinates: a row is a
 * room or a type heading, a column is a number of days from the window's start. Whenever the
 * number of days changes, the heading spans must be laid again and the visible rows read.
 */
#include "frmRack.h"

#include "DeskReports.h"
#include "Module1.h"
#include "RackModel.h"
#include "ReceiptPrompt.h"
#include "ScreenDoors.h"
#include "Toolkit.h"
#include "cServ.h"
#include "StayChanges.h"
#include "frmAudit.h"
#include "frmCharges.h"
#include "frmStay.h"
#include "frmDayLists.h"
#include "frmMain.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct StatusLook
{
    QColor fill;
    QColor edge;
    Qt::BrushStyle pattern; // over the fill, so that paid reads apart without colour
};

// The values follow the legend: 0 booked, 1 checked in, 2 paid. Any other value gets the orange
// look, so a stay with an unexpected status still draws a bar.
StatusLook lookOf(qint16 status)
{
    switch (status) {
    case 0: return {QColor(0xcf, 0xe0, 0xfc), QColor(0x2f, 0x5f, 0xb0), Qt::NoBrush};
    case 1: return {QColor(0xbf, 0xe8, 0xc0), QColor(0x2e, 0x7d, 0x32), Qt::NoBrush};
    case 2: return {QColor(0xe6, 0xe6, 0xe6), QColor(0x70, 0x70, 0x70), Qt::BDiagPattern};
    default: return {QColor(0xff, 0xdb, 0xa8), QColor(0xb0, 0x60, 0x00), Qt::Dense6Pattern};
    }
}

// Draws a cell: the day's background and, for a night of a stay, its part
// of the stay's bar. The bar's label is placed on the whole bar and clipped
// to the cell, so that it reads across the nights as one.
class RackDelegate : public QStyledItemDelegate
{
public:
    // Only a reference is kept, so the model has to exist for as long as cells are painted.
    RackDelegate(RackModel &model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect cell = option.rect;
        const int row = index.row(), column = index.column();
        p->save();
        p->setClipRect(cell);
        // A heading row is one cell spanning all the days, so it has no date or stay; it is
        // finished here, with its own restore to match the save above.
        if (m_model.isHeading(row)) {
            p->fillRect(cell, option.palette.color(QPalette::Mid).lighter(150));
            QFont bold = option.font;
            bold.setBold(true);
            p->setFont(bold);
            p->setPen(option.palette.color(QPalette::Text));
            p->drawText(cell.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
            p->restore();
            return;
        }
        const QDate night = m_model.dateAt(column);
        // Today's colour is tested first and so wins over the weekend's; Qt numbers Saturday 6 and
        // Sunday 7.
        QColor ground = Qt::white;
        if (night == QDate::currentDate())
            ground = QColor(0xff, 0xf6, 0xc8);
        else if (night.dayOfWeek() >= 6)
            ground = QColor(0xf2, 0xf2, 0xf2);
        p->fillRect(cell, ground);
        p->setPen(QColor(0xd8, 0xd8, 0xd8));
        // The table's own grid is switched off, so these are the cell lines. They are drawn before
        // the bar, which then covers them and runs unbroken across its nights.
        p->drawLine(cell.topRight(), cell.bottomRight());
        p->drawLine(cell.bottomLeft(), cell.bottomRight());

        if (const RackStay *s = m_model.stayAt(row, column)) {
            const int w = cell.width();
            // Both are columns counted from the window's start and may lie outside it. The
            // departure day is not a night, hence the minus one. With a window from June 10, a
            // stay from June 8 to June 12 gives first -2 and last 1.
            const int first = int(m_model.from().daysTo(s->arrival));
            const int last = int(m_model.from().daysTo(s->departure)) - 1;
            // The whole bar is worked out from this one cell, relying on equal column widths. With
            // first -2, last 1 and a width of 60, column 0 puts the left edge 118 pixels left of
            // the cell and makes the bar 236 wide: four nights less a margin of 2 at each end. The
            // neighbouring cells arrive at the same rectangle, and the clip leaves each its own
            // slice.
            QRect bar(cell.left() - (column - first) * w + 2, cell.top() + 3, (last - first + 1) * w - 4,
                      cell.height() - 7);
            const StatusLook look = lookOf(s->status);
            p->setRenderHint(QPainter::Antialiasing);
            p->setBrush(look.fill);
            QPen edge(look.edge, 1.5);
            if (s->status == 0)
                edge.setStyle(Qt::DashLine);
            p->setPen(edge);
            p->drawRoundedRect(QRectF(bar).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            // The pattern is a second pass without a pen, because a patterned brush leaves gaps
            // through which the fill must show.
            if (look.pattern != Qt::NoBrush) {
                p->setPen(Qt::NoPen);
                p->setBrush(QBrush(look.edge.lighter(140), look.pattern));
                p->drawRoundedRect(QRectF(bar).adjusted(1, 1, -1, -1), 4, 4);
            }
            // The stay that was cut gets a dotted outline in each of its cells, until it is pasted
            // or Esc is pressed.
            if (s->reservation == m_model.marked()) {
                p->setPen(QPen(Qt::black, 2, Qt::DotLine));
                p->setBrush(Qt::NoBrush);
                p->drawRoundedRect(QRectF(bar).adjusted(1, 1, -1, -1), 4, 4);
            }
            // The label starts where the bar comes into the window.
            const int shownFirst = std::max(first, 0);
            // The width of 0 is only a placeholder, as setRight fixes the real one. The text is
            // then shortened to the width of the whole label, not of the cell, so that the cells
            // of a bar agree on where it ends.
            QRect label(cell.left() - (column - shownFirst) * w + 6, bar.top(), 0, bar.height());
            label.setRight(bar.right() - 4);
            p->setPen(Qt::black);
            p->setFont(option.font);
            const QString text = index.data().toString();
            p->drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                        option.fontMetrics.elidedText(text, Qt::ElideRight, label.width()));
        }
        // Drawn last, so that a bar cannot hide the cursor.
        if (option.state & QStyle::State_HasFocus) {
            QPen focus(option.palette.color(QPalette::Highlight), 3);
            p->setPen(focus);
            p->setBrush(Qt::NoBrush);
            p->drawRect(cell.adjusted(1, 1, -2, -2));
        }
        p->restore();
    }

private:
    RackModel &m_model;
};

} // namespace

RackView::RackView(QWidget *parent)
    : QTableView(parent)
{
}

// The table chooses the target and this only corrects one that falls on a heading. The cast is
// unchecked, so the view must be given a RackModel and nothing else.
QModelIndex RackView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    auto *rack = static_cast<RackModel *>(model());
    QModelIndex next = QTableView::moveCursor(action, modifiers);
    const QModelIndex here = currentIndex();
    // Headings hold no cell: step past them the way the cursor moved.
    if (next.isValid() && rack->isHeading(next.row())) {
        // With a heading in row 0 and rooms below it, Up from row 1 lands on 0, steps to -1 and
        // leaves the grid; the second search then goes down from 0 and returns to row 1. A move
        // that does not go up searches downwards first.
        const int step = next.row() < here.row() ? -1 : 1;
        int row = next.row();
        while (row >= 0 && row < rack->rowCount() && rack->isHeading(row))
            row += step;
        if (row < 0 || row >= rack->rowCount()) {
            // Past the first heading there is no room: back the other way.
            row = next.row();
            while (row >= 0 && row < rack->rowCount() && rack->isHeading(row))
                row -= step;
        }
        // Both directions ran out, so there is no room row at all and the cursor stays put.
        if (row < 0 || row >= rack->rowCount())
            return here;
        // The heading is a span: keep the column the cursor was on.
        next = rack->index(row, here.isValid() ? here.column() : 0);
    }
    return next;
}

void RackView::keyPressEvent(QKeyEvent *event)
{
    // The screen has first refusal, and a key it takes never reaches the table. The callback is
    // tested because calling an empty std::function throws.
    if (onKey && onKey(event))
        return;
    QTableView::keyPressEvent(event);
}

void RackView::resizeEvent(QResizeEvent *event)
{
    // The table settles its own geometry first, since the callback measures the viewport.
    QTableView::resizeEvent(event);
    if (onResize)
        onResize();
}

// The model and the column width have to be set before the callbacks, which use both. The heading
// spans are not laid here but when the screen is activated.
frmRack::frmRack(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmRack"_s);
    setWindowTitle(u"Room rack"_s);

    txtFrom = new QLineEdit(this);
    txtFrom->setObjectName(u"txtFrom"_s);
    txtFrom->setMaxLength(10);
    txtFrom->setMaximumWidth(fontMetrics().horizontalAdvance(u"mm/dd/yyyy0000"_s));
    auto *lblFrom = makeCaption(u"&From (mm/dd/yyyy):"_s, txtFrom);
    setKeyHint(txtFrom, u"Enter shows the rack from this day."_s);
    cmdToday = makeButton(u"cmdToday"_s, u"&Today"_s);
    cmdGoTo = makeButton(u"cmdGoTo"_s, u"&Go to..."_s);
    cmdGoTo->setAccessibleDescription(u"Go to a room number or a date (Ctrl+G)"_s);
    cmdPrint = makeButton(u"cmdPrint"_s, u"&Print..."_s);
    cmdPrint->setAccessibleDescription(u"Preview the rack of these days to print it or save it as PDF (Ctrl+P)"_s);
    cmdLists = makeButton(u"cmdLists"_s, u"Day's &lists"_s);
    cmdReturn = makeButton(u"cmdReturn"_s, u"&Return"_s);

    m_model = new RackModel(Module1::server(), this);
    grdRack = new RackView(this);
    grdRack->setObjectName(u"grdRack"_s);
    grdRack->setAccessibleName(u"Room rack"_s);
    grdRack->setModel(m_model);
    grdRack->setItemDelegate(new RackDelegate(*m_model, grdRack));
    grdRack->setShowGrid(false);
    grdRack->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRack->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control instead of walking through the cells.
    grdRack->setTabKeyNavigation(false);
    grdRack->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    grdRack->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grdRack->setWordWrap(false);
    const QFontMetrics fm = grdRack->fontMetrics();
    // Wide enough for a day heading or a short label, whichever is wider in the current font.
    // fitDays divides by this width to count the days that fit.
    m_columnWidth = std::max(fm.horizontalAdvance(u"Wed 30 "_s), fm.horizontalAdvance(u"B 123456"_s)) + 10;
    // Fixed sections keep the columns equally wide, which the delegate's bar arithmetic depends
    // on.
    grdRack->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdRack->horizontalHeader()->setDefaultSectionSize(m_columnWidth);
    grdRack->horizontalHeader()->setMinimumSectionSize(m_columnWidth);
    grdRack->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdRack->horizontalHeader()->setSectionsClickable(false);
    grdRack->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdRack->verticalHeader()->setDefaultSectionSize(fm.height() + 12);
    grdRack->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Measured on a sample with 32767, the largest number a qint16 room can have.
    grdRack->verticalHeader()->setFixedWidth(fm.horizontalAdvance(u"32767  Occupied, dirty"_s) + 16);
    grdRack->verticalHeader()->setSectionsClickable(false);
    m_gridHint = u"Arrows move; Page Up/Down a screen of rooms; Ctrl+Left/Right a week; Home today; "
                 u"Ctrl+G or a digit goes to a room or a date; Enter opens the stay or books the free room; "
                 u"Shift+Right/Left a night more or less; Ctrl+X, then Ctrl+V, moves a stay; F5 reads again."_s;
    setKeyHint(grdRack, m_gridHint);

    lblLegend = new QLabel(u"B booked (blue, dashed edge)    I checked in (green)    P paid (grey, hatched)"_s, this);
    lblLegend->setObjectName(u"lblLegend"_s);
    lblLegend->setAccessibleName(u"Legend"_s);

    auto *top = new QHBoxLayout;
    top->addWidget(lblFrom);
    top->addWidget(txtFrom);
    top->addWidget(cmdToday);
    top->addWidget(cmdGoTo);
    top->addStretch();
    top->addWidget(cmdPrint);
    top->addWidget(cmdLists);
    top->addWidget(cmdReturn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdRack, 1);
    layout->addWidget(lblLegend);
    layout->addWidget(hintLine());

    grdRack->onKey = [this](QKeyEvent *e) { return rackKey(e); };
    grdRack->onResize = [this] { fitDays(); };
    // Stays are read for visible rows only, so scrolling has to ask for the rows it brings in.
    connect(grdRack->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { readShownRows(); });
    connect(txtFrom, &QLineEdit::returnPressed, this, &frmRack::txtFrom_Return);
    connect(cmdToday, &QPushButton::clicked, this, &frmRack::cmdToday_Click);
    connect(cmdGoTo, &QPushButton::clicked, this, [this] { askGoTo(); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmRack::printRack);
    connect(cmdLists, &QPushButton::clicked, this, &frmRack::cmdLists_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmRack::cmdReturn_Click);
    // Plain Enter does not come this way, because rackKey takes it before the table sees it; this
    // serves the mouse.
    connect(grdRack, &QAbstractItemView::activated, this, [this] { openCell(); });

    // Wide enough for two weeks at the font in use.
    resize(grdRack->verticalHeader()->width() + m_columnWidth * MinDays + 40, fm.height() * 40);
    // Starts with today in the first column and the minimum number of days; fitDays raises the
    // number once the grid has its real size.
    m_model->reloadRooms();
    m_model->setWindow(QDate::currentDate(), MinDays);
    txtFrom->setText(Toolkit::dateText(m_model->from()));
}

void frmRack::activated()
{
    // Another desk may have changed rooms or stays meanwhile.
    const QDate day = m_model->from();
    // The cursor is remembered by room number, not by row, because the reload may add or remove
    // rooms and shift the rows.
    const qint16 room = currentRoom();
    const int column = grdRack->currentIndex().isValid() ? grdRack->currentIndex().column() : 0;
    m_model->reloadRooms();
    // Heading rows may have moved with the reload, so their spans are laid again.
    for (int row : m_model->headingRows())
        grdRack->setSpan(row, 0, 1, m_model->days());
    m_model->setWindow(day, m_model->days());
    // If the room is gone or none was current, the cursor goes to the first room: row 1 when row 0
    // is a heading.
    int row = room ? m_model->rowOfRoom(room) : -1;
    if (row < 0)
        row = m_model->isHeading(0) ? 1 : 0;
    setCurrent(row, column);
    // Only when no room was current does the cursor jump to today, if the window holds it. The end
    // is exclusive: 14 days from June 10 reach June 23.
    if (m_model->from() <= QDate::currentDate() && QDate::currentDate() < m_model->from().addDays(m_model->days())
        && !room)
        setCurrent(row, int(m_model->from().daysTo(QDate::currentDate())));
    readShownRows();
    grdRack->setFocus();
}

// Closing the window does what Return does, so the main screen comes back either way.
void frmRack::closeEvent(QCloseEvent *event)
{
    event->accept();
    cmdReturn_Click();
}

void frmRack::fitDays()
{
    // At a column width of 60, a viewport of 1000 fits 16 days; one of 700 fits 11, so the 14 of
    // MinDays are kept and the grid scrolls sideways. The inner max guards against dividing by
    // zero.
    const int fits = grdRack->viewport()->width() / std::max(1, m_columnWidth);
    const int days = std::max(MinDays, fits);
    if (days != m_model->days()) {
        const QModelIndex here = grdRack->currentIndex();
        m_model->setWindow(m_model->from(), days);
        for (int row : m_model->headingRows())
            grdRack->setSpan(row, 0, 1, days);
        // Fewer days may have cut off the cursor's column, so it is held to the last one left.
        if (here.isValid())
            setCurrent(here.row(), std::min(here.column(), days - 1));
    }
    // Also needed when the number of days is unchanged, since a taller window uncovers more rows.
    readShownRows();
}

void frmRack::readShownRows()
{
    if (m_model->rowCount() == 0)
        return;
    // rowAt gives -1 where there is no row. At the top that becomes row 0; at the bottom it means
    // the rows end above the edge, so the last row is taken.
    const int first = std::max(0, grdRack->rowAt(0));
    int last = grdRack->rowAt(grdRack->viewport()->height() - 1);
    if (last < 0)
        last = m_model->rowCount() - 1;
    m_model->showRows(first, last);
}

void frmRack::setCurrent(int row, int column)
{
    // A row outside the grid is ignored, while a column outside it is pulled to the nearest day.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex i = m_model->index(row, std::clamp(column, 0, m_model->days() - 1));
    grdRack->setCurrentIndex(i);
    grdRack->scrollTo(i);
    // Read after scrollTo, which may have brought other rows into view.
    readShownRows();
}

void frmRack::showFrom(const QDate &from)
{
    // Row and column stay while the dates move beneath them: with the cursor in column 3, going
    // from June 10 to June 17 takes it from June 13 to June 20.
    const QModelIndex here = grdRack->currentIndex();
    m_model->setWindow(from, m_model->days());
    txtFrom->setText(Toolkit::dateText(from));
    if (here.isValid())
        setCurrent(here.row(), here.column());
    // The cell under the cursor has changed: say what it now holds.
    grdRack->update();
}

void frmRack::moveWindow(int days)
{
    showFrom(m_model->from().addDays(days));
}

bool frmRack::goToRoom(qint16 room)
{
    const int row = m_model->rowOfRoom(room);
    if (row < 0)
        return false;
    const QModelIndex here = grdRack->currentIndex();
    setCurrent(row, here.isValid() ? here.column() : 0);
    return true;
}

void frmRack::goToDate(const QDate &day)
{
    // Negative for a day before the window. With 14 days from June 10, June 20 is column 10 and
    // only the cursor moves; June 24 would be column 14, so the window restarts there with the
    // cursor in column 0.
    const qint64 column = m_model->from().daysTo(day);
    const QModelIndex here = grdRack->currentIndex();
    int row = here.isValid() ? here.row() : -1;
    if (row < 0)
        row = m_model->isHeading(0) ? 1 : 0;
    if (column >= 0 && column < m_model->days()) {
        setCurrent(row, int(column));
        return;
    }
    showFrom(day);
    setCurrent(row, 0);
}

QDate frmRack::currentDate() const
{
    const QModelIndex i = grdRack->currentIndex();
    return i.isValid() ? m_model->dateAt(i.column()) : QDate();
}

qint16 frmRack::currentRoom() const
{
    // Without a cursor the index is invalid and its row is -1. The 0 returned for no room is what
    // activated and pasteStay test for.
    const RackRoom *r = m_model->roomAt(grdRack->currentIndex().row());
    return r ? r->number : qint16(0);
}

bool frmRack::rackKey(QKeyEvent *e)
{
    const QModelIndex here = grdRack->currentIndex();
    // Keys of the numeric keypad carry an extra modifier; dropping it lets them match the same
    // tests as the main keys.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    if (mods == Qt::ControlModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        moveWindow(key == Qt::Key_Left ? -7 : 7);
        return true;
    }
    if (mods == Qt::NoModifier && here.isValid()) {
        // At the edge of the window the days move under the cursor.
        if (key == Qt::Key_Right && here.column() == m_model->days() - 1) {
            // The cursor keeps its column, so moving the window one day puts it on the next night.
            moveWindow(1);
            return true;
        }
        if (key == Qt::Key_Left && here.column() == 0) {
            moveWindow(-1);
            return true;
        }
    }
    if (mods == Qt::ShiftModifier && (key == Qt::Key_Right || key == Qt::Key_Left)) {
        changeNights(key == Qt::Key_Right ? 1 : -1);
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_X) {
        cutStay();
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_V) {
        pasteStay();
        return true;
    }
    // Esc is taken only while a stay is cut; otherwise it is left to the table.
    if (mods == Qt::NoModifier && key == Qt::Key_Escape && m_cut.reservation) {
        m_cut = {};
        m_model->setMarked(0);
        hintLine()->clear();
        setKeyHint(grdRack, m_gridHint);
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Home) {
        goToDate(QDate::currentDate());
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_G) {
        askGoTo();
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_P) {
        printRack();
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_F5) {
        m_model->refresh();
        return true;
    }
    if ((mods == Qt::NoModifier) && key >= Qt::Key_0 && key <= Qt::Key_9) {
        // The digit that opened the prompt is passed on as the start of the answer, so it need not
        // be typed again.
        askGoTo(e->text());
        return true;
    }
    if (mods == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        openCell();
        return true;
    }
    return false;
}

void frmRack::askGoTo(const QString &typed)
{
    const QString text = Toolkit::inputBox(u"Go to a room number, or to a date (mm/dd/yyyy):"_s, u"Go to"_s, typed)
                             .trimmed();
    if (text.isEmpty())
        return;
    // A whole number is settled as a room: if no such room exists the clerk is told so, and it is
    // not tried as a date.
    if (const auto room = Toolkit::wholeInt16(text)) {
        if (!goToRoom(*room))
            Toolkit::msgBox(u"There is no room %1."_s.arg(*room), Toolkit::Exclamation, u"Go to"_s);
        return;
    }
    if (const auto day = Toolkit::toDate(text)) {
        goToDate(*day);
        return;
    }
    Toolkit::msgBox(u"Type a room number, such as 204, or a date, as mm/dd/yyyy."_s, Toolkit::Exclamation, u"Go to"_s);
}

void frmRack::openCell()
{
    const QModelIndex here = grdRack->currentIndex();
    const RackRoom *room = m_model->roomAt(here.row());
    if (!room)
        return;
    if (const RackStay *s = m_model->stayAt(here.row(), here.column())) {
        // Passed as values, since the menu runs its own event loop and the pointer into the model
        // need not outlast a reload.
        openStay(s->reservation, s->status);
        return;
    }
    const QDate day = m_model->dateAt(here.column());
    const qint32 type = room->type;
    hide();
    ScreenDoors::reserve(day, type);
}

// The menu enables check-in, check-out and the receipt only for the status each belongs to, and
// preselects the likely next step, so that Enter twice on a booked stay starts its check-in. An
// unexpected status preselects the audit trail.
void frmRack::openStay(qint32 reservation, qint16 status)
{
    QMenu menu(this);
    menu.setObjectName(u"mnuStay"_s);
    menu.setAccessibleName(u"Reservation %1"_s.arg(reservation));
    QAction *checkIn = menu.addAction(u"Check &in"_s);
    checkIn->setObjectName(u"actCheckIn"_s);
    checkIn->setEnabled(status == 0);
    QAction *checkOut = menu.addAction(u"Check &out"_s);
    checkOut->setObjectName(u"actCheckOut"_s);
    checkOut->setEnabled(status == 1);
    QAction *charges = menu.addAction(u"C&harges"_s);
    charges->setObjectName(u"actCharges"_s);
    QAction *change = menu.addAction(u"Change the &stay"_s);
    change->setObjectName(u"actStay"_s);
    QAction *trail = menu.addAction(u"Audit &trail"_s);
    trail->setObjectName(u"actTrail"_s);
    QAction *receipt = menu.addAction(u"&Receipt..."_s);
    receipt->setObjectName(u"actReceipt"_s);
    receipt->setEnabled(status == 2);
    menu.setActiveAction(status == 1 ? checkOut : status == 0 ? checkIn : status == 2 ? receipt : trail);
    // Placed by the current cell and not by the mouse, as the menu is often opened from the
    // keyboard.
    const QRect cell = grdRack->visualRect(grdRack->currentIndex());
    // A dismissed menu returns null, which matches none of the branches below, so nothing happens.
    QAction *chosen = menu.exec(grdRack->viewport()->mapToGlobal(cell.bottomLeft()));
    if (chosen == checkIn) {
        hide();
        ScreenDoors::checkIn(reservation);
    } else if (chosen == checkOut) {
        hide();
        ScreenDoors::checkOut(reservation);
    } else if (chosen == charges) {
        // Their Return shows the rack again.
        frmCharges::openOn(reservation, this);
        hide();
    } else if (chosen == change) {
        frmStay::openOn(reservation, this);
        hide();
    } else if (chosen == trail) {
        // Beside the rack, which stays where it is.
        Screen<frmAudit>::get().showReservation(reservation);
    } else if (chosen == receipt) {
        // Asked over the rack, which stays where it is.
        offerReceipt(reservation, windowTitle());
    }
}

void frmRack::changeNights(int by)
{
    const QModelIndex here = grdRack->currentIndex();
    const RackStay *s = m_model->stayAt(here.row(), here.column());
    if (!s)
        return;
    // Copied out before the refresh below, after which the pointer may no longer hold.
    const qint32 reservation = s->reservation;
    // Counted from the departure the rack last read: June 12 with -1 asks for June 11. Whether
    // that is allowed is left to changeDeparture, whose refusal is shown as its problem text.
    const QDate departure = s->departure.addDays(by);
    const Desk::StayChangeResult r =
        Desk::changeDeparture(Module1::server(), reservation, departure, QDate::currentDate());
    // Done on failure too, and before the message, so that the clerk reads it over the current
    // state.
    m_model->refresh();
    if (!r.ok())
        Toolkit::msgBox(r.problem, Toolkit::Exclamation, u"Change a Stay"_s);
}

void frmRack::cutStay()
{
    const QModelIndex here = grdRack->currentIndex();
    const RackStay *s = m_model->stayAt(here.row(), here.column());
    if (!s)
        return;
    // Nothing is sent to the server yet. The room is kept because pasting needs it as the one to
    // move from, and to tell a room move from a change of arrival. A second cut replaces the
    // first.
    m_cut = {s->reservation, currentRoom(), s->arrival};
    m_model->setMarked(m_cut.reservation);
    hintLine()->setText(u"Reservation %1 is cut from room %2: Ctrl+V in another room moves it there, "
                        u"Ctrl+V on another night of this room moves its arrival there; Esc leaves it."_s
                            .arg(m_cut.reservation).arg(m_cut.room));
    grdRack->setAccessibleDescription(hintLine()->text());
}

void frmRack::pasteStay()
{
    const qint16 room = currentRoom();
    if (!m_cut.reservation || !room)
        return;
    cServ &server = Module1::server();
    const QDate day = currentDate();
    Desk::StayChangeResult r;
    QString title = u"Move a room"_s;
    // In another room only the room changes and the night under the cursor plays no part; in the
    // same room that night becomes the new arrival.
    if (room != m_cut.room) {
        r = Desk::moveRoom(server, m_cut.reservation, m_cut.room, room);
    } else {
        title = u"Change arrival"_s;
        r = Desk::changeArrival(server, m_cut.reservation, day);
        // As the stay-change screen asks: another desk may take an offered
        // room before the clerk answers.
        while (!r.ok() && !r.offers.empty()
               && Toolkit::msgBox(r.problem + u"\r\nTake the free rooms of the same type instead?"_s,
                                  Toolkit::YesNo | Toolkit::Question, title)
                      == Toolkit::Yes)
            r = Desk::changeArrival(server, m_cut.reservation, day, r.offers);
    }
    m_model->refresh();
    if (!r.ok()) {
        // With offers left, the clerk has already read the problem in the question and answered
        // No, so it is not shown again. The cut is kept on failure, so another target can be
        // tried.
        if (r.offers.empty())
            Toolkit::msgBox(r.problem, Toolkit::Exclamation, title);
        return;
    }
    m_cut = {};
    m_model->setMarked(0);
    hintLine()->clear();
    // Puts back the grid's usual hint, which cutStay had replaced.
    setKeyHint(grdRack, m_gridHint);
}

void frmRack::printRack()
{
    Report::showRack(Module1::server(), m_model->from(), m_model->days(), this);
}

void frmRack::cmdToday_Click()
{
    goToDate(QDate::currentDate());
    // The button took the focus; handing it back lets the rack's keys work at once.
    grdRack->setFocus();
}

void frmRack::txtFrom_Return()
{
    const auto day = Toolkit::toDate(txtFrom->text());
    // A text that is no date leaves the rack as it was and the focus in the field.
    if (!day) {
        Toolkit::msgBox(u"The start must be a date, as mm/dd/yyyy."_s, Toolkit::Exclamation, windowTitle());
        return;
    }
    showFrom(*day);
    grdRack->setFocus();
}

void frmRack::cmdLists_Click()
{
    frmDayLists &lists = Screen<frmDayLists>::get();
    // Without a cursor there is no date, and the lists open on today.
    lists.setDay(currentDate().isValid() ? currentDate() : QDate::currentDate());
    lists.show();
    hide();
}

void frmRack::cmdReturn_Click()
{
    Screen<frmMain>::get().show();
    // The lists opened from the rack are unloaded with it. No member is used after this line, and
    // later changes should keep to that.
    Screen<frmRack>::unload();
    Screen<frmDayLists>::unload();
}
