#include "DataEnvironment.h"

#include "Connection.h"
#include "Currency.h"
#include "DbError.h"
#include "Dialect.h"
#include "Schema.h"
#include "Settings.h"

#include <QDir>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace Report {

RowSource::~RowSource() = default;

namespace {

struct Command
{
    QString name;
    QString sql;
    // Every column as the reports name it; an engine that folds unquoted
    // names to lower case gives them back so.
    QStringList columns;
    QStringList groupBy;  // empty: not grouped
    QString groupOrder;   // ORDER BY of the groups, over the group columns and MIN(...)
    QStringList money;
    QStringList dates;
    // The columns the result is ordered by, together unique: a row found by
    // them is found through an index, not by counting rows from the start.
    QStringList key;
    // A view giving the row count and column sums without reading the rows
    // in order; used when the database has it.
    QString totalsView;
    // The text columns of the key, ordered as finds compare text.
    QStringList textKeys;
    // A query for the key of the row at position ? (from 0) that counts
    // index entries rather than reading rows; used when the database has
    // schema `positionsFrom` or later.
    QString positions;
    int positionsFrom = 0;
    // The rows after a known start are bounded by the first key column too:
    // an engine that reads the result day by day then starts at the day.
    bool boundFirstKey = false;
};

QStringList names(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '));
}

std::vector<Command> commandsFor(const Dialect &d)
{
    return {
        {QStringLiteral("Guests"), QStringLiteral("SELECT qryGuests.* FROM qryGuests"),
         names("FirstName LastName StreetAddress City Province BusPhone NumberOfReservations CustNum"), {}, {},
         {}, {}, names("LastName FirstName CustNum"), QStringLiteral("qryGuestsTotals"),
         names("LastName FirstName"), Schema::guestAtPosition(d), 5},
        // The view keeps the report's order (date, kind, number) itself:
        // ordered once more here, a file engine would sort every item first.
        {QStringLiteral("Revenue"), QStringLiteral("SELECT revDate, revAmount, revID, revType FROM qryRevenue2"),
         names("revDate revAmount revID revType"), {}, {}, {QStringLiteral("revAmount")},
         {QStringLiteral("revDate")}, names("revDate revType revID"), QStringLiteral("qryRevenueTotals"), {},
         Schema::revenueAtPosition(d), 7, true},
        // Rooms of existing types, grouped by the type's name, price and
        // details (not its identifier). Each group's rooms stay together
        // even when two groups share a price and a name that differs only
        // in letter case: `firstRoom` keeps them apart.
        {QStringLiteral("Type_Grouping"),
         QStringLiteral(
             "SELECT TypeName, Price, TypeDetails, RoomNumber, Counter FROM ("
             "SELECT t.TypeName, t.Price, t.TypeDetails, m.RoomNumber, 1 AS Counter, "
             "MIN(m.RoomNumber) OVER (PARTITION BY %1, t.Price, %2) AS firstRoom "
             "FROM Rooms m JOIN RoomTypes t ON m.RoomType = t.TypeID) AS detail "
             "ORDER BY Price DESC, %3, firstRoom, RoomNumber")
             .arg(d.exactText(QStringLiteral("t.TypeName")), d.exactText(QStringLiteral("t.TypeDetails")),
                  d.textKey(QStringLiteral("TypeName"))),
         names("TypeName Price TypeDetails RoomNumber Counter"), names("TypeName Price TypeDetails"),
         QStringLiteral("Price DESC, %1, MIN(RoomNumber)").arg(d.textKey(QStringLiteral("TypeName"))),
         {QStringLiteral("Price")}, {}, {}, {}, {}, {}, 0},
    };
}

// dCon1. Shared by the result sets read through it, so that a location
// changed meanwhile never pulls it from under an open preview.
class Link
{
public:
    explicit Link(const QString &location);
    ~Link();
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    const QString &location() const { return m_location; }
    const Dialect &dialect() const { return m_db->dialect(); }
    // Null for a command it does not know.
    const Command *command(const QString &name) const;
    QSqlDatabase db() const { return m_db->database(); }
    int schemaVersion() const { return m_version; }
    // True once a statement found the server gone: the next report
    // connects afresh.
    bool lost() const { return m_lost; }

