/*
 * Lists the audit trail in a grid under a set of filters and writes the listed rows out as CSV. A
 * search goes from the filter boxes through typedFilter to AuditTrail::rows, and its result is
 * kept in m_rows, which fills the grid and is later the source of the export. The export therefore
 * holds the rows last shown, even if the filters have been retyped since. Another screen enters
 * through showReservation, which fills in the filters and runs the same search as the Show button.
 */
#include "frmAudit.h"

#include "MemorySource.h"
#include "Module1.h"
#include "ReportOutput.h"
#include "Toolkit.h"
#include "cServ.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QStringList Headings{u"When"_s, u"Desk"_s, u"Action"_s, u"Reservation"_s, u"Customer"_s, u"Rooms"_s,
                           u"What changed"_s};

// A zero number becomes an empty cell or an empty filter box, so 0 gives no text and 57 gives
// "57".
QString numberOrNothing(qint32 n)
{
    return n ? QString::number(n) : QString();
}

// Rooms 101 and 102 read "101 102"; no rooms give an empty text.
QString roomsText(const std::vector<qint16> &rooms)
{
    QStringList out;
    for (const qint16 r : rooms)
        out << QString::number(r);
    return out.join(u' ');
}

// The row's cells as the clerk reads them: local time, numbers as text.
QStringList cells(const AuditRow &r)
{
    // Date and time both come from the converted value, so a change near midnight UTC also gets
    // the right local day.
    const QDateTime local = r.at.toLocalTime();
    return {Toolkit::dateText(local.date()) + u' ' + local.time().toString(u"HH:mm:ss"_s), r.desk, r.action,
            numberOrNothing(r.reservation), numberOrNothing(r.customer), roomsText(r.rooms), r.summary};
}

} // namespace

frmAudit::frmAudit(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmAudit"_s);
    setWindowTitle(u"Audit trail"_s);

    // Created in tab order.
    auto *filters = new QGridLayout;
    // Two grid rows serve each line of three filters, the caption above its box. Slot 4, the fifth
    // filter, gives 4 / 3 * 2 = 2 and 4 % 3 = 1: caption in row 2, box in row 3, both in column 1.
    // The division must come first, as it drops the remainder.
    int slot = 0;
    auto place = [&](QWidget *box, const QString &caption) {
        const int row = slot / 3 * 2, column = slot % 3;
        filters->addWidget(makeCaption(caption, box), row, column);
        filters->addWidget(box, row + 1, column);
        ++slot;
    };
    // The order of these calls sets both the tab order and the place in the grid, so moving one
    // moves the box in both.
    auto box = [&](const char *name, const QString &caption) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        place(e, caption);
        return e;
    };
    txtReservation = box("txtReservation", u"&Reservation Number"_s);
    txtRoom = box("txtRoom", u"R&oom Number"_s);
    txtCustomer = box("txtCustomer", u"C&ustomer Number"_s);
    cmbDesk = new QComboBox(this);
    cmbDesk->setObjectName(u"cmbDesk"_s);
    // Editable, so a desk that is not in the list can be typed too; NoInsert keeps Enter from
    // adding the typed text to the list.
    cmbDesk->setEditable(true);
    cmbDesk->setInsertPolicy(QComboBox::NoInsert);
    place(cmbDesk, u"&Desk (user@host)"_s);
    txtFrom = box("txtFrom", u"&From (mm/dd/yyyy)"_s);
    txtTo = box("txtTo", u"&To (mm/dd/yyyy)"_s);
    for (int c = 0; c < 3; ++c)
        filters->setColumnStretch(c, 1);

    cmdShow = makeButton(u"cmdShow"_s, u"&Show"_s);
    cmdExport = makeButton(u"cmdExport"_s, u"&Export CSV..."_s);
    cmdClose = makeButton(u"cmdClose"_s, u"&Close"_s);

    // The columns are counted from Headings, and cells() must give its texts in that same order.
    grdTrail = new QTableWidget(0, int(Headings.size()), this);
    grdTrail->setObjectName(u"grdTrail"_s);
    grdTrail->setAccessibleName(u"Audit trail, newest first"_s);
    grdTrail->setHorizontalHeaderLabels(Headings);
    grdTrail->verticalHeader()->hide();
    grdTrail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTrail->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the grid for the next control instead of stepping from cell to cell.
    grdTrail->setTabKeyNavigation(false);
    grdTrail->setWordWrap(false);
    grdTrail->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdTrail->horizontalHeader()->setStretchLastSection(true);
    grdTrail->setMinimumSize(fontMetrics().horizontalAdvance(QString(110, u'x')), fontMetrics().height() * 16);

    lblCount = new QLabel(this);
    lblCount->setObjectName(u"lblCount"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdShow);
    buttons->addWidget(cmdExport);
    buttons->addStretch();
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(grdTrail, 1);
    layout->addWidget(lblCount);

    // Enter in a filter shows what it selects.
    setDefaultButton(cmdShow);
    setKeyHint(txtFrom, u"Enter shows the trail; Esc closes it."_s);
    connect(cmdShow, &QPushButton::clicked, this, &frmAudit::cmdShow_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmAudit::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

// Esc arrives here only when the focused control has not used it up itself, as an open desk list
// does.
void frmAudit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    ScreenBase::keyPressEvent(event);
}

