/*
 * Reads the hotel's settings and supplies a fallback for those that are unset. Each call opens its
 * own QSettings and keeps nothing between calls. The locations chain: the reports fall back to the
 * database location, which falls back to the default in the user's data directory.
 */
#include "Settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace Settings {

namespace {

// The fallback is the database path whatever the key, so this suits only keys for which that path
// makes sense. A key stored as an empty string counts as set and comes back empty.
QString value(const char *key)
{
    QSettings s(QSettings::UserScope, QStringLiteral("Brevanne"), QStringLiteral("ostrel"));
    return s.value(QLatin1String(key), defaultLocation()).toString();
}

} // namespace

QString defaultLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/ostrel/hotel.db");
}

QString databaseLocation()
{
    return value("database/location");
}

QString cardKeyLocation()
{
    QSettings s(QSettings::UserScope, QStringLiteral("Brevanne"), QStringLiteral("ostrel"));
    const QString configured = s.value(QStringLiteral("cards/keyFile")).toString();
    if (!configured.isEmpty())
        return configured;
    return QFileInfo(s.fileName()).absolutePath() + QStringLiteral("/ostrel-cards.key");
}

QString hotelName()
{
    QSettings s(QSettings::UserScope, QStringLiteral("Brevanne"), QStringLiteral("ostrel"));
    const QString name = s.value(QStringLiteral("hotel/name")).toString().trimmed();
    return name.isEmpty() ? QStringLiteral("Brevanne Hotel") : name;
}

QStringList hotelAddress()
{
    QSettings s(QSettings::UserScope, QStringLiteral("Brevanne"), QStringLiteral("ostrel"));
    QStringList lines;
    // A single stored string reads as a list of one line.
    for (const QString &line : s.value(QStringLiteral("hotel/address")).toStringList())
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

QString reportsLocation()
{
    QSettings s(QSettings::UserScope, QStringLiteral("Brevanne"), QStringLiteral("ostrel"));
    const QString configured = s.value(QStringLiteral("reports/location")).toString();
    return configured.isEmpty() ? databaseLocation() : configured;
}

} // namespace Settings
