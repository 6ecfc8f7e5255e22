/*
 * Keeps one uniquely named Qt SQL connection per object, from opening to removal. The constructor
 * has the dialect create the database when needed, opens it and checks its schema. After that,
 * exec() and select() send their SQL through run(), which turns driver errors into DbError. Only
 * the connection's name is kept, and database() looks the handle up by that name.
 */
#include "Connection.h"

#include "DbError.h"
#include "Dialect.h"
#include "Schema.h"
#include "Values.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString uniqueConnectionName()
{
    // Qt registers connections by name for the whole process, and adding a name again replaces the
    // earlier connection. The counter is atomic so that objects made on different threads still
    // get different names.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("quillon-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

Connection::Connection(const QString &location)
    : m_location(location), m_name(uniqueConnectionName()), m_dialect(Dialect::forLocation(location))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
    try {
        if (m_dialect->needsCreating(location))
            create(db);
        m_dialect->open(db, location);
        schemaStep([this] { Schema::verify(*this); });
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the name is unregistered
        // here. The local handle is emptied first, because removeDatabase expects no handle to be
        // using the connection.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
}

void Connection::create(QSqlDatabase &db)
{
    // The schema is made at the place beginCreating names, and finishCreating runs only once it is
    // complete and the connection closed. On failure the connection is closed before
    // abandonCreating, and the constructor's handler then removes it.
    const QString building = m_dialect->beginCreating(m_location);
    try {
        m_dialect->open(db, building);
        schemaStep([this] { Schema::create(*this); });
        db.close();
        m_dialect->finishCreating(building, m_location);
    } catch (...) {
        db.close();
        m_dialect->abandonCreating(building);
        throw;
    }
}

void Connection::schemaStep(const std::function<void()> &step)
{
    try {
        step();
    } catch (const DbError &e) {
        // The location is added to the message, while a busy database keeps its Busy kind so that
        // callers can still tell it from a failure.
        throw DbError(QStringLiteral("Cannot open the hotel database at %1: %2")
                          .arg(m_location, e.isBusy() ? busyAtOpen() : e.message()),
                      e.isBusy() ? DbError::Kind::Busy : DbError::Kind::Failed);
    }
}

QString Connection::busyAtOpen()
{
    return QStringLiteral("it is busy, held by another program. Nothing was changed; "
                          "try again in a moment.");
}

QSqlQuery Connection::run(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(database());
    // This has to be set before the query is executed. Rows can then only be read onwards, as
    // select() does.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw failure(q.lastError());
    // Values are bound by position, so their order must match that of the placeholders.
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw failure(q.lastError());
    return q;
}

DbError Connection::failure(const QSqlError &error) const
{
    if (m_dialect->isBusy(error))
        return DbError(QStringLiteral("The hotel database is busy: another program is holding it. "
                                      "Nothing was changed; try again in a moment."),
                       DbError::Kind::Busy);
    return DbError(error.text());
}

Connection::~Connection()
{
    // Passing false stops the lookup from reopening a closed connection. The temporary handle is
    // gone by the end of the statement, before the name is removed.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

int Connection::exec(const QString &sql, const QVariantList &binds)
{
    return run(sql, binds).numRowsAffected();
}

QueryResult Connection::select(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = run(sql, binds);
    QueryResult result;
    const QSqlRecord record = q.record();
    // The names come from the record and not from a row, so an empty result still has its columns.
    for (int i = 0; i < record.count(); ++i)
        result.columns << record.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        result.rows.push_back(std::move(row));
    }
    // next() returns false on an error as well as at the end, so without this check a partial
    // result would pass for a whole one.
    if (q.lastError().isValid())
        throw failure(q.lastError());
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
