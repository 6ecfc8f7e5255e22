#pragma once

#include "Schema.h"

#include <QString>
#include <QVariant>

class Dialect;

// A find criterion as the screens write it: one column of the table, "=" or
// "like", then a number or a single-quoted text in which a quote is written
// twice; in a "like" text a trailing "*" matches any ending. Column names
// and "like" ignore letter case. The value is always bound, never spliced.
class Criterion
{
public:
    // Throws DbError for anything else, or a column the table lacks.
    static Criterion parse(const QString &text, const TableDef &table);

    // The condition with one ? placeholder, and the value for it.
    QString sql(const Dialect &dialect) const;
    const QVariant &value() const { return m_value; }
    int column() const { return m_column; }

private:
    enum class Op { Equal, Like };
    QString m_columnName;
    int m_column = -1;
    Op m_op = Op::Equal;
    QVariant m_value;
};
