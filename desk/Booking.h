#pragma once

#include "DeskResult.h"

#include <vector>

class cServ;

namespace Desk {

// One line of a reservation's request list: a number of rooms of a type.
struct RoomRequest
{
    qint32 type = 0;
    qint16 rooms = 0;
    // The line as the clerk sees it, named in the problem when it cannot be met.
    QString shown;
};

struct ReservationResult : Result
{
    qint32 reservation = 0;
};

// Adds a reservation (status 0) of `nights` nights from `arrival` for the
// current customer, holding no rooms yet, and makes it current.
ReservationResult startReservation(cServ &server, const QDate &arrival, qint16 nights);

// Deletes reservation `reservation`, begun and never booked; nothing when it
// is gone.
Result dropReservation(cServ &server, qint32 reservation);

struct BookingResult : Result
{
    std::vector<qint16> rooms; // booked, in request order
    // Refused as there was nothing to book, rather than for want of rooms.
    bool nothingRequested = false;
};

// Books the first free rooms of each request for the nights from `arrival`
// onto reservation `reservation`, all of them or, when one request cannot be
// met, none ("Cannot allocate <line>\nPlease see manager."). A list of no
// requests is refused ("No room is requested yet. ..."), as it would leave a
// reservation holding no room. Leaves the reservation current.
BookingResult bookRooms(cServ &server, qint32 reservation, const QDate &arrival, qint16 nights,
                        const std::vector<RoomRequest> &requests);

} // namespace Desk
