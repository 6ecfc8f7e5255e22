/*
 * Feeds a table view with rooms grouped under type headings, one column per day, and reads stays
 * for a limited range of rows. m_rows maps each table row to a heading or to an index in m_rooms,
 * while m_lineOfRow maps the rows m_first to m_last to their entries in m_lines. reloadRooms()
 * rebuilds the rows and empties that range, showRows() sets it, and readRows() fetches its lines.
 * The texts for cells and headers are built from what is held in memory, without asking the
 * server.
 */
#include "RackModel.h"

#include "cServ.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Day and month names as the desk speaks them, whatever the machine's
// language.
const QLocale &english()
{
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}

} // namespace

RackModel::RackModel(cServ &server, QObject *parent)
    : QAbstractTableModel(parent), m_server(server), m_from(QDate::currentDate())
{
}

void RackModel::reloadRooms()
{
    beginResetModel();
    m_rooms = m_server.rackRooms();
    m_rows.clear();
    m_rows.reserve(m_rooms.size() + 32);
    for (size_t i = 0; i < m_rooms.size(); ++i) {
        const RackRoom &r = m_rooms[i];
        // Only neighbours are compared, so rooms of one type have to arrive next to each other; a
        // type that came back later in the list would get a second heading.
        if (i == 0 || r.type != m_rooms[i - 1].type || r.typeName != m_rooms[i - 1].typeName) {
            int count = 0;
            for (size_t j = i; j < m_rooms.size() && m_rooms[j].type == r.type; ++j)
                ++count;
            const QString name = r.typeName.isEmpty() ? u"No room type"_s : r.typeName;
            m_rows.push_back({-1, u"%1 (%2 %3)"_s.arg(name).arg(count).arg(count == 1 ? u"room"_s : u"rooms"_s)});
        }
        m_rows.push_back({int(i), {}});
    }
    // An empty range makes lineAt() return null for every row until showRows() sets a new one,
    // since the old line indexes do not fit the new rows.
    m_first = 0;
    m_last = -1;
    m_lines.clear();
    m_lineOfRow.clear();
    endResetModel();
}

void RackModel::setWindow(const QDate &from, int days)
{
    days = std::max(days, 1);
    // Columns come and go at the right-hand end: from 14 days to 21, columns 14 to 20 are
    // inserted; from 21 to 7, columns 7 to 20 are removed. m_days changes between the begin and
    // end calls, so that columnCount() agrees with what the views are told.
    if (days != m_days) {
        if (days > m_days) {
            beginInsertColumns({}, m_days, days - 1);
            m_days = days;
            m_from = from;
            endInsertColumns();
        } else {
            beginRemoveColumns({}, days, m_days - 1);
            m_days = days;
            m_from = from;
            endRemoveColumns();
        }
    }
    m_from = from;
    readRows();
    headerDataChanged(Qt::Horizontal, 0, m_days - 1);
    // All rows are announced, not just those read, because cellSentence() names the column's date
    // for unread rooms too.
    if (!m_rows.empty())
        dataChanged(index(0, 0), index(rowCount() - 1, m_days - 1));
}

void RackModel::showRows(int first, int last)
{
    // With 10 rows, a request for 8 to 25 becomes 8 to 9. An empty table gives 0 to -1, the empty
    // range, and a last row before the first also ends as an empty range.
    first = std::clamp(first, 0, std::max(0, rowCount() - 1));
    last = std::clamp(last, first - 1, rowCount() - 1);
    if (first == m_first && last == m_last)
        return;
    m_first = first;
    m_last = last;
    readRows();
    if (last >= first) {
        dataChanged(index(first, 0), index(last, m_days - 1));
        headerDataChanged(Qt::Vertical, first, last);
    }
}

void RackModel::refresh()
{
    // Reads even though the range is unchanged, which showRows() would skip. The row headers are
    // announced as well because they carry the housekeeping words.
    readRows();
    if (m_last >= m_first) {
        dataChanged(index(m_first, 0), index(m_last, m_days - 1));
        headerDataChanged(Qt::Vertical, m_first, m_last);
    }
}

void RackModel::readRows()
{
    std::vector<qint16> rooms;
    std::vector<int> lineOfRow;
    for (int row = m_first; row <= m_last; ++row) {
        const Entry &e = m_rows[size_t(row)];
        if (e.room < 0) {
            lineOfRow.push_back(-1);
        } else {
            // For a heading followed by rooms 101 and 102, lineOfRow becomes -1, 0, 1 and rooms
            // becomes 101, 102. lineAt() therefore relies on the server returning one line per
            // requested room, in the order asked.
            lineOfRow.push_back(int(rooms.size()));
            rooms.push_back(m_rooms[size_t(e.room)].number);
        }
    }
    // Read before anything is replaced, so that a failed read leaves the
    // rack as it was.
    std::vector<RackLine> lines = rooms.empty() ? std::vector<RackLine>{}
                                                : m_server.rackWindow(rooms, m_from, m_from.addDays(m_days));
    m_lines = std::move(lines);
    m_lineOfRow = std::move(lineOfRow);
}

