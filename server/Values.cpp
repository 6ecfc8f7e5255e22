/*
 * Converts a database value to an integer, refusing what does not fit: 40000 read as qint16
 * throws, as it exceeds 32767.
 */
#include "Values.h"

#include "DbError.h"

qint64 checkedInteger(const QVariant &v, const QString &what, qint64 lowest, qint64 highest)
{
    // Tested first because toLongLong() would turn a null into 0.
    if (v.isNull())
        throw DbError(QStringLiteral("%1 has no value").arg(what));
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok || n < lowest || n > highest)
        throw DbError(QStringLiteral("The value %1 of %2 does not fit %3 to %4")
                          .arg(v.toString(), what).arg(lowest).arg(highest));
    return n;
}
