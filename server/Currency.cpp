/*
 * Does checked arithmetic on a 64-bit count of ten-thousandths, and converts it to and from text
 * without passing through floating point. toString() rounds to cents, while toPlainString() keeps
 * all four decimals and gives text that parse() reads back to the same amount.
 */
#include "Currency.h"

#include <QLocale>
#include <QRegularExpression>
#include <limits>
#include <stdexcept>

Currency Currency::operator+(const Currency &other) const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(m_units, other.m_units, &sum))
        throw std::overflow_error("currency sum out of range");
    return Currency(sum);
}

Currency &Currency::operator+=(const Currency &other)
{
    // The sum is complete before it is assigned, so an overflow throws and leaves this amount as
    // it was.
    return *this = *this + other;
}

Currency Currency::operator*(qint64 factor) const
{
    qint64 product = 0;
    if (__builtin_mul_overflow(m_units, factor, &product))
        throw std::overflow_error("currency product out of range");
    return Currency(product);
}

QString Currency::toString() const
{
    // Work on the magnitude as unsigned so that the lowest value has one too.
    const bool negative = m_units < 0;
    const quint64 magnitude = negative ? 0 - quint64(m_units) : quint64(m_units);
    // 12349 units show as $1.23 and 12350 as $1.24.
    const quint64 cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The sign is dropped when the cents round to zero, so -49 units print as $0.00 and not
    // -$0.00.
    return QStringLiteral("%1$%2.%3")
        .arg(negative && cents != 0 ? QStringLiteral("-") : QString(),
             us.toString(cents / 100),
             QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0')));
}

QString Currency::toPlainString() const
{
    const quint64 magnitude = m_units < 0 ? 0 - quint64(m_units) : quint64(m_units);
    QString text = QString::number(magnitude / Scale);
    if (const quint64 fraction = magnitude % Scale) {
        // Padding keeps the leading zeros of the fraction: 120500 units leave 500, which becomes
        // 0500 and is trimmed to give 12.05. The fraction is not zero here, so the trimming stops
        // at a digit.
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return m_units < 0 ? QLatin1Char('-') + text : text;
}

std::optional<Currency> Currency::parse(const QString &text)
{
    // Commas must group by threes, so 1,23 is refused. Both number parts are optional in the
    // pattern, hence the test below that at least one has digits: .5 and 5. pass, a lone point
    // does not.
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*([-+]?)\s*\$?\s*(\d{1,3}(?:,\d{3})+|\d+)?(?:\.(\d{0,4}))?\s*$)"));
    const auto m = form.match(text);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return std::nullopt;

    QString whole = m.captured(2);
    whole.remove(QLatin1Char(','));
    // Filling up to four decimals lets whole and fraction be read as one number of units: 12.5
    // becomes 12 and 5000, so 125000.
    const QString fraction = m.captured(3).leftJustified(4, QLatin1Char('0'));

    quint64 magnitude = 0;
    for (const QChar c : whole + fraction) {
        if (__builtin_mul_overflow(magnitude, quint64(10), &magnitude)
            || __builtin_add_overflow(magnitude, quint64(c.digitValue()), &magnitude))
            return std::nullopt;
    }
    const bool negative = m.captured(1) == QLatin1String("-");
    // The negative range reaches one unit further than the positive.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    if (magnitude > limit)
        return std::nullopt;
    // Negating while unsigned also works for the lowest value, whose magnitude does not fit in
    // qint64.
    return Currency(negative ? qint64(0 - magnitude) : qint64(magnitude));
}
