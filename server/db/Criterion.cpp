#include "Criterion.h"

#include "DbError.h"
#include "Dialect.h"
#include "Values.h"

#include <algorithm>

namespace {

[[noreturn]] void refuse(const QString &text, const QString &why)
{
    // A criterion of pages of text is named by its start.
    constexpr qsizetype Shown = 80;
    const QString named = text.size() > Shown ? text.left(Shown) + QChar(0x2026) : text;
    throw DbError(QStringLiteral("Cannot use the search criterion \"%1\": %2").arg(named, why));
}

// How a refusal names a column to a clerk.
QString spoken(const ColumnDef &column)
{
    if (column.words.isEmpty())
        return column.name;
    const bool vowel = QStringLiteral("aeiou").contains(column.words.front());
    return (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + column.words;
}

// Characters as the database counts them: a surrogate pair is one.
qsizetype characters(const QString &text)
{
    return text.size() - std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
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

// The text with a stand-in for each lone surrogate, so that a refusal
// that shows it shows well-formed text; the value itself is judged apart.
QString readable(const QString &text)
{
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i].isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate())
            ++i;
        else if (shown[i].isSurrogate())
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}

bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || c == QLatin1Char('_');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A criterion's three parts: the column, "=" or "like" (a word of its own),
// and the value, each with the blanks around it left out.
struct Form
{
    QStringView column;
    bool like = false;
    QStringView value;
};

std::optional<Form> readForm(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipSpace = [&] {
        const qsizetype from = i;
        while (i < n && isSpace(text[i]))
            ++i;
        return i > from;
    };
    skipSpace();
    if (i >= n || !isNameStart(text[i]))
        return std::nullopt;
    Form form;
    const qsizetype nameAt = i;
    while (i < n && (isNameStart(text[i]) || isDigit(text[i])))
        ++i;
    form.column = text.mid(nameAt, i - nameAt);
    const bool spaced = skipSpace();
    if (i < n && text[i] == QLatin1Char('=')) {
        ++i;
    } else if (spaced && text.mid(i, 4).compare(QLatin1String("like"), Qt::CaseInsensitive) == 0 && i + 4 < n
               && isSpace(text[i + 4])) {
        form.like = true;
        i += 4;
    } else {
        return std::nullopt;
    }
    skipSpace();
    qsizetype end = n;
    while (end > i && isSpace(text[end - 1]))
        --end;
    form.value = text.mid(i, end - i);
    return form;
}

// Where the fraction of a number ("-12", "+3.50") begins (its length when
// it has none); nullopt for anything else.
std::optional<qsizetype> numberForm(QStringView literal)
{
    qsizetype i = !literal.isEmpty() && (literal[0] == QLatin1Char('-') || literal[0] == QLatin1Char('+')) ? 1 : 0;
    const qsizetype digitsAt = i;
    while (i < literal.size() && isDigit(literal[i]))
        ++i;
    if (i == digitsAt)
        return std::nullopt;
    if (i == literal.size())
        return i;
    const qsizetype point = i;
    if (literal[i++] != QLatin1Char('.') || i == literal.size())
        return std::nullopt;
    while (i < literal.size() && isDigit(literal[i]))
        ++i;
    return i == literal.size() ? std::optional<qsizetype>(point) : std::nullopt;
}

} // namespace

Criterion Criterion::parse(const QString &text, const TableDef &table)
{
    const std::optional<Form> form = readForm(text);
    if (!form)
        refuse(readable(text), QStringLiteral("expected a column, = or like, and a value"));

    Criterion c;
    c.m_column = table.indexOf(form->column.toString());
    if (c.m_column < 0)
        refuse(text, QStringLiteral("%1 has no column %2").arg(table.name, form->column.toString()));
    const ColumnDef &column = table.columns[c.m_column];
    c.m_columnName = column.name;
    c.m_text = column.type == ColType::Text;
    c.m_op = form->like ? Op::Like : Op::Equal;

    const QString literal = form->value.toString();
    const std::optional<qsizetype> fractionAt = numberForm(literal);
    const std::optional<QString> unquoted = fractionAt ? std::nullopt : unquote(literal);
    if (!fractionAt && !unquoted)
        refuse(readable(text), QStringLiteral("the value must be a number or text in single quotes"));

    if (!c.m_text && c.m_op == Op::Equal) {
        // Compared as the number it is on every engine, or not at all: one
        // engine would round 1.5 and compare '2' as a number, another
        // neither.
        if (unquoted)
            refuse(readable(text), QStringLiteral("%1 is a number; write it without quotes").arg(column.name));
        const QStringView fraction = QStringView(literal).mid(*fractionAt + 1);
        if (std::any_of(fraction.begin(), fraction.end(), [](QChar d) { return d != QLatin1Char('0'); }))
            refuse(text, QStringLiteral("%1 is a whole number, and %2 is not one").arg(column.name, literal));
        bool ok = false;
        c.m_value = QStringView(literal).left(*fractionAt).toLongLong(&ok);
        if (!ok)
            refuse(text, QStringLiteral("%1 is too large a number for %2").arg(literal, column.name));
        return c;
    }

    // A number given for a text column is the text as written.
    const QString value = unquoted ? *unquoted : literal;
    // No stored text holds these, and the engine would not compare them
    // as given.
    if (const auto bad = unstorableCharacter(value))
        refuse(readable(text), QStringLiteral("the value holds %1").arg(*bad));
    // Nothing longer than the column holds can match, and an engine may
    // refuse so long a pattern in words of its own.
    const QString compared = c.m_op == Op::Like && value.endsWith(QLatin1Char('*')) ? value.chopped(1) : value;
    const int longest = c.m_text ? column.maxLength : 20; // digits and sign of any number
    if (longest > 0 && characters(compared) > longest)
        refuse(readable(text), QStringLiteral("%1 holds at most %2 characters, and this text has %3")
                             .arg(spoken(column)).arg(longest).arg(characters(compared)));
    c.m_value = c.m_op == Op::Like ? likePattern(value) : value;
    if (c.m_op == Op::Like) {
        c.m_prefixMatch = value.endsWith(QLatin1Char('*'));
        c.m_likePrefix = compared;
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
    return m_text && m_value.metaType().id() == QMetaType::QString && m_value.toString().isEmpty();
}

Criterion Criterion::equalNumber(const TableDef &table, int column, qint64 number)
{
    Criterion c;
    c.m_column = column;
    c.m_columnName = table.columns.at(size_t(column)).name;
    c.m_value = number;
    return c;
}

quint32 Criterion::shape() const
{
    return quint32(m_column) << 3 | quint32(isEmptyText()) << 2 | quint32(m_op == Op::Like) << 1 | quint32(m_text);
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
    return QStringLiteral("%1 = %2").arg(m_columnName, dialect.placeholder(ColType::Int32));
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
