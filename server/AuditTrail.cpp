#include "AuditTrail.h"

#include "CardVault.h"
#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "cServ.h"

#include <QScopeGuard>
#include <QSqlDriver>
#include <QSysInfo>
#include <QSqlQuery>
#include <QTimeZone>

#include <sqlite3.h>
#include <unistd.h>
#include <pwd.h>

namespace {

bool onPostgres(const Connection &db)
{
    return db.dialect().engine() == Dialect::Engine::Postgres;
}

// A statement as `make` writes it for the engine of `db`, written once for
// each engine: a desk runs the same few all day.
template <typename Make>
const QString &once(const Connection &db, Make make)
{
    if (onPostgres(db)) {
        static const QString s = make(db.dialect());
        return s;
    }
    static const QString s = make(db.dialect());
    return s;
}

QString roomsText(const std::vector<qint16> &rooms)
{
    QStringList out;
    for (const qint16 r : rooms)
        out << QString::number(r);
    return out.join(QLatin1Char(' '));
}

std::vector<qint16> roomsFrom(const QString &text)
{
    std::vector<qint16> out;
    for (const QString &r : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.push_back(qint16(r.toShort()));
    return out;
}

// "2026-12-25T04:31:46.123Z", as Qt writes a UTC time in ISO form with
// milliseconds, but written here digit by digit: Qt's own takes a desk
// action more time than sealing its row does.
QString atText(const QDateTime &at)
{
    const QDateTime utc = at.timeSpec() == Qt::UTC ? at : at.toUTC();
    if (!utc.isValid())
        return utc.toString(Qt::ISODateWithMs);
    constexpr qint64 Day = 86'400'000;
    const qint64 ms = utc.toMSecsSinceEpoch();
    const qint64 days = ms >= 0 ? ms / Day : (ms - Day + 1) / Day;
    int y = 0, m = 0, d = 0;
    QDate::fromJulianDay(days + 2'440'588).getDate(&y, &m, &d);
    if (y < 1 || y > 9999)
        return utc.toString(Qt::ISODateWithMs);
    const qint64 inDay = ms - days * Day;
    QString out(24, Qt::Uninitialized);
    QChar *c = out.data();
    const auto put = [&c](qint64 value, int digits, char after) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            c[i] = QChar(u'0' + char16_t(value % 10));
        c += digits;
        if (after)
            *c++ = QLatin1Char(after);
    };
    put(y, 4, '-');
    put(m, 2, '-');
    put(d, 2, 'T');
    put(inDay / 3'600'000, 2, ':');
    put(inDay / 60'000 % 60, 2, ':');
    put(inDay / 1000 % 60, 2, '.');
    put(inDay % 1000, 3, 'Z');
    return out;
}

// Each field with its length before it, so that no text can pass for two.
QByteArray sealed(std::initializer_list<QByteArrayView> fields)
{
    QByteArray out;
    out.reserve(512);
    for (const QByteArrayView b : fields) {
        // "12:" written by hand: Qt's number formatting cost the row more
        // than the hash over it.
        char length[24];
        char *start = std::end(length);
        *--start = ':';
        qsizetype n = b.size();
        do
            *--start = char('0' + n % 10);
        while ((n /= 10) > 0);
        out.append(start, std::end(length) - start);
        out += b;
    }
    return out;
}

// A row's texts in UTF-8, as its hash covers them and the file stores them:
// made once for both.
struct RowTexts
{
    QByteArray seq, at, desk, action, reservation, customer, rooms, summary;
};

QByteArray numberOrEmpty(qint32 n)
{
    return n ? QByteArray::number(n) : QByteArray();
}

RowTexts textsOf(const AuditRow &r)
{
    return {QByteArray::number(r.seq), atText(r.at).toLatin1(), r.desk.toUtf8(), r.action.toUtf8(),
            numberOrEmpty(r.reservation), numberOrEmpty(r.customer), roomsText(r.rooms).toLatin1(),
            r.summary.toUtf8()};
}

QByteArray rowMessage(const RowTexts &t, QByteArrayView previous)
{
    return sealed({"row", t.seq, t.at, t.desk, t.action, t.reservation, t.customer, t.rooms, t.summary, previous});
}

QByteArray rowMessage(const AuditRow &r, const QString &previous)
{
    return rowMessage(textsOf(r), previous.toUtf8());
}

QByteArray headMessage(qint64 seq, QByteArrayView hash)
{
    return sealed({"head", QByteArray::number(seq), hash});
}

QByteArray headMessage(qint64 seq, const QString &hash)
{
    return headMessage(seq, QByteArrayView(hash.toUtf8()));
}

QVariant nullableNumber(qint32 n)
{
    return n ? QVariant(n) : QVariant(QMetaType::fromType<int>());
}

const QString Columns = QStringLiteral("Seq, At, Desk, Action, Reservation, Customer, Rooms, Summary");

AuditRow rowFrom(const QVariantList &v)
{
    AuditRow r;
    r.seq = v.at(0).toLongLong();
    r.at = QDateTime::fromString(v.at(1).toString(), Qt::ISODateWithMs);
    r.desk = v.at(2).toString();
    r.action = v.at(3).toString();
    r.reservation = v.at(4).toInt();
    r.customer = v.at(5).toInt();
    r.rooms = roomsFrom(v.at(6).toString());
    r.summary = v.at(7).toString();
    return r;
}

// Row `r`'s values as bound after the column list, the seal as the last
// row `last` (or null) at the end.
QVariantList rowBinds(const Dialect &d, const AuditRow &r, const QString &hash, const QVariant &last)
{
    return {r.seq, d.encodeText(atText(r.at)), d.encodeText(r.desk), d.encodeText(r.action),
            nullableNumber(r.reservation), nullableNumber(r.customer), d.encodeText(roomsText(r.rooms)),
            d.encodeText(r.summary), d.encodeText(hash), last};
}

const QString &insertion(const Connection &db)
{
    return once(db, [](const Dialect &engine) {
        return QStringLiteral("INSERT INTO AuditTrail (%1, Hash, LastSeal) VALUES (?, %2, %2, %2, ?, ?, %2, %2, %2, %2)")
            .arg(Columns, engine.placeholder(ColType::Text));
    });
}

// Adds row `r`; `last` is its seal as the trail's last row, or null.
void insert(Connection &db, const AuditRow &r, const QString &hash, const QVariant &last)
{
    db.exec(insertion(db), rowBinds(db.dialect(), r, hash, last));
}

QString lastSealClearing(const Dialect &d)
{
    return QStringLiteral("UPDATE AuditTrail SET LastSeal = NULL WHERE Seq = ? AND Hash = %1 AND LastSeal IS NOT NULL")
        .arg(d.placeholder(ColType::Text));
}

// One statement on the server: the seal of row ? (hash ?) cleared and the
// row after it added, as long as that row gave its seal up. With `orFail`
// the new row's number comes only from that row, so that the statement
// fails (NOT NULL) where it would otherwise add nothing.
QString sealTakenOver(const Dialect &engine, bool orFail)
{
    const QString values = orFail ? QStringLiteral("VALUES ((SELECT CAST(? AS BIGINT) FROM cleared), %1, %1, %1, "
                                                   "CAST(? AS INTEGER), CAST(? AS INTEGER), %1, %1, %1, %1)")
                                  : QStringLiteral("SELECT CAST(? AS BIGINT), %1, %1, %1, CAST(? AS INTEGER), "
                                                   "CAST(? AS INTEGER), %1, %1, %1, %1 FROM cleared");
    return QStringLiteral("WITH cleared AS (%1 RETURNING Seq) INSERT INTO AuditTrail (%2, Hash, LastSeal) %3")
        .arg(lastSealClearing(engine), Columns, values.arg(engine.placeholder(ColType::Text)));
}

// The file's two statements for a row added after the last, prepared once
// on the engine's own handle and kept with the connection: through the
// driver, binding a row's twelve values took more of a desk action than the
// engine's work on them. The driver is built on the same shared library of
// the engine as this one (libsqlite3), so its handle is this one's.
class FileTrail
{
public:
    static FileTrail &of(Connection &db)
    {
        static const char key = 0;
        std::shared_ptr<void> &kept = db.kept(&key);
        if (!kept)
            kept = std::make_shared<FileTrail>(db);
        return *static_cast<FileTrail *>(kept.get());
    }

    explicit FileTrail(Connection &db)
        : m_handle(handleOf(db)),
          m_clear(prepare("UPDATE AuditTrail SET LastSeal = NULL WHERE Seq = ?1 AND Hash = ?2 "
                          "AND LastSeal IS NOT NULL")),
          m_insert(prepare("INSERT INTO AuditTrail (Seq, At, Desk, Action, Reservation, Customer, Rooms, Summary, "
                           "Hash, LastSeal) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"))
    {
    }

    // As insertAfter() promises.
    bool append(Connection &db, const RowTexts &t, qint64 seq, const AuditRow &r, const QByteArray &hash,
                const QByteArray &seal, qint64 previous, const QByteArray &previousHash)
    {
        sqlite3_stmt *c = m_clear.get();
        sqlite3_bind_int64(c, 1, previous);
        bindText(c, 2, previousHash);
        if (run(db, c) != 1)
            return false;
        sqlite3_stmt *i = m_insert.get();
        sqlite3_bind_int64(i, 1, seq);
        bindText(i, 2, t.at);
        bindText(i, 3, t.desk);
        bindText(i, 4, t.action);
        bindNumber(i, 5, r.reservation);
        bindNumber(i, 6, r.customer);
        bindText(i, 7, t.rooms);
        bindText(i, 8, t.summary);
        bindText(i, 9, hash);
        bindText(i, 10, seal);
        run(db, i);
        return true;
    }

private:
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;

    static sqlite3 *handleOf(Connection &db)
    {
        const QVariant h = db.database().driver()->handle();
        if (qstrcmp(h.typeName(), "sqlite3*") != 0 || !*static_cast<sqlite3 *const *>(h.constData()))
            throw DbError(QStringLiteral("The hotel file's connection has no engine handle"));
        return *static_cast<sqlite3 *const *>(h.constData());
    }

    Statement prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v3(m_handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_handle)));
        return Statement(s, sqlite3_finalize);
    }

    // Empty, not null: the texts are NOT NULL columns, and the seal of a
    // desk without the key is kept as empty.
    static void bindText(sqlite3_stmt *s, int i, const QByteArray &b)
    {
        sqlite3_bind_text(s, i, b.isNull() ? "" : b.constData(), int(b.size()), SQLITE_STATIC);
    }

    static void bindNumber(sqlite3_stmt *s, int i, qint32 n)
    {
        if (n)
            sqlite3_bind_int(s, i, n);
        else
            sqlite3_bind_null(s, i);
    }

    // The rows `s` changed; throws the engine's error, nothing changed.
    int run(Connection &db, sqlite3_stmt *s)
    {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            const QString text = QString::fromUtf8(sqlite3_errmsg(m_handle));
            sqlite3_reset(s);
            const int code = rc & 0xff;
            throw DbError(text, code == SQLITE_BUSY || code == SQLITE_LOCKED ? DbError::Kind::Busy
                                                                               : DbError::Kind::Failed);
        }
        const int changed = sqlite3_changes(m_handle);
        sqlite3_reset(s);
        db.ranOnHandle(changed);
        return changed;
    }

    sqlite3 *m_handle;
    Statement m_clear, m_insert;
};

