#pragma once

#include "RowSource.h"

// Rows held in memory, so that layout tests choose exactly the counts and
// group sizes that show a fault. It counts what it is asked for.
class FakeSource : public Report::RowSource
{
public:
    QStringList cols;
    QStringList groupCols;
    std::vector<Report::Row> data;
    std::vector<Report::Group> grouped;
    int fetches = 0;
    qint64 fetched = 0;

    // `n` rows of one text column "Name": "row 0", "row 1", ...
    static FakeSource numbered(qint64 n)
    {
        FakeSource s;
        s.cols = {QStringLiteral("Name")};
        for (qint64 i = 0; i < n; ++i)
            s.data.push_back({QStringLiteral("row %1").arg(i)});
        return s;
    }

    QStringList columns() const override { return cols; }
    QStringList groupColumns() const override { return groupCols; }
    qint64 rowCount() override { return qint64(data.size()); }
    const std::vector<Report::Group> &groups() override { return grouped; }
    Report::Total total(Report::Aggregate, const QString &column, int group) override
    {
        const qsizetype c = cols.indexOf(column);
        qint64 first = 0, last = rowCount();
        if (group >= 0) {
            for (int g = 0; g < group; ++g)
                first += grouped[size_t(g)].size;
            last = first + grouped[size_t(group)].size;
        }
        Report::Total t;
        for (qint64 i = first; i < last; ++i) {
            t.sum += c >= 0 ? data[size_t(i)].at(c).toLongLong() : 0;
            ++t.count;
        }
        return t;
    }
    std::vector<Report::Row> rows(qint64 first, qint64 count) override
    {
        ++fetches;
        std::vector<Report::Row> out;
        for (qint64 i = first; i < first + count && i < rowCount(); ++i)
            out.push_back(data[size_t(i)]);
        fetched += qint64(out.size());
        return out;
    }
};
