#pragma once

#include <QStringList>

class cServ;

// A room type as the lists of types show it: its identifier in decimal, two
// spaces, and its name ("2  Double"). The identifier is read back from the
// text before the first two spaces.
namespace TypeEntry {

QString format(qint32 id, const QString &name);

struct Parsed
{
    qint32 id = 0; // 0 when the text holds none
    QString name;
};
Parsed read(const QString &entry);

// Every room type's entry, in the server's order. Leaves the last one the
// current room type.
QStringList all(cServ &server);

} // namespace TypeEntry
