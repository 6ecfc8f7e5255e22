#pragma once

#include "Stay.h"

#include <QDate>
#include <map>
#include <vector>

class cServ;

// Changes to a stay after it was booked. Each re-checks, inside its desk
// action, that every room it gives the stay is free for the days it adds,
// so that two desks never book one room twice by them. A room is free when
// no other reservation, of any status, holds it on any of those days.
namespace Desk {

struct StayChangeResult : Result
{
    // Rooms of the stay that are taken on the new days, each with another
    // free room of the same type the desk may take instead (changeArrival).
    std::map<qint16, qint16> offers;
};

// Moves the departure of a booked or checked-in stay: later when every room
// is free for the added nights, earlier down to one night, and for a
// checked-in stay not before `today`.
StayChangeResult changeDeparture(cServ &server, qint32 reservation, const QDate &departure, const QDate &today);

// Moves the arrival of a booked stay, keeping its length. A room taken on
// the new days is replaced by the room `accepted` names for it if that one
// is still free and of the same type; otherwise the change is refused, and
// `offers` names a free room of the same type for each taken room where
// there is one, to be accepted in a second call.
StayChangeResult changeArrival(cServ &server, qint32 reservation, const QDate &arrival,
                               const std::map<qint16, qint16> &accepted = {});

// Moves the stay from its room `from` to room `to`, of any type, free for
// the whole stay and not off the market; the nightly rate follows the new
// room. A checked-in guest moves only into an "Empty, clean" room, which
// becomes "Occupied, clean", and leaves theirs "Empty, dirty".
StayChangeResult moveRoom(cServ &server, qint32 reservation, qint16 from, qint16 to);

// Cancels a booked reservation: its rooms are given up and it is deleted.
// A checked-in or paid one cannot be cancelled.
Result cancelBooking(cServ &server, qint32 reservation);

struct FreeRoom
{
    qint16 number = 0;
    QString typeName;
    Currency price;
};

// The rooms of every type free for the whole of the stay, lowest first, for
// a move; not those it holds or that are off the market. Reads only.
std::vector<FreeRoom> freeRoomsForStay(cServ &server, qint32 reservation);

} // namespace Desk