    QSqlQuery run(const QString &sql, const QVariantList &binds, bool forwardOnly = true) const;
    // A whole number as read, null as 0. One too large for 64 bits (which
    // one engine sums to without overflowing, and the other turns into a
    // floating-point value on multiplying) is refused, never shown as
    // another number.
    qint64 whole(const QVariant &v) const;
    [[noreturn]] void fail(const QString &reason) const;

private:
    QString m_location;
    std::unique_ptr<Connection> m_db;
    std::vector<Command> m_commands;
    int m_version = 0;
    mutable bool m_lost = false;
};

Link::Link(const QString &location) : m_location(location)
{
    try {
        m_db = std::make_unique<Connection>(location, Connection::Mode::ReadOnly, QStringLiteral("quillon-reports"));
    } catch (const DbError &e) {
        fail(e.message());
    }
    m_commands = commandsFor(m_db->dialect());
    QSqlQuery q = run(QStringLiteral("SELECT version FROM SchemaVersion"), {});
    if (!q.next())
        fail(QStringLiteral("it is not a hotel database"));
    m_version = q.value(0).toInt();
}

const Command *Link::command(const QString &name) const
{
    for (const Command &c : m_commands)
        if (c.name == name)
            return &c;
    return nullptr;
}

Link::~Link() = default;

void Link::fail(const QString &reason) const
{
    throw DbError(QStringLiteral("The report cannot read the hotel database.\n\nLocation: %1\nReason: %2")
                      .arg(QDir::toNativeSeparators(m_location), reason));
}

QSqlQuery Link::run(const QString &sql, const QVariantList &binds, bool forwardOnly) const
{
    QSqlQuery q(db());
    q.setForwardOnly(forwardOnly);
    const auto failed = [&] {
        m_lost = m_lost || dialect().isLost(q.lastError());
        fail(q.lastError().text());
    };
    if (!q.prepare(sql))
        failed();
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        failed();
    return q;
}

qint64 Link::whole(const QVariant &v) const
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok || v.typeId() == QMetaType::Double)
        fail(QStringLiteral("the number %1 is too large for the report").arg(v.toString()));
    return n;
}

class SqlRowSource final : public RowSource
{
public:
    SqlRowSource(std::shared_ptr<Link> link, const Command &command);

    QStringList columns() const override { return m_columns; }
    QStringList groupColumns() const override { return m_command.groupBy; }
    qint64 rowCount() override;
    const std::vector<Group> &groups() override;
    Total total(Aggregate function, const QString &column, int group) override;
    std::vector<Row> rows(qint64 first, qint64 count) override;
    bool learnPositions() override;
    void beginPass() override { m_inPass = true; }
    void endPass() override;

private:
    QVariant typed(const QString &column, const QVariant &raw) const;
    Row read(const QSqlQuery &q) const;
    void loadTotals();
    // Rows from position `first` on, at most `limit` (-1: all), found from
    // the nearest known row start before them.
    QSqlQuery seek(const QString &columns, qint64 first, qint64 limit);
    // The key of the row at `position` learnt from the database's own
    // count of them, when it keeps one and the key has every value.
    bool learnStart(qint64 position);
    void remember(qint64 position, const QSqlQuery &q);
    void dropLive(); // the pass's open statement, if any

    std::shared_ptr<Link> m_link;
    const Command &m_command;
    QStringList m_columns;
    std::optional<qint64> m_count;
    std::optional<std::vector<Group>> m_groups;
    std::vector<QVariantList> m_groupKeys; // as stored, for binding
    QHash<QString, Total> m_totals;

    bool m_inPass = false;
    std::optional<QSqlQuery> m_live;
    qint64 m_livePos = -1;
    qint64 m_liveLeft = 0; // rows the open statement may still give

    // Key values of known row starts, by position; every Stride-th row once
    // learned, so a jump counts at most Stride rows past one.
    static constexpr qint64 Stride = 32;
    QList<int> m_keyColumns; // empty: the result has no usable key
    std::map<qint64, QVariantList> m_starts;
    bool m_learned = false;
    qint64 m_learnedTo = 0; // every start up to here is known
    bool m_totalsRead = false;
    QHash<QString, qint64> m_viewSums;
};

