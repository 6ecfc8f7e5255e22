#pragma once

#include "quillon_export.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class Connection;

// Copies of a hotel database file. Every copy is the engine's own consistent
// copy (VACUUM INTO), never a file copy of a database that may be in use, and
// is checked before it counts. The copies live in a "backups" folder beside
// the database, private to its owner: they hold what the database holds.
//
// Copies are named <name>-<yyyy-MM-dd>-<hhmmss>.<suffix> after the database
// file. Rotation keeps the newest copy of each of the 7 latest days that have
// one, then of each of the 4 latest weeks not already kept that way. Copies
// made for a reason (the file as it was before a schema upgrade or before a
// restore replaced it) carry that reason in their name and are never rotated
// away. Every failure throws DbError with a text ready to show.
class QUILLON_EXPORT Backups
{
public:
    using Clock = std::function<QDateTime()>;

    // `clock` gives the local time that names and rotates copies; by default
    // the system's.
    explicit Backups(const QString &database, Clock clock = {});

    QString folder() const;
    // Every copy in the folder, kept for a reason or not, oldest first.
    QStringList copies() const;

    // A new checked copy named for now, then the rotation. Returns its path.
    QString make();
    // make(), unless the database does not exist yet or a copy of today is
    // there already; then nothing, and the empty text.
    QString daily();
    // Removes the copies the rotation does not keep, and what copies cut
    // short left behind.
    void rotate();

    // Replaces the database with a checked copy of `file`, which must be a
    // sound hotel database this program can read. Refused while any desk
    // has the database open. The replaced file is kept in the folder for
    // good; returns its path there, or the empty text when there was no
    // database yet. `prepare`, when given, works on the checked copy before
    // it is put in place (the database still where it was); when it throws,
    // nothing is replaced. Cut short at any moment, the database's place
    // holds either the replaced hotel or the restored one, whole. `passed`
    // hears each step as it is done ("staged", "kept", "journals cleared",
    // "in place").
    using Prepare = std::function<void(const QString &copy)>;
    using Passed = std::function<void(const QString &step)>;
    QString restore(const QString &file, const Prepare &prepare = {}, const Passed &passed = {});

    // A copy of the database that `db` has open, kept for good, before its
    // schema is upgraded from `fromVersion`.
    static QString beforeUpgrade(Connection &db, int fromVersion);

    // A checked copy of `database` at `target`, which must not exist yet,
    // readable by its owner only.
    static void copy(const QString &database, const QString &target);

    struct Report
    {
        // What integrity_check found; empty when the file is sound.
        QStringList problems;
        // 0 when the file holds no hotel schema.
        int schemaVersion = 0;
        // Rows of each hotel table, in schema order; empty without a schema.
        std::vector<std::pair<QString, qint64>> counts;
    };
    // Reads `file` without changing it. Throws when it cannot be read as a
    // database at all.
    static Report check(const QString &file);
    // Whether `file` holds a hotel that has no room type yet (false for a
    // file without the hotel schema). Reads at most one row, so it is quick
    // enough for each start of the program however large the hotel. Throws
    // as check() does.
    static bool hasNoRoomType(const QString &file);
    // Whether `location` names a database file, the kind these copies are
    // made of; a hotel kept by a database server is backed up by the
    // server's own tools.
    static bool isFile(const QString &location);

private:
    static Report read(const QString &file, bool integrity);
    void sweepPartials() const;
    QString newName(const QString &reason) const;

    QString m_database;
    Clock m_clock;
};
