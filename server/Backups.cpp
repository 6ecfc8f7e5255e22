#include "Backups.h"

#include "Connection.h"
#include "DbError.h"
#include "DeskLock.h"
#include "Dialect.h"
#include "FileProblem.h"
#include "PrivateFile.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A connection of its own to a whole file. Throws DbError naming the file.
std::unique_ptr<Connection> openFile(const QString &file, Connection::Mode mode)
{
    try {
        return std::make_unique<Connection>(file, mode);
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("Cannot read %1: %2").arg(file, e.message()));
    }
}

QStringList integrityProblems(Connection &db)
{
    QStringList found;
    try {
        db.forEach(QStringLiteral("PRAGMA integrity_check"), {},
                   [&found](const QSqlQuery &q) { found << q.value(0).toString(); });
    } catch (const DbError &) {
        // A damaged file may fail partway through its own report; what it
        // reported by then is the answer.
        if (found.isEmpty())
            throw;
    }
    if (found == QStringList{QStringLiteral("ok")})
        return {};
    return found;
}

void makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path)
        || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw DbError(QStringLiteral("Cannot make the backups folder %1").arg(path));
}

// The engine writes the copy into `target` through `db`, by way of a private
// partial file, so that no half-written copy ever carries the final name.
// The copy stays claimed (see PrivateFile::Claim) while the claim returned
// is held, under either name.
PrivateFile::Claim vacuumInto(Connection &db, const QString &source, const QString &target)
{
    const auto failed = [&](const QString &why) {
        return DbError(QStringLiteral("Cannot copy %1 to %2: %3").arg(source, target, why));
    };
    if (QFileInfo::exists(target))
        throw failed(QStringLiteral("it already exists"));
    const QString partial = target + QStringLiteral(".partial");
    // One of the same name that a copy killed midway left.
    PrivateFile::sweep(QFileInfo(partial).absolutePath(),
                       QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(QFileInfo(partial).fileName())
                                          + QLatin1Char('$')));
    PrivateFile::Claim claim;
    try {
        // Private from its first byte; the engine accepts an empty target.
        claim = PrivateFile::Claim(partial, QStringLiteral("cannot create %1").arg(partial));
    } catch (const DbError &e) {
        throw failed(e.message());
    }
    try {
        db.exec(QStringLiteral("VACUUM INTO ?"), {partial});
        const QStringList problems = integrityProblems(*openFile(partial, Connection::Mode::ReadOnly));
        if (!problems.isEmpty())
            throw DbError(problems.join(QLatin1Char('\n')));
    } catch (const DbError &e) {
        const QString cause = FileProblem::writing(partial);
        const QString why = cause.isEmpty() ? e.message() : cause;
        PrivateFile::discard(partial);
        throw failed(why);
    }
    if (!QFile::rename(partial, target)) {
        PrivateFile::discard(partial);
        throw failed(QStringLiteral("the copy cannot be renamed"));
    }
    return claim;
}

// One copy in the folder, as its name describes it.
struct Copy
{
    QString path;
    QDateTime made;
    int serial = 0;
    QString reason;
};

QRegularExpression copyName(const QFileInfo &database)
{
    return QRegularExpression(
        QStringLiteral("^%1-(\\d{4}-\\d{2}-\\d{2}-\\d{6})(?:\\.(\\d+))?(?:-([a-z0-9-]+))?%2$")
            .arg(QRegularExpression::escape(database.completeBaseName()),
                 QRegularExpression::escape(database.suffix().isEmpty()
                                                ? QString()
                                                : QLatin1Char('.') + database.suffix())));
}

std::vector<Copy> listCopies(const QString &database, const QString &folder)
{
    const QRegularExpression pattern = copyName(QFileInfo(database));
    std::vector<Copy> out;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files)) {
        const auto m = pattern.match(f.fileName());
        if (!m.hasMatch())
            continue;
        const QDateTime made = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd-HHmmss"));
        if (made.isValid())
            out.push_back({f.absoluteFilePath(), made, m.captured(2).toInt(), m.captured(3)});
    }
    std::sort(out.begin(), out.end(), [](const Copy &a, const Copy &b) {
        return std::tie(a.made, a.serial) < std::tie(b.made, b.serial);
    });
    return out;
}

QString keptFor(const QString &folder, const QString &database, const QDateTime &now, const QString &reason)
{
    const QFileInfo info(database);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.completeBaseName() + QLatin1Char('-')
                         + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString tail = (reason.isEmpty() ? QString() : QLatin1Char('-') + reason) + suffix;
    QString name = stem + tail;
    // Two copies within one second get serial numbers.
    for (int serial = 2; QFileInfo::exists(QDir(folder).filePath(name)); ++serial)
        name = stem + QLatin1Char('.') + QString::number(serial) + tail;
    return QDir(folder).filePath(name);
}

} // namespace

