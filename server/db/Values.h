#pragma once

#include <QString>
#include <QVariant>
#include <limits>
#include <optional>

// A stored whole number as the caller's type: null, text that is no number,
// or a value outside lowest..highest throws DbError naming `what`.
qint64 checkedInteger(const QVariant &v, const QString &what, qint64 lowest, qint64 highest);

template <typename T>
T checkedInteger(const QVariant &v, const QString &what)
{
    return T(checkedInteger(v, what, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// What in `text` the database could not give back exactly (NUL, half of a
// surrogate pair, U+FFFE, U+FFFF), described for a clerk; nullopt when
// every character can be stored.
std::optional<QString> unstorableCharacter(const QString &text);
