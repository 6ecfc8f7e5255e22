#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

// A plain connection of its own to a hotel database, to see (and tamper with)
// what is stored as another program would, past the data server.
class SqlPeek
{
public:
    explicit SqlPeek(const QString &location) : m_name(QUuid::createUuid().toString())
    {
        const QUrl url(location);
        const bool postgres = url.scheme() == QLatin1String("postgresql");
        QSqlDatabase db = QSqlDatabase::addDatabase(postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                                    m_name);
        if (postgres) {
            const QUrlQuery query(url);
            db.setHostName(query.queryItemValue(QStringLiteral("host")));
            db.setUserName(query.queryItemValue(QStringLiteral("user")));
            db.setDatabaseName(url.path().mid(1));
        } else {
            db.setDatabaseName(location);
        }
        if (!db.open())
            qFatal("cannot open %s", qPrintable(location));
    }
    ~SqlPeek()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    // The first column of every row of `sql`.
    QVariantList column(const QString &sql, const QVariantList &binds = {}) const
    {
        QSqlQuery q = run(sql, binds);
        QVariantList out;
        while (q.next())
            out << q.value(0);
        return out;
    }
    QVariant value(const QString &sql, const QVariantList &binds = {}) const
    {
        const QVariantList c = column(sql, binds);
        return c.isEmpty() ? QVariant() : c.front();
    }
    void exec(const QString &sql, const QVariantList &binds = {}) const { run(sql, binds); }
    // False, instead of stopping the test, when the database refuses `sql`.
    bool tryExec(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(sql);
    }

private:
    QSqlQuery run(const QString &sql, const QVariantList &binds) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        // PostgreSQL prepares no DDL, BEGIN or COMMIT.
        if (binds.isEmpty()) {
            if (!q.exec(sql))
                qFatal("exec failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return q;
        }
        if (!q.prepare(sql))
            qFatal("prepare failed: %s", qPrintable(q.lastError().text()));
        for (const QVariant &v : binds)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("exec failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q;
    }

    QString m_name;
};
