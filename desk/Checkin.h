#pragma once

#include "Currency.h"
#include "DeskResult.h"

#include <vector>

class cServ;

namespace Desk {

struct Assignment : Result
{
    // The stay's rooms once assigned, in the order the stay holds them; on a
    // problem, those handled before it.
    std::vector<qint16> rooms;
    // The nightly prices of the rooms summed; set only when ok().
    Currency rate;
    // The problem is a room that could not be assigned ("No house
    // solution"), rather than a stay that cannot be checked in at all.
    bool unassigned = false;
};

// Gives reservation `reservation` (status 0) ready rooms for the nights from
// `arrival` to `departure` and marks them occupied (1). A reserved room that
// is not ready (availability above 0) is exchanged for the first ready room
// of its type free for the stay or, failing that, for the first ready room
// of its type another reservation holds, which takes the unready room in
// exchange where that double-books no one (the house solution).
//
// Refuses, changing nothing, a reservation that is gone or not status 0.
// Stops at a room whose own room or type is gone, or for which no ready room
// is found (unassigned); the rooms handled before it keep what was done.
// Leaves the reservation current.
Assignment assignRooms(cServ &server, qint32 reservation, const QDate &arrival, const QDate &departure);

// Marks reservation `reservation` checked in (status 1), recording the method
// of payment chosen (none when empty); refused when it is gone. Leaves it
// current.
Result checkIn(cServ &server, qint32 reservation, const QString &payMethod = QString());

} // namespace Desk
