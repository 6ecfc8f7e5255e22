/*
 * Walks one table in key order, one current row at a time, and writes that row back. Moves and
 * finds run SELECTs that end in load(), or in an empty or past-the-last state. Edits gather in
 * m_values, flagged in m_changed, until update() sends them; m_stored keeps the row as it was
 * read, so that an update or delete can test that the table still holds it. m_key outlives a
 * delete, which lets the next move carry on from the same place. Rows fetched by readAhead() can
 * answer findKey() for a short while without a query.
 */
#include "TableCursor.h"

#include "Connection.h"
#include "Criterion.h"
#include "DbError.h"
#include "Dialect.h"
#include "Values.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace {

// How soon after readAhead() a findKey() may take its row as read.
constexpr qint64 ReadAheadMs = 250;

// Names come in declared order. packTexts() is given this order, and unpacked() hands the texts
// back to their columns in the same order.
QStringList textColumns(const TableDef &table)
{
    QStringList names;
    for (const ColumnDef &c : table.columns)
        if (c.type == ColType::Text)
            names << c.name;
    return names;
}

} // namespace

// makeSelectList() reads m_packsTexts, so the class must declare m_packsTexts, and m_texts before
// it, ahead of m_selectList: members are initialised in order of declaration, whatever this list
// says.
TableCursor::TableCursor(Connection &db, const TableDef &table)
    : m_db(db), m_table(table),
      m_texts(int(textColumns(table).size())),
      m_packsTexts(m_texts > 0 && !db.dialect().packTexts(textColumns(table)).isEmpty()),
      m_selectList(makeSelectList())
{
    // Construction already queries the table: a new cursor stands on the row with the lowest key,
    // or is in the Empty state.
    moveFirst();
}

qint64 TableCursor::recordCount()
{
    return m_db.select(QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_table.name)).at(0, 0).toLongLong();
}

// Stops at the first row found instead of counting them. The cursor's place is not touched, so
// seekRow() can call this in the middle of a move.
bool TableCursor::isEmpty()
{
    return m_db.select(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(m_table.name)).isEmpty();
}

// With packing, the other columns come first in declared order and one packed expression for the
// texts comes last. For columns id, name (text), price, note (text) the list is id, price,
// pack(name, note). rowOf() and unpacked() depend on this layout.
QString TableCursor::makeSelectList() const
{
    const Dialect &d = m_db.dialect();
    QStringList names;
    for (const ColumnDef &c : m_table.columns)
        if (c.type != ColType::Text || !m_packsTexts)
            names << (c.type == ColType::Text ? d.readText(c.name) : c.name);
    if (m_packsTexts)
        names << d.packTexts(textColumns(m_table));
    return names.join(QStringLiteral(", "));
}

// Lands on the lowest key that meets the condition, or the highest when descending. An empty
// condition takes in the whole table.
void TableCursor::seek(const QString &where, const QVariantList &binds, bool descending)
{
    seekRow(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4%5 LIMIT 1")
                .arg(m_selectList, m_table.name, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where,
                     m_table.key().name, descending ? QStringLiteral(" DESC") : QString()),
            binds);
}

// Makes the first row of the result current. When the first statement finds nothing and a second
// is given, that one is tried with the same binds, so both must take the same placeholders in the
// same order.
void TableCursor::seekRow(const QString &sql, const QVariantList &binds, const QString &otherwise)
{
    // Read straight off the query: a find is mostly this one row.
    bool found = false;
    // The callback may be handed further rows; the flag keeps the first one and skips the rest.
    const auto first = [this, &found](const QSqlQuery &q) {
        if (found)
            return;
        found = true;
        load(rowOf(q));
    };
    m_db.forEach(sql, binds, first);
    if (!found && !otherwise.isEmpty())
        m_db.forEach(otherwise, binds, first);
    if (found)
        return;
    // A miss costs one more query, to tell a table without rows from a search that ran off the
    // end. Callers treat the two differently: moveNext() starts over from Empty but throws from
    // PastLast.
    m_state = isEmpty() ? State::Empty : State::PastLast;
    m_key = QVariant();
    m_stored.clear();
    m_values.clear();
}

