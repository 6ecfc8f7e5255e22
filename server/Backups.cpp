#include "Backups.h"

#include "Connection.h"
#include "DbError.h"
#include "DeskLock.h"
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
void vacuumInto(Connection &db, const QString &source, const QString &target)
{
    if (QFileInfo::exists(target))
        throw DbError(QStringLiteral("Cannot copy %1 to %2: it already exists").arg(source, target));
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    {
        // Private from its first byte; the engine accepts an empty target.
        QFile f(partial);
        if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly)
            || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            throw DbError(QStringLiteral("Cannot copy %1 to %2: %3").arg(source, target, f.errorString()));
    }
    try {
        db.exec(QStringLiteral("VACUUM INTO ?"), {partial});
        const QStringList problems = integrityProblems(*openFile(partial, Connection::Mode::ReadOnly));
        if (!problems.isEmpty())
            throw DbError(problems.join(QLatin1Char('\n')));
    } catch (const DbError &e) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("Cannot copy %1 to %2: %3").arg(source, target, e.message()));
    }
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("Cannot copy %1 to %2: the copy cannot be renamed").arg(source, target));
    }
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

void Backups::rotate()
{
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

QString Backups::restore(const QString &file, const std::function<void(const QString &copy)> &prepare)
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

    const DeskLock alone(m_database, DeskLock::Exclusive);
    // Staged beside the database, so that putting it in place is a rename.
    const QString staged = m_database + QStringLiteral(".restoring");
    QFile::remove(staged);
    copy(file, staged);
    if (prepare) {
        try {
            prepare(staged);
        } catch (...) {
            QFile::remove(staged);
            throw;
        }
    }

    QString kept;
    if (QFileInfo::exists(m_database)) {
        kept = newName(QStringLiteral("before-restore"));
        // The file as it is, with any journal the engine would still replay.
        for (const QString &tail : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                    QStringLiteral("-shm")}) {
            if (QFileInfo::exists(m_database + tail) && !QFile::rename(m_database + tail, kept + tail)) {
                QFile::remove(staged);
                throw DbError(QStringLiteral("Cannot move %1 aside to %2").arg(m_database + tail, kept + tail));
            }
        }
    }
    if (!QFile::rename(staged, m_database)) {
        QFile::remove(staged);
        if (!kept.isEmpty() && QFile::rename(kept, m_database))
            kept.clear();
        throw DbError(QStringLiteral("Cannot put the restored database in place at %1%2").arg(
            m_database, kept.isEmpty() ? QString() : QStringLiteral("; the replaced one is at ") + kept));
    }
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
