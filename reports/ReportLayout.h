#pragma once

#include "ReportDef.h"
#include "RowSource.h"
#include "quillon_export.h"

#include <QHash>
#include <QSizeF>
#include <vector>

namespace Report {

// One control as printed: where on the paper (inches from its top left),
// in what size of type, and the text it shows. Lines have no text.
struct PageItem
{
    QString section;
    QString control;
    ControlKind kind = ControlKind::Label;
    QRectF place;
    qreal fontSize = 0;
    QString text;
    bool wraps = false; // more than one line high
};

// One band as printed: its section, its top on the paper and, for details
// and group bands, the row or group it shows (-1 otherwise).
struct PageBand
{
    QString section;
    SectionKind kind = SectionKind::Detail;
    qreal top = 0;
    qint64 row = -1;
    // A group header repeated at the top of a page that goes on with the
    // group begun on an earlier one.
    bool continued = false;
};

struct Page
{
    int number = 0;
    int count = 0;
    std::vector<PageBand> bands;
    std::vector<PageItem> items;
};

// Places a report's bands on pages. Every band has a fixed height, so the
// pages are worked out from the row count and the group sizes alone; a page
// is then filled with the rows it shows when it is asked for.
class QUILLON_EXPORT Layout
{
public:
    // US Letter: the reports are 6.5 in wide between 1 in margins.
    static constexpr QSizeF Letter{8.5, 11.0};

    // Reads the counts and groups from `source`, which must outlive this.
    Layout(const Definition &def, RowSource &source, QSizeF paper = Letter);

    const Definition &definition() const { return m_def; }
    RowSource &source() const { return m_source; }
    QSizeF paper() const { return m_paper; }
    int pageCount() const { return int(m_starts.size()); }
    // Page `number`, from 1. Throws std::out_of_range outside 1..pageCount().
    Page page(int number);

    // The text a value shows in a format (empty: its plain form).
    static QString display(const QVariant &value, const QString &format);
    static QString display(const Total &total, Aggregate function, const QString &format);

private:
    // A stretch of bands of one section; details of one group form one.
    struct Run
    {
        const Section *section;
        qint64 count;
        qint64 firstRow; // details: row of the first band; groups: group index
        qint64 group;    // the group the run belongs to, -1 outside any
    };
    struct Start
    {
        size_t run;
        qint64 item;
        qreal top;
        bool continued; // the page opens by repeating its group's header
    };

    void paginate();
    qreal bodyTop() const { return m_def.margins.top(); }
    qreal bodyBottom() const;
    void place(Page &page, const Section &s, qreal top, qint64 row, const Row *values,
               const QStringList &columns, bool continued = false);
    // Whether a page starting at run r, band i, goes on with a group.
    bool continuesGroup(size_t r) const;
    QString functionText(const Control &c, int group);
    // Where a text box's column stands among `columns`, the same for every
    // band of its section, so worked out once.
    qsizetype columnOf(const Control &c, const QStringList &columns);

    Definition m_def;
    RowSource &m_source;
    QSizeF m_paper;
    std::vector<Run> m_runs;
    std::vector<Start> m_starts;
    QHash<const Control *, qsizetype> m_columnAt;
};

} // namespace Report
