#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QVersionNumber>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

// A throwaway PostgreSQL server: a new cluster in a temporary directory,
// reached only through a Unix socket there, trusting whoever can reach that
// socket. The server will not run as root, so under root (as in CI) it runs
// as the unprivileged user "nobody". It stops when its owner ends it or, at
// the latest, when the test process ends, however it ended.
//
// Most tests share instance(); a test that stops and starts its server, or
// reads from a standby, makes servers of its own.
class PgCluster
{
public:
    // The server of this test process, started on first use.
    static PgCluster &instance()
    {
        // Made first, so that the registry of connections outlives the
        // cluster, whose end removes a connection of its own.
        QSqlDatabase::connectionNames();
        static PgCluster cluster;
        return cluster;
    }

    // A server of the caller's own.
    PgCluster() { make(nullptr); }
    // A hot standby of `primary`: a copy of it that replays what the primary
    // writes, streamed through the primary's socket, and answers reads only.
    struct Standby {};
    PgCluster(Standby, const PgCluster &primary) { make(&primary); }

    ~PgCluster()
    {
        if (!m_running)
            return;
        closeAdmin();
        // No event loop is left to run a QProcess in.
        QStringList args = m_asUser;
        args << m_pgCtl << QStringLiteral("-D") << data()
             << QStringLiteral("-m") << QStringLiteral("immediate") << QStringLiteral("stop");
        // Said, not thrown: a destructor has no one to throw to.
        if (std::system(QFile::encodeName(args.join(QLatin1Char(' ')) + QStringLiteral(" >/dev/null")).constData()) != 0)
            qWarning("the throwaway PostgreSQL server did not stop cleanly");
    }

    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    bool available() const { return m_problem.isEmpty(); }
    // Why there is no server, for the skip message.
    QString problem() const { return m_problem; }

    // A location naming a new, empty database of its own, in the cluster's
    // locale (C) or in `locale`, as a server set up by a distribution has it.
    QString newDatabase(const QString &locale = {})
    {
        const QString name = QStringLiteral("hotel%1").arg(++m_databases);
        {
            QSqlQuery q(admin());
            const QString inLocale = locale.isEmpty() ? QString()
                                                      : QStringLiteral(" TEMPLATE template0 LOCALE '%1'").arg(locale);
            if (!q.exec(QStringLiteral("CREATE DATABASE %1 STRATEGY FILE_COPY%2").arg(name, inLocale)))
                qFatal("cannot create a database: %s", qPrintable(q.lastError().text()));
        }
        return location(name);
    }

    QString location(const QString &database) const
    {
        return QStringLiteral("postgresql:///%1?host=%2&user=%3").arg(database, m_dir.path(), user());
    }

    static QString user() { return QStringLiteral("hotel"); }

    // Stops the server, `mode` as pg_ctl takes it: "fast" ends the sessions
    // at once, as an administrator's restart does; "immediate" as a crash.
    bool stop(const QString &mode = QStringLiteral("fast"))
    {
        closeAdmin();
        m_running = !run({m_pgCtl, QStringLiteral("-D"), data(), QStringLiteral("-m"), mode, QStringLiteral("-w"),
                          QStringLiteral("stop")});
        return !m_running;
    }
    // Starts it again after stop(), and waits until it takes connections.
    bool start()
    {
        m_running = run({m_pgCtl, QStringLiteral("-D"), data(), QStringLiteral("-l"),
                    m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-o"),
                    m_options, QStringLiteral("start")});
        return m_running;
    }

