#pragma once

#include "Table.h"

#include <QDate>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSqlDatabase;

// Everything that differs between database engines, so that the layer and
// the server operations stay engine-neutral. Statement pieces returned here
// use ? placeholders, bound in the order given.
class Dialect
{
public:
    virtual ~Dialect() = default;

    // The engine for a location: PostgreSQL for a postgresql:// URI, SQLite
    // for a file path.
    static std::unique_ptr<Dialect> forLocation(const QString &location);

    // For what no statement piece here can say alike on both, such as the
    // body of a trigger.
    enum class Engine { Sqlite, Postgres };
    virtual Engine engine() const = 0;

    virtual QString driverName() const = 0;
    // Opens `db` on the database at `location`; throws DbError giving the
    // reason alone when there is none there or it cannot be opened.
    virtual void open(QSqlDatabase &db, const QString &location) const = 0;
    // Opens `db` on the database at `location` so that nothing done through
    // it can change it, for readers such as the reports; throws DbError
    // giving the reason alone.
    virtual void openReadOnly(QSqlDatabase &db, const QString &location) const = 0;
    // Statements that suit a reader of many rows, such as a report.
    virtual QStringList wideReadSettings() const = 0;

    // A new database is built where no other program can see it, then put
    // in place whole, so that a creation cut short leaves nothing behind
    // that a later start would refuse.
    // True when `location` holds no database yet, as far as the engine
    // tells without connecting.
    virtual bool needsCreating(const QString &location) const = 0;
    // For an engine whose empty database only a connection tells: a query
    // that returns no rows when the database holds nothing yet, asked over
    // the opener's own connection when it finds no hotel schema there.
    // Empty where needsCreating() tells it all.
    virtual QString nothingYetQuery() const { return {}; }
    // Reserves a private place for the new database of `location`, to be
    // opened with open(); throws DbError naming the location.
    virtual QString beginCreating(const QString &location) const = 0;
    // Puts the finished, closed database in place. When another program
    // created one there meanwhile, that one is kept and ours dropped.
    virtual void finishCreating(const QString &building, const QString &location) const = 0;
    // Drops a database that could not be finished.
    virtual void abandonCreating(const QString &building) const = 0;
    // Why the database at `location` cannot be written, in plain words (a
    // folder or file that cannot be written, a full disk), for an engine
    // whose own words name another cause; empty when none is found.
    virtual QString writeProblem(const QString &location) const { Q_UNUSED(location); return {}; }
    // Removes what a creation or a restore of `location` that was cut short
    // left beside it, and nothing that one at work still writes. True when
    // nothing of the kind is left there.
    virtual bool sweepLeftovers(const QString &location) const { Q_UNUSED(location); return true; }

    // True when the engine refused because another connection holds a lock
    // (after waiting for it as long as the connection is set to).
    virtual bool isBusy(const QSqlError &error) const = 0;
    // True when the engine's connection is gone: the server stopped,
    // restarted or cannot be reached. What was not committed is lost with it.
    virtual bool isLost(const QSqlError &error) const { Q_UNUSED(error); return false; }
    // How long a statement that found the database busy is tried again by
    // the connection itself; 0 where the engine waits in a queue of its own.
    virtual int retryBusyForMs() const { return 0; }

    // Statements that suit a connection writing a great many rows at once,
    // such as a tool filling a new database; none where nothing helps.
    virtual QStringList bulkLoadSettings() const = 0;

    // Statements run once the location is known to hold the database its
    // opener expects, setting up how this connection shares it with other
    // desks.
    virtual QStringList settle() const = 0;
    // Statements that begin a transaction holding the write lock of the
    // whole database, so that desk actions run one after another and each reads
    // what the one before it stored.
    virtual QStringList beginWrite() const = 0;
    // True when statements without values can go to the engine as one
    // text, each answered in turn, saving a round trip to a server for each
    // but the first.
    virtual bool runsTogether() const { return false; }
    // True when a statement that fails inside a transaction ends it, so
    // that its commit would store nothing whatever the caller did next.
    virtual bool failureEndsTransaction() const { return false; }

    // Prepares query `sql`, without values, as `name` on `db`, outside any
    // transaction, so that the engine need not plan it again each time: the
    // statement that runs it then, among others run together. Empty where
    // the engine cannot.
    virtual QString prepareRead(QSqlDatabase &db, const QString &sql, const QByteArray &name) const
    {
        Q_UNUSED(db); Q_UNUSED(sql); Q_UNUSED(name);
        return {};
    }

    // What came of a statement sent together with the COMMIT after it.
    struct CommitAfter
    {
        bool sent = false;       // the COMMIT went out: it may have been stored
        bool prepared = false;   // the statement is prepared under its name now
        QSqlError statement;     // its failure; the COMMIT then did not run
        QSqlError commit;        // the COMMIT's failure, its answer lost included
        bool rolledBack = false; // the engine ended the transaction without storing it
        int affected = 0;        // the statement's rows
    };
    // Runs `sql` (? placeholders) with `binds` in the open transaction of
    // `db` and the COMMIT after it, both sent to the server in one round
    // trip; the statement is prepared as `name` first when `prepare`. The
    // COMMIT runs only if the statement did not fail. False, with nothing
    // sent, where the engine cannot.
    virtual bool commitAfter(QSqlDatabase &db, const QString &sql, const QVariantList &binds,
                             const QByteArray &name, bool prepare, CommitAfter &out) const
    {
        Q_UNUSED(db); Q_UNUSED(sql); Q_UNUSED(binds); Q_UNUSED(name); Q_UNUSED(prepare); Q_UNUSED(out);
        return false;
    }

