#pragma once

#include <QDate>
#include <QString>
#include <functional>

// How much hotel to build. The full size is a large city hotel with some
// forty years of history; scaled() keeps the room types and the length of
// the history and scales everything else, so every room has as many stays
// behind it at any scale.
struct HotelSize
{
    int roomTypes = 30;
    int rooms = 7500;
    qint64 customers = 2000000;
    qint64 reservations = 9000000;
    qint64 charges = 5000000;

    static HotelSize full() { return {}; }
    // The full size times factor (0.01 is the 1/100 hotel), rounded; a
    // count that is not zero at full size stays at least one.
    static HotelSize scaled(double factor);
    // Customers only: no rooms, no stays, no charges.
    static HotelSize guestsOnly(qint64 customers) { return {0, 0, customers, 0, 0}; }
};

struct GeneratorOptions
{
    HotelSize size;
    quint64 seed = 1;
    // The day the hotel stands on: stays before it are over (mostly paid),
    // those around it are checked in, those after it booked. The same seed
    // and day give the same file.
    QDate today = QDate::currentDate();
    // Told what is being written, now and then; may be empty.
    std::function<void(const QString &)> progress;
};

// What was written.
struct GeneratedHotel
{
    qint64 customers = 0, reservations = 0, rentals = 0, charges = 0;
    int rooms = 0, roomTypes = 0;
    QDate firstArrival, lastArrival;
};

// Writes a new hotel database at `location`, which must not exist yet, in
// the server's own schema: room types, rooms, customers with realistic
// names and details, stays of 1 to 14 nights that never double-book a room
// (about 1.3 rooms each), and charges on stays that have begun. Throws
// DbError on any failure of the database or on a size it cannot build
// (more rooms than 16-bit room numbers allow, stays without customers or
// rooms); a half-written file is removed.
GeneratedHotel generateHotel(const QString &location, const GeneratorOptions &options);
