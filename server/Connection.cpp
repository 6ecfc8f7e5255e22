#include "Connection.h"

#include "DbError.h"
#include "Dialect.h"
#include "Schema.h"
#include "Values.h"

#include <QAtomicInteger>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString uniqueConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("quillon-%1").arg(counter.fetchAndAddRelaxed(1));
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, bool forwardOnly)
{
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q;
}

} // namespace

Connection::Connection(const QString &location)
    : m_location(location), m_name(uniqueConnectionName()), m_dialect(Dialect::forLocation(location))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
    try {
        bool created = false;
        m_dialect->open(db, location, created);
        try {
            if (created)
                Schema::create(*this);
            else
                Schema::verify(*this);
        } catch (const DbError &e) {
            db.close();
            if (created)
                QFile::remove(location);
            throw DbError(QStringLiteral("Cannot open the hotel database at %1: %2")
                              .arg(location, e.message()));
        }
    } catch (...) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
}

Connection::~Connection()
{
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

int Connection::exec(const QString &sql, const QVariantList &binds)
{
    return run(database(), sql, binds, true).numRowsAffected();
}

QueryResult Connection::select(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = run(database(), sql, binds, true);
    QueryResult result;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        result.columns << record.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        result.rows.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        throw DbError(q.lastError().text());
    return result;
}

qint16 QueryResult::int16(qsizetype row, qsizetype column) const
{
    return checkedInteger<qint16>(at(row, column), columns.value(column));
}

qint32 QueryResult::int32(qsizetype row, qsizetype column) const
{
    return checkedInteger<qint32>(at(row, column), columns.value(column));
}
