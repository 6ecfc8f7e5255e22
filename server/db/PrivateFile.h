#pragma once

#include <QString>

// Files that hold secrets (the hotel database, the card key) are made
// owner-only by the open that creates them, under a temporary name beside
// their place, and appear there only when complete.
namespace PrivateFile {

// Creates an empty owner-only file beside `path` and returns its name.
// Throws DbError with `what` and the system's reason.
QString createBeside(const QString &path, const QString &what);

enum class Placed { Yes, AnotherWasThere };
// Renames the complete file `temporary` to `path`. An empty file at `path`
// is replaced when `replaceEmpty`; any other file there is kept and the
// temporary removed. Throws DbError with `what` on other failures.
Placed publish(const QString &temporary, const QString &path, bool replaceEmpty, const QString &what);

} // namespace PrivateFile