// The other filters are emptied first, or what was left from an earlier search would narrow the
// trail of this reservation. The boxes must be filled before cmdShow_Click, which reads them.
void frmAudit::showReservation(qint32 reservation)
{
    for (QLineEdit *e : {txtRoom, txtCustomer, txtFrom, txtTo})
        e->clear();
    // On an editable box this sets the typed text itself, so it works whether or not the list has
    // a blank entry yet.
    cmbDesk->setCurrentText(QString());
    txtReservation->setText(numberOrNothing(reservation));
    // show() alone would leave a window that is already open behind the others, so it is raised
    // and activated as well.
    show();
    raise();
    activateWindow();
    cmdShow_Click();
    grdTrail->setFocus();
}

// Stops at the first box that can't be read, after a message, and returns nullopt. A blank box is
// no error: its field keeps the value a new AuditFilter has.
std::optional<AuditFilter> frmAudit::typedFilter()
{
    AuditFilter f;
    // Returns nullopt itself, so each check can warn and leave in a single return.
    const auto refuse = [this](const QString &what) {
        Toolkit::msgBox(what, Toolkit::Exclamation, windowTitle());
        return std::nullopt;
    };
    if (!txtReservation->text().trimmed().isEmpty()) {
        const auto n = Toolkit::wholeInt32(txtReservation->text());
        if (!n || *n < 1)
            return refuse(u"The Reservation Number must be a whole number from 1 to 2147483647."_s);
        f.reservation = *n;
    }
    if (!txtRoom->text().trimmed().isEmpty()) {
        // Here the 16-bit range is the only limit, while the reservation and customer numbers must
        // also be at least 1.
        const auto n = Toolkit::wholeInt16(txtRoom->text());
        if (!n)
            return refuse(u"The Room Number must be a whole number, at most 32767."_s);
        f.room = *n;
    }
    if (!txtCustomer->text().trimmed().isEmpty()) {
        const auto n = Toolkit::wholeInt32(txtCustomer->text());
        if (!n || *n < 1)
            return refuse(u"The Customer Number must be a whole number from 1 to 2147483647."_s);
        f.customer = *n;
    }
    f.desk = cmbDesk->currentText().trimmed();
    // Each box is paired with the address of the field it fills, so both dates pass the same check
    // and differ only in the caption of the message.
    for (const auto &[box, day, caption] : {std::tuple{txtFrom, &f.from, u"From"_s}, std::tuple{txtTo, &f.to, u"To"_s}}) {
        if (box->text().trimmed().isEmpty())
            continue;
        const auto d = Toolkit::toDate(box->text());
        if (!d)
            return refuse(u"The %1 date must be a date, as mm/dd/yyyy."_s.arg(caption));
        *day = *d;
    }
    return f;
}