// Adds row `r` after row `end`, taking over its seal as the last row, if
// it still holds that seal; false, with nothing written, if it does not.
bool insertAfter(Connection &db, const AuditRow &r, const RowTexts &t, const QString &hash, const QString &seal,
                 const AuditEnd &end)
{
    if (!onPostgres(db))
        return FileTrail::of(db).append(db, t, r.seq, r, hash.toLatin1(), seal.toLatin1(), end.seq,
                                        end.hash.toUtf8());
    // One round trip: the row is added only if the one before gave up its
    // seal.
    const Dialect &d = db.dialect();
    const QVariantList previous{end.seq, d.encodeText(end.hash)};
    const QVariantList row = rowBinds(d, r, hash, d.encodeText(seal));
    const QString &both = once(db, [](const Dialect &engine) { return sealTakenOver(engine, false); });
    return db.exec(both, previous + row) == 1;
}

// The trail's last row as stored: its number, hash and seal as the last.
struct Tail
{
    qint64 seq = 0;
    QString hash;
    QVariant seal;
};

const QString TailQuery = QStringLiteral("SELECT Seq, Hash, LastSeal FROM AuditTrail ORDER BY Seq DESC LIMIT 1");

Tail tailOf(const QueryResult &r)
{
    if (r.isEmpty())
        return {};
    return {r.at(0, 0).toLongLong(), r.at(0, 1).toString(), r.at(0, 2)};
}