void RackModel::setMarked(qint32 reservation)
{
    m_marked = reservation;
    if (m_last >= m_first)
        dataChanged(index(m_first, 0), index(m_last, m_days - 1));
}

bool RackModel::isHeading(int row) const
{
    return row >= 0 && row < rowCount() && m_rows[size_t(row)].room < 0;
}

const RackRoom *RackModel::roomAt(int row) const
{
    if (row < 0 || row >= rowCount() || m_rows[size_t(row)].room < 0)
        return nullptr;
    // Points into m_rooms, so it must not be kept across reloadRooms().
    return &m_rooms[size_t(m_rows[size_t(row)].room)];
}

const RackLine *RackModel::lineAt(int row) const
{
    if (row < m_first || row > m_last)
        return nullptr;
    const int line = m_lineOfRow[size_t(row - m_first)];
    // Points into m_lines, which the next readRows() replaces, so callers must not keep it across
    // a read.
    return line < 0 ? nullptr : &m_lines[size_t(line)];
}

const RackStay *RackModel::stayAt(int row, int column) const
{
    const RackLine *line = lineAt(row);
    if (!line || column < 0 || column >= m_days)
        return nullptr;
    // The departure day is not a night of the stay: arriving on the 3rd and leaving on the 5th
    // covers the 3rd and 4th, so a guest arriving on the 5th is found in that column.
    const QDate night = dateAt(column);
    for (const RackStay &s : line->stays)
        if (s.arrival <= night && night < s.departure)
            return &s;
    return nullptr;
}

int RackModel::rowOfRoom(qint16 room) const
{
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].room >= 0 && m_rooms[size_t(m_rows[row].room)].number == room)
            return int(row);
    return -1;
}

std::vector<int> RackModel::headingRows() const
{
    std::vector<int> rows;
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].room < 0)
            rows.push_back(int(row));
    return rows;
}

QString RackModel::cellSentence(int row, int column) const
{
    const RackRoom *room = roomAt(row);
    if (!room)
        return isHeading(row) ? m_rows[size_t(row)].heading : QString();
    const QString place = u"Room %1, %2, %3: "_s.arg(room->number)
                              .arg(room->typeName.isEmpty() ? u"no room type"_s : room->typeName,
                                   english().toString(dateAt(column), u"dddd d MMMM"_s));
    // stayAt() gives null both for a free night and for an unread row, so this check comes first;
    // otherwise an unread room would be announced as free.
    if (!lineAt(row))
        return place + u"not read yet"_s;
    const RackStay *s = stayAt(row, column);
    if (!s)
        return place + u"free"_s;
    return place + u"%1, reservation %2, %3"_s.arg(s->lastName.isEmpty() ? u"no name"_s : s->lastName)
                       .arg(s->reservation)
                       .arg(RackText::statusWords(s->status));
}

int RackModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RackModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_days;
}

QVariant RackModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (isHeading(row))
            return column == 0 ? QVariant(m_rows[size_t(row)].heading) : QVariant();
        if (const RackStay *s = stayAt(row, column))
            return u"%1 %2 %3"_s.arg(RackText::statusLetter(s->status)).arg(s->lastName).arg(s->reservation);
        return {};
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return cellSentence(row, column);
    default:
        return {};
    }
}

QVariant RackModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const QDate d = dateAt(section);
        if (role == Qt::DisplayRole)
            return english().toString(d, u"ddd\nMMM d"_s);
        if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
            return english().toString(d, u"dddd d MMMM yyyy"_s);
        return {};
    }
    const RackRoom *room = roomAt(section);
    if (!room)
        return {};
    const RackLine *line = lineAt(section);
    // Stays empty for a row that has not been read, so its header shows the room number without a
    // housekeeping state until showRows() covers it.
    const QString hk = !line ? QString() : !line->exists ? u"deleted"_s : RackText::housekeepingWords(line->availability);
    if (role == Qt::DisplayRole)
        return u"%1  %2"_s.arg(room->number).arg(hk);
    if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return u"Room %1, %2%3"_s.arg(room->number)
            .arg(room->typeName.isEmpty() ? u"no room type"_s : room->typeName, hk.isEmpty() ? QString() : u", "_s + hk);
    return {};
}

Qt::ItemFlags RackModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || isHeading(index.row()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
