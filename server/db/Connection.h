#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class DbError;
class Dialect;
class QSqlError;
class QSqlQuery;

// A query's rows, read in one forward pass and released with the object.
class QueryResult
{
public:
    QStringList columns;
    std::vector<QVariantList> rows;

    qsizetype count() const { return qsizetype(rows.size()); }
    bool isEmpty() const { return rows.empty(); }
    const QVariant &at(qsizetype row, qsizetype column) const { return rows.at(row).at(column); }
    // Throw DbError for null or a value that does not fit.
    qint16 int16(qsizetype row, qsizetype column) const;
    qint32 int32(qsizetype row, qsizetype column) const;
};

// One connection to a database, of whatever schema: what it holds is its
// opener's to create and check. A database another program holds locked
// throws a busy DbError (DbError::isBusy), at opening and on every statement
// alike.
class Connection
{
public:
    enum class Mode {
        // Reads and writes beside other desks, waiting its turn for a lock
        // another one holds.
        Desk,
        // Can change nothing, and suits reading many rows, as reports do.
        ReadOnly,
        // Work by a tool on a whole database, such as filling a new one or
        // folding its journals in; the engine is set for a great many rows.
        Maintenance,
    };

    // Opens the database at `location`; never creates one. Throws DbError
    // giving the reason alone, for the caller to name the location in its
    // own words. `label` begins the connection's name among the program's
    // (QSqlDatabase::connectionNames), for whoever looks.
    Connection(const QString &location, Mode mode, const QString &label = QStringLiteral("quillon"));
    ~Connection();

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &location() const { return m_location; }
    const Dialect &dialect() const { return *m_dialect; }
    QSqlDatabase database() const;

    // Runs a statement with bound values; returns the rows it affected.
    int exec(const QString &sql, const QVariantList &binds = {});
    // Runs a query with bound values and returns its rows.
    QueryResult select(const QString &sql, const QVariantList &binds = {});
    // Runs a query and hands each row to `row` as it is read, without
    // copying the whole result first. `row` runs no statement of its own.
    void forEach(const QString &sql, const QVariantList &binds, const std::function<void(const QSqlQuery &)> &row);

    // The engine's error as thrown: a lock held past the wait reads as busy,
    // in a clerk's words.
    DbError failure(const QSqlError &error) const;

    // Sets up how this connection shares the database with other desks.
    // The setting stays with the database, so it is made only once the
    // opener knows the database is the one it expects.
    void settle();

    // A transaction that holds the database's write lock from its start, so
    // that what it reads stays true until it commits. They nest: only the
    // outermost begins and ends one; an inner one rolled back makes the outer
    // commit fail. begin() throws a busy DbError when the lock is not had in
    // time.
    void begin();
    // A failed commit leaves nothing stored and no transaction open.
    void commit();
    void rollback() noexcept;
    bool inTransaction() const { return m_depth > 0; }

private:
    // The statement for `sql`, prepared on first use and kept: the desk runs
    // the same few dozen statements all day. Executed with `binds`.
    std::shared_ptr<QSqlQuery> run(const QString &sql, const QVariantList &binds);
    // One try of run(); null, with the engine's error, when it failed.
    std::shared_ptr<QSqlQuery> attempt(const QString &sql, const QVariantList &binds, QSqlError &error);
    void rollbackEngine() noexcept;

    QString m_location;
    QString m_name;
    std::unique_ptr<Dialect> m_dialect;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    int m_depth = 0;
    bool m_doomed = false;
};