QVariantList TableCursor::rowOf(const QSqlQuery &q) const
{
    QVariantList values;
    const int n = int(m_table.columns.size());
    // Packed texts arrive as one value: 4 columns with 2 texts give 4 - 2 + 1 = 3 selected values.
    const int selected = m_packsTexts ? n - m_texts + 1 : n;
    values.reserve(selected);
    for (int i = 0; i < selected; ++i)
        values << q.value(i);
    return unpacked(std::move(values));
}

// Puts a selected row back into declared column order, so that positions in TableDef index it
// directly.
QVariantList TableCursor::unpacked(QVariantList selected) const
{
    if (!m_packsTexts)
        return selected;
    const QVariantList texts = m_db.dialect().unpackTexts(selected.back(), m_texts);
    QVariantList values;
    values.reserve(qsizetype(m_table.columns.size()));
    // Two counters, because texts and other values come from separate lists. With columns id,
    // name, price, note, the selection 7, 120, packed(a, b) becomes 7, a, 120, b.
    qsizetype other = 0, text = 0;
    for (const ColumnDef &c : m_table.columns)
        values << (c.type == ColType::Text ? texts.at(text++) : selected.at(other++));
    return values;
}

// Takes a row already in declared order as the new baseline: stored and edited values are equal
// and no column counts as changed. Unwritten edits of the previous row are lost here.
void TableCursor::load(const QVariantList &stored)
{
    m_stored = stored;
    m_values = stored;
    m_changed.assign(stored.size(), false);
    m_key = stored.at(m_table.keyColumn);
    m_state = State::OnRow;
}

// Puts a saved place back from memory, unwritten edits included. No query runs, so the row may
// since have changed in the database; update() and remove() detect that.
void TableCursor::restore(const Position &p)
{
    m_state = p.state;
    m_key = p.key;
    m_stored = p.stored;
    m_values = p.values;
    m_changed = p.changed;
}

void TableCursor::moveFirst()
{
    seek(QString(), {});
}

void TableCursor::moveLast()
{
    seek(QString(), {}, true);
}

void TableCursor::moveNext()
{
    switch (m_state) {
    case State::PastLast:
        throw DbError(QStringLiteral("Cannot move past the last row of %1").arg(m_table.name));
    case State::OnRow:
    case State::Deleted:
        // Works for a deleted row too, since remove() keeps m_key. With keys 3, 5 and 9, deleting
        // 5 and moving on lands on 9.
        seek(m_table.key().name + QStringLiteral(" > ?"), {m_key});
        return;
    case State::Empty:
    case State::BeforeFirst:
    case State::NewRow:
        moveFirst();
        return;
    }
}

void TableCursor::find(const QString &criterion)
{
    find(Criterion::parse(criterion, m_table));
}

// The search includes the current row, so repeating the same find stays on a row that still
// matches. findNext() starts strictly after it.
void TableCursor::find(const Criterion &criterion)
{
    findFrom(criterion, From::Here, false);
}

bool TableCursor::findFirst(const Criterion &criterion, bool keepPlaceWhenEmpty)
{
    return findFrom(criterion, From::First, keepPlaceWhenEmpty);
}

bool TableCursor::findNext(const Criterion &criterion, bool keepPlaceWhenEmpty)
{
    return findFrom(criterion, From::Next, keepPlaceWhenEmpty);
}

