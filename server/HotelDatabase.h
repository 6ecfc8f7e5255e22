#pragma once

#include "Connection.h"

#include <QString>
#include <functional>
#include <memory>

class CardVault;

// The hotel's database as a desk holds it, over one connection of the
// database layer: created whole where there is none yet, checked to hold a
// hotel schema this program reads, brought up from an older one, shared
// with the other desks, and with the key its card numbers are sealed with.
// Every failure throws DbError naming the location, busy (DbError::isBusy)
// when another program held the database.
class HotelDatabase
{
public:
    // Opens the hotel at `location` as connect() does, then upgrades an
    // older schema (see Schema::upgrade) and settles the card key: a hotel
    // that records none yet records the key of `cardKeyFile`, made there when
    // missing; a key file that holds another key than the recorded one is
    // withdrawn, so the cards stay closed and cards().problem() says why.
    HotelDatabase(const QString &location, const QString &cardKeyFile);
    ~HotelDatabase();

    HotelDatabase(const HotelDatabase &) = delete;
    HotelDatabase &operator=(const HotelDatabase &) = delete;

    Connection &connection() const { return *m_db; }
    CardVault &cards() const { return *m_cards; }

    // A connection to the hotel at `location`, for a tool or a test that
    // needs no card key. Where there is no database yet, the whole schema is
    // written into a new one first, which appears complete or not at all.
    // What is there must hold a hotel schema of a version this program reads
    // (an older one stays as it is); the connection is then settled.
    static std::unique_ptr<Connection> connect(const QString &location,
                                               Connection::Mode mode = Connection::Mode::Desk);

    // Runs `step` of opening the hotel at `location`; a DbError it throws
    // comes out naming the location, and stays busy when it was.
    static void opening(const QString &location, const std::function<void()> &step);

private:
    // connect() but for the sweep, giving the schema version found.
    static std::unique_ptr<Connection> attach(const QString &location, Connection::Mode mode, int &version);

    std::shared_ptr<void> m_swept;
    std::unique_ptr<Connection> m_db;
    std::unique_ptr<CardVault> m_cards;
};
