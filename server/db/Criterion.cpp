#include "Criterion.h"

#include "DbError.h"
#include "Dialect.h"
#include "Values.h"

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
    if (literal.size() < 2 || !literal.startsWith(QLatin1Char('\'')) || !literal.endsWith(QLatin1Char('\'')))
        return std::nullopt;
    QString out = QStringLiteral("");
    const QString inner = literal.mid(1, literal.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == QLatin1Char('\'')) {
            if (i + 1 >= inner.size() || inner[i + 1] != QLatin1Char('\''))
                return std::nullopt;
            ++i;
        }
        out += inner[i];
    }
    return out;
}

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
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*([A-Za-z_]\w*)\s*(?:(=)|\s(like)\s)\s*(.*?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression number(QStringLiteral(R"(^[-+]?\d+(\.\d+)?$)"));

    // The pattern engine gives up on text that is not well-formed; a
    // stand-in of the same length for each lone surrogate lets the form be
    // read, and the value itself is then judged below.
    QString readable = text;
    for (qsizetype i = 0; i < readable.size(); ++i) {
        if (readable[i].isHighSurrogate() && i + 1 < readable.size() && readable[i + 1].isLowSurrogate())
            ++i;
        else if (readable[i].isSurrogate())
            readable[i] = QChar::ReplacementCharacter;
    }
    const auto m = form.match(readable);
    if (!m.hasMatch())
        refuse(readable, QStringLiteral("expected a column, = or like, and a value"));

    Criterion c;
    c.m_column = table.indexOf(m.captured(1));
    if (c.m_column < 0)
        refuse(text, QStringLiteral("%1 has no column %2").arg(table.name, m.captured(1)));
    c.m_columnName = table.columns[c.m_column].name;
    c.m_text = table.columns[c.m_column].type == ColType::Text;
    c.m_op = m.capturedLength(2) ? Op::Equal : Op::Like;

    const QString literal = text.mid(m.capturedStart(4), m.capturedLength(4));
    QString value;
    if (const auto n = number.match(literal); n.hasMatch()) {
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
        refuse(readable, QStringLiteral("the value must be a number or text in single quotes"));
    }
    // No stored text holds these, and the engine would not compare them
    // as given.
    if (const auto bad = unstorableCharacter(value))
        refuse(readable, QStringLiteral("the value holds %1").arg(*bad));
    c.m_value = c.m_op == Op::Like ? likePattern(value) : value;
    if (c.m_op == Op::Like) {
        c.m_prefixMatch = value.endsWith(QLatin1Char('*'));
        c.m_likePrefix = c.m_prefixMatch ? value.chopped(1) : value;
    }
    return c;
}

Criterion Criterion::equal(const TableDef &table, int column, const QString &text)
{
    Criterion c;
    c.m_column = column;
    c.m_columnName = table.columns.at(column).name;
    c.m_text = table.columns.at(column).type == ColType::Text;
    c.m_value = text.isNull() ? QStringLiteral("") : text;
    return c;
}

bool Criterion::isEmptyText() const
{
    return m_value.metaType().id() == QMetaType::QString && m_value.toString().isEmpty();
}

Criterion Criterion::equalNumber(const TableDef &table, int column, qint64 number)
{
    Criterion c;
    c.m_column = column;
    c.m_columnName = table.columns.at(size_t(column)).name;
    c.m_value = number;
    return c;
}

QString Criterion::sql(const Dialect &dialect) const
{
    // A column without a value reads as the empty text, so an empty value
    // finds it as well.
    if (isEmptyText())
        return QStringLiteral("(%1 IS NULL OR %1 = %2)").arg(m_columnName, dialect.placeholder(ColType::Text));
    if (m_op == Op::Like)
        return dialect.likeMatch(m_text ? m_columnName : QStringLiteral("CAST(%1 AS TEXT)").arg(m_columnName));
    if (m_text)
        return dialect.textEqual(m_columnName);
    const bool text = m_value.metaType().id() == QMetaType::QString;
    return QStringLiteral("%1 = %2").arg(m_columnName, dialect.placeholder(text ? ColType::Text : ColType::Int32));
}

QVariant Criterion::bindValue(const Dialect &dialect) const
{
    if (m_value.metaType().id() != QMetaType::QString)
        return m_value;
    // An empty value is compared with "=" (see sql()).
    if (m_op == Op::Like && !isEmptyText())
        return dialect.encodePattern(m_value.toString());
    return dialect.encodeText(m_value.toString());
}