Tail tail(Connection &db)
{
    return tailOf(db.select(TailQuery));
}

// Whether row `t` still holds its seal as the last, so that the next row
// takes it over. One that does not had rows after it removed: the next row
// leaves a gap there, so that verify() still finds it, rather than follow
// on as if nothing were missing.
bool holdsSeal(const Tail &t, const CardVault &cards)
{
    return !t.seal.isNull() && (!cards.hasKey() || t.seal.toString() == cards.tag(headMessage(t.seq, t.hash)));
}

// The guards that keep the rows as written: only a row's seal as the last
// may be cleared, when the next row takes it over.
QStringList guards(bool pg)
{
    const QStringList same = (Columns + QStringLiteral(", Hash")).split(QStringLiteral(", "));
    if (pg) {
        const QString cols = QStringLiteral("NEW.") + same.join(QStringLiteral(", NEW."));
        return {QStringLiteral("CREATE FUNCTION audit_append_only() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "IF TG_OP = 'UPDATE' AND NEW.LastSeal IS NULL AND ROW(%1) IS NOT DISTINCT FROM ROW(%2) "
                               "THEN RETURN NEW; END IF; "
                               "RAISE EXCEPTION 'the audit trail is append-only'; END $$")
                    .arg(cols, QString(cols).replace(QStringLiteral("NEW."), QStringLiteral("OLD."))),
                QStringLiteral("CREATE TRIGGER AuditTrail_appendOnly BEFORE UPDATE OR DELETE ON AuditTrail "
                               "FOR EACH ROW EXECUTE FUNCTION audit_append_only()")};
    }
    QStringList changed{QStringLiteral("NEW.LastSeal IS NOT NULL")};
    for (const QString &c : same)
        changed << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(c);
    const QString refuse = QStringLiteral("BEGIN SELECT RAISE(ABORT, 'the audit trail is append-only'); END");
    return {QStringLiteral("CREATE TRIGGER AuditTrail_UPDATE BEFORE UPDATE ON AuditTrail WHEN %1 %2")
                .arg(changed.join(QStringLiteral(" OR ")), refuse),
            QStringLiteral("CREATE TRIGGER AuditTrail_DELETE BEFORE DELETE ON AuditTrail %1").arg(refuse)};
}

