#pragma once

#include "DeskResult.h"

#include <QString>
#include <vector>

class cServ;

// The housekeeping board: every room with its type, its availability code
// and the checked-in stay in it, and the changes housekeeping makes to the
// codes. The codes: 0 "Empty, clean", 1 "Occupied, clean", 2 "Occupied,
// dirty", 3 "Empty, dirty", 4 "Off market".
namespace Desk {

inline constexpr qint16 EmptyClean = 0;
inline constexpr qint16 OccupiedClean = 1;
inline constexpr qint16 OccupiedDirty = 2;
inline constexpr qint16 EmptyDirty = 3;
inline constexpr qint16 OffMarket = 4;
inline constexpr int AvailabilityCodes = 5;

struct BoardRoom
{
    qint16 number = 0;
    qint32 type = 0;
    QString typeName; // empty when the room's type no longer exists
    qint16 availability = 0;
    qint32 occupant = -999; // the checked-in reservation in it, or -999
};

// Every room, lowest number first. Reads only.
std::vector<BoardRoom> housekeepingBoard(cServ &server);

struct HousekeepingResult : Result
{
    // The rooms whose code changed, lowest first.
    std::vector<qint16> changed;
};

// Cleaned: 3 -> 0 and 2 -> 1; rooms at another code are left as they are.
// Refused, changing nothing, when a room would become empty while a
// checked-in stay holds it, or does not exist.
HousekeepingResult markCleaned(cServ &server, const std::vector<qint16> &rooms);
// Takes the rooms off the market (4). Refused for a room a checked-in stay
// holds: a guest's room cannot leave the market under them.
HousekeepingResult takeOffMarket(cServ &server, const std::vector<qint16> &rooms);
// Puts rooms that are off the market back as "Empty, dirty" (4 -> 3), to be
// cleaned before they are let; others are left as they are. Refused for a
// room a checked-in stay holds.
HousekeepingResult backOnMarket(cServ &server, const std::vector<qint16> &rooms);
// A new cleaning day: 1 -> 2 and 0 -> 3 for every room.
Result newCleaningDay(cServ &server);

} // namespace Desk
