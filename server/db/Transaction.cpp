#include "Transaction.h"

#include "Connection.h"

Transaction::Transaction(Connection &db) : m_db(db)
{
    m_db.begin();
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::commit()
{
    // A commit that fails has already ended the engine's transaction.
    m_open = false;
    m_db.commit();
}
