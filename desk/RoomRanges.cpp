#include "RoomRanges.h"

#include "DeskAction.h"
#include "cServ.h"

#include <QStringList>
#include <vector>

using namespace Qt::StringLiterals;

namespace Desk {

namespace {

// "101, 103 to 105": runs of consecutive numbers, the first few of them.
QString roomRuns(const std::vector<qint16> &rooms)
{
    constexpr int shown = 10;
    QStringList runs;
    for (size_t i = 0; i < rooms.size();) {
        size_t j = i;
        while (j + 1 < rooms.size() && rooms[j + 1] == rooms[j] + 1)
            ++j;
        if (runs.size() == shown) {
            runs << u"and others"_s;
            break;
        }
        runs << (j == i ? QString::number(rooms[i]) : QString::number(rooms[i]) + u" to "_s + QString::number(rooms[j]));
        i = j + 1;
    }
    return runs.join(u", "_s);
}

Result existing(cServ &server, qint16 first, qint16 last)
{
    Result result;
    if (const std::vector<qint16> rooms = server.roomsInRange(first, last); !rooms.empty())
        result.problem = u"No rooms were created, because these rooms exist already:\n"_s + roomRuns(rooms);
    return result;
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
    action.commit();
    return result;
}

Result changeRooms(cServ &server, qint32 type, qint16 first, qint16 last, qint16 availability)
{
    DeskAction action(server);
    server.setType(type);
    server.RoomsChange(first, last, availability);
    action.commit();
    return {};
}

Result retypeRoom(cServ &server, qint32 type, qint16 room)
{
    // One action: a status another desk sets between the read and the write
    // is not written back over.
    DeskAction action(server);
    const qint16 availability = server.RoomStatus(room);
    server.setType(type);
    server.RoomsChange(room, room, availability);
    action.commit();
    return {};
}

Result deleteRooms(cServ &server, qint16 first, qint16 last)
{
    DeskAction action(server);
    server.RoomsDelete(first, last);
    action.commit();
    return {};
}

Result setAvailability(cServ &server, qint16 room, qint16 availability)
{
    DeskAction action(server);
    server.changeAV(room, availability);
    action.commit();
    return {};
}

} // namespace Desk
