#include "Dialect.h"
#include "DbError.h"
#include "PostgresPipeline.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace {

constexpr int BusyTimeoutMs = 5000;
// Any fixed number: every desk of every program on this hotel database
// takes the same advisory lock for a desk action.
constexpr qint64 DeskLockKey = 0x4272657661; // "Breva"
// The keys a prefix find walks before it asks the name index instead.
constexpr int WalkedKeys = 2000;

// A location names the database by a libpq URI, postgresql://host:port/name
// with libpq's own parameters after "?", such as host=/run/postgresql for a
// socket directory. Credentials come from libpq's own means (peer
// authentication, ~/.pgpass, a service file), never from the location: a
// location is stored in the settings file in the clear. Throws DbError
// giving the reason alone.
void configure(QSqlDatabase &db, const QString &location)
{
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid())
        throw DbError(url.errorString());
    const QUrlQuery query(url);
    if (!url.password().isEmpty() || query.hasQueryItem(QStringLiteral("password")))
        throw DbError(QStringLiteral(
            "a password is never taken from the location; give it in ~/.pgpass or a service file"));
    if (!url.host().isEmpty())
        db.setHostName(url.host());
    if (url.port() != -1)
        db.setPort(url.port());
    if (!url.userName().isEmpty())
        db.setUserName(url.userName());
    const QString name = url.path().mid(1);
    if (!name.isEmpty())
        db.setDatabaseName(name);
    QStringList options;
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        // The driver turns ';' into the space between options.
        if (key.contains(QLatin1Char(';')) || value.contains(QLatin1Char(';')))
            throw DbError(QStringLiteral("the parameter %1 cannot hold ';'").arg(key));
        QString quoted = value;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        options << QStringLiteral("%1='%2'").arg(key, quoted);
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
}

class PostgresDialect final : public Dialect
{
public:
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    Engine engine() const override { return Engine::Postgres; }

    void open(QSqlDatabase &db, const QString &location) const override
    {
        configure(db, location);
        if (!db.open())
            throw DbError(db.lastError().text());
    }

