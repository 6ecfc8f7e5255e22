#pragma once

class Connection;

// Rolls back unless committed. The server's own operations run without one,
// as each statement stands alone; this is for work that must not be left
// half done, such as writing a new schema.
class Transaction
{
public:
    explicit Transaction(Connection &db);
    ~Transaction();

    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Connection &m_db;
    bool m_open = true;
};
