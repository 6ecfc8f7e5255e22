#include "cServ.h"

#include "CardVault.h"
#include "DeskLock.h"
#include "HotelDatabase.h"
#include "Notifier.h"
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
    m_hotel = std::make_unique<HotelDatabase>(location, cardKeyFile);
    m_db = &m_hotel->connection();
    m_cards = &m_hotel->cards();
    // A server gone away is the clerk's to know at once, whatever step
    // found it so; the desk carries on by itself once it is back.
    m_db->setOutageNotice([](const QString &text) { Notifier::message(text); });
    if (!m_cards->exposure().isEmpty())
        Notifier::message(m_cards->exposure());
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
