/*
 * Ties a database transaction to an object's lifetime, so leaving the scope by an exception undoes
 * the work.
 */
#include "Transaction.h"

#include "Connection.h"
#include "DbError.h"

#include <QSqlError>

Transaction::Transaction(Connection &db) : m_db(db)
{
    QSqlDatabase d = m_db.database();
    if (!d.transaction()) {
        // A busy error is passed on unchanged, so callers can still recognise it with isBusy().
        const DbError e = m_db.failure(d.lastError());
        throw e.isBusy() ? e : DbError(QStringLiteral("Cannot begin a transaction on %1: %2")
                                           .arg(m_db.location(), d.lastError().text()));
    }
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.database().rollback();
}

void Transaction::commit()
{
    QSqlDatabase d = m_db.database();
    if (!d.commit()) {
        const DbError e = m_db.failure(d.lastError());
        throw e.isBusy() ? e : DbError(QStringLiteral("Cannot commit on %1: %2")
                                           .arg(m_db.location(), d.lastError().text()));
    }
    // Reached only on success; after a failed commit the destructor still rolls back.
    m_open = false;
}
