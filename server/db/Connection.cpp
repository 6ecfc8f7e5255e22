#include "Connection.h"

#include "DbError.h"
#include "Dialect.h"
#include "Values.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace {

QString uniqueConnectionName(const QString &label)
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("%1-%2").arg(label).arg(counter.fetchAndAddRelaxed(1));
}

// Beyond this many distinct statements the text is built from data, not
// from the program; start again rather than grow without end.
constexpr qsizetype MaxStatements = 256;

// Between two tries for a lock another desk holds, a little jittered, so
// that the waiting desks do not try in step.
void pauseForLock()
{
    QThread::usleep(500 + QRandomGenerator::global()->bounded(1500));
}

} // namespace

Connection::Connection(const QString &location, Mode mode, const QString &label)
    : m_location(location), m_mode(mode), m_name(uniqueConnectionName(label)),
      m_dialect(Dialect::forLocation(location))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
    try {
        openEngine();
    } catch (...) {
        m_statements.clear();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
}

void Connection::openEngine()
{
    QSqlDatabase db = database();
    if (m_mode == Mode::ReadOnly)
        m_dialect->openReadOnly(db, m_location);
    else
        m_dialect->open(db, m_location);
    const QStringList settings =
        m_mode == Mode::ReadOnly ? m_dialect->wideReadSettings()
                                 : m_mode == Mode::Maintenance ? m_dialect->bulkLoadSettings() : QStringList();
    for (const QString &statement : settings)
        exec(statement);
    if (m_settled)
        settle();
}

void Connection::settle()
{
    for (const QString &statement : m_dialect->settle())
        select(statement);
    m_settled = true;
}

void Connection::drop()
{
    m_lost = true;
    // The engine's connection goes first, so that the kept statements,
    // released after, do not ask a server that is gone to drop them; a new
    // one of the same name is opened by reopen(). What was made on the
    // handle itself goes before it, as the engine will not close under it.
    m_kept.clear();
    QSqlDatabase::removeDatabase(m_name);
    m_statements.clear();
    QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
}

void Connection::reopen(Effect effect)
{
    // The engine's transaction went with the connection: what remains of
    // it here must fail until it is rolled back, or it would end half-way.
    if (m_depth > 0)
        throw outage(effect == Effect::Commits ? Effect::Writes : effect);
    database().close();
    m_lost = false;
    m_reopening = true;
    try {
        openEngine();
    } catch (const DbError &) {
        m_reopening = false;
        drop();
        throw outage(effect);
    }
    m_reopening = false;
    m_told = false;
}

DbError Connection::outage(Effect effect)
{
    // Whatever stops a reopening, it is told once, as reopen() throws it.
    if (m_reopening)
        return DbError(QStringLiteral("the connection could not be opened again"), DbError::Kind::Lost);
    QString text;
    bool tell = !m_told;
    if (effect == Effect::Commits) {
        text = QStringLiteral("The connection to the hotel database server was lost just as this step was "
                              "being stored, so it may have been stored or not. Once the server is back, "
                              "look before doing it again.");
        tell = true;
    } else if (!m_told) {
        text = QStringLiteral("The connection to the hotel database server was lost. Nothing of this step "
                              "was stored. This desk connects again by itself once the server is back; "
                              "then do the step again.");
    } else {
        text = QStringLiteral("The hotel database server is still out of reach. Nothing was changed; "
                              "try again in a moment.");
        tell = effect == Effect::Begins;
    }
    m_told = true;
    if (tell && m_notice)
        m_notice(text);
    return DbError(text, DbError::Kind::Lost);
}

DbError Connection::failure(const QSqlError &error) const
{
    if (m_dialect->isBusy(error))
        return DbError(QStringLiteral("The hotel database is busy: another program is holding it. "
                                      "Nothing was changed; try again in a moment."),
                       DbError::Kind::Busy);
    return DbError(error.text());
}

