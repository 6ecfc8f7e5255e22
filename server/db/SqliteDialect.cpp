#include "Dialect.h"
#include "DbError.h"
#include "FileProblem.h"
#include "PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

namespace {

constexpr int BusyTimeoutMs = 5000;

QString cannotOpen(const QString &location, const QString &reason)
{
    return QStringLiteral("Cannot open the hotel database at %1: %2").arg(location, reason);
}

class SqliteDialect final : public Dialect
{
public:
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    Engine engine() const override { return Engine::Sqlite; }

    void open(QSqlDatabase &db, const QString &location) const override
    {
        if (location.isEmpty())
            throw DbError(QStringLiteral("no location is set"));
        const QFileInfo info(location);
        if (!info.exists())
            throw DbError(QStringLiteral("there is no file there"));
        if (!info.isFile())
            throw DbError(QStringLiteral("it is not a file"));
        db.setDatabaseName(location);
        // The engine does not wait for a lock: the connection does, fairly
        // (retryBusyForMs).
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (!db.open())
            throw DbError(db.lastError().text());
    }

    void openReadOnly(QSqlDatabase &db, const QString &location) const override
    {
        if (location.isEmpty())
            throw DbError(QStringLiteral("no location is set"));
        // Never a new file where the reader looks.
        if (!QFileInfo(location).isFile())
            throw DbError(QStringLiteral("there is no database file there"));
        db.setDatabaseName(location);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw DbError(db.lastError().text());
    }

    QStringList wideReadSettings() const override
    {
        // A larger page cache saves rereading the reservations index for
        // every guest.
        return {QStringLiteral("PRAGMA cache_size = -65536")};
    }

    bool needsCreating(const QString &location) const override
    {
        // An empty file is what an earlier program left when it was stopped
        // while creating; it holds nothing to keep.
        const QFileInfo info(location);
        return !location.isEmpty() && (!info.exists() || (info.isFile() && info.size() == 0));
    }

    QString beginCreating(const QString &location) const override
    {
        const QFileInfo info(location);
        if (!info.absoluteDir().exists())
            throw DbError(cannotOpen(location, QStringLiteral("the directory %1 does not exist")
                                                   .arg(info.absolutePath())));
        // In the same directory, so that the rename into place is atomic.
        // The engine gives its journal and WAL files the database's mode.
        return PrivateFile::createBeside(location, cannotOpen(location, QStringLiteral("cannot create it")));
    }

    void finishCreating(const QString &building, const QString &location) const override
    {
        // Replace only what needsCreating() counts as nothing; never a
        // database another desk has just put there.
        PrivateFile::publish(building, location, true, cannotOpen(location, QStringLiteral("cannot create it")));
    }

    void abandonCreating(const QString &building) const override
    {
        PrivateFile::discard(building);
    }

    QString writeProblem(const QString &location) const override
    {
        return FileProblem::writing(location, QStringLiteral("the hotel's log files must go beside it"));
    }

    bool sweepLeftovers(const QString &location) const override
    {
        // A restore stages its copy as ".restoring" (see Backups).
        const QFileInfo info(location);
        return PrivateFile::sweep(info.absolutePath(),
                           QRegularExpression(QStringLiteral("^%1\\.(new-[0-9a-z]+|restoring)$")
                                                  .arg(QRegularExpression::escape(info.fileName()))),
                           info.fileName() + QLatin1Char('.'));
    }

    QStringList settle() const override
    {
        // Write-ahead logging: readers never wait for a writer, nor a writer
        // for readers. The mode stays with the file. With it, NORMAL syncs
        // the log only at checkpoints: a power cut or system crash keeps the
        // file sound and every action whole or absent, but may take back the
        // last actions committed before it; a desk that is killed loses
        // nothing. FULL would wait for the disk at every commit.
        return {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("PRAGMA synchronous = NORMAL")};
    }

    QStringList beginWrite() const override
    {
        // IMMEDIATE takes the write lock at once: a deferred transaction that
        // read first could not be promoted later without failing at once.
        return {QStringLiteral("BEGIN IMMEDIATE")};
    }

    // Desk actions hold the lock for milliseconds; a desk waits this long
    // for another before it tells the clerk.
    int retryBusyForMs() const override { return BusyTimeoutMs; }

    bool isBusy(const QSqlError &error) const override
    {
        // SQLITE_BUSY and SQLITE_LOCKED, extended codes included.
        const int code = error.nativeErrorCode().toInt() & 0xff;
        return code == 5 || code == 6;
    }

    QString columnType(const ColumnDef &c) const override
    {
        switch (c.type) {
        case ColType::Int16:
            return QStringLiteral("INTEGER CHECK (%1 BETWEEN -32768 AND 32767)").arg(c.name);
        case ColType::Int32:
            return QStringLiteral("INTEGER CHECK (%1 BETWEEN -2147483648 AND 2147483647)").arg(c.name);
        case ColType::Date:
            // ISO-8601 text, so that dates sort and compare as text and read
            // plainly in the sqlite3 shell.
            return QStringLiteral("TEXT CHECK (%1 IS date(%1))").arg(c.name);
        case ColType::Currency:
            return QStringLiteral("INTEGER"); // ten-thousandths
        case ColType::Text:
            // Desk staff type "smith" for Smith: text compares without regard
            // to (ASCII) letter case, in finds and in the indexes alike.
            return QStringLiteral("TEXT COLLATE NOCASE CHECK (length(%1) <= %2)")
                .arg(c.name).arg(c.maxLength);
        }
        return {};
    }

