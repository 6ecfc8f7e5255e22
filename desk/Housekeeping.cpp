/*
 * Reads the housekeeping board and changes room availability codes. The three changes to chosen
 * rooms share change(), each passing a rule that maps an old code to a new one. change() checks
 * every room before it writes the first, so one bad room stops the whole request. A new cleaning
 * day is handed to the server in one call instead.
 */
#include "Housekeeping.h"

#include "DeskAction.h"
#include "cServ.h"

#include <QStringList>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace Desk {

std::vector<BoardRoom> housekeepingBoard(cServ &server)
{
    std::map<qint32, QString> names;
    for (const qint32 id : server.allTypes()) {
        server.setType(id);
        QString name, details;
        Currency price;
        server.typeInfo(name, details, price);
        names.emplace(id, name);
    }
    std::vector<BoardRoom> board;
    for (const auto &room : server.roomDetails()) {
        BoardRoom r;
        r.number = room[0];
        r.type = room[1];
        const auto name = names.find(r.type);
        // A type missing from the map leaves the name empty; the room still appears on the board.
        if (name != names.end())
            r.typeName = name->second;
        r.availability = room[2];
        r.occupant = server.resForRoom(r.number);
        board.push_back(std::move(r));
    }
    return board;
}

namespace {

// A rule for one room: its new code, or the same code when it is left alone.
using Rule = qint16 (*)(qint16 code);

// Applies `rule` to every room as one desk action. A room a checked-in stay
// holds may not end up empty or off the market; `offMarket` words the refusal.
HousekeepingResult change(cServ &server, std::vector<qint16> rooms, Rule rule, bool offMarket, const QString &name)
{
    HousekeepingResult result;
    // unique() drops only neighbouring duplicates, so the sort must come first: 12, 5, 12 becomes
    // 5, 12. The order also carries through to the changed rooms.
    std::sort(rooms.begin(), rooms.end());
    rooms.erase(std::unique(rooms.begin(), rooms.end()), rooms.end());
    if (rooms.empty()) {
        result.problem = u"Choose the rooms first."_s;
        return result;
    }
    DeskAction action(server);
    QStringList missing, occupied;
    // Nothing is written while the moves are collected, which lets a refusal name all the rooms at
    // fault rather than just the first.
    std::vector<std::pair<qint16, qint16>> moves;
    for (const qint16 room : rooms) {
        const qint16 code = server.RoomStatus(room);
        if (code == -999) {
            missing << QString::number(room);
            continue;
        }
        const qint16 next = rule(code);
        // Skipped before the guest check, so a room that keeps its code cannot cause a refusal.
        if (next == code)
            continue;
        // Cleaning 3 -> 0 is checked against checked-in stays, while 2 -> 1 is not, as the room
        // stays occupied.
        const bool leavesGuest = next == EmptyClean || next == EmptyDirty || next == OffMarket;
        if (leavesGuest) {
            if (const qint32 guest = server.resForRoom(room); guest != -999) {
                occupied << u"%1 (reservation %2)"_s.arg(room).arg(guest);
                continue;
            }
        }
        moves.emplace_back(room, next);
    }
    // Missing rooms are reported first; when some rooms are occupied as well, those are not
    // mentioned in this answer.
    if (!missing.isEmpty()) {
        result.problem = (missing.size() == 1 ? u"Room %1 no longer exists."_s : u"Rooms %1 no longer exist."_s)
                             .arg(missing.join(u", "_s))
                         + u" Nothing was changed."_s;
        return result;
    }
    if (!occupied.isEmpty()) {
        result.problem = (offMarket ? u"A room with a checked-in guest cannot be taken off the market: %1."_s
                                    : u"A room with a checked-in guest cannot be set Empty: %1."_s)
                             .arg(occupied.join(u", "_s))
                         + u" Nothing was changed."_s;
        return result;
    }
    QStringList summary;
    for (const auto &[room, code] : moves) {
        // The old code has to be read before changeAV replaces it.
        summary << u"%1 %2 -> %3"_s.arg(room).arg(server.RoomStatus(room)).arg(code);
        server.changeAV(room, code);
        result.changed.push_back(room);
    }
    action.note({name, 0, 0, result.changed, summary.join(u", "_s)});
    action.commit();
    return result;
}

} // namespace

HousekeepingResult markCleaned(cServ &server, const std::vector<qint16> &rooms)
{
    return change(server, rooms, [](qint16 code) -> qint16 {
        // Codes 0, 1 and 4 come back unchanged, which change() treats as nothing to do.
        return code == EmptyDirty ? EmptyClean : code == OccupiedDirty ? OccupiedClean : code;
    }, false, u"Mark rooms cleaned"_s);
}

HousekeepingResult takeOffMarket(cServ &server, const std::vector<qint16> &rooms)
{
    // The old code does not matter here; a room already at 4 gets 4 again and is skipped.
    return change(server, rooms, [](qint16) -> qint16 { return OffMarket; }, true, u"Take rooms off market"_s);
}

HousekeepingResult backOnMarket(cServ &server, const std::vector<qint16> &rooms)
{
    return change(server, rooms, [](qint16 code) -> qint16 { return code == OffMarket ? EmptyDirty : code; },
                  false, u"Put rooms back on market"_s);
}

Result newCleaningDay(cServ &server)
{
    DeskAction action(server);
    server.NewCleanDay();
    // The server call returns no list of rooms here, so the note records the rule in place of room
    // numbers.
    action.note({u"New cleaning day"_s, 0, 0, {}, u"1 -> 2, 0 -> 3"_s});
    action.commit();
    return {};
}

} // namespace Desk
