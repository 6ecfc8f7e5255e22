#include "RoomRanges.h"

#include "DeskAction.h"
#include "Trail.h"
#include "cServ.h"

#include <QStringList>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace Desk {

namespace {

using Trail::roomRuns;

// The type's name for the trail, or its number when it has none.
QString typeName(cServ &server, qint32 type)
{
    if (!server.setType(type))
        return u"type %1"_s.arg(type);
    QString name, details;
    Currency price;
    server.typeInfo(name, details, price);
    return name;
}

Result existing(cServ &server, qint16 first, qint16 last)
{
    Result result;
    if (const std::vector<qint16> rooms = server.roomsInRange(first, last); !rooms.empty())
        result.problem = u"No rooms were created, because these rooms exist already:\n"_s + roomRuns(rooms);
    return result;
}

// The first room of first..last that a booked or checked-in stay holds, as
// "room 101 is held by reservation 7", or empty; of those changing type only
// when a type is given.
QString held(cServ &server, qint16 first, qint16 last, std::optional<qint32> type = std::nullopt)
{
    for (const qint16 room : server.roomsInRange(first, last)) {
        if (type && server.typeFromRoom(room) == *type)
            continue;
        if (const qint32 holder = server.resHoldingRoom(room); holder != -999)
            return u"room %1 is held by reservation %2"_s.arg(room).arg(holder);
    }
    return {};
}

} // namespace

Result roomsFree(cServ &server, qint16 first, qint16 last)
{
    DeskAction action(server);
    return existing(server, first, last);
}

Result addRooms(cServ &server, qint32 type, qint16 first, qint16 last)
{
    // Checked again inside the action: another desk may have made some of
    // these rooms since the clerk was asked, and a range cut short by a
    // crash is left out whole.
    DeskAction action(server);
    Result result = existing(server, first, last);
    if (!result.ok())
        return result;
    server.setType(type);
    server.RoomsAdd(first, last);
    const std::vector<qint16> made = server.roomsInRange(first, last);
    action.note({u"Add rooms"_s, 0, 0, made,
                 u"Rooms %1 made, %2, Empty, clean"_s.arg(roomRuns(made), typeName(server, type))});
    action.commit();
    return result;
}

Result changeRooms(cServ &server, qint32 type, qint16 first, qint16 last, qint16 availability)
{
    Result result;
    DeskAction action(server);
    // A booked stay keeps the type it was booked for.
    if (const QString why = held(server, first, last, type); !why.isEmpty()) {
        result.problem = (first == last ? u"The type was not changed, because "_s
                                        : u"No rooms were changed, because "_s) + why + u"."_s;
        return result;
    }
    const std::vector<qint16> rooms = server.roomsInRange(first, last);
    const QString name = typeName(server, type);
    server.setType(type);
    server.RoomsChange(first, last, availability);
    action.note({u"Change rooms"_s, 0, 0, rooms,
                 u"Rooms %1 -> %2, %3"_s.arg(roomRuns(rooms), name, availabilityName(availability))});
    action.commit();
    return result;
}

Result retypeRoom(cServ &server, qint32 type, qint16 room)
{
    Result result;
    // One action: a status another desk sets between the read and the write
    // is not written back over.
    DeskAction action(server);
    if (const QString why = held(server, room, room, type); !why.isEmpty()) {
        result.problem = u"The type was not changed, because "_s + why + u"."_s;
        return result;
    }
    const qint16 availability = server.RoomStatus(room);
    const QString before = typeName(server, server.typeFromRoom(room));
    const QString after = typeName(server, type);
    server.setType(type);
    server.RoomsChange(room, room, availability);
    action.note({u"Retype room"_s, 0, 0, {room}, u"Room %1: type %2 -> %3"_s.arg(room).arg(before, after)});
    action.commit();
    return result;
}

Result deleteRooms(cServ &server, qint16 first, qint16 last)
{
    Result result;
    DeskAction action(server);
    // A booked stay would be left with a room that no longer exists.
    if (const QString why = held(server, first, last); !why.isEmpty()) {
        result.problem = (first == last ? u"The room was not deleted, because "_s
                                        : u"No rooms were deleted, because "_s) + why + u"."_s;
        return result;
    }
    const std::vector<qint16> rooms = server.roomsInRange(first, last);
    server.RoomsDelete(first, last);
    action.note({u"Delete rooms"_s, 0, 0, rooms, u"Rooms %1 deleted"_s.arg(roomRuns(rooms))});
    action.commit();
    return result;
}

Result setAvailability(cServ &server, qint16 room, qint16 availability)
{
    DeskAction action(server);
    const qint16 before = server.RoomStatus(room);
    server.changeAV(room, availability);
    action.note({u"Set housekeeping"_s, 0, 0, {room},
                 u"Room %1: %2 -> %3"_s.arg(room).arg(availabilityName(before),
                                                    availabilityName(availability))});
    action.commit();
    return {};
}

} // namespace Desk
