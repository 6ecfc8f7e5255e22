#include "Booking.h"

#include "DeskAction.h"
#include "Trail.h"
#include "cServ.h"

using namespace Qt::StringLiterals;

namespace Desk {

ReservationResult startReservation(cServ &server, const QDate &arrival, qint16 nights)
{
    ReservationResult result;
    DeskAction action(server);
    result.reservation = server.newRes(arrival, nights);
    action.note({u"Start reservation"_s, result.reservation, server.resGuest(), {},
                 u"Arrives %1 for %2 nights"_s.arg(dateText(arrival)).arg(nights)});
    action.commit();
    return result;
}

Result dropReservation(cServ &server, qint32 reservation)
{
    DeskAction action(server);
    if (server.findRes(reservation)) {
        AuditNote note{u"Drop reservation"_s, reservation, server.resGuest(), server.resRooms(),
                       u"Arriving %1 for %2 nights, status %3: deleted"_s.arg(dateText(server.resDate()))
                           .arg(server.resLength()).arg(server.resStatus())};
        server.deleteRes();
        action.note(std::move(note));
    }
    action.commit();
    return {};
}

BookingResult bookRooms(cServ &server, qint32 reservation, const QDate &arrival, qint16 nights,
                        const std::vector<RoomRequest> &requests)
{
    const QDate departure = arrival.addDays(nights);
    BookingResult result;
    // One action: another desk cannot take a room between the search and the
    // booking, and a booking that stops books nothing, so the next try
    // starts from no rooms.
    DeskAction action(server);
    if (!server.findRes(reservation)) {
        result.problem = u"Reservation %1 no longer exists.\r\nPlease see manager."_s.arg(reservation);
        return result;
    }
    // A reservation of no rooms holds nothing to check in.
    if (requests.empty()) {
        result.problem = u"No room is requested yet. Add the rooms wanted to the list, then commit."_s;
        result.nothingRequested = true;
        return result;
    }
    for (const RoomRequest &request : requests) {
        // Those given when too few are free go with the action, never stored.
        const std::vector<qint16> rooms = server.addFreeRooms(request.type, arrival, departure, request.rooms);
        if (qsizetype(rooms.size()) < request.rooms) {
            result.problem = u"Cannot allocate "_s + request.shown + u"\nPlease see manager."_s;
            result.rooms.clear();
            return result;
        }
        result.rooms.insert(result.rooms.end(), rooms.begin(), rooms.end());
    }
    action.note({u"Book rooms"_s, reservation, server.resGuest(), result.rooms,
                 u"Rooms %1 from %2 for %3 nights"_s.arg(Trail::roomRuns(result.rooms), dateText(arrival))
                     .arg(nights)});
    action.commit();
    return result;
}

} // namespace Desk