// Works out the starting key from the cursor's state, lines up the binds, and runs a statement
// kept for this form of find. Returns whether the cursor ends on a row.
bool TableCursor::findFrom(const Criterion &c, From from, bool keepPlaceWhenEmpty)
{
    // Where the find starts: from the first row, or after (or at) a key.
    enum After : quint32 { None, Beyond, AtOrBeyond };
    // The numeric values 0, 1 and 2 matter: they fill the two lowest bits of the cache key below.
    After after = None;
    if (from != From::First) {
        switch (m_state) {
        case State::PastLast:
            if (from == From::Next)
                throw DbError(QStringLiteral("Cannot move past the last row of %1").arg(m_table.name));
            return false; // a find from past the last row stays there
        case State::OnRow:
            after = from == From::Next ? Beyond : AtOrBeyond;
            break;
        case State::Deleted:
            // The row at m_key is gone, so a find from here and a find for the next one both start
            // after it.
            after = Beyond;
            break;
        case State::Empty:
        case State::BeforeFirst:
        case State::NewRow:
            break; // the next row of these is the first
        }
    }

    const Dialect &d = m_db.dialect();
    // A pattern on the key column goes the plain way with a single bind, matching the branch
    // findStatements() takes for it.
    const bool pattern = c.column() != m_table.keyColumn && c.isPatternMatch();
    // A null end means there is no upper bound to walk up to, so the statement must test the
    // pattern itself.
    const QString end = pattern && c.isPrefixMatch() ? d.prefixEnd(c.likePrefix()) : QString();
    QVariantList binds;
    if (!pattern) {
        binds << c.bindValue(d);
    } else {
        const QVariant like = c.bindValue(d);
        // The binds must follow the placeholders of lowestKeyLike(). Bounded, they are prefix,
        // end, end, then the starting key if there is one. Unbounded, they are prefix, pattern,
        // the starting key if there is one, then the pattern again.
        binds << d.encodeText(c.likePrefix());
        if (end.isNull())
            binds << like;
        else
            binds << d.encodeText(end) << d.encodeText(end);
    }
    if (after != None)
        binds << m_key;
    if (pattern && end.isNull())
        binds << c.bindValue(d);

    // The desk finds with a handful of criteria all day: each shape's
    // statement is written once.
    const quint32 shape = c.shape() << 3 | quint32(!end.isNull()) << 2 | after;
    // The starting point takes two bits and the bound one, so a criterion shape of 5, bounded, at
    // or beyond the key gives 40 + 4 + 2 = 46. Criteria that share a shape share the statement
    // text, so whatever alters the text must alter the shape; values travel in the binds.
    auto known = m_finds.constFind(shape);
    if (known == m_finds.cend())
        known = m_finds.insert(shape, findStatements(c, after == None ? QString()
                                                                      : after == Beyond ? QStringLiteral(" > ?")
                                                                                        : QStringLiteral(" >= ?"),
                                                     !end.isNull()));
    return seekKeeping(known->first, binds, keepPlaceWhenEmpty, known->second);
}

// Gives the statement for a find and a second one to try when the first finds nothing; the second
// is empty except for some patterns on columns other than the key.
std::pair<QString, QString> TableCursor::findStatements(const Criterion &c, const QString &keyTest,
                                                       bool bounded) const
{
    const Dialect &d = m_db.dialect();
    const QString &key = m_table.key().name;
    const QString match = c.sql(d);
    // Limits the find to keys from the starting point on. It follows the match in the text, which
    // is why m_key is bound after the criterion's value.
    const QString also = keyTest.isEmpty() ? QString() : QStringLiteral(" AND ") + key + keyTest;
    // At most one row has the key asked for.
    if (c.column() == m_table.keyColumn && !c.isLike())
        return {QStringLiteral("SELECT %1 FROM %2 WHERE %3%4").arg(m_selectList, m_table.name, match, also), {}};
    // The column's index keeps the rows of each value in key order, so the
    // first is the lowest; a column without one is read in key order up to
    // the first match.
    if (c.column() == m_table.keyColumn || (!c.isPatternMatch() && !c.isEmptyText()))
        return {QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 ORDER BY %5 LIMIT 1")
                    .arg(m_selectList, m_table.name, match, also, key),
                {}};
    if (!c.isPatternMatch()) {
        // An empty text is two values of the index: the lowest key of both
        // comes from the index alone, then that one row is read; asked for
        // in key order, the engine would fetch and sort every matching row
        // instead.
        return {QStringLiteral("SELECT %1 FROM %2 WHERE %3 = (SELECT MIN(%3) FROM %2 WHERE %4%5)")
                    .arg(m_selectList, m_table.name, key, match, also),
                {}};
    }
    const QString column = m_table.columns.at(size_t(c.column())).name;
    // The subquery yields one key and the outer select reads that row. If nothing matches, MIN
    // gives NULL, the comparison holds for no row, and the find counts as a miss.
    const QString row = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = (%4)");
    const QString rare = d.lowestKeyLikeRare(m_table.name, key, column, also, bounded);
    // One arg() call fills in all four texts together, so a percent sign and digit inside the
    // subquery are not taken for a marker.
    return {row.arg(m_selectList, m_table.name, key, d.lowestKeyLike(m_table.name, key, column, also, bounded)),
            rare.isEmpty() ? QString() : row.arg(m_selectList, m_table.name, key, rare)};
}

