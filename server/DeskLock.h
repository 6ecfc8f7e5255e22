#pragma once

#include "quillon_export.h"

#include <QString>

// A mark on a database file that says who has it open. Every desk holds it
// shared for as long as it has the database open; a restore, which replaces
// the file, holds it alone. The mark is an advisory lock on the hidden file
// .<database>.lock beside it, which the system drops when its process ends,
// so a crash leaves none behind.
class QUILLON_EXPORT DeskLock
{
public:
    enum Mode { Shared, Exclusive };

    // Throws DbError when the other kind is held. A location whose directory
    // does not exist gets no mark (opening it fails on its own).
    DeskLock(const QString &database, Mode mode);
    ~DeskLock();

    DeskLock(const DeskLock &) = delete;
    DeskLock &operator=(const DeskLock &) = delete;

private:
    int m_fd = -1;
};
