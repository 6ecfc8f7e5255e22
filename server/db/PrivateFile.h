#pragma once

#include <QString>

class QRegularExpression;

// Files that hold secrets (the hotel database, the card key) are made
// owner-only by the open that creates them, under a temporary name beside
// their place, and appear there only when complete.
namespace PrivateFile {

// A file being written is claimed by its writer until it is done with it,
// through an advisory lock that the system drops when the writer's process
// ends however it ends: a file nobody claims was left by a writer that was
// killed, and a later sweep() removes it.
class Claim
{
public:
    Claim() = default;
    // Creates `path`, which must not exist, empty and owner-only, claimed.
    // Throws DbError with `what` and the system's reason.
    Claim(const QString &path, const QString &what);
    ~Claim();
    Claim(Claim &&other) noexcept;
    Claim &operator=(Claim &&other) noexcept;

private:
    int m_fd = -1;
};

// Creates an empty owner-only file beside `path` and returns its name. It
// stays claimed until publish() or discard(). Throws DbError with `what`
// and the system's reason.
QString createBeside(const QString &path, const QString &what);

enum class Placed { Yes, AnotherWasThere };
// Renames the complete file `temporary` to `path`. An empty file at `path`
// is replaced when `replaceEmpty`; any other file there is kept and the
// temporary removed. Throws DbError with `what` on other failures.
Placed publish(const QString &temporary, const QString &path, bool replaceEmpty, const QString &what);
// Removes a file of createBeside() that is not to be published, with the
// engine's journals beside it.
void discard(const QString &temporary);

// Removes the files in `folder` whose names match `pattern` and that no
// running program claims, each with the engine's journals beside it.
// What cannot be removed stays for a later sweep. Only names that begin with
// `prefix` are looked at. True when no such file is left there, none being
// written either.
bool sweep(const QString &folder, const QRegularExpression &pattern, const QString &prefix = {});
// sweep() of what createBeside() left beside `path`.
bool sweepBeside(const QString &path);

} // namespace PrivateFile
