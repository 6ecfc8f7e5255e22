#pragma once

class Connection;

// Rolls back unless committed. It holds the write lock from its start (see
// Connection::begin) and nests inside another one on the same connection.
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
