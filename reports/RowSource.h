#pragma once

#include "ReportDef.h"
#include "quillon_export.h"

#include <QStringList>
#include <QVariant>
#include <vector>

namespace Report {

// One row of a result set; money comes as Currency, dates as QDate.
using Row = QVariantList;

// An exact aggregate: the sum (of integers or ten-thousandths) and the number
// of values it covers. Averages are divided only when shown.
struct Total
{
    qint64 sum = 0;
    qint64 count = 0;
    bool money = false;
};

// One group of a grouped result set: its own columns and how many detail
// rows it holds. Groups are few (one per kind of room), so they are held.
struct Group
{
    Row values;
    qint64 size = 0;
};

// What a report reads. Counts and totals come from the database's own
// aggregates, so that a report is paginated without reading its rows, and
// rows are read a page at a time by their position in the result.
class QUILLON_EXPORT RowSource
{
public:
    virtual ~RowSource();

    // Columns of a detail row, and of a group row.
    virtual QStringList columns() const = 0;
    virtual QStringList groupColumns() const { return {}; }
    virtual qint64 rowCount() = 0;
    // In order; empty when the result set is not grouped.
    virtual const std::vector<Group> &groups() = 0;
    // Aggregate of a detail column over the rows of group `group`, or over
    // all rows when it is -1.
    virtual Total total(Aggregate function, const QString &column, int group) = 0;
    // Rows first .. first + count - 1 (fewer at the end).
    virtual std::vector<Row> rows(qint64 first, qint64 count) = 0;

    // Spends a moment learning where later rows start, so that a jump far
    // into the result is quick; true while there is more to learn. Meant
    // for idle time: each step reads a bounded number of rows.
    virtual bool learnPositions() { return false; }

    // Between begin and end of a pass, rows are asked for in ascending
    // order and the source may keep its place instead of seeking each time.
    virtual void beginPass() {}
    virtual void endPass() {}
};

// Keeps a pass open for the life of a scope.
class Pass
{
public:
    explicit Pass(RowSource &s) : m_s(s) { m_s.beginPass(); }
    ~Pass() { m_s.endPass(); }
    Pass(const Pass &) = delete;
    Pass &operator=(const Pass &) = delete;

private:
    RowSource &m_s;
};

} // namespace Report