Connection::~Connection()
{
    m_kept.clear(); // before the connection they belong to
    m_statements.clear();
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

std::shared_ptr<QSqlQuery> Connection::run(const QString &sql, const QVariantList &binds, Effect effect)
{
    ++m_generation;
    if (m_lost)
        reopen(effect);
    // Run again on a new connection only what did nothing whether it ran or
    // not, and only once, so that a server that takes the connection and
    // drops it at once is not tried without end.
    bool again = m_depth == 0 && !m_reopening && (effect == Effect::Reads || effect == Effect::Begins);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QSqlError error;
        if (std::shared_ptr<QSqlQuery> q = attempt(sql, binds, error))
            return q;
        if (m_dialect->isLost(error)) {
            drop();
            if (!again)
                throw outage(effect);
            again = false;
            reopen(effect);
            continue;
        }
        // Outside a transaction a statement that met another desk's lock
        // did nothing and can simply run again. Tried at a steady pace: an
        // engine that waits longer the longer it has waited lets the desks
        // that came later go first, and starves a desk that waited long.
        if (m_depth > 0 || !m_dialect->isBusy(error) || waited.elapsed() >= m_dialect->retryBusyForMs()) {
            // A caller that goes on after the error must not be told later
            // that the transaction was stored.
            if (m_depth > 0 && m_dialect->failureEndsTransaction())
                m_doomed = true;
            throw failure(error);
        }
        pauseForLock();
    }
}

