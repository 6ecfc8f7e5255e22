#pragma once

#include "cServ.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A fresh hotel database in its own temporary directory, so that no test
// depends on another's leftovers.
class HotelFixture
{
public:
    HotelFixture() { QVERIFY2(m_dir.isValid(), "no temporary directory"); }

    QString path() const { return m_dir.filePath(QStringLiteral("hotel.db")); }
    QString dirPath() const { return m_dir.path(); }
    // The card key of this hotel, made on first use.
    QString keyPath() const { return m_dir.filePath(QStringLiteral("cards.key")); }

    // A server over this fixture's database (created on first use).
    std::unique_ptr<cServ> open() const { return std::make_unique<cServ>(path(), keyPath()); }

private:
    QTemporaryDir m_dir;
};