// A refused filter leaves the earlier rows in place, in the grid and in m_rows alike, so the two
// still agree.
void frmAudit::cmdShow_Click()
{
    const auto filter = typedFilter();
    if (!filter)
        return;
    cServ &server = Module1::server();
    // One more than is shown tells whether there are more.
    m_rows = AuditTrail::rows(server, *filter, MostRows + 1);
    // With 1000 as the limit, 1001 rows are asked for. If 1001 come back the last is dropped and
    // more is true; exactly 1000 are the whole result, and more stays false.
    const bool more = m_rows.size() > size_t(MostRows);
    if (more)
        m_rows.resize(MostRows);

    // The desks are read again at each search, so new ones turn up in the list. clear() also wipes
    // the typed text, which is why it is saved before and put back after. The blank first entry
    // lets the clerk drop the desk filter by picking it.
    const QString desk = cmbDesk->currentText();
    cmbDesk->clear();
    cmbDesk->addItem(QString());
    cmbDesk->addItems(AuditTrail::desks(server));
    cmbDesk->setCurrentText(desk);

    // Going through zero rows discards the old cells and the old selection before the new rows
    // come in.
    grdTrail->setRowCount(0);
    grdTrail->setRowCount(int(m_rows.size()));
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const QStringList texts = cells(m_rows[size_t(row)]);
        for (int c = 0; c < int(texts.size()); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setToolTip(texts[c]); // a long summary is cut at the column's edge
            grdTrail->setItem(row, c, item);
        }
    }
    // Gives the arrow keys a row to start from, which matters when showReservation has moved the
    // focus here.
    if (!m_rows.empty())
        grdTrail->setCurrentCell(0, 0);
    lblCount->setText(m_rows.empty() ? u"No rows of the trail match."_s
                      : more        ? u"The newest %1 rows that match; narrow the search to see older ones."_s.arg(MostRows)
                                    : u"%1 rows, newest first."_s.arg(m_rows.size()));
    // Lets a screen reader tell the count along with the grid.
    grdTrail->setAccessibleDescription(lblCount->text());
}

// Works from m_rows without a new search, so the file never has more than MostRows rows.
void frmAudit::cmdExport_Click()
{
    if (m_rows.empty()) {
        Toolkit::msgBox(u"There are no rows to export: show the trail first."_s, Toolkit::Exclamation, windowTitle());
        return;
    }
    const QString file = Toolkit::dialogs().saveFile(u"Export the audit trail as CSV"_s,
                                                     QDir::home().filePath(u"audit-trail.csv"_s),
                                                     u"CSV files (*.csv)"_s);
    // An empty name means that the dialog was cancelled.
    if (file.isEmpty())
        return;
    // The times in UTC, as stored, so the file compares across desks.
    const QStringList columns{u"At"_s, u"Desk"_s, u"Action"_s, u"Reservation"_s, u"Customer"_s, u"Rooms"_s,
                              u"Summary"_s};
    // Values are matched to columns by position, so the order below must follow that of the column
    // names above.
    std::vector<Report::Row> rows;
    for (const AuditRow &r : m_rows)
        rows.push_back({r.at.toString(Qt::ISODateWithMs), r.desk, r.action, numberOrNothing(r.reservation),
                        numberOrNothing(r.customer), roomsText(r.rooms), r.summary});
    Report::MemorySource source(columns, std::move(rows));
    Report::Definition def;
    // A copy, since only the first heading differs: the grid shows local time, the file does not.
    QStringList headings = Headings;
    headings[0] = u"When (UTC)"_s;
    // Pairs each column of the source with its heading in the file, such as Summary with "What
    // changed". Both lists need the same length, as one index runs through them.
    for (qsizetype i = 0; i < columns.size(); ++i)
        def.csvColumns.push_back({columns[i], headings[i]});
    // A failed export is told to the clerk and the window stays as it was, ready for another try.
    try {
        Report::exportCsv(def, source, file);
    } catch (const std::runtime_error &e) {
        Toolkit::msgBox(QString::fromStdString(e.what()), Toolkit::Exclamation, windowTitle());
    }
}
