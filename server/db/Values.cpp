/*
 * Two independent checks on values: one turns a QVariant into a whole number within given bounds
 * or throws, the other describes the first unstorable character of a text and leaves the refusal
 * to its caller.
 */
#include "Values.h"

#include "DbError.h"

qint64 checkedInteger(const QVariant &v, const QString &what, qint64 lowest, qint64 highest)
{
    if (v.isNull())
        throw DbError(QStringLiteral("%1 has no value").arg(what));
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok || n < lowest || n > highest)
        throw DbError(QStringLiteral("The value %1 of %2 does not fit %3 to %4")
                          .arg(v.toString(), what).arg(lowest).arg(highest));
    return n;
}

std::optional<QString> unstorableCharacter(const QString &text)
{
    const auto code = [](char16_t u) {
        return QStringLiteral("U+%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == 0)
            return QStringLiteral("a NUL character (U+0000)");
        // A whole pair is stepped over as one character; a high half that ends the text, or comes
        // before anything but a low half, falls through to the lone-surrogate test.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(u))
            return QStringLiteral("%1, half of a surrogate pair without its other half").arg(code(u));
        if (u == 0xFFFE || u == 0xFFFF)
            return QStringLiteral("%1, which is not a character").arg(code(u));
    }
    return std::nullopt;
}
