#pragma once

#include "Currency.h"
#include "RowSource.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace Report {

// Rows already in hand, such as a receipt's lines or the audit trail shown
// on a screen: few enough to hold, so counts and totals are taken from them.
class MemorySource : public RowSource
{
public:
    MemorySource(QStringList columns, std::vector<Row> rows) : m_columns(std::move(columns)), m_rows(std::move(rows)) {}

    QStringList columns() const override { return m_columns; }
    qint64 rowCount() override { return qint64(m_rows.size()); }
    const std::vector<Group> &groups() override { return m_groups; }
    Total total(Aggregate, const QString &column, int) override
    {
        Total t;
        const qsizetype c = m_columns.indexOf(column);
        for (const Row &r : m_rows) {
            const QVariant &v = r.at(c);
            if (c < 0 || v.isNull())
                continue;
            t.money = v.metaType() == QMetaType::fromType<Currency>();
            t.sum += t.money ? v.value<Currency>().tenThousandths() : v.toLongLong();
            ++t.count;
        }
        return t;
    }
    std::vector<Row> rows(qint64 first, qint64 count) override
    {
        const qint64 end = std::min<qint64>(first + count, rowCount());
        return first >= end ? std::vector<Row>() : std::vector<Row>(m_rows.begin() + first, m_rows.begin() + end);
    }

private:
    QStringList m_columns;
    std::vector<Row> m_rows;
    std::vector<Group> m_groups;
};

} // namespace Report
