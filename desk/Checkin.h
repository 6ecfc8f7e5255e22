#pragma once

#include "Currency.h"
#include "DeskResult.h"

#include <optional>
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

// Works out, changing nothing, which ready rooms reservation `reservation`
// (status 0) gets for the nights from `arrival` to `departure`. A reserved
// room that is not ready (availability above 0) is exchanged for the first
// ready room of its type free for the stay or, failing that, for the first
// ready room of its type another reservation holds, which takes the unready
// room in exchange where that double-books no one (the house solution).
//
// Refused for a reservation that is gone or not status 0. Stops at a room
// whose own room or type is gone, or for which no ready room is found
// (unassigned), with the rooms handled before it. Not within another desk
// action, whose commit it would spoil.
Assignment planCheckin(cServ &server, qint32 reservation, const QDate &arrival, const QDate &departure);

struct CheckinResult : Result
{
    // The assignment as it now stands, when it is no longer the one shown:
    // to be shown in its place.
    std::optional<Assignment> now;
};

// Checks reservation `reservation` in with the assignment `shown` (what
// planCheckin gave): works it out again and, when it is still the same,
// makes its exchanges, marks its rooms occupied (1) and the reservation
// checked in (1), all together, recording the method of payment chosen
// (none when empty). Otherwise changes nothing and says what changed
// meanwhile: the reservation gone or no longer booked, or other rooms or
// another rate (`now`). Leaves the reservation current.
CheckinResult checkIn(cServ &server, qint32 reservation, const QDate &arrival, const QDate &departure,
                      const Assignment &shown, const QString &payMethod = QString());

// The same without an assignment shown first, for tools and for a caller's
// own desk action (planCheckin cannot run inside one, as it is dropped):
// takes the assignment as it stands, and refuses one with a room unassigned.
CheckinResult checkIn(cServ &server, qint32 reservation, const QDate &arrival, const QDate &departure,
                      const QString &payMethod = QString());

} // namespace Desk