Backups::Backups(const QString &database, Clock clock)
    : m_database(database), m_clock(clock ? std::move(clock) : Clock(&QDateTime::currentDateTime))
{
}

QString Backups::folder() const
{
    return QFileInfo(m_database).absoluteDir().filePath(QStringLiteral("backups"));
}

QStringList Backups::copies() const
{
    QStringList out;
    for (const Copy &c : listCopies(m_database, folder()))
        out << c.path;
    return out;
}

QString Backups::newName(const QString &reason) const
{
    makePrivateFolder(folder());
    return keptFor(folder(), m_database, m_clock(), reason);
}

QString Backups::make()
{
    // First, so that backups killed one after another never pile up.
    sweepPartials();
    const QString target = newName(QString());
    copy(m_database, target);
    rotate();
    return target;
}

QString Backups::daily()
{
    if (!QFileInfo::exists(m_database))
        return {};
    const QDate today = m_clock().date();
    for (const Copy &c : listCopies(m_database, folder()))
        if (c.reason.isEmpty() && c.made.date() == today)
            return {};
    return make();
}

void Backups::sweepPartials() const
{
    // Copies whose making was cut short, unless one is being made now.
    const QFileInfo info(m_database);
    PrivateFile::sweep(folder(), QRegularExpression(
                                     QStringLiteral("^%1-\\d{4}-.*%2\\.partial$")
                                         .arg(QRegularExpression::escape(info.completeBaseName()),
                                              QRegularExpression::escape(info.suffix().isEmpty()
                                                                             ? QString()
                                                                             : QLatin1Char('.') + info.suffix()))));
}

void Backups::rotate()
{
    sweepPartials();
    std::vector<Copy> rotated;
    for (const Copy &c : listCopies(m_database, folder()))
        if (c.reason.isEmpty())
            rotated.push_back(c);
    if (rotated.empty())
        return;
    std::reverse(rotated.begin(), rotated.end()); // newest first

    std::set<QString> kept;
    // The newest copy of each period, for as many periods as are kept. A
    // week whose newest copy is already kept as a day's does not count.
    const auto keep = [&](int periods, auto periodOf) {
        std::optional<decltype(periodOf(rotated.front()))> last;
        int n = 0;
        for (const Copy &c : rotated) {
            const auto period = periodOf(c);
            if (last == period)
                continue;
            last = period;
            if (n < periods && kept.insert(c.path).second)
                ++n;
        }
    };
    keep(7, [](const Copy &c) { return c.made.date(); });
    keep(4, [](const Copy &c) {
        int year = 0;
        const int week = c.made.date().weekNumber(&year);
        return std::pair(year, week);
    });

    for (const Copy &c : rotated)
        if (!kept.count(c.path) && !QFile::remove(c.path))
            throw DbError(QStringLiteral("Cannot remove the old backup %1").arg(c.path));
}