// Returns the matching keys in key order and keeps the full rows for findKey(). The cursor itself
// does not move.
std::vector<qint64> TableCursor::readAhead(const QString &where, const QVariantList &binds)
{
    QueryResult r = m_db.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                                    .arg(m_selectList, m_table.name, where, m_table.key().name),
                                binds);
    std::vector<qint64> keys;
    keys.reserve(r.rows.size());
    // Must come before the keys are read: keyColumn is a position in declared order, which a
    // packed row does not have yet.
    for (QVariantList &row : r.rows)
        row = unpacked(std::move(row));
    for (qsizetype i = 0; i < r.count(); ++i)
        keys.push_back(checkedInteger<qint64>(r.at(i, m_table.keyColumn), m_table.key().name));
    m_ahead = std::move(r.rows);
    // Notes the connection's generation and the time with the rows; findKey() uses them only while
    // the generation is unchanged and the time is short.
    m_aheadAt = m_db.generation();
    m_aheadClock.start();
    return keys;
}

bool TableCursor::findKey(qint64 key, bool keepPlaceWhenEmpty)
{
    if (!m_ahead.empty()) {
        // Only for a look that follows the list at once: a later one reads
        // the row as it is stored then.
        if (m_db.generation() == m_aheadAt && m_aheadClock.elapsed() < ReadAheadMs) {
            // A key that is not in the list is no proof that the row is missing, so the search
            // falls through to the query.
            for (const QVariantList &row : m_ahead) {
                if (row.at(m_table.keyColumn).toLongLong() == key) {
                    load(row);
                    return true;
                }
            }
        } else {
            // Once out of date the rows cannot become usable again; dropping them spares later
            // calls the test. A look 100 ms after readAhead() may use them, one after 300 ms may
            // not.
            m_ahead.clear();
        }
    }
    if (m_byKey.isEmpty())
        m_byKey = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(m_selectList, m_table.name, m_table.key().name);
    return seekKeeping(m_byKey, {key}, keepPlaceWhenEmpty);
}

// Runs a find and can undo its effect when the table turns out to have no rows. A miss in a table
// that has rows still moves the cursor past the last one, whatever the flag says.
bool TableCursor::seekKeeping(const QString &sql, const QVariantList &binds, bool keepPlaceWhenEmpty,
                              const QString &otherwise)
{
    // Copied before the search, because seekRow() overwrites or clears these members.
    const State state = m_state;
    const QVariant rowKey = m_key;
    const QVariantList stored = m_stored, values = m_values;
    const std::vector<bool> changed = m_changed;
    seekRow(sql, binds, otherwise);
    if (keepPlaceWhenEmpty && m_state == State::Empty) {
        m_state = state;
        m_key = rowKey;
        m_stored = stored;
        m_values = values;
        m_changed = changed;
    }
    return onRow();
}

// Reads the keys alone and leaves the cursor as a walk to the end would: past the last row, or
// Empty when there was none.
std::vector<qint64> TableCursor::allKeys()
{
    std::vector<qint64> keys;
    m_db.forEach(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(m_table.key().name, m_table.name), {},
                 [&keys](const QSqlQuery &q) { keys.push_back(q.value(0).toLongLong()); });
    m_state = keys.empty() ? State::Empty : State::PastLast;
    m_key = QVariant();
    m_stored.clear();
    m_values.clear();
    return keys;
}