    // Waits until `standby` has replayed everything written here so far;
    // false when it has not within half a minute.
    bool replayedOn(PgCluster &standby)
    {
        // Commits here do not wait for the disk, and what is not written out
        // is not streamed; a commit that waits, of a transaction that wrote
        // to the log, writes out everything before it too.
        QSqlQuery here(admin());
        if (!here.exec(QStringLiteral("SET synchronous_commit = on"))
            || !here.exec(QStringLiteral("SELECT pg_logical_emit_message(true, 'pgcluster', 'written')"))
            || !here.exec(QStringLiteral("SELECT pg_current_wal_lsn()::text")) || !here.next()) {
            qWarning() << here.lastError().text();
            return false;
        }
        const QString written = here.value(0).toString();
        for (int tries = 0; tries < 1500; ++tries) {
            QSqlQuery there(standby.admin());
            if (!there.exec(QStringLiteral("SELECT pg_last_wal_replay_lsn() >= '%1'::pg_lsn").arg(written)))
                return false;
            if (there.next() && there.value(0).toBool())
                return true;
            QThread::msleep(20);
        }
        return false;
    }

private:
    void make(const PgCluster *primary)
    {
        if (primary && !primary->available()) {
            m_problem = primary->problem();
            return;
        }
        const QString bin = binDirectory();
        if (bin.isEmpty()) {
            m_problem = QStringLiteral("PostgreSQL is not installed (no initdb); tools/deps installs it");
            return;
        }
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            m_problem = QStringLiteral("Qt's PostgreSQL driver is missing; tools/deps installs it");
            return;
        }
        if (!m_dir.isValid()) {
            m_problem = QStringLiteral("no temporary directory");
            return;
        }
        if (geteuid() == 0) {
            const passwd *nobody = getpwnam("nobody");
            if (!nobody || chown(QFile::encodeName(m_dir.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
                m_problem = QStringLiteral("cannot hand the cluster's directory to the user nobody");
                return;
            }
            m_asUser = {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")};
        }
        m_pgCtl = bin + QStringLiteral("/pg_ctl");
        // The standby's copy comes with the primary's settings, and with
        // what it needs to follow it (-R: primary_conninfo, standby.signal).
        const bool made = primary
                              ? run({bin + QStringLiteral("/pg_basebackup"), QStringLiteral("-D"), data(),
                                     QStringLiteral("-h"), primary->m_dir.path(), QStringLiteral("-U"), user(),
                                     QStringLiteral("-R"), QStringLiteral("-X"), QStringLiteral("stream"), QStringLiteral("-c"), QStringLiteral("fast"),
                                     QStringLiteral("--no-sync")})
                              : run({bin + QStringLiteral("/initdb"), QStringLiteral("-D"), data(),
                                     QStringLiteral("-U"), user(), QStringLiteral("--auth=trust"),
                                     QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                                     QStringLiteral("--no-sync")});
        if (!made)
            return;
        // Durability is of no use to a cluster thrown away after the run.
        m_options = QStringLiteral("-k %1 -c listen_addresses= -c fsync=off "
                                   "-c synchronous_commit=off -c full_page_writes=off")
                        .arg(m_dir.path());
        if (!start())
            return;
        // A test that aborts runs no destructor; this stops the server and
        // clears its directory once the test process is gone, however it ended.
        const QString stop = (m_asUser + QStringList{m_pgCtl, QStringLiteral("-D"), data(), QStringLiteral("-m"),
                                                      QStringLiteral("immediate"), QStringLiteral("stop")})
                                 .join(QLatin1Char(' '));
        QProcess::startDetached(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; "
                                                "%2 >/dev/null 2>&1; rm -rf '%3'")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(stop, m_dir.path())},
                                QStringLiteral("/"));
    }

    QString data() const { return m_dir.filePath(QStringLiteral("data")); }

    // This server's own connection to its database "postgres".
    QSqlDatabase admin()
    {
        QSqlDatabase db = QSqlDatabase::database(m_admin, false);
        if (!db.isValid()) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_admin);
            db.setHostName(m_dir.path());
            db.setUserName(user());
            db.setDatabaseName(QStringLiteral("postgres"));
        }
        if (!db.isOpen() && !db.open())
            qFatal("cannot reach the test server: %s", qPrintable(db.lastError().text()));
        return db;
    }

    void closeAdmin()
    {
        if (QSqlDatabase::contains(m_admin))
            QSqlDatabase::removeDatabase(m_admin);
    }

    static QString binDirectory()
    {
        // Debian keeps the server programs off PATH, one directory per version.
        QVersionNumber best;
        QString found;
        const QDir versions(QStringLiteral("/usr/lib/postgresql"));
        for (const QString &v : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QVersionNumber n = QVersionNumber::fromString(v);
            if (QFile::exists(versions.filePath(v + QStringLiteral("/bin/initdb"))) && n > best) {
                best = n;
                found = versions.filePath(v + QStringLiteral("/bin"));
            }
        }
        if (found.isEmpty()) {
            const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
            if (!initdb.isEmpty())
                found = QFileInfo(initdb).canonicalPath();
        }
        return found;
    }

    bool run(const QStringList &command)
    {
        const QStringList full = m_asUser + command;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(m_dir.path());
        p.start(full.first(), full.mid(1));
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            m_problem = QStringLiteral("%1 failed: %2")
                            .arg(QFileInfo(command.first()).fileName(), QString::fromLocal8Bit(p.readAll()));
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    QStringList m_asUser;
    QString m_pgCtl;
    QString m_options;
    QString m_admin = QStringLiteral("pgcluster-admin-%1").arg(quintptr(this));
    QString m_problem;
    bool m_running = false;
    int m_databases = 0;
};