// A new row of the trail for a note, sealed once its place is known.
struct NewRow
{
    AuditRow r;
    RowTexts texts;
    // Without the key the row is kept, unsealed, and verify() names it.
    QString hash, seal;

    explicit NewRow(const AuditNote &note)
    {
        static_cast<AuditNote &>(r) = note;
        r.at = QDateTime::currentDateTimeUtc();
        r.desk = AuditTrail::thisDesk();
        texts = textsOf(r);
    }

    // As the row after row `seq`, whose hash is `previous`.
    void follow(const CardVault &cards, qint64 seq, const QString &previous)
    {
        r.seq = seq + 1;
        texts.seq = QByteArray::number(r.seq);
        hash = cards.hasKey() ? cards.tag(rowMessage(texts, previous.toUtf8())) : QString();
        seal = cards.hasKey() ? cards.tag(headMessage(r.seq, QByteArrayView(hash.toLatin1()))) : QString();
    }
};

} // namespace

QString AuditTrail::thisDesk()
{
    static const QString desk = [] {
        QString user;
        if (const passwd *pw = getpwuid(geteuid()))
            user = QString::fromLocal8Bit(pw->pw_name);
        if (user.isEmpty())
            user = qEnvironmentVariable("USER", QStringLiteral("unknown"));
        return user + QLatin1Char('@') + QSysInfo::machineHostName();
    }();
    return desk;
}

