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

// One connection to a hotel database. Opening a location that holds none
// yet creates the whole schema there, so that the file appears complete or
// not at all; any other location that is not a usable hotel database throws
// DbError naming it. A database another program holds locked throws a busy
// DbError (DbError::isBusy), at opening and on every statement alike.
class Connection
{
public:
    explicit Connection(const QString &location);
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

    // Runs a step of opening, such as a schema upgrade; its failure names
    // this location (and stays busy when it was).
    void schemaStep(const std::function<void()> &step);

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
    void create(QSqlDatabase &db);
    // The statement for `sql`, prepared on first use and kept: the desk runs
    // the same few dozen statements all day. Executed with `binds`.
    std::shared_ptr<QSqlQuery> run(const QString &sql, const QVariantList &binds);
    // One try of run(); null, with the engine's error, when it failed.
    std::shared_ptr<QSqlQuery> attempt(const QString &sql, const QVariantList &binds, QSqlError &error);
    static QString busyAtOpen();
    void rollbackEngine() noexcept;

    QString m_location;
    QString m_name;
    std::unique_ptr<Dialect> m_dialect;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    int m_depth = 0;
    bool m_doomed = false;
};