SqlRowSource::SqlRowSource(std::shared_ptr<Link> link, const Command &command)
    : m_link(std::move(link)), m_command(command)
{
    QSqlQuery q = m_link->run(QStringLiteral("SELECT * FROM (%1) AS result LIMIT 0").arg(m_command.sql), {});
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) {
        const QString field = r.fieldName(i);
        const auto named = std::find_if(m_command.columns.cbegin(), m_command.columns.cend(),
                                        [&](const QString &c) { return c.compare(field, Qt::CaseInsensitive) == 0; });
        m_columns << (named == m_command.columns.cend() ? field : *named);
    }
    for (const QString &k : m_command.key) {
        const qsizetype at = m_columns.indexOf(k);
        if (at < 0) {
            // A database whose view lacks the key is still read, by position.
            m_keyColumns.clear();
            break;
        }
        m_keyColumns << int(at);
    }
}

void SqlRowSource::loadTotals()
{
    if (m_totalsRead)
        return;
    m_totalsRead = true;
    if (m_command.totalsView.isEmpty()
        || !m_link->db().tables(QSql::Views).contains(m_command.totalsView, Qt::CaseInsensitive))
        return;
    QSqlQuery q = m_link->run(QStringLiteral("SELECT * FROM %1").arg(m_command.totalsView), {});
    if (!q.next())
        m_link->fail(q.lastError().text());
    m_count = q.value(0).toLongLong();
    const QSqlRecord r = q.record();
    for (int i = 1; i < r.count(); ++i)
        m_viewSums.insert(r.fieldName(i).toLower(), m_link->whole(q.value(i)));
}

bool SqlRowSource::learnStart(qint64 position)
{
    if (m_command.positions.isEmpty() || m_link->schemaVersion() < m_command.positionsFrom
        || m_keyColumns.isEmpty())
        return false;
    QSqlQuery q = m_link->run(m_command.positions, {position});
    if (!q.next()) {
        if (q.lastError().isValid())
            m_link->fail(q.lastError().text());
        return false;
    }
    QVariantList key;
    for (int c = 0; c < m_command.key.size(); ++c) {
        if (q.value(c).isNull())
            return false;
        key << q.value(c);
    }
    m_starts[position] = std::move(key);
    return true;
}

QSqlQuery SqlRowSource::seek(const QString &columns, qint64 first, qint64 limit)
{
    // Not every engine takes a negative limit for none.
    const qint64 rows = limit < 0 ? std::numeric_limits<qint64>::max() : limit;
    // Counting rows from a known start costs a row read each; the database's
    // own count, an index entry each. Beyond a page or two, it is asked.
    constexpr qint64 Near = 128;
    auto known = m_starts.upper_bound(first);
    if ((known == m_starts.begin() || first - std::prev(known)->first > Near) && first > Near)
        learnStart(first);
    // The nearest start at or before `first` whose key has every value: a
    // row-value comparison with a null in it matches nothing.
    auto it = m_starts.upper_bound(first);
    while (it != m_starts.begin()) {
        --it;
        const bool complete = std::none_of(it->second.cbegin(), it->second.cend(),
                                           [](const QVariant &v) { return v.isNull(); });
        if (complete) {
            QStringList keys, marks;
            const Dialect &d = m_link->dialect();
            for (const QString &k : m_command.key) {
                const bool text = m_command.textKeys.contains(k);
                keys << (text ? d.textKey(k) : k);
                marks << (text ? d.textKey(QStringLiteral("CAST(? AS TEXT)")) : QStringLiteral("?"));
            }
            QVariantList binds = it->second;
            QString bound;
            if (m_command.boundFirstKey) {
                bound = QStringLiteral(" AND %1 >= ?").arg(keys.front());
                binds << it->second.front();
            }
            binds << rows << first - it->first;
            // The rows keep the command's own order through the filter, as
            // they do below. Ordered again here by the folded names, an
            // engine that cannot see they come so would sort every row after
            // the start.
            return m_link->run(QStringLiteral("SELECT %1 FROM (%2) AS result WHERE (%3) >= (%4)%5 LIMIT ? OFFSET ?")
                                   .arg(columns, m_command.sql, keys.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", ")), bound),
                               binds);
        }
        if (it == m_starts.begin())
            break;
    }
    return m_link->run(QStringLiteral("SELECT %1 FROM (%2) AS result LIMIT ? OFFSET ?").arg(columns, m_command.sql),
                       {rows, first});
}

