#pragma once

#include "PgCluster.h"
#include "cServ.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A fresh hotel database, so that no test depends on another's leftovers:
// a file in its own temporary directory, or a new database on the test
// PostgreSQL server, whichever engine the test runs on.
//
// A test class runs on both engines with
//     void initTestCase_data() { HotelFixture::addEngines(); }
//     void init() { HOTEL_ENGINE_INIT(); }
// and on SQLite alone without them.
class HotelFixture
{
public:
    // On PostgreSQL, a database in `postgresLocale` when one is given.
    explicit HotelFixture(const QString &postgresLocale = {})
    {
        QVERIFY2(m_dir.isValid(), "no temporary directory");
        m_location = onPostgres() ? PgCluster::instance().newDatabase(postgresLocale) : path();
    }

    // Where the server opens this fixture's database.
    QString location() const { return m_location; }
    // The SQLite file (the fixture's location on SQLite).
    QString path() const { return m_dir.filePath(QStringLiteral("hotel.db")); }
    QString dirPath() const { return m_dir.path(); }
    // The card key of this hotel, made on first use.
    QString keyPath() const { return m_dir.filePath(QStringLiteral("cards.key")); }

    // A server over this fixture's database (created on first use).
    std::unique_ptr<cServ> open() const { return std::make_unique<cServ>(m_location, keyPath()); }

    static void addEngines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }
    static void setEngine(const QString &engine) { s_engine = engine; }
    static bool onPostgres() { return s_engine == QLatin1String("postgresql"); }
    // Empty when the current engine can be used.
    static QString unavailable()
    {
        if (!onPostgres() || PgCluster::instance().available())
            return {};
        return QStringLiteral("no PostgreSQL server for the tests: ") + PgCluster::instance().problem();
    }

private:
    static inline QString s_engine = QStringLiteral("sqlite");
    QTemporaryDir m_dir;
    QString m_location;
};

#define HOTEL_ENGINE_INIT()                                                                 \
    do {                                                                                    \
        QFETCH_GLOBAL(QString, engine);                                                     \
        HotelFixture::setEngine(engine);                                                    \
        if (const QString why = HotelFixture::unavailable(); !why.isEmpty())                \
            QSKIP(qPrintable(why));                                                         \
    } while (false)
