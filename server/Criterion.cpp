/*
 * Turns a typed search criterion into a checked column, an operator and a value to bind. parse()
 * splits the text with one pattern, then reads the value as a number or a quoted text, and
 * refuse() throws for whatever does not fit. sql() later writes the condition whose placeholder
 * takes that value.
 */
#include "Criterion.h"

#include "DbError.h"
#include "Dialect.h"

#include <QRegularExpression>

namespace {

[[noreturn]] void refuse(const QString &text, const QString &why)
{
    throw DbError(QStringLiteral("Cannot use the search criterion \"%1\": %2").arg(text, why));
}

// The text between the outer quotes, each doubled quote taken as one;
// nullopt when the quoting is broken.
std::optional<QString> unquote(const QString &literal)
{
    // The length test matters for a lone quote, which both starts and ends with one.
    if (literal.size() < 2 || !literal.startsWith(QLatin1Char('\'')) || !literal.endsWith(QLatin1Char('\'')))
        return std::nullopt;
    QString out;
    const QString inner = literal.mid(1, literal.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == QLatin1Char('\'')) {
            // A quote inside must be followed by another: 'O''Brien' gives O'Brien, while
            // 'O'Brien' is refused.
            if (i + 1 >= inner.size() || inner[i + 1] != QLatin1Char('\''))
                return std::nullopt;
            ++i;
        }
        out += inner[i];
    }
    return out;
}

// Escapes the characters LIKE treats as wildcards, so only a final * matches freely: 50%* becomes
// 50\%%. A * anywhere else is an ordinary character.
QString likePattern(const QString &text)
{
    const bool prefix = text.endsWith(QLatin1Char('*'));
    QString pattern;
    for (const QChar c : prefix ? text.chopped(1) : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    if (prefix)
        pattern += QLatin1Char('%');
    return pattern;
}

} // namespace

Criterion Criterion::parse(const QString &text, const TableDef &table)
{
    // "like" needs white space on both sides, "=" needs none. The value is matched lazily so that
    // trailing blanks fall outside it; blanks within the quotes stay.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*([A-Za-z_]\w*)\s*(?:(=)|\s(like)\s)\s*(.*?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression number(QStringLiteral(R"(^[-+]?\d+(\.\d+)?$)"));

    const auto m = form.match(text);
    if (!m.hasMatch())
        refuse(text, QStringLiteral("expected a column, = or like, and a value"));

    Criterion c;
    c.m_column = table.indexOf(m.captured(1));
    if (c.m_column < 0)
        refuse(text, QStringLiteral("%1 has no column %2").arg(table.name, m.captured(1)));
    // The name is taken from the table and not from the typed text, so sql() puts only a defined
    // column name into the statement.
    c.m_columnName = table.columns[c.m_column].name;
    c.m_op = m.capturedLength(2) ? Op::Equal : Op::Like;

    const QString literal = m.captured(4);
    QString value;
    if (const auto n = number.match(literal); n.hasMatch()) {
        // With "=", 12 is bound as an integer and 12.5 as a double, and an integer beyond 64 bits
        // is refused. With "like", the digits are matched as text.
        if (c.m_op == Op::Equal) {
            bool ok = false;
            c.m_value = n.capturedLength(1) ? QVariant(literal.toDouble(&ok)) : QVariant(literal.toLongLong(&ok));
            if (!ok)
                refuse(text, QStringLiteral("the number is out of range"));
            return c;
        }
        value = literal;
    } else if (const auto unquoted = unquote(literal)) {
        value = *unquoted;
    } else {
        refuse(text, QStringLiteral("the value must be a number or text in single quotes"));
    }
    c.m_value = c.m_op == Op::Like ? likePattern(value) : value;
    return c;
}

QString Criterion::sql(const Dialect &dialect) const
{
    return m_op == Op::Like ? dialect.likeMatch(m_columnName) : m_columnName + QStringLiteral(" = ?");
}