// Visits the rows in key order with a single query. The callback sees the cursor standing on its
// row, through a const reference, so it can read fields but not move or edit.
void TableCursor::walkAll(const std::function<void(const TableCursor &)> &row)
{
    bool any = false;
    m_db.forEach(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(m_selectList, m_table.name, m_table.key().name), {},
                 [&](const QSqlQuery &q) {
                     load(rowOf(q));
                     any = true;
                     row(*this);
                 });
    m_state = any ? State::PastLast : State::Empty;
    m_key = QVariant();
    m_stored.clear();
    m_values.clear();
}

// The text completes the sentence "Cannot ...". A row begun with addNew() passes as well, since
// update() and setField() rely on this check for it.
void TableCursor::requireRow(const char *what) const
{
    if (!onRow())
        throw DbError(QStringLiteral("Cannot %1: there is no current row in %2")
                          .arg(QLatin1String(what), m_table.name));
}

QVariant TableCursor::field(int pos) const
{
    requireRow("read a field");
    if (pos < 0 || pos >= int(m_table.columns.size()))
        throw DbError(QStringLiteral("%1 has no column %2").arg(m_table.name).arg(pos));
    // Reads the edited values, so a field that was set but not yet written reads back as set.
    const QVariant &v = m_values.at(pos);
    // Returned before any conversion, so that a caller can tell a missing value from 0 or an empty
    // text.
    if (v.isNull())
        return {};
    switch (m_table.columns[pos].type) {
    case ColType::Date:
        return m_db.dialect().decodeDate(v);
    case ColType::Text:
        return v.toString();
    case ColType::Int16:
    case ColType::Int32:
    case ColType::Currency:
        return v.toLongLong();
    }
    return v;
}

QVariant TableCursor::field(const QString &name) const
{
    const int pos = m_table.indexOf(name);
    if (pos < 0)
        throw DbError(QStringLiteral("%1 has no column %2").arg(m_table.name, name));
    return field(pos);
}

// A missing value comes back as an empty string here; use field() where the difference matters.
QString TableCursor::text(int pos) const
{
    return field(pos).toString();
}

namespace {

// Accepts a number within the bounds at once. A null, a value that is no number and one out of
// range, such as 40000 for an Int16 column, go on to checkedInteger() with the column's name.
qint64 wholeNumber(const QVariant &v, const TableDef &t, int pos, qint64 lowest, qint64 highest)
{
    // The column's name is put together only for the message: reads of
    // good values are most of what the desk does.
    if (!v.isNull()) {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (ok && n >= lowest && n <= highest)
            return n;
    }
    return checkedInteger(v, t.name + QLatin1Char('.') + t.columns[pos].name, lowest, highest);
}

} // namespace

qint16 TableCursor::int16(int pos) const
{
    return qint16(wholeNumber(field(pos), m_table, pos, std::numeric_limits<qint16>::min(),
                              std::numeric_limits<qint16>::max()));
}

qint32 TableCursor::int32(int pos) const
{
    return qint32(wholeNumber(field(pos), m_table, pos, std::numeric_limits<qint32>::min(),
                              std::numeric_limits<qint32>::max()));
}

// A column without a value throws too, so a date that may be missing has to be read through
// field().
QDate TableCursor::date(int pos) const
{
    const QDate d = field(pos).toDate();
    if (!d.isValid())
        throw DbError(QStringLiteral("%1.%2 holds no date").arg(m_table.name, m_table.columns[pos].name));
    return d;
}

// The amount is a count of ten-thousandths: 12.50 is 125000.
qint64 TableCursor::money(int pos) const
{
    return wholeNumber(field(pos), m_table, pos, std::numeric_limits<qint64>::min(),
                       std::numeric_limits<qint64>::max());
}