std::shared_ptr<QSqlQuery> Connection::attempt(const QString &sql, const QVariantList &binds, QSqlError &error)
{
    // Some engines prepare only queries and data changes, not BEGIN, SET,
    // PRAGMA or CREATE; those run once, as they are, and are not kept.
    static const QRegularExpression preparable(QStringLiteral("^\\s*(SELECT|INSERT|UPDATE|DELETE|WITH|VALUES)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    auto it = m_statements.find(sql);
    const bool first = it == m_statements.end() && binds.isEmpty() && !m_askedOnce.contains(sql);
    if (binds.isEmpty() && (first || !preparable.match(sql).hasMatch())) {
        if (first) {
            if (m_askedOnce.size() >= MaxStatements)
                m_askedOnce.clear();
            m_askedOnce.insert(sql);
        }
        auto q = std::make_shared<QSqlQuery>(database());
        q->setForwardOnly(true);
        if (q->exec(sql))
            return q;
        error = q->lastError();
        return nullptr;
    }
    if (it == m_statements.end()) {
        if (m_statements.size() >= MaxStatements)
            m_statements.clear();
        auto q = std::make_shared<QSqlQuery>(database());
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            error = q->lastError();
            return nullptr;
        }
        it = m_statements.insert(sql, q);
    }
    std::shared_ptr<QSqlQuery> q = *it;
    for (qsizetype i = 0; i < binds.size(); ++i)
        q->bindValue(int(i), binds[i]);
    if (!q->exec()) {
        error = q->lastError();
        q->finish();
        return nullptr;
    }
    return q;
}

void Connection::runTogether(const QStringList &statements, Effect effect, QueryResult *last)
{
    const auto q = run(statements.join(QStringLiteral("; ")), {}, effect);
    const auto release = qScopeGuard([&q] { q->finish(); });
    // The text as a whole succeeds with its first statement; each later
    // one answers for itself.
    for (qsizetype i = 1; i < statements.size(); ++i) {
        if (q->nextResult())
            continue;
        const QSqlError error = q->lastError();
        if (m_dialect->isLost(error)) {
            drop();
            // The first statement ran: what follows is the transaction's.
            throw outage(effect == Effect::Begins ? Effect::Writes : effect);
        }
        if (!error.isValid())
            throw DbError(QStringLiteral("The database did not answer the statement %1").arg(statements[i]));
        throw failure(error);
    }
    if (last)
        readRows(*q, *last);
}

int Connection::exec(const QString &sql, const QVariantList &binds)
{
    const auto q = run(sql, binds, Effect::Writes);
    const int affected = q->numRowsAffected();
    q->finish();
    if (affected > 0)
        m_changes += affected;
    return affected;
}

void Connection::forEach(const QString &sql, const QVariantList &binds,
                         const std::function<void(const QSqlQuery &)> &row)
{
    const auto q = run(sql, binds, Effect::Reads);
    // Released however this ends, so that no kept statement holds the file.
    const auto release = qScopeGuard([&q] { q->finish(); });
    while (q->next())
        row(*q);
    if (q->lastError().isValid())
        throw failure(q->lastError());
}

QueryResult Connection::select(const QString &sql, const QVariantList &binds)
{
    const auto q = run(sql, binds, Effect::Reads);
    const auto release = qScopeGuard([&q] { q->finish(); });
    QueryResult result;
    readRows(*q, result);
    return result;
}

void Connection::readRows(QSqlQuery &q, QueryResult &result) const
{
    const QSqlRecord record = q.record();
    const int n = record.count();
    for (int i = 0; i < n; ++i)
        result.columns << record.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        result.rows.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        throw failure(q.lastError());
}

QueryResult Connection::change(const QString &sql, const QVariantList &binds)
{
    QueryResult result = select(sql, binds);
    m_changes += result.count();
    return result;
}

void Connection::begin()
{
    beginReading(nullptr, nullptr);
}

bool Connection::begin(const QString &query, QueryResult &rows)
{
    return beginReading(&query, &rows);
}

bool Connection::beginReading(const QString *query, QueryResult *rows)
{
    const bool began = m_depth == 0;
    if (began) {
        if (rows)
            *rows = QueryResult();
        QStringList statements = m_dialect->beginWrite();
        // One round trip where the engine takes them together; the whole
        // text runs again on a new connection as the first statement alone
        // would.
        const bool together = statements.size() > 1 && m_dialect->runsTogether();
        // The query as prepared on this connection; a new one opened by a
        // try below knows nothing of it.
        std::weak_ptr<void> preparedOn;
        if (together && query)
            statements << readOnHandle(*query, preparedOn);
        const qsizetype steps = together ? 1 : statements.size();
        bool retold = false;
        for (qsizetype i = 0; i < steps; ++i) {
            try {
                // Only the first statement may run again on a new
                // connection: after it, the transaction is the engine's.
                if (together)
                    runTogether(statements, Effect::Begins, query ? rows : nullptr);
                else
                    run(statements[i], {}, i == 0 ? Effect::Begins : Effect::Writes)->finish();
            } catch (const DbError &e) {
                // The engine's transaction may be open already (begun, but
                // the lock not had); it must not outlive this failure.
                if (i > 0 || together)
                    rollbackEngine();
                if (together && query && preparedOn.expired() && !retold && !e.isBusy() && !e.isLost()
                    && statements.last() != *query) {
                    statements.last() = *query;
                    retold = true;
                    --i;
                    continue;
                }
                // Only desk actions wait here, so it is another desk.
                if (e.isBusy())
                    throw DbError(QStringLiteral("Another desk is busy with the hotel's data. "
                                                 "Nothing was changed; please try again."),
                                  DbError::Kind::Busy);
                throw;
            }
        }
        m_doomed = false;
        ++m_depth;
        if (query && !together) {
            try {
                *rows = select(*query);
            } catch (...) {
                rollback();
                throw;
            }
        }
        return true;
    }
    ++m_depth;
    return false;
}

void Connection::commit()
{
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    if (m_depth == 0)
        throw DbError(QStringLiteral("There is no transaction to commit on %1").arg(m_location));
    if (m_doomed) {
        rollback();
        throw DbError(QStringLiteral("A step of this action failed; nothing of it was stored"));
    }
    // Without a write-ahead log a commit waits for readers to finish; the
    // transaction stays open meanwhile, so the commit can be tried again.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            run(QStringLiteral("COMMIT"), {}, Effect::Commits)->finish();
            break;
        } catch (const DbError &e) {
            if (!e.isBusy() || waited.elapsed() >= m_dialect->retryBusyForMs()) {
                rollback();
                throw;
            }
        } catch (...) {
            rollback();
            throw;
        }
        pauseForLock();
    }
    m_depth = 0;
}