void SqlRowSource::remember(qint64 position, const QSqlQuery &q)
{
    if (m_keyColumns.isEmpty())
        return;
    QVariantList key;
    for (int c : std::as_const(m_keyColumns))
        key << q.value(c);
    m_starts[position] = std::move(key);
}

bool SqlRowSource::learnPositions()
{
    if (m_keyColumns.isEmpty() || m_learned)
        return false;
    // Small steps, so that the window stays quick to answer meanwhile.
    constexpr qint64 Chunk = 4096;
    QStringList keys;
    for (const QString &k : m_command.key)
        keys << k;
    QSqlQuery q = seek(keys.join(QStringLiteral(", ")), m_learnedTo, Chunk);
    qint64 position = m_learnedTo, read = 0;
    while (q.next()) {
        if (position % Stride == 0 || read == Chunk - 1) {
            QVariantList key;
            for (int c = 0; c < keys.size(); ++c)
                key << q.value(c);
            m_starts[position] = std::move(key);
        }
        ++position;
        ++read;
    }
    if (q.lastError().isValid())
        m_link->fail(q.lastError().text());
    m_learnedTo = position - 1;
    m_learned = read < Chunk;
    return !m_learned;
}

qint64 SqlRowSource::rowCount()
{
    loadTotals();
    if (!m_count) {
        QSqlQuery q = m_link->run(QStringLiteral("SELECT COUNT(*) FROM (%1) AS result").arg(m_command.sql), {});
        if (!q.next())
            m_link->fail(q.lastError().text());
        m_count = q.value(0).toLongLong();
    }
    return *m_count;
}

const std::vector<Group> &SqlRowSource::groups()
{
    if (!m_groups) {
        m_groups.emplace();
        if (!m_command.groupBy.isEmpty()) {
            QStringList by;
            for (const QString &c : m_command.groupBy)
                by << m_link->dialect().exactText(c);
            QSqlQuery q = m_link->run(QStringLiteral("SELECT %1, COUNT(*) FROM (%2) AS result GROUP BY %3 ORDER BY %4")
                                          .arg(m_command.groupBy.join(QStringLiteral(", ")),
                                               m_command.sql, by.join(QStringLiteral(", ")),
                                               m_command.groupOrder),
                                      {});
            const int n = int(m_command.groupBy.size());
            while (q.next()) {
                Group g;
                QVariantList keys;
                for (int i = 0; i < n; ++i) {
                    keys << q.value(i);
                    g.values << typed(m_command.groupBy[i], q.value(i));
                }
                g.size = q.value(n).toLongLong();
                m_groups->push_back(std::move(g));
                m_groupKeys.push_back(std::move(keys));
            }
            if (q.lastError().isValid())
                m_link->fail(q.lastError().text());
        }
    }
    return *m_groups;
}

Total SqlRowSource::total(Aggregate function, const QString &column, int group)
{
    const QString key = QStringLiteral("%1/%2/%3").arg(int(function)).arg(column).arg(group);
    if (auto it = m_totals.constFind(key); it != m_totals.cend())
        return *it;
    if (!m_columns.contains(column, Qt::CaseInsensitive))
        m_link->fail(QStringLiteral("the result set %1 has no column %2").arg(m_command.name, column));
    loadTotals();
    if (group < 0 && function == Aggregate::Sum && m_viewSums.contains(column.toLower())) {
        Total t{m_viewSums.value(column.toLower()), rowCount(),
                m_command.money.contains(column, Qt::CaseInsensitive)};
        m_totals.insert(key, t);
        return t;
    }

    QString where;
    QVariantList binds;
    if (group >= 0) {
        groups();
        QStringList tests;
        for (qsizetype i = 0; i < m_command.groupBy.size(); ++i) {
            const QString &c = m_command.groupBy[i];
            const bool money = m_command.money.contains(c, Qt::CaseInsensitive);
            tests << m_link->dialect().sameValue({c, money ? ColType::Currency : ColType::Text, 0, {}});
            binds << m_groupKeys.at(size_t(group)).at(i);
        }
        where = QStringLiteral(" WHERE ") + tests.join(QStringLiteral(" AND "));
    }
    // The server engine's driver reads one statement at a time on a
    // connection: a pass's open statement is dropped, and taken up again
    // where it was by the next rows asked for.
    dropLive();
    // Sums of whole numbers stay whole in the database, and it refuses one
    // that overflows rather than wrapping.
    const QString counted = function == Aggregate::RowCount ? QStringLiteral("*") : column;
    QSqlQuery q = m_link->run(QStringLiteral("SELECT SUM(%1), COUNT(%2) FROM (%3) AS result%4")
                                  .arg(column, counted, m_command.sql, where),
                              binds);
    if (!q.next())
        m_link->fail(q.lastError().text());
    Total t;
    t.sum = m_link->whole(q.value(0));
    t.count = q.value(1).toLongLong();
    t.money = m_command.money.contains(column, Qt::CaseInsensitive);
    m_totals.insert(key, t);
    return t;
}