// Checks a caller's value against the column and turns it into the form m_values holds. Null
// passes for every type and clears the column.
QVariant TableCursor::encode(int pos, const QVariant &value) const
{
    const ColumnDef &c = m_table.columns[pos];
    if (value.isNull())
        return {};
    switch (c.type) {
    case ColType::Int16:
        return wholeNumber(value, m_table, pos, std::numeric_limits<qint16>::min(),
                           std::numeric_limits<qint16>::max());
    case ColType::Int32:
        return wholeNumber(value, m_table, pos, std::numeric_limits<qint32>::min(),
                           std::numeric_limits<qint32>::max());
    case ColType::Currency:
        return wholeNumber(value, m_table, pos, std::numeric_limits<qint64>::min(),
                           std::numeric_limits<qint64>::max());
    case ColType::Date:
        // The variant must hold a QDate already. Text such as "2024-05-01" is refused, although
        // QVariant could convert it.
        if (value.metaType().id() != QMetaType::QDate || !value.toDate().isValid())
            throw DbError(QStringLiteral("%1.%2 takes a date").arg(m_table.name, c.name));
        return m_db.dialect().encodeDate(value.toDate());
    case ColType::Text: {
        // Text that was set is stored as text, empty included; only a column
        // never set holds no value.
        const QString text = value.toString();
        // Refused rather than stored changed: a row that reads back other
        // than it was written could never be written again.
        if (const auto bad = unstorableCharacter(text))
            throw DbError(QStringLiteral("The %1 cannot hold %2; nothing was stored.")
                              .arg(c.words, *bad));
        return text.isNull() ? QStringLiteral("") : text;
    }
    }
    return value;
}

// Changes the row in memory; nothing reaches the database before update().
void TableCursor::setField(int pos, const QVariant &value)
{
    requireRow("set a field");
    if (pos < 0 || pos >= int(m_table.columns.size()))
        throw DbError(QStringLiteral("%1 has no column %2").arg(m_table.name).arg(pos));
    // A key that the caller assigns may be set like another column.
    if (pos == m_table.keyColumn && m_table.autoKey)
        throw DbError(QStringLiteral("%1.%2 is assigned by the database")
                          .arg(m_table.name, m_table.key().name));
    try {
        m_values[pos] = encode(pos, value);
    } catch (...) {
        // An operation whose value is refused stores none of its values, so
        // none may wait for a later write.
        cancelUpdate();
        throw;
    }
    // Flagged even when the new value equals the old one, so update() still writes the column.
    m_changed[pos] = true;
}

void TableCursor::setField(int pos, const QDate &value)
{
    setField(pos, QVariant(value));
}

// Returns to the row as read. For a row begun with addNew() that means no values at all, and the
// row stays current.
void TableCursor::cancelUpdate()
{
    m_values = m_stored;
    m_changed.assign(m_stored.size(), false);
}

// Text is encoded when it is bound and not in encode(), so that m_values keeps plain text for
// field() and for the length check. Null stays null.
QVariant TableCursor::bindable(int pos, const QVariant &value) const
{
    if (m_table.columns[pos].type == ColType::Text && !value.isNull())
        return m_db.dialect().encodeText(value.toString());
    return value;
}

// Starts a row in memory, with a null for each column. Moving away before update() drops it
// without a trace in the database.
void TableCursor::addNew()
{
    const qsizetype n = qsizetype(m_table.columns.size());
    m_stored = QVariantList(n);
    m_values = QVariantList(n);
    m_changed.assign(n, false);
    m_key = QVariant();
    m_state = State::NewRow;
}

// Appends its binds to the caller's list, so the caller must already have added those for
// placeholders that come earlier in the statement.
QString TableCursor::whereUnchanged(QVariantList &binds) const
{
    // The row as this cursor read it, column by column: a write or delete
    // that finds it otherwise has lost a race with another connection.
    QStringList tests{m_table.key().name + QStringLiteral(" = ?")};
    // This is the key as read: if the caller has set a new key, the old row is still the one
    // found.
    binds << m_key;
    for (int i = 0; i < int(m_table.columns.size()); ++i) {
        if (i == m_table.keyColumn)
            continue;
        tests << m_db.dialect().sameValue(m_table.columns[i]);
        // Compares with m_stored, not the edited values: the question is what the table held when
        // the row was read.
        binds << bindable(i, m_stored.at(i));
    }
    return tests.join(QStringLiteral(" AND "));
}