QHash<QString, QByteArray> &Connection::namesOnHandle(const void *key)
{
    std::shared_ptr<void> &kept = m_kept[key];
    if (!kept)
        kept = std::make_shared<QHash<QString, QByteArray>>();
    return *static_cast<QHash<QString, QByteArray> *>(kept.get());
}

QString Connection::readOnHandle(const QString &query, std::weak_ptr<void> &preparedOn)
{
    if (m_lost)
        return query;
    static const char key = 0;
    QHash<QString, QByteArray> &names = namesOnHandle(&key);
    preparedOn = m_kept[&key];
    auto known = names.constFind(query);
    if (known == names.cend()) {
        if (names.size() >= MaxStatements)
            return query;
        QSqlDatabase engine = database();
        // Once for each connection, the first time: empty when it cannot be.
        known = names.insert(query, m_dialect->prepareRead(engine, query,
                                                           "quillon_read_" + QByteArray::number(names.size() + 1))
                                        .toUtf8());
    }
    return known->isEmpty() ? query : QString::fromUtf8(*known);
}

void Connection::commit(const QString &last, const QVariantList &binds, const QString &refused)
{
    const auto refusal = [&refused](const QString &why) {
        return DbError(QStringLiteral("%1 (%2)").arg(refused, why));
    };
    // Nothing of it can be stored: said so, not blamed on `last`.
    if (m_doomed) {
        commit();
        return;
    }
    static const char key = 0;
    QHash<QString, QByteArray> &names = namesOnHandle(&key);
    const auto known = names.constFind(last);
    const bool prepare = known == names.cend();
    const QByteArray name = prepare ? "quillon_commit_" + QByteArray::number(names.size() + 1) : *known;
    Dialect::CommitAfter out;
    QSqlDatabase engine = database();
    if (m_depth != 1 || m_lost || (prepare && names.size() >= MaxStatements)
        || !m_dialect->commitAfter(engine, last, binds, name, prepare, out)) {
        try {
            exec(last, binds);
        } catch (const DbError &e) {
            if (e.isBusy() || e.isLost())
                throw;
            throw refusal(e.message());
        }
        commit();
        return;
    }
    ++m_generation;
    if (out.prepared)
        names.insert(last, name);
    if (out.affected > 0)
        m_changes += out.affected;
    if (m_dialect->isLost(out.statement) || m_dialect->isLost(out.commit)) {
        drop();
        const DbError lost = outage(out.sent ? Effect::Commits : Effect::Writes);
        rollback();
        throw lost;
    }
    if (out.statement.isValid()) {
        rollback();
        if (m_dialect->isBusy(out.statement))
            throw failure(out.statement);
        throw refusal(out.statement.text());
    }
    if (out.commit.isValid()) {
        rollback();
        throw failure(out.commit);
    }
    // A step that failed earlier, its error caught, left the engine nothing
    // to commit.
    if (out.rolledBack) {
        rollback();
        throw DbError(QStringLiteral("A step of this action failed; nothing of it was stored"));
    }
    m_depth = 0;
}

void Connection::rollback() noexcept
{
    if (m_depth == 0)
        return;
    if (--m_depth > 0) {
        m_doomed = true;
        return;
    }
    m_doomed = false;
    rollbackEngine();
}

void Connection::rollbackEngine() noexcept
{
    // Nothing to report: a rollback that fails leaves the engine without the
    // transaction all the same (closed connection, or none open any more).
    ++m_generation;
    if (m_lost)
        return;
    QSqlQuery q(database());
    q.exec(QStringLiteral("ROLLBACK"));
}

qint16 QueryResult::int16(qsizetype row, qsizetype column) const
{
    return checkedInteger<qint16>(at(row, column), columns.value(column));
}

qint32 QueryResult::int32(qsizetype row, qsizetype column) const
{
    return checkedInteger<qint32>(at(row, column), columns.value(column));
}