QStringList AuditTrail::schema(Connection &db)
{
    const bool pg = onPostgres(db);
    // Plain types and text times, so that the trail reads as it is in the
    // engine's own shell. No index but the key: each row then costs a desk
    // action one page of the file, and the screen's filters read the rows
    // from the newest back. On the file engine the key is the row's own
    // number, so the table is one tree and a row one page of it. The last
    // row carries its own seal as the last (LastSeal), which the next row
    // takes over in the same page, so that a row removed from the end is
    // found without a page of its own.
    return QStringList{QStringLiteral("CREATE TABLE AuditTrail (Seq %1 NOT NULL PRIMARY KEY, At TEXT NOT NULL, "
                                      "Desk TEXT NOT NULL, Action TEXT NOT NULL, Reservation INTEGER, "
                                      "Customer INTEGER, Rooms TEXT NOT NULL, Summary TEXT NOT NULL, "
                                      "Hash TEXT NOT NULL, LastSeal TEXT)")
                           .arg(pg ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER"))}
           + guards(pg);
}

void AuditTrail::sealLastRow(Connection &db)
{
    const bool pg = onPostgres(db);
    const QueryResult had = db.select(
        pg ? QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                            "AND table_name = 'audithead'")
           : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'AuditHead'"));
    if (had.at(0, 0).toInt() == 0)
        return;
    if (pg) {
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS AuditTrail_appendOnly ON AuditTrail"));
        db.exec(QStringLiteral("DROP FUNCTION IF EXISTS audit_append_only()"));
    } else {
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS AuditTrail_UPDATE"));
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS AuditTrail_DELETE"));
    }
    db.exec(QStringLiteral("ALTER TABLE AuditTrail ADD COLUMN LastSeal TEXT"));
    // The head's seal is the same; a head that names another row than the
    // last leaves it without, which verify() reports as before.
    db.exec(QStringLiteral("UPDATE AuditTrail SET LastSeal = (SELECT h.Seal FROM AuditHead h WHERE h.id = 1 "
                           "AND h.Seq = AuditTrail.Seq AND h.Hash = AuditTrail.Hash) "
                           "WHERE Seq = (SELECT MAX(Seq) FROM AuditTrail)"));
    db.exec(QStringLiteral("DROP TABLE AuditHead"));
    for (const QString &s : guards(pg))
        db.exec(s);
}

void AuditTrail::dropIndexes(Connection &db)
{
    if (onPostgres(db)) {
        const QueryResult had = db.select(QStringLiteral(
            "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND tablename = 'audittrail' "
            "AND indexname IN ('audittrail_reservation', 'audittrail_customer', 'audittrail_at')"));
        for (const QVariantList &i : had.rows)
            db.exec(QStringLiteral("DROP INDEX %1").arg(i.at(0).toString()));
        return;
    }
    // A key that is not the row's own number has an index of its own too.
    const QueryResult indexes = db.select(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'AuditTrail'"));
    if (indexes.at(0, 0).toInt() == 0)
        return;
    db.exec(QStringLiteral("DROP TRIGGER IF EXISTS AuditTrail_UPDATE"));
    db.exec(QStringLiteral("DROP TRIGGER IF EXISTS AuditTrail_DELETE"));
    db.exec(QStringLiteral("ALTER TABLE AuditTrail RENAME TO AuditTrailBefore"));
    for (const QString &s : schema(db))
        db.exec(s);
    db.exec(QStringLiteral("INSERT INTO AuditTrail (%1, Hash, LastSeal) SELECT %1, Hash, LastSeal "
                           "FROM AuditTrailBefore ORDER BY Seq").arg(Columns));
    db.exec(QStringLiteral("DROP TABLE AuditTrailBefore"));
}

std::pair<qint64, QString> AuditTrail::last(Connection &db)
{
    const Tail t = tail(db);
    return {t.seq, t.hash};
}

void AuditTrail::append(Connection &db, const CardVault &cards, const AuditNote &note, AuditEnd &end)
{
    NewRow row(note);
    if (end.known && end.seq > 0) {
        row.follow(cards, end.seq, end.hash);
        if (insertAfter(db, row.r, row.texts, row.hash, row.seal, end)) {
            end = {row.r.seq, row.hash, true, end.current};
            return;
        }
    }
    // The lock is this transaction's, so the last row read now stays the
    // last.
    const Tail t = tail(db);
    const bool sealed = holdsSeal(t, cards);
    row.follow(cards, t.seq + (t.seq > 0 && !sealed ? 1 : 0), t.hash);
    if (sealed) {
        if (!insertAfter(db, row.r, row.texts, row.hash, row.seal, {t.seq, t.hash, true}))
            throw DbError(QStringLiteral("The audit trail's last row changed while a row was added to it"));
    } else {
        insert(db, row.r, row.hash, db.dialect().encodeText(row.seal));
    }
    end = {row.r.seq, row.hash, true, end.current};
}

void AuditTrail::begin(Connection &db, const CardVault &cards, AuditEnd &end)
{
    if (!onPostgres(db)) {
        db.begin();
        return;
    }
    QueryResult last;
    if (!db.begin(TailQuery, last))
        return;
    const Tail t = tailOf(last);
    end = {t.seq, t.hash, holdsSeal(t, cards), true};
}

void AuditTrail::appendAndCommit(Connection &db, const CardVault &cards, const AuditNote &note, AuditEnd &end)
{
    const auto ended = qScopeGuard([&end] { end.current = false; });
    if (!end.current) {
        append(db, cards, note, end);
        db.commit();
        return;
    }
    // After a row that holds its seal the new row takes the seal over, its
    // number given only if that row gave the seal up to it, so that the
    // statement fails, storing nothing, if another desk's row came between
    // regardless of the lock. After one that does not, it leaves a gap.
    NewRow row(note);
    row.follow(cards, end.seq + (end.seq > 0 && !end.known ? 1 : 0), end.hash);
    const Dialect &d = db.dialect();
    const QVariantList binds = rowBinds(d, row.r, row.hash, d.encodeText(row.seal));
    const QString refused =
        QStringLiteral("The audit trail's last row changed while this step's row was added to it, so nothing "
                       "of the step was stored; please try again");
    if (end.known)
        db.commit(once(db, [](const Dialect &engine) { return sealTakenOver(engine, true); }),
                  QVariantList{end.seq, d.encodeText(end.hash)} + binds, refused);
    else
        db.commit(insertion(db), binds, refused);
    end = {row.r.seq, row.hash, true, false};
}

std::vector<AuditRow> AuditTrail::rowsAfter(Connection &db, qint64 after, QStringList &hashes)
{
    std::vector<AuditRow> out;
    hashes.clear();
    const QueryResult r = db.select(
        QStringLiteral("SELECT %1, Hash FROM AuditTrail WHERE Seq > ? ORDER BY Seq").arg(Columns), {after});
    for (const QVariantList &v : r.rows) {
        out.push_back(rowFrom(v));
        hashes << v.at(8).toString();
    }
    return out;
}

void AuditTrail::carry(Connection &db, const CardVault &cards, const std::vector<AuditRow> &rows,
                       const QStringList &hashes)
{
    if (rows.empty())
        return;
    const Tail t = tail(db);
    if (rows.front().seq != t.seq + 1)
        throw DbError(QStringLiteral("the rows carried over do not follow row %1 of the trail").arg(t.seq));
    if (t.seq > 0)
        db.exec(QStringLiteral("UPDATE AuditTrail SET LastSeal = NULL WHERE Seq = ?"), {t.seq});
    const QString hash = hashes.back();
    for (size_t i = 0; i < rows.size(); ++i)
        insert(db, rows[i], hashes.at(qsizetype(i)),
               i + 1 < rows.size() ? QVariant(QMetaType::fromType<QString>())
                                   : db.dialect().encodeText(cards.hasKey() ? cards.tag(headMessage(rows.back().seq, hash))
                                                                            : QString()));
}

std::vector<AuditRow> AuditTrail::rows(cServ &server, const AuditFilter &f, int limit)
{
    Connection &db = *server.m_db;
    QStringList where;
    QVariantList binds;
    if (f.reservation) {
        where << QStringLiteral("Reservation = ?");
        binds << f.reservation;
    }
    if (f.customer) {
        where << QStringLiteral("Customer = ?");
        binds << f.customer;
    }
    if (f.room) {
        where << QStringLiteral("(' ' || Rooms || ' ') LIKE ?");
        binds << QStringLiteral("%% %1 %%").arg(*f.room);
    }
    if (!f.desk.isEmpty()) {
        where << QStringLiteral("Desk = ?");
        binds << f.desk;
    }
    // Local days, as the clerk names them, to the UTC times stored.
    if (f.from.isValid()) {
        where << QStringLiteral("At >= ?");
        binds << atText(f.from.startOfDay());
    }
    if (f.to.isValid()) {
        where << QStringLiteral("At < ?");
        binds << atText(f.to.addDays(1).startOfDay());
    }
    binds << limit;
    const QueryResult r = db.select(
        QStringLiteral("SELECT %1 FROM AuditTrail %2 ORDER BY Seq DESC LIMIT ?")
            .arg(Columns, where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "))),
        binds);
    std::vector<AuditRow> out;
    out.reserve(r.rows.size());
    for (const QVariantList &v : r.rows)
        out.push_back(rowFrom(v));
    return out;
}

QStringList AuditTrail::desks(cServ &server)
{
    QStringList out;
    const QueryResult r = server.m_db->select(QStringLiteral("SELECT DISTINCT Desk FROM AuditTrail ORDER BY Desk"));
    for (const QVariantList &v : r.rows)
        out << v.at(0).toString();
    return out;
}

AuditVerdict AuditTrail::verify(cServ &server)
{
    AuditVerdict v;
    if (!server.m_cards->hasKey()) {
        v.problem = QStringLiteral("The trail cannot be checked: %1.").arg(server.m_cards->problem());
        return v;
    }
    const CardVault &cards = *server.m_cards;
    Connection &db = *server.m_db;
    qint64 expected = 1;
    QString previous;
    QVariant lastSeal;
    db.forEach(QStringLiteral("SELECT %1, Hash, LastSeal FROM AuditTrail ORDER BY Seq").arg(Columns), {},
               [&](const QSqlQuery &q) {
                   if (!v.ok())
                       return;
                   QVariantList values;
                   for (int i = 0; i < 9; ++i)
                       values << q.value(i);
                   lastSeal = q.value(9);
                   const AuditRow r = rowFrom(values);
                   const QString hash = values.at(8).toString();
                   ++v.rows;
                   if (r.seq != expected) {
                       v.badRow = expected;
                       v.problem = r.seq > expected
                                       ? QStringLiteral("Row %1 is missing: row %2 follows row %3.")
                                             .arg(expected).arg(r.seq).arg(expected - 1)
                                       : QStringLiteral("Row %1 stands where row %2 should.").arg(r.seq).arg(expected);
                   } else if (hash.isEmpty()) {
                       v.badRow = r.seq;
                       v.problem = QStringLiteral("Row %1 is not sealed: a desk without the hotel's card key "
                                                  "wrote it, or it was added by hand.").arg(r.seq);
                   } else if (hash != cards.tag(rowMessage(r, previous))) {
                       v.badRow = r.seq;
                       v.problem = QStringLiteral("Row %1 was changed, or a row before it was: it no longer "
                                                  "matches its seal.").arg(r.seq);
                   }
                   previous = hash;
                   ++expected;
               });
    if (!v.ok())
        return v;
    const qint64 lastSeq = expected - 1;
    if (lastSeq == 0)
        return v;
    if (lastSeal.isNull()) {
        v.badRow = lastSeq + 1;
        v.problem = QStringLiteral("Row %1 is missing: the trail ends at row %2, which a later row followed.")
                        .arg(lastSeq + 1).arg(lastSeq);
    } else if (lastSeal.toString() != cards.tag(headMessage(lastSeq, previous))) {
        v.badRow = lastSeq;
        v.problem = QStringLiteral("Row %1 was changed: its seal as the trail's last row no longer matches it. "
                                   "Rows after it may have been removed.").arg(lastSeq);
    }
    return v;
}
