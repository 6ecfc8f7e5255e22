#pragma once

#include <QHash>
#include <QSet>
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
//
// A database server that goes away (stopped, restarted, out of reach)
// throws a lost DbError (DbError::isLost) on the statement that finds it so,
// and the open transaction goes with it: every later statement of that
// transaction throws too, until it is rolled back. Outside a transaction the
// connection opens afresh on the next statement, settled as before. A read
// outside a transaction, or the beginning of one, that finds the connection
// lost is run again at once on a new one, so that a server restarted
// between two desk actions goes unnoticed.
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
    // Runs a data change that returns its rows (... RETURNING), each row
    // counted as changed.
    QueryResult change(const QString &sql, const QVariantList &binds = {});
    // How many rows this connection's statements have inserted, changed or
    // deleted since it opened, as the engine reported them (not counting
    // what triggers did besides). Costs nothing to read: a desk action
    // compares it at its start and end to know whether it changed the hotel.
    qint64 changes() const { return m_changes; }
    // Runs a query and hands each row to `row` as it is read, without
    // copying the whole result first. `row` runs no statement of its own.
    void forEach(const QString &sql, const QVariantList &binds, const std::function<void(const QSqlQuery &)> &row);

    // The engine's error as thrown: a lock held past the wait reads as busy,
    // in a clerk's words.
    DbError failure(const QSqlError &error) const;

    // Told, in a clerk's words, when the server is found gone: once for each
    // time it goes away, again by each later transaction begun while it is
    // still away, and whenever a commit was cut off, leaving it in doubt.
    // The lost DbError thrown holds the same words.
    void setOutageNotice(std::function<void(const QString &)> notice) { m_notice = std::move(notice); }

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
    // As begin(), and when it begins the transaction, reads `query` once the
    // lock is had, in the same round trip where the engine takes statements
    // together (Dialect::runsTogether). False, `rows` left alone, when a
    // transaction was open already.
    bool begin(const QString &query, QueryResult &rows);
    // A failed commit leaves nothing stored and no transaction open.
    void commit();
    // As exec(`last`, `binds`) then commit(), ending the outermost
    // transaction; where the engine can, both go to the server in one round
    // trip. When `last` fails nothing is stored, and the DbError thrown
    // begins with `refused` unless the database was busy or lost.
    void commit(const QString &last, const QVariantList &binds, const QString &refused);
    void rollback() noexcept;
    bool inTransaction() const { return m_depth > 0; }

    // Changes whenever a statement runs or a transaction ends here: what was
    // read while it stays the same is still the latest this connection saw.
    quint64 generation() const { return m_generation; }

    // What a caller made on the engine's own handle (database().driver()->
    // handle()), such as a statement prepared there for a write run very
    // often, kept under `key` and released before the handle closes.
    std::shared_ptr<void> &kept(const void *key) { return m_kept[key]; }
    // Counts a statement run on the engine's own handle, as exec() counts
    // its own.
    void ranOnHandle(int affected)
    {
        ++m_generation;
        if (affected > 0)
            m_changes += affected;
    }

private:
    // What a statement does, for what is safe to run again on a new
    // connection and what the clerk is told when the server is gone.
    enum class Effect { Reads, Writes, Begins, Commits };

    // The statement for `sql`, prepared and kept: the desk runs the same few
    // dozen statements all day. One without values is prepared at its second
    // use; an opening asks several only once, and a server engine takes a
    // round trip more to prepare. Executed with `binds`.
    std::shared_ptr<QSqlQuery> run(const QString &sql, const QVariantList &binds, Effect effect);
    // One try of run(); null, with the engine's error, when it failed.
    std::shared_ptr<QSqlQuery> attempt(const QString &sql, const QVariantList &binds, QSqlError &error);
    // Runs statements without values as one text, throwing for the first
    // that fails (Dialect::runsTogether); the last one's rows go into
    // `last` when given.
    void runTogether(const QStringList &statements, Effect effect, QueryResult *last = nullptr);
    // begin(), and begin(query, rows) when `query` is given.
    bool beginReading(const QString *query, QueryResult *rows);
    // What the engine's own connection keeps under `key`: statements
    // prepared there by their text, gone with it.
    QHash<QString, QByteArray> &namesOnHandle(const void *key);
    // Query `query` as run together with others: prepared on the engine's
    // own connection the first time, where the engine can, `preparedOn`
    // then expiring with that connection.
    QString readOnHandle(const QString &query, std::weak_ptr<void> &preparedOn);
    // The rows of `q`, as select() returns them.
    void readRows(QSqlQuery &q, QueryResult &result) const;
    void rollbackEngine() noexcept;
    // Opens the engine's connection as the mode asks, settled if it was.
    void openEngine();
    // The connection as lost: closed, its statements dropped.
    void drop();
    // Opens the connection again after drop(); throws outage() when the
    // server is still away, or a transaction was open.
    void reopen(Effect effect);
    // The lost DbError for a statement of `effect`, the clerk told as
    // setOutageNotice() says.
    DbError outage(Effect effect);

    QString m_location;
    Mode m_mode;
    QString m_name;
    std::unique_ptr<Dialect> m_dialect;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    QHash<const void *, std::shared_ptr<void>> m_kept;
    QSet<QString> m_askedOnce; // run once, unprepared
    quint64 m_generation = 0;
    int m_depth = 0;
    qint64 m_changes = 0;
    bool m_doomed = false;
    bool m_settled = false;
    bool m_lost = false;
    bool m_reopening = false;
    bool m_told = false; // of the present outage
    std::function<void(const QString &)> m_notice;
};
