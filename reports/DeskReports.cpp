/*
 * Builds the room rack and the day lists from two halves that must agree: a Definition that places
 * controls by column name, and a RowSource whose columns carry those names. showRack and
 * showDayList make both halves from the same arguments and pass them to open, which lays the
 * report out and gives source and layout to a new Preview. RackSource keeps the list of rooms and
 * fetches their stays page by page, so it needs the server for as long as it lives, whereas
 * DayListSource copies its list when it is built.
 */
#include "DeskReports.h"

#include "DefinitionBuilders.h"
#include "Preview.h"
#include "ReportLayout.h"
#include "cServ.h"

#include <QLocale>
#include <QWidget>

namespace Report {

using namespace Build;

namespace {

const QLocale &english()
{
    // A fixed locale keeps the names of days and months English whatever the system is set to.
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}

QString longDate(const QDate &d)
{
    return english().toString(d, QStringLiteral("dddd d MMMM yyyy"));
}

// The rooms are listed once and their lines read later, so a listed room may be gone by the time
// its page is read.
QString housekeeping(const RackLine &line)
{
    return line.exists ? RackText::housekeepingWords(line.availability) : QStringLiteral("deleted");
}

constexpr qreal RackMargin = 0.5;
constexpr qreal RoomWidth = 0.55;
constexpr qreal KeepingWidth = 0.95;

qreal rackDayWidth(int days)
{
    return (LetterLandscape.width() - 2 * RackMargin - RoomWidth - KeepingWidth) / std::max(days, 1);
}

// The key that ties a day's cells to their column. RackSource, the text boxes of rptRack and its
// CSV columns all have to take it from here, or the cells would not be found.
QString dayField(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// The rooms in the rack's order, read a page at a time with their stays.
class RackSource : public RowSource
{
public:
    RackSource(cServ &server, const QDate &from, int days) : m_server(server), m_from(from), m_days(days)
    {
        // Only the rooms are read here; the stays wait for rows().
        m_rooms = server.rackRooms();
        for (size_t i = 0; i < m_rooms.size(); ++i) {
            const RackRoom &r = m_rooms[i];
            // A group starts where the type differs from that of the room before, so the rooms of
            // a type must arrive together or the type gets several groups. Types 1, 1, 2 give
            // groups of 2 and 1. The type is compared, not its name, which keeps two types of the
            // same name apart.
            if (i == 0 || r.type != m_rooms[i - 1].type)
                m_groups.push_back({{r.typeName.isEmpty() ? QStringLiteral("No room type") : r.typeName}, 0});
            ++m_groups.back().size;
        }
        // rows() fills its cells in this order: three fixed ones, then one for each day.
        m_columns << QStringLiteral("Room") << QStringLiteral("Type") << QStringLiteral("Housekeeping");
        for (int d = 0; d < days; ++d)
            m_columns << dayField(from.addDays(d));
    }

    QStringList columns() const override { return m_columns; }
    QStringList groupColumns() const override { return {QStringLiteral("TypeName")}; }
    qint64 rowCount() override { return qint64(m_rooms.size()); }
    const std::vector<Group> &groups() override { return m_groups; }
    // Fills in only the count, whatever aggregate or column is asked for. A negative group means
    // the whole report, and at() throws for an index past the last group.
    Total total(Aggregate, const QString &, int group) override
    {
        Total t;
        t.count = group < 0 ? rowCount() : m_groups.at(size_t(group)).size;
        return t;
    }
    std::vector<Row> rows(qint64 first, qint64 count) override
    {
        // One call to the server covers the whole page, cut short at the last room. An empty range
        // returns before the server is asked.
        std::vector<qint16> numbers;
        for (qint64 i = first; i < first + count && i < rowCount(); ++i)
            numbers.push_back(m_rooms[size_t(i)].number);
        std::vector<Row> out;
        if (numbers.empty())
            return out;
        const QDate to = m_from.addDays(m_days);
        for (const RackLine &line : m_server.rackWindow(numbers, m_from, to)) {
            // Lines are matched to rooms by position, so rackWindow has to answer with one line
            // per number in the order given. With first at 40 and two rows done, this is index 42.
            const RackRoom &room = m_rooms[size_t(first) + out.size()];
            Row row{int(line.room), room.typeName, housekeeping(line)};
            for (int d = 0; d < m_days; ++d) {
                const QDate night = m_from.addDays(d);
                QString cell;
                for (const RackStay &s : line.stays) {
                    // The night of the departure does not belong to the stay: arriving on the 3rd
                    // and leaving on the 5th fills the 3rd and the 4th. A room can therefore be
                    // left and taken again on the same day without a clash.
                    if (s.arrival <= night && night < s.departure) {
                        // One line for the letter and the number, however narrow the day.
                        cell = QStringLiteral("%1\u00a0%2").arg(RackText::statusLetter(s.status)).arg(s.reservation);
                        // The name once, where the stay comes into view; it
                        // runs on under the nights after it.
                        if (d == 0 || s.arrival == night)
                            cell += QLatin1Char('\n') + s.lastName;
                        // The first stay that covers the night takes the cell.
                        break;
                    }
                }
                // A night without a stay still adds an empty cell, which keeps the later days
                // under their own columns.
                row << cell;
            }
            out.push_back(std::move(row));
        }
        return out;
    }

private:
    cServ &m_server;
    QDate m_from;
    int m_days;
    std::vector<RackRoom> m_rooms;
    std::vector<Group> m_groups;
    QStringList m_columns;
};

// A day's list, held whole: it is one day's guests, not history.
class DayListSource : public RowSource
{
public:
    DayListSource(cServ &server, DayList which, const QDate &day)
    {
        // The server is not kept after this loop. The cells have to follow the order of columns(),
        // and total() counts on RoomCount being at index 4.
        for (const DayListRow &r : server.dayList(which, day)) {
            QStringList rooms;
            for (qint16 n : r.rooms)
                rooms << QString::number(n);
            // Rooms 101 and 102 become the text "101 102" with a count of 2; the count is a column
            // of its own because the text cannot be summed.
            m_rows.push_back({r.reservation, r.lastName, r.firstName, rooms.join(QLatin1Char(' ')),
                              qint64(r.rooms.size()), r.arrival, r.departure, int(r.nights), RackText::statusWords(r.status)});
        }
    }
    QStringList columns() const override
    {
        return {QStringLiteral("Reservation"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
                QStringLiteral("Rooms"), QStringLiteral("RoomCount"), QStringLiteral("Arrival"),
                QStringLiteral("Departure"), QStringLiteral("Nights"), QStringLiteral("Status")};
    }
    qint64 rowCount() override { return qint64(m_rows.size()); }
    const std::vector<Group> &groups() override { return m_none; }
    // The count is filled in for any column, the sum for RoomCount alone. Three reservations of 1,
    // 2 and 1 rooms give a count of 3 and a sum of 4. The group is ignored, since this source has
    // none.
    Total total(Aggregate, const QString &column, int) override
    {
        Total t;
        t.count = rowCount();
        if (column.compare(QLatin1String("RoomCount"), Qt::CaseInsensitive) == 0)
            for (const Row &r : m_rows)
                t.sum += r.at(4).toLongLong();
        return t;
    }
    std::vector<Row> rows(qint64 first, qint64 count) override
    {
        std::vector<Row> out;
        // Held to the rows that exist at both ends: first -2 with count 5 returns rows 0 to 2.
        for (qint64 i = std::max<qint64>(first, 0); i < first + count && i < rowCount(); ++i)
            out.push_back(m_rows[size_t(i)]);
        return out;
    }

private:
    std::vector<Row> m_rows;
    std::vector<Group> m_none;
};

Preview *open(std::unique_ptr<RowSource> source, const Definition &def, QSizeF paper, QWidget *owner)
{
    // The layout needs the source before the preview takes both over. If it throws, no window has
    // been made yet and the exception goes to the caller.
    auto layout = std::make_unique<Layout>(def, *source, paper);
    // A window of its own that goes with the screen that opened it.
    auto *preview = new Preview(owner);
    preview->setWindowFlag(Qt::Window);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setReport(std::move(source), std::move(layout));
    preview->show();
    preview->raise();
    preview->activateWindow();
    return preview;
}

} // namespace

Definition rptRack(const QDate &from, int days)
{
    Definition d = common("rptRack", "Rooms", LetterLandscape.width() - 2 * RackMargin);
    d.caption = QStringLiteral("Room rack");
    d.margins = QMarginsF(RackMargin, RackMargin, RackMargin, RackMargin);
    const qreal w = rackDayWidth(days);
    // Small enough that a letter and a reservation number of seven digits
    // fit on one line of the day.
    const qreal cellPt = std::clamp(w * 14, 5.0, 8.25);
    // The page header and the detail are built apart from the other sections because the loop
    // below still adds a control to each for every day.
    Section page{QStringLiteral("PageHeader"), SectionKind::PageHeader, 0.42,
                 {label("lblRoom", QStringLiteral("Room"), {0, 0.05, RoomWidth, 0.30}, 9),
                  label("lblKeeping", QStringLiteral("Housekeeping"), {RoomWidth, 0.05, KeepingWidth, 0.30}, 9)}};
    Section detail{QStringLiteral("Detail"), SectionKind::Detail, 0.34,
                   {text("txtRoom", "Rooms", "Room", {0, 0.02, RoomWidth, 0.20}),
                    text("txtKeeping", "Rooms", "Housekeeping", {RoomWidth, 0.02, KeepingWidth, 0.20})}};
    for (int i = 0; i < days; ++i) {
        const QDate day = from.addDays(i);
        // The days follow the two fixed columns, which take 1.5 inches: with 7 days, the one at
        // index 2 starts at 1.5 + 2 * 1.21, about 3.93.
        const qreal left = RoomWidth + KeepingWidth + i * w;
        Control head = label("lblDay", english().toString(day, QStringLiteral("ddd M/d")), {left, 0, w, 0.36},
                             cellPt);
        // The builders take a literal name, so the numbered one is set afterwards: lblDay0,
        // lblDay1 and so on.
        head.name = QStringLiteral("lblDay%1").arg(i);
        page.controls.push_back(head);
        // The 0.02 taken off the width keeps a cell's text from touching the next day's.
        Control cell = text("txtDay", "Rooms", "", {left, 0.02, w - 0.02, 0.30});
        cell.name = QStringLiteral("txtDay%1").arg(i);
        cell.field = dayField(day);
        cell.fontSize = cellPt;
        detail.controls.push_back(cell);
    }
    // Lies below the day headings, which end at 0.36, and inside the header's height of 0.42.
    page.controls.push_back(line("Line1", 0, 0.40, d.width));
    d.csvColumns = {{QStringLiteral("Room"), QStringLiteral("Room")},
                    {QStringLiteral("Type"), QStringLiteral("Type")},
                    {QStringLiteral("Housekeeping"), QStringLiteral("Housekeeping")}};
    for (int i = 0; i < days; ++i)
        d.csvColumns.push_back({dayField(from.addDays(i)), dayField(from.addDays(i))});
    // The page header and detail are copied into the list, so they must be complete by now. The
    // title names the last day shown, hence days - 1: 7 days from the 1st end on the 7th.
    d.sections = {
        {QStringLiteral("ReportHeader"), SectionKind::ReportHeader, 0.45,
         {label("lblTitle", QStringLiteral("Room rack, %1 to %2").arg(longDate(from), longDate(from.addDays(days - 1))),
                {0, 0, d.width, 0.30}, 14)}},
        page,
        {QStringLiteral("GroupHeader"), SectionKind::GroupHeader, 0.28,
         {text("txtType", "Types", "TypeName", {0, 0.04, 3.0, 0.20})}},
        detail,
        {QStringLiteral("PageFooter"), SectionKind::PageFooter, 0.30,
         {label("lblLegend", QStringLiteral("B booked   I checked in   P paid"), {0, 0.05, 3.0, 0.20}),
          label("lblPage", QStringLiteral("%p of %P"), {d.width / 2 - 0.65, 0.05, 1.30, 0.20})}},
        {QStringLiteral("ReportFooter"), SectionKind::ReportFooter, 0.40,
         {label("lblRooms", QStringLiteral("Total number of rooms:"), {0, 0.10, 1.8, 0.20}, 10),
          function("fnRooms", Aggregate::RowCount, "Rooms", "Room", {1.9, 0.10, 1.0, 0.20})}},
    };
    return d;
}

std::unique_ptr<RowSource> rackSource(cServ &server, const QDate &from, int days)
{
    return std::make_unique<RackSource>(server, from, days);
}

QString dayListTitle(DayList which)
{
    // Without a default case the compiler can warn when a new DayList value has no title here.
    switch (which) {
    case DayList::Arrivals: return QStringLiteral("Arrivals");
    case DayList::Departures: return QStringLiteral("Departures");
    case DayList::InHouse: return QStringLiteral("In house");
    case DayList::NoShows: return QStringLiteral("No-shows");
    case DayList::Paid: return QStringLiteral("Checked out");
    }
    return {};
}

Definition rptDayList(DayList which, const QDate &day)
{
    Definition d = common("rptDayList", "List", 6.50);
    d.caption = dayListTitle(which);
    // A heading and the cells under it share a left edge, so moving a column means changing both
    // sections. The Guest heading covers two cells, the last name and the first name, which end at
    // 1.05 + 0.95 = 2.0.
    d.sections = {
        {QStringLiteral("ReportHeader"), SectionKind::ReportHeader, 0.50,
         {label("lblTitle", QStringLiteral("%1, %2").arg(dayListTitle(which), longDate(day)), {0, 0, 6.5, 0.30},
                15.75)}},
        {QStringLiteral("PageHeader"), SectionKind::PageHeader, 0.36,
         {label("lblGuest", QStringLiteral("Guest"), {0, 0, 2.0, 0.22}, 11),
          label("lblRooms", QStringLiteral("Rooms"), {2.05, 0, 1.1, 0.22}, 11),
          label("lblArrival", QStringLiteral("Arrival"), {3.2, 0, 0.8, 0.22}, 11),
          label("lblDeparture", QStringLiteral("Departure"), {4.0, 0, 0.8, 0.22}, 11),
          label("lblNights", QStringLiteral("Nights"), {4.8, 0, 0.5, 0.22}, 11),
          label("lblStatus", QStringLiteral("Status"), {5.3, 0, 0.7, 0.22}, 11),
          label("lblRes", QStringLiteral("No."), {6.0, 0, 0.5, 0.22}, 11),
          line("Line1", 0, 0.30, 6.5)}},
        {QStringLiteral("Detail"), SectionKind::Detail, 0.26,
         {text("txtLast", "List", "LastName", {0, 0.04, 1.0, 0.20}),
          text("txtFirst", "List", "FirstName", {1.05, 0.04, 0.95, 0.20}),
          text("txtRooms", "List", "Rooms", {2.05, 0.04, 1.1, 0.20}),
          text("txtArrival", "List", "Arrival", {3.2, 0.04, 0.8, 0.20}),
          text("txtDeparture", "List", "Departure", {4.0, 0.04, 0.8, 0.20}),
          text("txtNights", "List", "Nights", {4.8, 0.04, 0.45, 0.20}),
          text("txtStatus", "List", "Status", {5.3, 0.04, 0.7, 0.20}),
          text("txtRes", "List", "Reservation", {6.0, 0.04, 0.5, 0.20})}},
        {QStringLiteral("PageFooter"), SectionKind::PageFooter, 0.30,
         {label("lblPage", QStringLiteral("%p of %P"), {2.6, 0, 1.3, 0.20})}},
        {QStringLiteral("ReportFooter"), SectionKind::ReportFooter, 0.50,
         {label("lblCount", QStringLiteral("Reservations:"), {0, 0.15, 1.1, 0.20}, 10),
          function("fnCount", Aggregate::RowCount, "List", "Reservation", {1.15, 0.15, 0.8, 0.20}),
          label("lblRoomCount", QStringLiteral("Rooms:"), {2.05, 0.15, 0.6, 0.20}, 10),
          function("fnRooms", Aggregate::Sum, "List", "RoomCount", {2.7, 0.15, 0.8, 0.20})}},
    };
    // The source's column comes first, the heading in the file second. RoomCount is left out, as
    // it serves only the total in the footer.
    d.csvColumns = {{QStringLiteral("LastName"), QStringLiteral("Last name")},
                    {QStringLiteral("FirstName"), QStringLiteral("First name")},
                    {QStringLiteral("Rooms"), QStringLiteral("Rooms")},
                    {QStringLiteral("Arrival"), QStringLiteral("Arrival")},
                    {QStringLiteral("Departure"), QStringLiteral("Departure")},
                    {QStringLiteral("Nights"), QStringLiteral("Nights")},
                    {QStringLiteral("Status"), QStringLiteral("Status")},
                    {QStringLiteral("Reservation"), QStringLiteral("Reservation")}};
    return d;
}

std::unique_ptr<RowSource> dayListSource(cServ &server, DayList which, const QDate &day)
{
    return std::make_unique<DayListSource>(server, which, day);
}

// Source and definition must get the same first day and number of days, since each names the day
// columns for itself.
Preview *showRack(cServ &server, const QDate &from, int days, QWidget *owner)
{
    return open(rackSource(server, from, days), rptRack(from, days), LetterLandscape, owner);
}

Preview *showDayList(cServ &server, DayList which, const QDate &day, QWidget *owner)
{
    return open(dayListSource(server, which, day), rptDayList(which, day), Layout::Letter, owner);
}

} // namespace Report
