/*
 * Runs statements on the libpq connection that Qt's driver already holds, so that a last statement
 * and its COMMIT share one round trip. Both entry points fetch that connection, drain what the
 * driver left unread and then check the transaction state, in that order. commitInPipeline() goes
 * on to queue the work, match each answer to its stage and leave pipeline mode. It returns false
 * only before anything is queued; after that the outcome is told through `out`.
 */
#include "PostgresPipeline.h"

#include "DbError.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <libpq-fe.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

// ? as $1, $2, ... outside quoted text, as the engine's own protocol
// numbers its parameters.
QByteArray numbered(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 32);
    QChar quote;
    int n = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            // A doubled quote needs no case of its own: in 'it''s ?' the first of the pair closes
            // the text and the second opens it again, so the ? stays.
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

// A bound value as the engine reads it in text form; null for SQL NULL.
// Only the kinds a statement of the desk binds.
std::optional<QByteArray> textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.metaType().id()) {
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.isNull())
            return std::nullopt;
        return s.toUtf8();
    }
    case QMetaType::Bool:
        return QByteArray(v.toBool() ? "true" : "false");
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    default:
        // Thrown while the values are converted, before pipeline mode is entered, so nothing has
        // been sent yet.
        throw DbError(QStringLiteral("A value of type %1 cannot be sent with the commit").arg(
            QString::fromLatin1(v.typeName())));
    }
}

QSqlError errorOf(PGconn *conn, const PGresult *r)
{
    const QString text =
        QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
    const QString code = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    return QSqlError(QString(), text.isEmpty() ? QStringLiteral("no answer from the server") : text,
                     PQstatus(conn) == CONNECTION_BAD ? QSqlError::ConnectionError : QSqlError::StatementError,
                     code);
}

// The driver's connection, or null.
PGconn *connectionOf(QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    // The driver's name for it is libpq's own type behind the typedef.
    if (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0)
        return nullptr;
    // The variant holds the pointer itself, so its data is the address of a PGconn *. The cast
    // checks nothing, hence the look at the type name first.
    PGconn *conn = *static_cast<PGconn *const *>(h.constData());
    return conn && PQstatus(conn) == CONNECTION_OK ? conn : nullptr;
}

// The driver reads a query's rows only as they are asked for: what it left
// unread would be taken for the answers here.
void discardUnread(PGconn *conn)
{
    while (PGresult *r = PQgetResult(conn))
        PQclear(r);
}

} // namespace

bool prepareOnHandle(QSqlDatabase &db, const QString &sql, const QByteArray &name)
{
    PGconn *conn = connectionOf(db);
    if (!conn)
        return false;
    discardUnread(conn);
    // Asked after the drain, since a connection with unread results counts as active. A failed
    // prepare would abort an open transaction, so only an idle connection will do.
    if (PQtransactionStatus(conn) != PQTRANS_IDLE)
        return false;
    PGresult *r = PQprepare(conn, name.constData(), sql.toUtf8().constData(), 0, nullptr);
    const bool prepared = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return prepared;
}

bool commitInPipeline(QSqlDatabase &db, const QString &sql, const QVariantList &binds, const QByteArray &name,
                      bool prepare, Dialect::CommitAfter &out)
{
    PGconn *conn = connectionOf(db);
    if (!conn)
        return false;

    // Owns the bytes that `values` points to, so it must be complete before the pointers are taken
    // and live until the statement is queued. A null pointer is SQL NULL; empty text still has a
    // pointer.
    std::vector<std::optional<QByteArray>> texts;
    std::vector<const char *> values;
    texts.reserve(size_t(binds.size()));
    for (const QVariant &v : binds)
        texts.push_back(textOf(v));
    for (const std::optional<QByteArray> &t : texts)
        values.push_back(t ? t->constData() : nullptr);

    discardUnread(conn);
    const PGTransactionStatusType in = PQtransactionStatus(conn);
    // A step that failed earlier, its error caught, left nothing to commit.
    if (in == PQTRANS_INERROR) {
        out.rolledBack = true;
        return true;
    }
    if (in != PQTRANS_INTRANS || !PQenterPipelineMode(conn))
        return false;

    const QByteArray text = prepare ? numbered(sql) : QByteArray();
    const int n = int(values.size());
    enum Stage { Prepare, Statement, Commit, Stages };
    const Stage first = prepare ? Prepare : Statement;
    // Each call only queues, and && stops at the first that fails, so the COMMIT is never queued
    // without its statement.
    const bool queued = (!prepare || PQsendPrepare(conn, name.constData(), text.constData(), n, nullptr))
                        && PQsendQueryPrepared(conn, name.constData(), n, values.data(), nullptr, nullptr, 0);
    out.sent = queued && PQsendQueryParams(conn, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0);
    if (!queued)
        out.statement = errorOf(conn, nullptr);
    // A prepare not asked for and a COMMIT not queued count as answered, so the loop at the end
    // does not report them as lost.
    bool answered[Stages] = {!prepare, false, !out.sent};
    if (PQpipelineSync(conn) == 1) {
        // One answer for each: done, failed, or skipped after a failure.
        int stage = first;
        // PQgetResult() gives null after each command's results, so a full run takes seven calls:
        // prepare, null, statement, null, COMMIT, null, sync. The bound ends the loop if only
        // nulls keep coming.
        for (int guard = 0; guard < 16; ++guard) {
            PGresult *r = PQgetResult(conn);
            if (!r) {
                if (PQstatus(conn) == CONNECTION_BAD)
                    break;
                continue;
            }
            const ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            if (stage < Stages) {
                answered[stage] = true;
                // A COMMIT in a failed transaction also ends as COMMAND_OK, but with the tag
                // ROLLBACK, hence the comparison. A skipped stage comes as PIPELINE_ABORTED and
                // sets no error, so the failure that caused it is the one reported; a failed
                // prepare is told as the statement's.
                if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                    if (stage == Prepare)
                        out.prepared = true;
                    else if (stage == Statement)
                        out.affected = atoi(PQcmdTuples(r));
                    else
                        out.rolledBack = std::strcmp(PQcmdStatus(r), "COMMIT") != 0;
                } else if (status != PGRES_PIPELINE_ABORTED) {
                    (stage == Commit ? out.commit : out.statement) = errorOf(conn, r);
                }
            }
            PQclear(r);
            ++stage;
        }
    }
    // An answer that never came: the connection went, or the pipeline could
    // not be left, and with it the transaction.
    if (PQpipelineStatus(conn) != PQ_PIPELINE_OFF)
        PQexitPipelineMode(conn);
    const bool stuck = PQpipelineStatus(conn) != PQ_PIPELINE_OFF || PQstatus(conn) == CONNECTION_BAD;
    for (int stage = first; stage < Stages; ++stage) {
        if (answered[stage] || !stuck)
            continue;
        // Only the first stage without an answer gets this error: with the statement answered and
        // the COMMIT not, out.commit alone tells of the loss.
        const QSqlError lost(QString(), QStringLiteral("the server's answer never came: ")
                                            + QString::fromUtf8(PQerrorMessage(conn)).trimmed(),
                             QSqlError::ConnectionError);
        (stage == Commit ? out.commit : out.statement) = lost;
        break;
    }
    return true;
}
