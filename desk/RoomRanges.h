#pragma once

#include "DeskResult.h"

class cServ;

namespace Desk {

// Ranges of rooms, first to last inclusive; one room is the range of itself.

// Whether rooms first..last can be created: refused, naming the rooms that
// exist already ("No rooms were created, because these rooms exist
// already:\n101, 103 to 105"). Changes nothing.
Result roomsFree(cServ &server, qint16 first, qint16 last);

// Creates rooms first..last of type `type`, ready (0), all of them or, when
// one exists already, none (refused as roomsFree refuses).
Result addRooms(cServ &server, qint32 type, qint16 first, qint16 last);

// Gives the rooms that exist in first..last type `type` and availability
// `availability`, all of them or, when a room that would change type is held
// by a booked or checked-in reservation, none ("No rooms were changed,
// because room 101 is held by reservation 7."; for one room "The type was
// not changed, because ...").
Result changeRooms(cServ &server, qint32 type, qint16 first, qint16 last, qint16 availability);

// Gives room `room` type `type`, keeping its availability as it stands;
// refused as changeRooms refuses.
Result retypeRoom(cServ &server, qint32 type, qint16 room);

// Deletes the rooms that exist in first..last, all of them or, when one is
// held by a booked or checked-in reservation, none ("No rooms were deleted,
// because room 101 is held by reservation 7."; for one room "The room was
// not deleted, because ...").
Result deleteRooms(cServ &server, qint16 first, qint16 last);

// Sets the availability of room `room`.
Result setAvailability(cServ &server, qint16 room, qint16 availability);

} // namespace Desk