std::vector<Row> SqlRowSource::rows(qint64 first, qint64 count)
{
    std::vector<Row> out;
    if (count <= 0)
        return out;
    out.reserve(size_t(count));
    if (m_inPass) {
        // A statement of a bounded number of rows at a time: asked for every
        // row to the end, the server engine plans to sort them all first.
        constexpr qint64 PassRows = 8192;
        const auto resume = [&](qint64 at) {
            dropLive(); // one statement at a time on the server engine
            m_live = seek(QStringLiteral("*"), at, PassRows);
            m_livePos = at;
            m_liveLeft = PassRows;
        };
        if (!m_live || m_livePos != first)
            resume(first);
        while (qint64(out.size()) < count) {
            if (!m_live->next()) {
                if (m_live->lastError().isValid())
                    m_link->fail(m_live->lastError().text());
                if (m_liveLeft > 0)
                    break; // the last row was read
                resume(m_livePos);
                continue;
            }
            --m_liveLeft;
            if (m_livePos % Stride == 0)
                remember(m_livePos, *m_live);
            out.push_back(read(*m_live));
            ++m_livePos;
        }
        return out;
    }
    // One row more than asked: where the next page starts.
    QSqlQuery q = seek(QStringLiteral("*"), first, count + 1);
    while (q.next()) {
        const qint64 position = first + qint64(out.size());
        if (position == first || position == first + count)
            remember(position, q);
        if (qint64(out.size()) == count)
            break;
        out.push_back(read(q));
    }
    if (q.lastError().isValid())
        m_link->fail(q.lastError().text());
    return out;
}

void SqlRowSource::endPass()
{
    m_inPass = false;
    // A statement left open would hold the database against the desk's writes.
    dropLive();
}

void SqlRowSource::dropLive()
{
    m_live.reset();
    m_livePos = -1;
}

QVariant SqlRowSource::typed(const QString &column, const QVariant &raw) const
{
    if (raw.isNull())
        return QVariant();
    if (m_command.money.contains(column, Qt::CaseInsensitive))
        return QVariant::fromValue(Currency::fromTenThousandths(m_link->whole(raw)));
    if (m_command.dates.contains(column, Qt::CaseInsensitive))
        return m_link->dialect().decodeDate(raw);
    return raw;
}

Row SqlRowSource::read(const QSqlQuery &q) const
{
    Row r;
    r.reserve(m_columns.size());
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        r << typed(m_columns[i], q.value(int(i)));
    return r;
}

struct Environment
{
    std::optional<QString> chosen;
    std::shared_ptr<Link> link;
};

Environment &env()
{
    static Environment e;
    return e;
}

} // namespace

namespace DataEnvironment {

QString location()
{
    return env().chosen.value_or(Settings::reportsLocation());
}

void setLocation(const QString &l)
{
    if (l.isEmpty())
        env().chosen.reset();
    else
        env().chosen = l;
    close();
}

std::unique_ptr<RowSource> open(const QString &name)
{
    auto &e = env();
    if (!e.link || e.link->location() != location() || e.link->lost())
        e.link = std::make_shared<Link>(location());
    const Command *command = e.link->command(name);
    if (!command)
        throw DbError(QStringLiteral("The report data environment has no command %1").arg(name));
    try {
        return std::make_unique<SqlRowSource>(e.link, *command);
    } catch (const DbError &) {
        // A server restarted since the last report shows only now; a report
        // only reads, so it simply starts again on a new connection.
        if (!e.link->lost())
            throw;
        e.link = std::make_shared<Link>(location());
        return std::make_unique<SqlRowSource>(e.link, *e.link->command(name));
    }
}

void close()
{
    env().link.reset();
}

} // namespace DataEnvironment

} // namespace Report
