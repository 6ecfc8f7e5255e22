#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

// A plain connection of its own to a hotel file, to see (and tamper with)
// what is stored as another program would, past the data server.
class SqlPeek
{
public:
    explicit SqlPeek(const QString &path) : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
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

private:
    QSqlQuery run(const QString &sql, const QVariantList &binds) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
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
