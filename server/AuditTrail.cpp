#include "AuditTrail.h"

#include "CardVault.h"
#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "cServ.h"

#include <QSysInfo>
#include <QSqlQuery>
#include <QTimeZone>

#include <unistd.h>
#include <pwd.h>

namespace {

bool onPostgres(const Connection &db)
{
    return db.dialect().driverName() == QLatin1String("QPSQL");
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

QString atText(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

QString numberOrEmpty(qint32 n)
{
    return n ? QString::number(n) : QString();
}

// Each field with its length before it, so that no text can pass for two.
QByteArray sealed(const QStringList &fields)
{
    QByteArray out;
    for (const QString &f : fields) {
        const QByteArray b = f.toUtf8();
        out += QByteArray::number(b.size()) + ':' + b;
    }
    return out;
}

QByteArray rowMessage(const AuditRow &r, const QString &previous)
{
    return sealed({QStringLiteral("row"), QString::number(r.seq), atText(r.at), r.desk, r.action,
                   numberOrEmpty(r.reservation), numberOrEmpty(r.customer), roomsText(r.rooms), r.summary,
                   previous});
}

QByteArray headMessage(qint64 seq, const QString &hash)
{
    return sealed({QStringLiteral("head"), QString::number(seq), hash});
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

void insert(Connection &db, const AuditRow &r, const QString &hash)
{
    const Dialect &d = db.dialect();
    const QString t = d.placeholder(ColType::Text);
    db.exec(QStringLiteral("INSERT INTO AuditTrail (%1, Hash) VALUES (?, %2, %2, %2, ?, ?, %2, %2, %2)").arg(Columns, t),
            {r.seq, d.encodeText(atText(r.at)), d.encodeText(r.desk), d.encodeText(r.action),
             nullableNumber(r.reservation), nullableNumber(r.customer), d.encodeText(roomsText(r.rooms)),
             d.encodeText(r.summary), d.encodeText(hash)});
}

void setHead(Connection &db, qint64 seq, const QString &hash, const QString &seal)
{
    const Dialect &d = db.dialect();
    db.exec(QStringLiteral("INSERT INTO AuditHead (id, Seq, Hash, Seal) VALUES (1, ?, %1, %1) "
                           "ON CONFLICT (id) DO UPDATE SET Seq = excluded.Seq, Hash = excluded.Hash, "
                           "Seal = excluded.Seal").arg(d.placeholder(ColType::Text)),
            {seq, d.encodeText(hash), d.encodeText(seal)});
}

// Adds row `r` after `end` and moves the head on to it, if the head still
// names `end`; false, with nothing written, if it does not.
bool insertAfter(Connection &db, const AuditRow &r, const QString &hash, const QString &seal, const AuditEnd &end)
{
    const Dialect &d = db.dialect();
    const QString t = d.placeholder(ColType::Text);
    const QVariantList head{r.seq, d.encodeText(hash), d.encodeText(seal), end.seq, d.encodeText(end.hash)};
    const QVariantList row{r.seq, d.encodeText(atText(r.at)), d.encodeText(r.desk), d.encodeText(r.action),
                           nullableNumber(r.reservation), nullableNumber(r.customer),
                           d.encodeText(roomsText(r.rooms)), d.encodeText(r.summary), d.encodeText(hash)};
    const QString moveHead = QStringLiteral("UPDATE AuditHead SET Seq = ?, Hash = %1, Seal = %1 "
                                            "WHERE id = 1 AND Seq = ? AND Hash = %1").arg(t);
    if (onPostgres(db)) {
        // One round trip: the row is added only if the head moved.
        return db.exec(QStringLiteral("WITH moved AS (%1 RETURNING id) INSERT INTO AuditTrail (%2, Hash) "
                                      "SELECT CAST(? AS BIGINT), %3, %3, %3, CAST(? AS INTEGER), CAST(? AS INTEGER), "
                                      "%3, %3, %3 FROM moved").arg(moveHead, Columns, t),
                       head + row) == 1;
    }
    if (db.exec(moveHead, head) != 1)
        return false;
    insert(db, r, hash);
    return true;
}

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
    QStringList s{
        // Plain types and text times, so that the trail reads as it is in
        // the engine's own shell. No index but the key: each row then costs a
        // desk action one page of the file, and the screen's filters read
        // the rows from the newest back.
        // On the file engine the key is the row's own number, so the table
        // is one tree and a row one page of it.
        QStringLiteral("CREATE TABLE AuditTrail (Seq %1 NOT NULL PRIMARY KEY, At TEXT NOT NULL, "
                       "Desk TEXT NOT NULL, Action TEXT NOT NULL, Reservation INTEGER, Customer INTEGER, "
                       "Rooms TEXT NOT NULL, Summary TEXT NOT NULL, Hash TEXT NOT NULL)")
            .arg(pg ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER")),
        QStringLiteral("CREATE TABLE AuditHead (id INTEGER NOT NULL PRIMARY KEY CHECK (id = 1), "
                       "Seq BIGINT NOT NULL, Hash TEXT NOT NULL, Seal TEXT NOT NULL)"),
    };
    if (pg) {
        s << QStringLiteral("CREATE FUNCTION audit_append_only() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "RAISE EXCEPTION 'the audit trail is append-only'; END $$")
          << QStringLiteral("CREATE TRIGGER AuditTrail_appendOnly BEFORE UPDATE OR DELETE ON AuditTrail "
                            "FOR EACH ROW EXECUTE FUNCTION audit_append_only()");
    } else {
        for (const char *event : {"UPDATE", "DELETE"})
            s << QStringLiteral("CREATE TRIGGER AuditTrail_%1 BEFORE %1 ON AuditTrail BEGIN "
                                "SELECT RAISE(ABORT, 'the audit trail is append-only'); END")
                     .arg(QLatin1String(event));
    }
    return s;
}

std::pair<qint64, QString> AuditTrail::last(Connection &db)
{
    const QueryResult head = db.select(QStringLiteral("SELECT Seq, Hash FROM AuditHead WHERE id = 1"));
    if (head.isEmpty())
        return {0, QString()};
    return {head.at(0, 0).toLongLong(), head.at(0, 1).toString()};
}

void AuditTrail::append(Connection &db, const CardVault &cards, const AuditNote &note, AuditEnd &end)
{
    AuditRow r;
    static_cast<AuditNote &>(r) = note;
    r.at = QDateTime::currentDateTimeUtc();
    r.desk = thisDesk();
    // Without the key the row is kept, unsealed, and verify() names it.
    const auto seal = [&](const QString &previous, QString &hash, QString &headSeal) {
        r.seq = end.seq + 1;
        hash = cards.hasKey() ? cards.tag(rowMessage(r, previous)) : QString();
        headSeal = cards.hasKey() ? cards.tag(headMessage(r.seq, hash)) : QString();
    };
    QString hash, headSeal;
    if (end.known && end.seq > 0) {
        seal(end.hash, hash, headSeal);
        if (insertAfter(db, r, hash, headSeal, end)) {
            end = {r.seq, hash, true};
            return;
        }
    }
    // The lock is this transaction's, so the head read now stays the last.
    const auto [seq, previous] = last(db);
    end = {seq, previous, true};
    seal(previous, hash, headSeal);
    insert(db, r, hash);
    setHead(db, r.seq, hash, headSeal);
    end = {r.seq, hash, true};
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
    const qint64 seq = last(db).first;
    if (rows.front().seq != seq + 1)
        throw DbError(QStringLiteral("the rows carried over do not follow row %1 of the trail").arg(seq));
    for (size_t i = 0; i < rows.size(); ++i)
        insert(db, rows[i], hashes.at(qsizetype(i)));
    const QString hash = hashes.back();
    setHead(db, rows.back().seq, hash, cards.hasKey() ? cards.tag(headMessage(rows.back().seq, hash)) : QString());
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
    db.forEach(QStringLiteral("SELECT %1, Hash FROM AuditTrail ORDER BY Seq").arg(Columns), {},
               [&](const QSqlQuery &q) {
                   if (!v.ok())
                       return;
                   QVariantList values;
                   for (int i = 0; i < 9; ++i)
                       values << q.value(i);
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
    const QueryResult head = db.select(QStringLiteral("SELECT Seq, Hash, Seal FROM AuditHead WHERE id = 1"));
    const qint64 lastSeq = expected - 1;
    if (head.isEmpty()) {
        if (lastSeq > 0) {
            v.badRow = lastSeq;
            v.problem = QStringLiteral("The trail's head is missing: whether rows after row %1 were removed "
                                       "cannot be told.").arg(lastSeq);
        }
        return v;
    }
    const qint64 headSeq = head.at(0, 0).toLongLong();
    const QString headHash = head.at(0, 1).toString();
    if (head.at(0, 2).toString() != cards.tag(headMessage(headSeq, headHash))) {
        v.badRow = headSeq;
        v.problem = QStringLiteral("The trail's head was changed: it no longer matches its seal.");
    } else if (headSeq > lastSeq) {
        v.badRow = lastSeq + 1;
        v.problem = QStringLiteral("Row %1 is missing: the trail ends at row %2, but its last row was row %3.")
                        .arg(lastSeq + 1).arg(lastSeq).arg(headSeq);
    } else if (headSeq < lastSeq || headHash != previous) {
        v.badRow = headSeq + 1;
        v.problem = QStringLiteral("Row %1 was added by hand: the trail's last row was row %2.")
                        .arg(headSeq + 1).arg(headSeq);
    }
    return v;
}
