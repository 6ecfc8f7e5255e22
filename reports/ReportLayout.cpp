/*
 * Breaks a banded report into pages from band heights and counts alone, then builds a single page
 * when asked. The constructor turns the definition into runs, each a section repeated some number
 * of times, and paginate() walks them to record where each page starts. page() takes the stretch
 * between two such starts, reads just the detail rows in it and hands every band to place(), which
 * turns controls into positioned text. Both walks add up the same heights in the same order, so a
 * band counted in one must be placed by the other or pages overflow.
 */
#include "ReportLayout.h"

#include "Currency.h"

#include <QDate>
#include <stdexcept>

namespace Report {

namespace {

// Rounding slack, so that bands that fill a page exactly still fit on it.
constexpr qreal Slack = 1e-9;

const QString ContinuedMark = QStringLiteral("(continued)");

// sum / count rounded half away from zero to a multiple of `unit`.
qint64 dividedRounded(qint64 sum, qint64 count, qint64 unit)
{
    // The 128-bit type keeps count times unit, and the doubled remainder below, from overflowing.
    // The count must be above zero.
    const __int128 d = __int128(count) * unit;
    __int128 q = __int128(sum) / d;
    const __int128 r = __int128(sum) % d;
    // Division truncates toward zero, so the remainder decides the last step: 12350 over 1 in
    // units of 100 gives 123 remainder 50, which becomes 12400, and -12350 becomes -12400.
    if (2 * (r < 0 ? -r : r) >= d)
        q += (sum < 0) ? -1 : 1;
    return qint64(q * unit);
}

// The first match wins, whatever its case; -1 when no column has the name.
qsizetype indexOf(const QStringList &columns, const QString &name)
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// Runs point at sections inside m_def, so its sections must not be changed or moved once this has
// run.
Layout::Layout(const Definition &def, RowSource &source, QSizeF paper)
    : m_def(def), m_source(source), m_paper(paper)
{
    const Section *detail = m_def.section(SectionKind::Detail);
    const Section *groupHeader = m_def.section(SectionKind::GroupHeader);
    const Section *groupFooter = m_def.section(SectionKind::GroupFooter);
    const auto &groups = m_source.groups();
    // A report with group sections but no groups takes the other branch, and so gets no detail run
    // either, only its report footer.
    if (groups.empty() && !groupHeader && !groupFooter) {
        if (detail)
            m_runs.push_back({detail, m_source.rowCount(), 0, -1});
    } else {
        // Groups lie one after another in the rows: with sizes 3 and 2 their detail runs start at
        // rows 0 and 3.
        qint64 first = 0;
        for (size_t g = 0; g < groups.size(); ++g) {
            const qint64 group = qint64(g);
            // For header and footer runs the third value is the group's index, not a row; page()
            // looks the group's values up by it.
            if (groupHeader)
                m_runs.push_back({groupHeader, 1, group, group});
            if (detail)
                m_runs.push_back({detail, groups[g].size, first, group});
            if (groupFooter)
                m_runs.push_back({groupFooter, 1, group, group});
            first += groups[g].size;
        }
    }
    if (const Section *footer = m_def.section(SectionKind::ReportFooter))
        m_runs.push_back({footer, 1, -1, -1});
    paginate();
}

// Also the top of the page footer, which page() places here however full the page is.
qreal Layout::bodyBottom() const
{
    qreal bottom = m_paper.height() - m_def.margins.bottom();
    if (const Section *f = m_def.section(SectionKind::PageFooter))
        bottom -= f->height;
    return bottom;
}

// True when a page starting at run r begins inside a group, at its rows or its footer. A page that
// starts with the group's own header needs no repeat.
bool Layout::continuesGroup(size_t r) const
{
    return r < m_runs.size() && m_runs[r].group >= 0 && m_runs[r].section->kind != SectionKind::GroupHeader
           && m_def.section(SectionKind::GroupHeader);
}

// Runs are consumed by a cursor: r is the run, i the bands of it already placed. A start is
// recorded before anything is placed, so even a report without runs has one page.
void Layout::paginate()
{
    const Section *header = m_def.section(SectionKind::PageHeader);
    const qreal headerHeight = header ? header->height : 0;
    qreal y = bodyTop() + headerHeight;
    if (const Section *rh = m_def.section(SectionKind::ReportHeader))
        y += rh->height;
    const qreal bottom = bodyBottom();

    size_t r = 0;
    qint64 i = 0;
    bool continued = false;
    m_starts.clear();
    for (;;) {
        m_starts.push_back({r, i, y, continued});
        bool placedAny = continued;
        while (r < m_runs.size()) {
            const Run &run = m_runs[r];
            const qreal h = run.section->height;
            // Whole bands that still fit: 9 inches free at 0.25 each gives 36. A section without
            // height takes all its remaining bands at once, which also avoids dividing by zero.
            qint64 fit = h > 0 ? qint64((bottom - y + Slack) / h) : run.count - i;
            // A group's header is never left at the foot of a page without
            // the first band of its group below it.
            if (fit > 0 && placedAny && run.section->kind == SectionKind::GroupHeader && r + 1 < m_runs.size()
                && m_runs[r + 1].group == run.group && m_runs[r + 1].count > 0
                && y + h + m_runs[r + 1].section->height > bottom + Slack)
                fit = 0;
            // A band taller than a whole page still goes somewhere: alone.
            if (fit <= 0 && !placedAny)
                fit = 1;
            if (fit <= 0)
                break;
            const qint64 take = std::min(fit, run.count - i);
            y += take * h;
            i += take;
            placedAny = placedAny || take > 0;
            // Bands are left over, so the page is full and the next one resumes this run at i.
            if (i < run.count)
                break;
            ++r;
            i = 0;
        }
        if (r >= m_runs.size())
            break;
        y = bodyTop() + headerHeight;
        // A page that goes on with a group first says again which it is.
        continued = continuesGroup(r);
        if (continued)
            y += m_def.section(SectionKind::GroupHeader)->height;
    }
}

Page Layout::page(int number)
{
    if (number < 1 || number > pageCount())
        throw std::out_of_range("no such page");
    const Start &start = m_starts[size_t(number - 1)];
    // The end is exclusive: the next page's start, or one past the last run on the last page.
    const Start end = size_t(number) < m_starts.size() ? m_starts[size_t(number)]
                                                        : Start{m_runs.size(), 0, 0, false};
    Page page;
    page.number = number;
    page.count = pageCount();

    // The detail rows of this page, read in one go.
    qint64 firstRow = -1, lastRow = -1;
    for (size_t r = start.run; r < m_runs.size() && r <= end.run; ++r) {
        const Run &run = m_runs[r];
        if (run.section->kind != SectionKind::Detail)
            continue;
        const qint64 from = r == start.run ? start.item : 0;
        const qint64 to = r == end.run ? end.item : run.count;
        if (to <= from)
            continue;
        // Detail runs follow each other without gaps, so first and last row are enough to cover
        // several groups. From item 2 of a group of 3 to item 1 of the next, this reads rows 2 and
        // 3.
        if (firstRow < 0)
            firstRow = run.firstRow + from;
        lastRow = run.firstRow + to - 1;
    }
    std::vector<Row> rows;
    if (firstRow >= 0)
        rows = m_source.rows(firstRow, lastRow - firstRow + 1);
    const QStringList columns = m_source.columns();
    const QStringList groupColumns = m_source.groupColumns();

    qreal y = bodyTop();
    if (number == 1) {
        if (const Section *rh = m_def.section(SectionKind::ReportHeader)) {
            place(page, *rh, y, -1, nullptr, {});
            y += rh->height;
        }
    }
    if (const Section *ph = m_def.section(SectionKind::PageHeader)) {
        place(page, *ph, y, -1, nullptr, {});
        y += ph->height;
    }
    if (start.continued) {
        const Section &gh = *m_def.section(SectionKind::GroupHeader);
        const qint64 g = m_runs[start.run].group;
        const auto &groups = m_source.groups();
        place(page, gh, y, g, size_t(g) < groups.size() ? &groups[size_t(g)].values : nullptr, groupColumns,
              true);
        y += gh.height;
    }
    for (size_t r = start.run; r < m_runs.size() && r <= end.run; ++r) {
        const Run &run = m_runs[r];
        const qint64 from = r == start.run ? start.item : 0;
        const qint64 to = r == end.run ? end.item : run.count;
        for (qint64 i = from; i < to; ++i) {
            const Section &s = *run.section;
            if (s.kind == SectionKind::Detail) {
                const qint64 row = run.firstRow + i;
                // Position within the rows just read. If the source returned fewer than asked, the
                // band is still placed, with its text boxes blank.
                const size_t at = size_t(row - firstRow);
                place(page, s, y, row, at < rows.size() ? &rows[at] : nullptr, columns);
            } else if (s.kind == SectionKind::ReportFooter) {
                place(page, s, y, -1, nullptr, {});
            } else {
                const auto &groups = m_source.groups();
                const size_t g = size_t(run.firstRow);
                place(page, s, y, run.firstRow, g < groups.size() ? &groups[g].values : nullptr,
                      groupColumns);
            }
            y += s.height;
        }
    }
    if (const Section *pf = m_def.section(SectionKind::PageFooter))
        place(page, *pf, bodyBottom(), -1, nullptr, {});
    return page;
}

// `row` is the data row for details, the group's index for group bands and -1 otherwise. Null
// `values` leave text boxes blank.
void Layout::place(Page &page, const Section &s, qreal top, qint64 row, const Row *values,
                   const QStringList &columns, bool continued)
{
    page.bands.push_back({s.name, s.kind, top, row, continued});
    // A repeated header marks its first value, the group's name.
    bool toMark = continued;
    const QPointF origin(m_def.margins.left(), top);
    for (const Control &c : s.controls) {
        PageItem item;
        item.section = s.name;
        item.control = c.name;
        item.kind = c.kind;
        item.place = c.place.translated(origin);
        item.fontSize = c.fontSize > 0 ? c.fontSize : m_def.fontSize;
        item.wraps = c.place.height() > 0.25;
        switch (c.kind) {
        case ControlKind::Label:
            item.text = c.caption;
            // The replacements are case sensitive, so "%p of %P" on page 2 of 7 reads "2 of 7".
            if (item.text.contains(u'%'))
                item.text.replace(QLatin1String("%P"), QString::number(page.count))
                    .replace(QLatin1String("%p"), QString::number(page.number));
            break;
        case ControlKind::TextBox: {
            const qsizetype col = values ? columnOf(c, columns) : -1;
            if (col >= 0 && col < values->size())
                item.text = display(values->at(col), c.format);
            if (toMark) {
                item.text = item.text.isEmpty() ? ContinuedMark : item.text + u' ' + ContinuedMark;
                toMark = false;
            }
            break;
        }
        case ControlKind::Function:
            item.text = functionText(c, s.kind == SectionKind::ReportFooter ? -1 : int(row));
            break;
        case ControlKind::Line:
            break;
        }
        page.items.push_back(std::move(item));
    }
}

// Looked up once per control and remembered by the control's address, a miss included. This holds
// because a section is always placed with the same column list.
qsizetype Layout::columnOf(const Control &c, const QStringList &columns)
{
    auto at = m_columnAt.constFind(&c);
    if (at == m_columnAt.constEnd())
        at = m_columnAt.insert(&c, indexOf(columns, c.field));
    return *at;
}

QString Layout::functionText(const Control &c, int group)
{
    return display(m_source.total(c.function, c.field, group), c.function, c.format);
}

QString Layout::display(const QVariant &value, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        const Currency c = value.value<Currency>();
        return format == CurrencyFormat ? c.toString() : c.toPlainString();
    }
    if (value.metaType() == QMetaType::fromType<QDate>())
        return value.toDate().toString(QStringLiteral("M/d/yyyy"));
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3.
    if (value.metaType() == QMetaType::fromType<double>())
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

QString Layout::display(const Total &total, Aggregate function, const QString &format)
{
    switch (function) {
    case Aggregate::RowCount:
        return QString::number(total.count);
    case Aggregate::Sum:
        return total.money ? display(QVariant::fromValue(Currency::fromTenThousandths(total.sum)), format)
                           : QString::number(total.sum);
    case Aggregate::Average:
        // No rows means no average: the text stays empty, and neither division below meets a zero
        // count.
        if (total.count == 0)
            return QString();
        if (total.money) {
            // Exact to the unit shown: cents for the currency form.
            const qint64 unit = format == CurrencyFormat ? 100 : 1;
            // Rounding once, straight to the unit, matters: 99 ten-thousandths over 2 rows is
            // 49.5, which gives 0 cents, while rounding to 50 first would then round up to a whole
            // cent.
            return display(QVariant::fromValue(Currency::fromTenThousandths(
                               dividedRounded(total.sum, total.count, unit))),
                           format);
        }
        return QString::number(double(total.sum) / double(total.count), 'g', 15);
    case Aggregate::None:
        break;
    }
    return QString();
}

} // namespace Report
