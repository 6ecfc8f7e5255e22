#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

// A throwaway PostgreSQL server for this test process: a new cluster in a
// temporary directory, reached only through a Unix socket there, trusting
// whoever can reach that socket. It starts on first use and stops when the
// process ends. The server will not run as root, so under root (as in CI) it
// runs as the unprivileged user "nobody".
class PgCluster
{
public:
    static PgCluster &instance()
    {
        // Made first, so that the registry of connections outlives the
        // cluster, whose end removes a connection of its own.
        QSqlDatabase::connectionNames();
        static PgCluster cluster;
        return cluster;
    }

    bool available() const { return m_problem.isEmpty(); }
    // Why there is no server, for the skip message.
    QString problem() const { return m_problem; }

    // A location naming a new, empty database of its own, in the cluster's
    // locale (C) or in `locale`, as a server set up by a distribution has it.
    QString newDatabase(const QString &locale = {})
    {
        const QString name = QStringLiteral("hotel%1").arg(++m_databases);
        const QString connection = QStringLiteral("pgcluster-admin");
        {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            if (!db.isValid()) {
                db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
                db.setHostName(m_dir.path());
                db.setUserName(user());
                db.setDatabaseName(QStringLiteral("postgres"));
            }
            if (!db.isOpen() && !db.open())
                qFatal("cannot reach the test server: %s", qPrintable(db.lastError().text()));
            QSqlQuery q(db);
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

private:
    PgCluster()
    {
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
        const QString data = m_dir.filePath(QStringLiteral("data"));
        if (!run({bin + QStringLiteral("/initdb"), QStringLiteral("-D"), data, QStringLiteral("-U"), user(),
                  QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--locale=C"), QStringLiteral("--no-sync")}))
            return;
        // Durability is of no use to a cluster thrown away after the run.
        const QString options = QStringLiteral("-k %1 -c listen_addresses= -c fsync=off "
                                               "-c synchronous_commit=off -c full_page_writes=off")
                                    .arg(m_dir.path());
        if (!run({m_pgCtl, QStringLiteral("-D"), data, QStringLiteral("-l"),
                  m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-o"),
                  options, QStringLiteral("start")}))
            return;
        m_started = true;
        // A test that aborts runs no destructor; this stops the server and
        // clears its directory once the test process is gone, however it ended.
        const QString stop = (m_asUser + QStringList{m_pgCtl, QStringLiteral("-D"), data, QStringLiteral("-m"),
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

    ~PgCluster()
    {
        if (!m_started)
            return;
        QSqlDatabase::removeDatabase(QStringLiteral("pgcluster-admin"));
        // No event loop is left to run a QProcess in.
        QStringList args = m_asUser;
        args << m_pgCtl << QStringLiteral("-D") << m_dir.filePath(QStringLiteral("data"))
             << QStringLiteral("-m") << QStringLiteral("immediate") << QStringLiteral("stop");
        // Said, not thrown: a destructor has no one to throw to.
        if (std::system(QFile::encodeName(args.join(QLatin1Char(' ')) + QStringLiteral(" >/dev/null")).constData()) != 0)
            qWarning("the throwaway PostgreSQL server did not stop cleanly");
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
    QString m_problem;
    bool m_started = false;
    int m_databases = 0;
};