    // DDL type of a column, including how its text compares.
    virtual QString columnType(const ColumnDef &column) const = 0;
    // DDL for a key the database assigns and never reuses.
    virtual QString autoKeyColumn(const QString &name) const = 0;

    // How a bound value of a column of this type is written in a statement,
    // and what is bound for a text, so that every character reaches the
    // engine as given.
    virtual QString placeholder(ColType type) const = 0;
    // A bound date that the engine does not weigh when it plans: a statement
    // kept prepared then keeps one plan for every date. For a statement whose
    // best plan is the same whatever the dates, on an engine that would plan
    // it afresh for each run when the dates make one plan look cheaper.
    virtual QString unweighedDate() const { return QStringLiteral("?"); }
    virtual QVariant encodeText(const QString &text) const = 0;

    // A test that is true when the column holds exactly the bound value,
    // nulls included (optimistic locking compares the row as it was read).
    virtual QString sameValue(const ColumnDef &column) const = 0;
    // A text column (or a text value) as finds compare and lists sort it:
    // ASCII letters without regard to case, every other character as
    // itself, ordered by character, on every engine and in any locale. The
    // indexes for finds are built on exactly this.
    virtual QString textKey(const QString &column) const { return column; }
    // A text column as it compares for grouping exactly, letter case
    // included, so that "Double" and "double" stay apart.
    virtual QString exactText(const QString &column) const = 0;
    // A column as an ascending sort term with its nulls first, as the file
    // engine sorts them, so that every row after a row of non-null values
    // compares greater than it (row values ordered by `(a, b) >= (?, ?)`).
    virtual QString nullsFirst(const QString &column) const { return column; }
    // Text equal to a bound text, in the manner of textKey.
    virtual QString textEqual(const QString &column) const;
    // A text column as a query selects it to read it back exactly.
    virtual QString readText(const QString &column) const { return column; }
    // The text columns of a row as one value that reads them back exactly,
    // for an engine that sends one value at less cost than many; empty
    // where each is read on its own (readText). unpackTexts() gives back
    // the `count` texts of such a value in order, null where one holds
    // none, and throws DbError for a value it cannot read.
    virtual QString packTexts(const QStringList &columns) const { Q_UNUSED(columns); return {}; }
    virtual QVariantList unpackTexts(const QVariant &packed, qsizetype count) const;
    // A pattern match with '%' for any ending and '\' escaping, in the
    // manner of textKey, against a pattern bound as encodePattern() gives
    // it. A plain parameter, so that a prefix match can use the index.
    virtual QString likeMatch(const QString &column) const = 0;
    virtual QVariant encodePattern(const QString &pattern) const = 0;

    // Statements, run last as a schema is made or changed, after which each
    // function of the database's own finds the tables it names in the
    // schema they are in now, whatever search path its caller has set (a
    // restore sets none); none where functions name no tables.
    virtual QStringList pinFunctions() const { return {}; }

    // Statements after which the engine overwrites what it deletes, so
    // that values an upgrade replaces leave no trace in the file.
    virtual QStringList eraseDeleted() const = 0;
    // Statements that put what was erased into the file itself, leaving no
    // earlier page of it in a log beside or behind it.
    virtual QStringList flushErased() const = 0;
    // Statements that give table `to` the key counter of table `from`, so
    // that a rebuilt table never hands out a key the old one gave.
    virtual QStringList carryKeyCounter(const QString &from, const QString &to) const = 0;
    // The least text above exactly the texts that begin with `prefix`, as
    // the finds compare them (textKey), so that a prefix match can read a
    // range of the column's index and test no pattern; null where there is
    // none.
    QString prefixEnd(const QString &prefix) const;
    // A query for the lowest `key` of `table` whose `column` matches a
    // pattern of likeMatch() that is a text or a prefix of one, and meets
    // `keyTest` (" AND ..." or empty). Binds: the text every match begins
    // with; then, `bounded`, prefixEnd() of it twice and the binds of
    // keyTest; otherwise the pattern, the binds of keyTest and the pattern.
    virtual QString lowestKeyLike(const QString &table, const QString &key, const QString &column,
                                  const QString &keyTest, bool bounded) const = 0;
    // For an engine whose lowestKeyLike() reads only so far and then gives
    // up, answering null: the query, with the same binds, that answers for
    // the texts few rows begin with. Empty where lowestKeyLike() answers
    // always.
    virtual QString lowestKeyLikeRare(const QString &table, const QString &key, const QString &column,
                                      const QString &keyTest, bool bounded) const
    {
        Q_UNUSED(table);
        Q_UNUSED(key);
        Q_UNUSED(column);
        Q_UNUSED(keyTest);
        Q_UNUSED(bounded);
        return {};
    }

    // The day `days` days after `date`, both expressions of a statement.
    virtual QString addDays(const QString &date, const QString &days) const = 0;

    // The first and last day a date column can hold.
    virtual QDate firstDate() const = 0;
    virtual QDate lastDate() const = 0;
    // Throws DbError, in a clerk's words, for a day outside those.
    void requireStorable(const QDate &d) const;

    // Throws as requireStorable() for a date outside the range.
    virtual QVariant encodeDate(const QDate &d) const = 0;
    virtual QDate decodeDate(const QVariant &v) const = 0;
};
