#pragma once

#include "Table.h"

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
    // Throws DbError for anything else, a column the table lacks, a number
    // column compared with a quoted text or with a number that is not
    // whole, or a text value holding a character no stored text can hold
    // or longer than the column holds. A number given for a text column is
    // the text as written. An empty text value also finds a column without
    // a value.
    static Criterion parse(const QString &text, const TableDef &table);
    // `column` = `text`, built by the server rather than typed.
    static Criterion equal(const TableDef &table, int column, const QString &text);
    // `column` = `number`, as parse() reads "Column = 17".
    static Criterion equalNumber(const TableDef &table, int column, qint64 number);

    // The condition with one placeholder, and the value to bind to it.
    QString sql(const Dialect &dialect) const;
    QVariant bindValue(const Dialect &dialect) const;
    // The value: a text (a pattern for "like") or a number for "=".
    const QVariant &value() const { return m_value; }
    int column() const { return m_column; }
    bool isLike() const { return m_op == Op::Like; }
    // A "like" that sql() writes as a pattern match (an empty text is not),
    // and the text every one of its matches begins with.
    bool isPatternMatch() const { return m_op == Op::Like && !isEmptyText(); }
    const QString &likePrefix() const { return m_likePrefix; }
    // A "like" whose text ended in "*": every text beginning with
    // likePrefix() matches.
    bool isPrefixMatch() const { return m_prefixMatch; }
    // An empty text, which sql() takes to find a column without a value too.
    bool isEmptyText() const;
    // Criteria of one shape write the same sql(), whatever their values, so
    // that a statement built for one serves them all.
    quint32 shape() const;

private:
    enum class Op { Equal, Like };

    QString m_columnName;
    int m_column = -1;
    bool m_text = false;
    Op m_op = Op::Equal;
    QVariant m_value;
    QString m_likePrefix;
    bool m_prefixMatch = false;
};
