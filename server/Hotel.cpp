#include "cServ.h"

#include "CardVault.h"
#include "Connection.h"
#include "DbError.h"
#include "DeskLock.h"
#include "Schema.h"
#include "Settings.h"
#include "TableCursor.h"

#include <QDir>
#include <QFileInfo>

cServ::cServ()
{
    const QString location = Settings::databaseLocation();
    // The default lives in a directory of our own that a first run creates;
    // a configured location must name a directory that exists.
    if (location == Settings::defaultLocation())
        QDir().mkpath(QFileInfo(location).absolutePath());
    open(location, Settings::cardKeyLocation());
}

cServ::cServ(const QString &location)
{
    open(location, Settings::cardKeyLocation());
}

cServ::cServ(const QString &location, const QString &cardKeyFile)
{
    open(location, cardKeyFile);
}

cServ::~cServ() = default;

void cServ::open(const QString &location, const QString &cardKeyFile)
{
    // Marked before it is opened, so that a restore never replaces it under us.
    m_inUse = std::make_unique<DeskLock>(location, DeskLock::Shared);
    m_db = std::make_unique<Connection>(location);
    const bool current = Schema::verify(*m_db) == Schema::Version;
    const QString recorded = current ? Schema::cardKey(*m_db) : QString();
    // A new key is made only for a hotel that has none yet; otherwise it
    // must come from the other desks.
    m_cards = std::make_unique<CardVault>(cardKeyFile, recorded.isEmpty());
    if (!current)
        m_db->schemaStep([this] { Schema::upgrade(*m_db, *m_cards); });
    if (m_cards->hasKey()) {
        const QString hotels = recorded.isEmpty() ? Schema::recordCardKey(*m_db, m_cards->fingerprint())
                                                  : recorded;
        if (hotels != m_cards->fingerprint())
            m_cards->withdraw(QStringLiteral("the card key file %1 is not the key this hotel's card "
                                             "numbers are encrypted with")
                                  .arg(QDir::toNativeSeparators(cardKeyFile)));
    }
    m_customers = std::make_unique<TableCursor>(*m_db, Schema::customers());
    m_reservations = std::make_unique<TableCursor>(*m_db, Schema::reservations());
    m_charges = std::make_unique<TableCursor>(*m_db, Schema::charges());
    m_roomTypes = std::make_unique<TableCursor>(*m_db, Schema::roomTypes());
}

QString cServ::location() const
{
    return m_db->location();
}

QString cServ::cardKeyProblem() const
{
    return m_cards->problem();
}
