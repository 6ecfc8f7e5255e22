#pragma once

#include "Table.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QVariant>
#include <QVariantList>
#include <functional>

class Connection;
class Criterion;
class QSqlQuery;
class QString;

// An updatable cursor over a whole table in key order, with optimistic
// locking. It holds only its current row; every move and find is one query
// that the database answers from its indexes. Rows it adds get the next key,
// so they come last.
//
// The cursor stands before the first row, on a row, past the last row, or on
// a row it has just deleted (no usable row until moved). Reading or writing
// a field without a usable row throws DbError.
class TableCursor
{
public:
    // Opens on the first row, or on no row when the table is empty.
    TableCursor(Connection &db, const TableDef &table);

    bool bof() const { return m_state == State::BeforeFirst || m_state == State::Empty; }
    bool eof() const { return m_state == State::PastLast || m_state == State::Empty; }
    // On a row that can be read: a stored row or a new one being filled.
    bool onRow() const { return m_state == State::OnRow || m_state == State::NewRow; }

    // Exact; 0 when empty.
    qint64 recordCount();
    // recordCount() == 0, without counting a table of years.
    bool isEmpty();

    void moveFirst();
    void moveNext();
    void moveLast();
    // Forward from the current row, that row included, to the first row that
    // meets the criterion; past the last row when none does. A criterion
    // that does not parse throws before the cursor moves.
    void find(const QString &criterion);
    void find(const Criterion &criterion);

    // moveFirst() then find(), or moveNext() then find(), each in one query;
    // true when the cursor stands on a row. With keepPlaceWhenEmpty a table
    // found empty leaves the cursor where it stood. findNext() past the last
    // row throws, as moveNext() does.
    bool findFirst(const Criterion &criterion, bool keepPlaceWhenEmpty = false);
    bool findNext(const Criterion &criterion, bool keepPlaceWhenEmpty = false);
    // findFirst() for the row whose key is `key`, the way the desk looks up
    // one row again and again; its statement is written once.
    bool findKey(qint64 key, bool keepPlaceWhenEmpty = false);

    // The keys of the rows `where` (with `binds`) selects, in key order,
    // read whole in one query. A findKey() for one of them that follows at
    // once, with no statement run on the connection in between, stands on
    // that row without asking again: a list, then each of its rows, as a
    // bill is read, costs one query. The cursor does not move.
    std::vector<qint64> readAhead(const QString &where, const QVariantList &binds);

    // Stands on each row in turn, first to last, calling `row` there, in one
    // query; then past the last row. `row` reads fields and runs nothing.
    void walkAll(const std::function<void(const TableCursor &)> &row);
    // Every row's key, first to last, in one query; then past the last row,
    // as a walk over them all would leave it.
    std::vector<qint64> allKeys();

    // Field values by position or name; null where the column holds none.
    // Dates read as QDate, money as qint64 ten-thousandths.
    QVariant field(int pos) const;
    QVariant field(const QString &name) const;
    QString text(int pos) const; // null reads as ""
    qint16 int16(int pos) const; // these throw for null or out of range
    qint32 int32(int pos) const;
    QDate date(int pos) const;
    qint64 money(int pos) const; // ten-thousandths

    // Sets a field of the current row, converted to its column's type; a
    // value that does not fit throws and drops every change not yet stored.
    // Stored by update().
    void setField(int pos, const QVariant &value);
    void setField(int pos, const QDate &value);

    // Begins a new row that becomes current; its key is assigned by update().
    void addNew();
    // Stores the current row. A stored row that another connection changed
    // or deleted since this cursor read it is not overwritten: throws. A text
    // longer than its column takes throws a message that names the field and
    // its limit. On any failure the row keeps its stored values (a new row is
    // dropped).
    void update();
    // Drops the changes not yet stored.
    void cancelUpdate();
    // Deletes the current row (the same conflict rule applies); the cursor
    // then stands on no usable row until moved.
    void remove();

private:
    // Empty: the last move found the table empty, so both flags are set.
    enum class State { Empty, BeforeFirst, OnRow, NewRow, Deleted, PastLast };

public:
    // Where the cursor stands and the row it holds, to go back to when the
    // transaction that moved it is rolled back.
    struct Position
    {
        State state;
        QVariant key;
        QVariantList stored;
        QVariantList values;
        std::vector<bool> changed;
    };
    Position position() const { return {m_state, m_key, m_stored, m_values, m_changed}; }
    void restore(const Position &p);

private:

    void requireRow(const char *what) const;
    // Stands on the first row that `where` (with `binds`) selects in key
    // order, or past the last row.
    void seek(const QString &where, const QVariantList &binds, bool descending = false);
    // Stands on the row that `sql` (with `binds`) selects, or past the last.
    // When it selects none, `otherwise` (with the same binds) is asked.
    void seekRow(const QString &sql, const QVariantList &binds, const QString &otherwise = QString());
    enum class From { First, Here, Next };
    bool findFrom(const Criterion &c, From from, bool keepPlaceWhenEmpty);
    // seekRow(), but a table found empty leaves the cursor where it stood
    // when `keepPlaceWhenEmpty`; true when it stands on a row.
    bool seekKeeping(const QString &sql, const QVariantList &binds, bool keepPlaceWhenEmpty,
                     const QString &otherwise = QString());
    void load(const QVariantList &stored);
    // The current row of a query of m_selectList, as load() takes it.
    QVariantList rowOf(const QSqlQuery &q) const;
    // A row as m_selectList reads it, column by column.
    QVariantList unpacked(QVariantList selected) const;
    QVariant encode(int pos, const QVariant &value) const;
    // A value of column `pos` as the engine takes it bound.
    QVariant bindable(int pos, const QVariant &value) const;
    QString whereUnchanged(QVariantList &binds) const;
    [[noreturn]] void conflict() const;
    // Throws, in plain words, for a changed text longer than its column takes.
    void refuseTooLong() const;
    QString makeSelectList() const;
    // The query of a find by `c` from where `keyTest` (" > ?", " >= ?" or
    // empty) puts it, `bounded` as Dialect::lowestKeyLike() takes it, and
    // the one to ask when that selects none (Dialect::lowestKeyLikeRare),
    // or empty.
    std::pair<QString, QString> findStatements(const Criterion &c, const QString &keyTest, bool bounded) const;

    Connection &m_db;
    const TableDef &m_table;
    State m_state = State::BeforeFirst;
    QVariant m_key;              // of the current or just-deleted row
    QVariantList m_stored;       // the row as read, as the engine holds it
    QVariantList m_values;       // with pending changes
    std::vector<bool> m_changed;
    const int m_texts;       // columns of text
    const bool m_packsTexts; // read in one value (Dialect::packTexts)
    // Every column, texts as read back exactly.
    const QString m_selectList;
    QString m_byKey; // findKey()'s statement, once written
    // readAhead()'s rows, while the connection's generation is m_aheadAt.
    std::vector<QVariantList> m_ahead;
    quint64 m_aheadAt = 0;
    QElapsedTimer m_aheadClock;
    QHash<quint32, std::pair<QString, QString>> m_finds; // findStatements() by shape
};
