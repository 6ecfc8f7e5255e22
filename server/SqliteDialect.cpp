#include "Dialect.h"
#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace {

QString cannotOpen(const QString &location, const QString &reason)
{
    return QStringLiteral("Cannot open the hotel database at %1: %2").arg(location, reason);
}

class SqliteDialect final : public Dialect
{
public:
    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    void open(QSqlDatabase &db, const QString &location, bool &created) const override
    {
        created = false;
        if (location.isEmpty())
            throw DbError(cannotOpen(location, QStringLiteral("no location is set")));
        const QFileInfo info(location);
        if (info.exists()) {
            if (!info.isFile())
                throw DbError(cannotOpen(location, QStringLiteral("it is not a file")));
        } else {
            if (!info.absoluteDir().exists())
                throw DbError(cannotOpen(location, QStringLiteral("the directory %1 does not exist")
                                                        .arg(info.absolutePath())));
            // Created before the engine opens it so that it is private from
            // the first byte: it holds card numbers. SQLite gives its journal
            // the same permissions.
            QFile file(location);
            if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly)
                || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
                throw DbError(cannotOpen(location, file.errorString()));
            created = true;
        }
        db.setDatabaseName(location);
        if (!db.open())
            throw DbError(cannotOpen(location, db.lastError().text()));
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

    QString sameValue(const QString &column) const override
    {
        return QStringLiteral("%1 IS ? COLLATE BINARY").arg(column);
    }

    QString likeMatch(const QString &column) const override
    {
        return QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(column);
    }

    QString stayEnd() const override
    {
        return QStringLiteral("date(dateBegin, Length || ' days')");
    }

    QString markRoomsOfReservationDirty() const override
    {
        return QStringLiteral("UPDATE Rooms SET availability = 3 WHERE RoomNumber IN "
                              "(SELECT roomNumber FROM Rentals WHERE resNumber = ?)");
    }

    QVariant encodeDate(const QDate &d) const override
    {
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
