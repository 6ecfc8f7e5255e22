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

    // A server over this fixture's database (created on first use).
    std::unique_ptr<cServ> open() const { return std::make_unique<cServ>(path()); }

private:
    QTemporaryDir m_dir;
};
