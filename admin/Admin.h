#pragma once

#include <QStringList>

class QTextStream;

// The commands of ostrel-admin. `arguments` excludes the program name; what
// a command produces goes to `out`, every message to `err`.
namespace Admin {

enum ExitCode { Success = 0, Failure = 1, Usage = 2 };

int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace Admin
