#pragma once

#include <QDate>

class cServ;

// A small hotel to try every screen on, written through the server's own
// operations: room types with prices, rooms in ranges with housekeeping
// states, customers, and stays around `today` (paid ones in the past, guests
// in the house with charges, arrivals today, bookings to come).
namespace SampleHotel {

struct Summary
{
    int roomTypes = 0, rooms = 0, customers = 0, stays = 0, charges = 0;
};

// Written as one desk action: a failure throws and writes nothing.
Summary fill(cServ &server, const QDate &today);

} // namespace SampleHotel