void TableCursor::conflict() const
{
    throw DbError(QStringLiteral("The row of %1 was changed or deleted by another user after it "
                                 "was read; nothing was written")
                      .arg(m_table.name));
}

void TableCursor::refuseTooLong() const
{
    // Checked here rather than left to the database, whose refusal names a
    // constraint instead of the field a clerk typed.
    for (int i = 0; i < int(m_table.columns.size()); ++i) {
        const ColumnDef &c = m_table.columns[i];
        // Columns that were not set are not checked, so an old value that is too long does not
        // block a change elsewhere in the row. A maxLength of 0 means no limit.
        if (!m_changed[i] || c.type != ColType::Text || c.maxLength <= 0)
            continue;
        const QString text = m_values.at(i).toString();
        // Characters as the database counts them: a surrogate pair is one.
        const qsizetype length = text.size() - std::count_if(text.begin(), text.end(), [](QChar ch) {
                                                   // A letter followed by one emoji has size 3 with one
                                                   // low surrogate, so it counts as 2 characters.
                                                   return ch.isLowSurrogate();
                                               });
        if (length > c.maxLength)
            throw DbError(QStringLiteral("The %1 can be at most %2 characters long; this one has %3.")
                              .arg(c.words).arg(c.maxLength).arg(length));
    }
}

// Inserts a new row or writes the changed columns of an existing one, then loads what the database
// returns. If the write is refused or finds the row changed, the edits are dropped and an
// exception leaves the method.
void TableCursor::update()
{
    requireRow("write a row");
    QStringList columns;
    QStringList marks;
    QVariantList binds;
    // Names, placeholders and binds grow together, so that position i in each list speaks of the
    // same column.
    for (int i = 0; i < int(m_table.columns.size()); ++i) {
        if (m_changed[i]) {
            columns << m_table.columns[i].name;
            marks << m_db.dialect().placeholder(m_table.columns[i].type);
            binds << bindable(i, m_values.at(i));
        }
    }

    QString sql;
    if (m_state == State::NewRow) {
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table.name);
        } else {
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(m_table.name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
    } else {
        // With nothing set no statement runs, so a change made by someone else goes unnoticed
        // here.
        if (columns.isEmpty())
            return;
        QStringList sets;
        for (qsizetype i = 0; i < columns.size(); ++i)
            sets << columns[i] + QStringLiteral(" = ") + marks[i];
        sql = QStringLiteral("UPDATE %1 SET %2").arg(m_table.name, sets.join(QStringLiteral(", ")));
        // The binds for SET are in the list by now, and those for WHERE must follow them.
        sql += QStringLiteral(" WHERE ") + whereUnchanged(binds);
    }
    // Returns the row as stored, including an assigned key and defaults. It becomes the baseline
    // for the next update, which would otherwise compare with old values.
    sql += QStringLiteral(" RETURNING ") + m_selectList;

    QueryResult r;
    try {
        // Inside the try block, so that a text that is too long drops the edits just as a refusal
        // by the database does.
        refuseTooLong();
        r = m_db.change(sql, binds);
    } catch (...) {
        if (m_state == State::NewRow) {
            // A failed insert leaves no row to go back to. m_stored is cleared first because
            // cancelUpdate() copies it into m_values.
            m_state = State::PastLast;
            m_stored.clear();
        }
        cancelUpdate();
        throw;
    }
    // An update that returns no row found none that still matched what was read. The edits go
    // first, since conflict() throws.
    if (r.isEmpty()) {
        cancelUpdate();
        conflict();
    }
    load(unpacked(std::move(r.rows.front())));
}

void TableCursor::remove()
{
    requireRow("delete a row");
    if (m_state == State::NewRow) {
        // The row was never written, so there is nothing to delete in the database.
        m_state = State::Deleted;
        return;
    }
    QVariantList binds;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table.name, whereUnchanged(binds));
    // The exception comes before the state changes, so after a conflict the cursor still holds the
    // row as it was read.
    if (m_db.exec(sql, binds) == 0)
        conflict();
    // m_key is left in place on purpose: moveNext() and the finds start from it.
    m_state = State::Deleted;
    m_stored.clear();
    m_values.clear();
}