namespace {

// Folds any log or journal of `database` into the file itself, so that the
// file alone is the hotel. Nobody may have it open. A file the engine cannot
// read keeps its journals as they are.
bool foldJournals(const QString &database)
{
    try {
        Connection db(database, Connection::Mode::Maintenance);
        db.select(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")); // rolls back a hot journal
        db.select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const DbError &) {
        return false;
    }
    // The engine removes the log as the last connection closes.
    return !QFileInfo::exists(database + QStringLiteral("-wal")) && !QFileInfo::exists(database + QStringLiteral("-journal"));
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

constexpr const char *Journals[] = {"-journal", "-wal"};

} // namespace

QString Backups::restore(const QString &file, const Prepare &prepare, const Passed &passed)
{
    const Report r = check(file);
    if (!r.problems.isEmpty())
        throw DbError(QStringLiteral("%1 is damaged:\n%2").arg(file, r.problems.join(QLatin1Char('\n'))));
    if (r.schemaVersion < 1)
        throw DbError(QStringLiteral("%1 is not a hotel database").arg(file));
    if (r.schemaVersion > Schema::Version)
        throw DbError(QStringLiteral("%1 was written by a newer version of the program (schema %2; "
                                     "this program reads up to %3)")
                          .arg(file).arg(r.schemaVersion).arg(Schema::Version));
    const auto step = [&passed](const char *done) {
        if (passed)
            passed(QLatin1String(done));
    };

    // At every moment the database's place holds a whole hotel, the one
    // replaced or the one restored, so that a restore cut short anywhere
    // never lets a desk make an empty one there: the copy is staged beside
    // it, the replaced file is kept by a second name, and the copy is
    // renamed over it in one step.
    const DeskLock alone(m_database, DeskLock::Exclusive);
    const QString staged = m_database + QStringLiteral(".restoring");
    for (const char *tail : {"", "-journal", "-wal", "-shm"})
        QFile::remove(staged + QLatin1String(tail)); // of a restore cut short; none runs beside us
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("Cannot copy %1: there is no database file there").arg(file));
    // Claimed until it is in place, so that a desk's sweep leaves it alone.
    const PrivateFile::Claim claim = vacuumInto(*openFile(file, Connection::Mode::Desk), file, staged);
    if (prepare) {
        try {
            prepare(staged);
        } catch (...) {
            PrivateFile::discard(staged);
            throw;
        }
    }
    step("staged");

    QString kept;
    if (QFileInfo::exists(m_database)) {
        // A log beside the restored file would be replayed into it.
        const bool single = foldJournals(m_database);
        kept = newName(QStringLiteral("before-restore"));
        QStringList tails{QString()};
        if (!single)
            for (const char *j : Journals)
                if (QFileInfo::exists(m_database + QLatin1String(j)))
                    tails << QLatin1String(j);
        for (const QString &tail : std::as_const(tails)) {
            const QByteArray from = QFile::encodeName(m_database + tail), to = QFile::encodeName(kept + tail);
            // A second name costs nothing; a copy where the folder is on
            // another disk.
            if (::link(from.constData(), to.constData()) != 0 && !QFile::copy(m_database + tail, kept + tail)) {
                for (const QString &t : std::as_const(tails))
                    QFile::remove(kept + t);
                QFile::remove(staged);
                throw DbError(QStringLiteral("Cannot keep %1 as %2 before the restore; nothing was changed")
                                  .arg(m_database + tail, kept + tail));
            }
        }
        syncFolder(folder());
        step("kept");
        if (!single) {
            for (const QString &tail : std::as_const(tails))
                if (!tail.isEmpty())
                    QFile::remove(m_database + tail);
            step("journals cleared");
        }
        QFile::remove(m_database + QStringLiteral("-shm"));
    }
    if (::rename(QFile::encodeName(staged).constData(), QFile::encodeName(m_database).constData()) != 0) {
        const QString why = qt_error_string(errno);
        QFile::remove(staged);
        throw DbError(QStringLiteral("Cannot put the restored database in place at %1 (%2); the database "
                                     "there is as it was")
                          .arg(m_database, why));
    }
    syncFolder(QFileInfo(m_database).absolutePath());
    step("in place");
    return kept;
}

QString Backups::beforeUpgrade(Connection &db, int fromVersion)
{
    const Backups b(db.location());
    const QString target = b.newName(QStringLiteral("schema-%1").arg(fromVersion));
    vacuumInto(db, db.location(), target);
    return target;
}

void Backups::copy(const QString &database, const QString &target)
{
    if (!QFileInfo(database).isFile())
        throw DbError(QStringLiteral("Cannot copy %1: there is no database file there").arg(database));
    // Read beside the desks that have it open.
    vacuumInto(*openFile(database, Connection::Mode::Desk), database, target);
}

Backups::Report Backups::check(const QString &file)
{
    return read(file, true);
}

namespace {

void requireFile(const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("Cannot read %1: there is no file there").arg(file));
}

bool hasHotelSchema(Connection &db)
{
    return !db.select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'SchemaVersion'"))
                .isEmpty();
}

DbError unreadable(const QString &file, const DbError &e)
{
    return DbError(QStringLiteral("Cannot read %1 as a database: %2").arg(file, e.message()));
}

} // namespace

bool Backups::hasNoRoomType(const QString &file)
{
    requireFile(file);
    const auto c = openFile(file, Connection::Mode::ReadOnly);
    try {
        return hasHotelSchema(*c)
            && c->select(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(Schema::roomTypes().name)).isEmpty();
    } catch (const DbError &e) {
        throw unreadable(file, e);
    }
}

bool Backups::isFile(const QString &location)
{
    return Dialect::forLocation(location)->engine() == Dialect::Engine::Sqlite;
}

Backups::Report Backups::read(const QString &file, bool integrity)
{
    requireFile(file);
    const auto c = openFile(file, Connection::Mode::ReadOnly);
    Report r;
    bool hasSchema = false;
    try {
        if (integrity)
            r.problems = integrityProblems(*c);
        hasSchema = hasHotelSchema(*c);
    } catch (const DbError &e) {
        throw unreadable(file, e);
    }
    if (!hasSchema)
        return r;
    const QueryResult version = c->select(QStringLiteral("SELECT version FROM SchemaVersion"));
    r.schemaVersion = version.isEmpty() ? 0 : version.at(0, 0).toInt();
    for (const TableDef *t : {&Schema::customers(), &Schema::reservations(), &Schema::rentals(),
                              &Schema::rooms(), &Schema::roomTypes(), &Schema::charges()}) {
        const QueryResult q = c->select(QStringLiteral("SELECT count(*) FROM %1").arg(t->name));
        r.counts.emplace_back(t->name, q.isEmpty() ? 0 : q.at(0, 0).toLongLong());
    }
    return r;
}