    void openReadOnly(QSqlDatabase &db, const QString &location) const override
    {
        configure(db, location);
        // Sums come back as numeric, which the driver would otherwise turn
        // into a double and round.
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open())
            throw DbError(db.lastError().text());
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")))
            throw DbError(q.lastError().text());
    }

    // The engine keeps its own caches, shared by every connection. A
    // reader of many rows reads a page at a time: compiling a plan to
    // machine code, which the engine does for plans it deems large, costs
    // far more than it saves there.
    QStringList wideReadSettings() const override { return {QStringLiteral("SET jit = off")}; }

    // The database itself is made by its administrator; an empty one gets
    // the hotel schema in place, whole or not at all, as DDL is
    // transactional here. Whether it is empty is asked over the desk's own
    // connection, only when no hotel schema is found there: a connection of
    // its own for the question would cost every start a second one.
    bool needsCreating(const QString &) const override { return false; }
    QString nothingYetQuery() const override
    {
        return QStringLiteral("SELECT 1 FROM information_schema.tables "
                              "WHERE table_schema = current_schema() LIMIT 1");
    }

    QString beginCreating(const QString &location) const override { return location; }
    void finishCreating(const QString &, const QString &) const override {}
    void abandonCreating(const QString &) const override {}

    QStringList settle() const override
    {
        return {QStringLiteral("SET lock_timeout = %1").arg(BusyTimeoutMs)};
    }

    QStringList beginWrite() const override
    {
        // One desk action at a time, as on a file: read committed then sees
        // everything the action before it stored.
        return {QStringLiteral("BEGIN"),
                QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(DeskLockKey)};
    }

    // The simple query protocol takes several statements in one message.
    bool runsTogether() const override { return true; }

    // Every later statement is refused and COMMIT answers ROLLBACK.
    bool failureEndsTransaction() const override { return true; }

    QString prepareRead(QSqlDatabase &db, const QString &sql, const QByteArray &name) const override
    {
        return prepareOnHandle(db, sql, name) ? QStringLiteral("EXECUTE ") + QString::fromLatin1(name) : QString();
    }

    bool commitAfter(QSqlDatabase &db, const QString &sql, const QVariantList &binds, const QByteArray &name,
                     bool prepare, CommitAfter &out) const override
    {
        return commitInPipeline(db, sql, binds, name, prepare, out);
    }

    bool isBusy(const QSqlError &error) const override
    {
        const QString state = error.nativeErrorCode();
        return state == QLatin1String("55P03")     // lock_not_available
               || state == QLatin1String("40001")  // serialization_failure
               || state == QLatin1String("40P01"); // deadlock_detected
    }

    bool isLost(const QSqlError &error) const override
    {
        // The server names the reason when it ends a session (class 08, or
        // 57P01-57P03 for a shutdown, a crash, a start not yet done); libpq
        // alone, with no code, when the socket just closed.
        const QString state = error.nativeErrorCode();
        if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01")
            || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
            return true;
        const QString text = error.databaseText();
        return error.type() == QSqlError::ConnectionError
               || text.contains(QLatin1String("server closed the connection"))
               || text.contains(QLatin1String("no connection to the server"))
               || text.contains(QLatin1String("terminating connection"));
    }

    QString columnType(const ColumnDef &c) const override
    {
        switch (c.type) {
        case ColType::Int16:
            return QStringLiteral("SMALLINT");
        case ColType::Int32:
            return QStringLiteral("INTEGER");
        case ColType::Date:
            return QStringLiteral("DATE");
        case ColType::Currency:
            return QStringLiteral("BIGINT"); // ten-thousandths
        case ColType::Text:
            return QStringLiteral("VARCHAR(%1)").arg(c.maxLength);
        }
        return {};
    }

    QString autoKeyColumn(const QString &name) const override
    {
        // A sequence never gives a number twice.
        return QStringLiteral("%1 INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY").arg(name);
    }

    QString placeholder(ColType type) const override
    {
        // A bare parameter takes its type from where it stands; text is
        // named so, as a comparison with a number must not decide it.
        return type == ColType::Text ? QStringLiteral("CAST(? AS TEXT)") : QStringLiteral("?");
    }

    // A value of a sub-select is known only once the statement runs.
    QString unweighedDate() const override { return QStringLiteral("(SELECT CAST(? AS DATE))"); }

    QVariant encodeText(const QString &text) const override
    {
        // The engine's text cannot hold U+0000, and the driver would cut the
        // text there without a word: refuse it instead.
        if (text.contains(QChar(0)))
            throw DbError(QStringLiteral("The text holds a character (U+0000) the hotel database cannot "
                                         "keep; nothing was changed"));
        return text.isNull() ? QStringLiteral("") : text;
    }

    QString sameValue(const ColumnDef &column) const override
    {
        return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(column.name, placeholder(column.type));
    }

    QString textKey(const QString &column) const override
    {
        // Desk staff type "smith" for Smith; the indexes are built on this.
        // Under "C" the engine folds ASCII letters only and orders by
        // character, as the file engine's NOCASE does, whatever the
        // database's own locale: both engines find and sort alike.
        return QStringLiteral("(lower(%1 COLLATE \"C\"))").arg(column);
    }

    // Text compares exactly here; only textKey() folds the case.
    QString exactText(const QString &column) const override { return column; }

    QString nullsFirst(const QString &column) const override
    {
        return QStringLiteral("%1 NULLS FIRST").arg(column);
    }

    QString textEqual(const QString &column) const override
    {
        return QStringLiteral("%1 = %2").arg(textKey(column), textKey(QStringLiteral("CAST(? AS TEXT)")));
    }

    QString readText(const QString &column) const override
    {
        // The driver decodes what it reads with a decoder that drops one
        // leading U+FEFF as a byte-order mark; one put in front for it to
        // drop brings back a text that begins with U+FEFF whole.
        return QStringLiteral("(chr(65279) || %1)").arg(column);
    }

    QString packTexts(const QStringList &columns) const override
    {
        // Each text as its own value costs the server a copy to put the
        // mark of readText() in front; in an array's text, which begins
        // with "{", nothing is dropped.
        return QStringLiteral("ARRAY[%1]").arg(columns.join(QStringLiteral(", ")));
    }

    QVariantList unpackTexts(const QVariant &packed, qsizetype count) const override
    {
        // The engine's array text: {a,b}. An element stands in double
        // quotes, with a backslash before each quote and backslash in it,
        // when it is empty, reads NULL or holds a blank, a brace, a comma, a
        // quote or a backslash; NULL unquoted is none.
        const QString text = packed.toString();
        QVariantList texts;
        texts.reserve(count);
        qsizetype i = 1;
        const qsizetype n = text.size();
        const auto broken = [&] {
            return DbError(QStringLiteral("The database sent texts that cannot be read: %1").arg(text.left(80)));
        };
        if (n < 2 || text.front() != QLatin1Char('{') || text.back() != QLatin1Char('}'))
            throw broken();
        const QStringView all(text);
        while (i < n - 1) {
            if (text[i] == QLatin1Char('"')) {
                // Copied a run at a time, between the backslashes.
                QString element = QStringLiteral("");
                ++i;
                for (;;) {
                    qsizetype stop = i;
                    while (stop < n - 1 && text[stop] != QLatin1Char('"') && text[stop] != QLatin1Char('\\'))
                        ++stop;
                    if (stop >= n - 1)
                        throw broken();
                    element += all.mid(i, stop - i);
                    i = stop + 1;
                    if (text[stop] == QLatin1Char('"'))
                        break;
                    if (i >= n - 1)
                        throw broken();
                    element += text[i++];
                }
                texts << element;
            } else {
                const qsizetype from = i;
                while (i < n - 1 && text[i] != QLatin1Char(','))
                    ++i;
                const QStringView element = all.mid(from, i - from);
                if (element == QLatin1String("NULL"))
                    texts << QVariant(QMetaType(QMetaType::QString));
                else
                    texts << element.toString();
            }
            if (i < n - 1 && text[i++] != QLatin1Char(','))
                throw broken();
        }
        if (texts.size() != count)
            throw broken();
        return texts;
    }

    QString likeMatch(const QString &column) const override
    {
        return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(textKey(column), textKey(QStringLiteral("CAST(? AS TEXT)")));
    }

    QVariant encodePattern(const QString &pattern) const override
    {
        return encodeText(pattern);
    }

    QStringList pinFunctions() const override
    {
        // pg_temp last: a table of the caller's own making never stands in
        // for one of the hotel's.
        return {QStringLiteral(
            "DO $$ DECLARE f regprocedure; BEGIN "
            "FOR f IN SELECT p.oid::regprocedure FROM pg_proc p "
            "WHERE p.pronamespace = current_schema()::regnamespace LOOP "
            "EXECUTE format('ALTER FUNCTION %s SET search_path = %I, pg_temp', f, current_schema()); "
            "END LOOP; END $$")};
    }

    // Old row versions are the engine's to clear (VACUUM), and no log of
    // ours lies beside the data.
    QStringList eraseDeleted() const override { return {}; }
    QStringList flushErased() const override { return {}; }

    // Loads are the engine's to tune (its own settings file).
    QStringList bulkLoadSettings() const override { return {}; }

    QString lowestKeyLike(const QString &table, const QString &key, const QString &column,
                          const QString &keyTest, bool bounded) const override
    {
        // Here an index entry leads to its row rather than holding it, so
        // walking the distinct names as the file engine does costs a row
        // for each: the keys are walked in order instead, testing each
        // row's name against the range, which meets a prefix that one
        // customer in WalkedKeys has or more within them. The end of the
        // range is bound as it is, compared in the order of textKey().
        const QString folded = textKey(column);
        if (bounded)
            return QStringLiteral("SELECT s.k FROM (SELECT %2 AS k, (%3 >= %4 AND %3 < %5 AND %3 < %5) AS hit "
                                  "FROM %1 WHERE TRUE%6 ORDER BY %2 LIMIT %7) AS s WHERE s.hit ORDER BY s.k LIMIT 1")
                .arg(table, key, folded, textKey(QStringLiteral("CAST(? AS TEXT)")),
                     QStringLiteral("(CAST(? AS TEXT) COLLATE \"C\")"), keyTest)
                .arg(WalkedKeys);
        // The binds are those of the file engine's walk; the first text
        // and the first pattern only keep their places.
        return QStringLiteral("SELECT MIN(%2) FROM %1 WHERE CAST(? AS TEXT) IS NOT NULL "
                              "AND CAST(? AS TEXT) IS NOT NULL%4 AND %3")
            .arg(table, key, likeMatch(column), keyTest);
    }

    QString lowestKeyLikeRare(const QString &table, const QString &key, const QString &column,
                              const QString &keyTest, bool bounded) const override
    {
        if (!bounded)
            return {};
        // Few rows in the range: from one distinct name to the next in the
        // index, and the lowest key of each from the same index.
        const QString folded = textKey(column);
        const QString end = QStringLiteral("(CAST(? AS TEXT) COLLATE \"C\")");
        return QStringLiteral(
                   "WITH RECURSIVE v(x) AS (SELECT MIN(%3) FROM %1 WHERE %3 >= %5 AND %3 < %6 "
                   "UNION ALL SELECT (SELECT MIN(%3) FROM %1 WHERE %3 > v.x AND %3 < %6) FROM v "
                   "WHERE v.x IS NOT NULL) "
                   "SELECT MIN((SELECT MIN(%2) FROM %1 WHERE %3 = v.x%4)) FROM v")
            .arg(table, key, folded, keyTest, textKey(QStringLiteral("CAST(? AS TEXT)")), end);
    }

    QStringList carryKeyCounter(const QString &from, const QString &to) const override
    {
        // The next number of the old table's key sequence becomes the next
        // of the new table's, for the key column they share.
        return {QStringLiteral("SELECT setval(pg_get_serial_sequence('%2', c.column_name), "
                               "nextval(pg_get_serial_sequence('%1', c.column_name)), false) "
                               "FROM information_schema.columns c WHERE c.table_schema = current_schema() "
                               "AND c.table_name = lower('%1') AND c.is_identity = 'YES'")
                    .arg(from, to)};
    }

    QString addDays(const QString &date, const QString &days) const override
    {
        return QStringLiteral("(%1 + %2)").arg(date, days);
    }

    // Kept to the file's range, so that a hotel moves between engines whole.
    QDate firstDate() const override { return QDate(1, 1, 1); }
    QDate lastDate() const override { return QDate(9999, 12, 31); }

    QVariant encodeDate(const QDate &d) const override
    {
        requireStorable(d);
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
    }

    QDate decodeDate(const QVariant &v) const override
    {
        return v.isNull() ? QDate() : v.toDate();
    }
};

} // namespace

std::unique_ptr<Dialect> makePostgresDialect()
{
    return std::make_unique<PostgresDialect>();
}