    QString autoKeyColumn(const QString &name) const override
    {
        // AUTOINCREMENT: a deleted customer's number is never given again.
        return QStringLiteral("%1 INTEGER PRIMARY KEY AUTOINCREMENT").arg(name);
    }

    QString placeholder(ColType type) const override
    {
        // The driver hands text over as UTF-16, whose reader takes a leading
        // U+FEFF or U+FFFE for a byte-order mark and drops or swaps it; text
        // goes over as its UTF-8 bytes instead, taken back as text.
        return type == ColType::Text ? QStringLiteral("CAST(? AS TEXT)") : QStringLiteral("?");
    }

    QVariant encodeText(const QString &text) const override
    {
        const QByteArray bytes = text.toUtf8();
        // Empty but not null: a set empty text is stored as text.
        return bytes.isNull() ? QByteArray("", 0) : bytes;
    }

    QString sameValue(const ColumnDef &column) const override
    {
        return QStringLiteral("%1 IS %2 COLLATE BINARY").arg(column.name, placeholder(column.type));
    }

    QString exactText(const QString &column) const override
    {
        return QStringLiteral("%1 COLLATE BINARY").arg(column);
    }

    QString likeMatch(const QString &column) const override
    {
        return QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(column);
    }

    QVariant encodePattern(const QString &pattern) const override
    {
        // Bound as UTF-16, whose reader would take a leading U+FEFF or U+FFFE
        // for a byte-order mark; escaped, it is matched as the character.
        if (pattern.startsWith(QChar(0xFEFF)) || pattern.startsWith(QChar(0xFFFE)))
            return QString(QLatin1Char('\\') + pattern);
        return pattern.isNull() ? QStringLiteral("") : pattern;
    }

    QStringList eraseDeleted() const override
    {
        return {QStringLiteral("PRAGMA secure_delete = ON")};
    }

    QStringList flushErased() const override
    {
        // In WAL mode the file keeps its old pages until a checkpoint; in
        // rollback mode this does nothing.
        return {QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")};
    }

    QStringList carryKeyCounter(const QString &from, const QString &to) const override
    {
        return {QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'").arg(to),
                QStringLiteral("INSERT INTO sqlite_sequence (name, seq) "
                               "SELECT '%1', seq FROM sqlite_sequence WHERE name = '%2'").arg(to, from)};
    }

    QStringList bulkLoadSettings() const override
    {
        // Rows land all over the indexes: a page cache of 256 MB keeps them
        // in memory instead of reading each page back from the file.
        return {QStringLiteral("PRAGMA cache_size = -262144")};
    }

    QString lowestKeyLike(const QString &table, const QString &key, const QString &column,
                          const QString &keyTest, bool bounded) const override
    {
        // A prefix of a name matches thousands of customers but a few dozen
        // distinct names, and under NOCASE those lie side by side in the
        // column's index from the first at or after the prefix on: step
        // from one to the next in the index while they match (bounded: up
        // to prefixEnd(), testing no pattern), and take the lowest key of
        // each. The binds are cast: a bare one would make the engine plan
        // the statement anew for each value, which costs more than the walk.
        const QString text = placeholder(ColType::Text);
        if (bounded)
            return QStringLiteral(
                       "WITH RECURSIVE v(x) AS (SELECT MIN(%3) FROM %1 WHERE %3 >= %5 AND %3 < %5 "
                       "UNION ALL SELECT (SELECT MIN(%3) FROM %1 WHERE %3 > v.x AND %3 < %5) FROM v "
                       "WHERE v.x IS NOT NULL) "
                       "SELECT MIN((SELECT MIN(%2) FROM %1 WHERE %3 = v.x%4)) FROM v")
                .arg(table, key, column, keyTest, text);
        return QStringLiteral(
                   "WITH RECURSIVE v(x) AS (SELECT MIN(%3) FROM %1 WHERE %3 >= %5 "
                   "UNION ALL SELECT (SELECT MIN(%3) FROM %1 WHERE %3 > v.x) FROM v WHERE %6) "
                   "SELECT MIN((SELECT MIN(%2) FROM %1 WHERE %3 = v.x%4)) FROM v WHERE %6")
            .arg(table, key, column, keyTest, text, QStringLiteral("v.x LIKE CAST(? AS TEXT) ESCAPE '\\'"));
    }

    QString addDays(const QString &date, const QString &days) const override
    {
        return QStringLiteral("date(%1, %2 || ' days')").arg(date, days);
    }

    // The engine's date functions work on years 0000 to 9999; QDate has no
    // year 0.
    QDate firstDate() const override { return QDate(1, 1, 1); }
    QDate lastDate() const override { return QDate(9999, 12, 31); }

    QVariant encodeDate(const QDate &d) const override
    {
        requireStorable(d);
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(QMetaType(QMetaType::QString));
    }

    QDate decodeDate(const QVariant &v) const override
    {
        return v.isNull() ? QDate() : QDate::fromString(v.toString(), Qt::ISODate);
    }
};

} // namespace

std::unique_ptr<Dialect> makeSqliteDialect()
{
    return std::make_unique<SqliteDialect>();
}
