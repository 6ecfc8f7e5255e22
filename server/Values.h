#pragma once

#include <QString>
#include <limits>
#include <QVariant>

// A stored whole number as the caller's type: null, text that is no number,
// or a value outside lowest..highest throws DbError naming `what`.
qint64 checkedInteger(const QVariant &v, const QString &what, qint64 lowest, qint64 highest);

template <typename T>
T checkedInteger(const QVariant &v, const QString &what)
{
    return T(checkedInteger(v, what, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}
