/*
 * Room type entries are written as number, separator and name, and split again at the first
 * separator.
 */
#include "TypeEntry.h"

#include "Toolkit.h"
#include "cServ.h"

using namespace Qt::StringLiterals;

namespace TypeEntry {

namespace {

const QString separator = u"  "_s;

} // namespace

QString format(qint32 id, const QString &name)
{
    return QString::number(id) + separator + name;
}

Parsed read(const QString &entry)
{
    // Without a separator split is -1: left() then returns the whole text to read as the number,
    // and the name stays empty.
    const qsizetype split = entry.indexOf(separator);
    return {Toolkit::toInt32(entry.left(split)).value_or(0), split < 0 ? QString() : entry.mid(split + separator.size())};
}

QStringList all(cServ &server)
{
    QStringList entries;
    for (const qint32 id : server.allTypes()) {
        server.setType(id);
        QString name, details;
        Currency price;
        server.typeInfo(name, details, price);
        entries << format(id, name);
    }
    return entries;
}

} // namespace TypeEntry
