/*
 * Changes a stay's departure, arrival or rooms, cancels a booking, and lists the rooms a stay
 * could move to. Each change opens a DeskAction, has requireStay make the reservation current and
 * check its status, then tests, writes, notes and commits; a refusal returns before the commit
 * with its reason in the result. The server calls act on the current reservation and the current
 * room type, so findRes and setType must come before the calls that rely on them. An answer of
 * -999 from the server means there is none.
 */
#include "StayChanges.h"

#include "DeskAction.h"
#include "Housekeeping.h"
#include "cServ.h"

#include <QStringList>
#include <algorithm>
#include <limits>
#include <set>

using namespace Qt::StringLiterals;

namespace Desk {

namespace {

bool holds(const std::vector<qint16> &rooms, qint16 room)
{
    return std::find(rooms.begin(), rooms.end(), room) != rooms.end();
}

// Within a desk action on the current reservation: rooms it holds that
// another reservation holds on some day from d1 up to d2, as
// "room 101 (reservation 17)".
QStringList takenRooms(cServ &server, const std::vector<qint16> &rooms, const QDate &d1, const QDate &d2)
{
    QStringList taken;
    for (const qint16 room : rooms)
        if (const qint32 holder = server.resForStay(room, d1, d2); holder != -999)
            taken << u"room %1 (reservation %2)"_s.arg(room).arg(holder);
    return taken;
}

// A room a stay may be given for its days: it exists, is on the market, and
// no other reservation holds it then.
bool freeFor(cServ &server, qint16 room, const QDate &d1, const QDate &d2)
{
    const qint16 code = server.RoomStatus(room);
    return code != -999 && code != OffMarket && server.resForStay(room, d1, d2) == -999;
}

// Leaves the type current when it exists. A type that is gone gives an empty name, and
// changeArrival then names the room by its number alone.
QString typeName(cServ &server, qint32 type)
{
    QString name, details;
    Currency price;
    if (server.setType(type))
        server.typeInfo(name, details, price);
    return name;
}

} // namespace

StayChangeResult changeDeparture(cServ &server, qint32 reservation, const QDate &departure, const QDate &today)
{
    StayChangeResult r;
    DeskAction action(server);
    // Fills just the Result part of `r`; requireStay knows nothing of the offers a
    // StayChangeResult carries.
    static_cast<Result &>(r) = requireStay(server, reservation, {Booked, CheckedIn}, u"changed"_s);
    if (!r.ok())
        return r;
    const qint16 status = server.resStatus();
    const QDate arrival = server.resDate();
    const QDate end = arrival.addDays(server.resLength());
    // Kept at 64 bits until the range tests below have passed, because the length is stored as
    // qint16: 32768 nights would not fit and are refused before the cast.
    const qint64 nights = arrival.daysTo(departure);
    if (departure == end)
        r.problem = u"Reservation %1 already ends on %2."_s.arg(reservation).arg(dateText(end));
    else if (nights < 1)
        r.problem = u"A stay ends at least one night after its arrival on %1."_s.arg(dateText(arrival));
    else if (nights > std::numeric_limits<qint16>::max())
        r.problem = u"A stay can be at most %1 nights long."_s.arg(std::numeric_limits<qint16>::max());
    else if (status == CheckedIn && departure < today)
        r.problem = u"A checked-in stay can end today, %1, at the earliest."_s.arg(dateText(today));
    else if (departure > end) {
        // Only the added nights can clash: a stay ending on the 4th and extended to the 6th is
        // tested from the 4th up to the 6th. An earlier departure takes no new nights, so it skips
        // this test.
        const QStringList taken = takenRooms(server, server.resRooms(), end, departure);
        if (!taken.isEmpty())
            r.problem = u"The stay cannot end on %1: %2 booked from %3."_s.arg(
                dateText(departure), taken.join(u", "_s) + (taken.size() == 1 ? u" is"_s : u" are"_s),
                dateText(end));
    }
    if (!r.ok())
        return r;
    server.resLength(qint16(nights));
    action.note({u"Change departure"_s, reservation, server.resGuest(), server.resRooms(),
                 u"Departure %1 -> %2"_s.arg(dateText(end), dateText(departure))});
    action.commit();
    return r;
}

// Takes up to two rounds. Rooms taken on the new days come back as offers, a held room paired with
// a free one of its type, and the call is refused. Called again with those pairs in `accepted`, it
// makes the switches along with the new arrival.
StayChangeResult changeArrival(cServ &server, qint32 reservation, const QDate &arrival,
                               const std::map<qint16, qint16> &accepted)
{
    StayChangeResult r;
    DeskAction action(server);
    static_cast<Result &>(r) = requireStay(server, reservation, {Booked}, u"given another arrival"_s);
    if (!r.ok())
        return r;
    const QDate was = server.resDate();
    if (was == arrival) {
        r.problem = u"Reservation %1 already arrives on %2."_s.arg(reservation).arg(dateText(arrival));
        return r;
    }
    // The length stays, so the departure moves too: three nights moved to the 10th end on the
    // 13th.
    const QDate end = arrival.addDays(server.resLength());
    // Moved first, so that the stay's own rooms count as its own on the new
    // days and no other desk sees them free meanwhile.
    server.resDate(arrival);
    const std::vector<qint16> rooms = server.resRooms();
    // Rooms already spoken for: the stay's own and each substitute chosen so far. Without it, two
    // taken rooms of one type could both be given the same free room.
    std::set<qint16> given(rooms.begin(), rooms.end());
    std::vector<std::pair<qint16, qint16>> swaps;
    QStringList offered, stuck;
    for (const qint16 room : rooms) {
        if (server.resForStay(room, arrival, end) == -999)
            continue;
        const qint32 type = server.typeFromRoom(room);
        const auto take = accepted.find(room);
        // An accepted room is tested afresh, as it may have been booked or taken off the market
        // since it was offered. If it fails, the room falls through to the search for a new offer.
        if (take != accepted.end() && !given.count(take->second) && server.typeFromRoom(take->second) == type
            && freeFor(server, take->second, arrival, end)) {
            swaps.emplace_back(room, take->second);
            given.insert(take->second);
            continue;
        }
        std::optional<qint16> other;
        // AvailableRooms answers for the current type, so the type is set first. When the type is
        // gone there is nothing to search, and the room ends up among the stuck ones.
        if (server.setType(type)) {
            for (const qint16 f : server.AvailableRooms(arrival, end))
                if (f != -999 && !given.count(f) && server.RoomStatus(f) != OffMarket) {
                    other = f;
                    break;
                }
        }
        if (!other) {
            const QString name = typeName(server, type);
            stuck << (name.isEmpty() ? u"room %1"_s.arg(room) : u"room %1 (%2)"_s.arg(room).arg(name));
            continue;
        }
        r.offers.emplace(room, *other);
        given.insert(*other);
        offered << u"room %1 is taken; room %2 of the same type is free"_s.arg(room).arg(*other);
    }
    // One stuck room refuses the whole move, and the other rooms' offers are cleared because
    // accepting them could not make it succeed. The arrival written above is not committed.
    if (!stuck.isEmpty()) {
        r.offers.clear();
        r.problem = u"The stay cannot arrive on %1: %2 taken then, and no other room of the same type is free."_s
                        .arg(dateText(arrival), stuck.join(u", "_s) + (stuck.size() == 1 ? u" is"_s : u" are"_s));
        return r;
    }
    // Acceptance counts only when complete. With rooms 101 and 102 taken and only 101's switch
    // accepted, the result offers a room for 102 alone; the next call must pass both pairs, or 101
    // is offered again.
    if (!r.offers.empty()) {
        r.problem = u"On the days from %1: %2."_s.arg(dateText(arrival), offered.join(u"; "_s));
        return r;
    }
    QString summary = u"Arrival %1 -> %2"_s.arg(dateText(was), dateText(arrival));
    // Switches wait until every taken room has its substitute. Availability codes are left alone,
    // since a booked stay has no guest in its rooms yet.
    for (const auto &[from, to] : swaps) {
        server.switchRoom(from, to);
        summary += u"; room %1 -> %2"_s.arg(from).arg(to);
    }
    action.note({u"Change arrival"_s, reservation, server.resGuest(), server.resRooms(), summary});
    action.commit();
    return r;
}

StayChangeResult moveRoom(cServ &server, qint32 reservation, qint16 from, qint16 to)
{
    StayChangeResult r;
    DeskAction action(server);
    static_cast<Result &>(r) = requireStay(server, reservation, {Booked, CheckedIn}, u"moved to another room"_s);
    if (!r.ok())
        return r;
    const bool guestIn = server.resStatus() == CheckedIn;
    const QDate arrival = server.resDate();
    const QDate end = arrival.addDays(server.resLength());
    const std::vector<qint16> rooms = server.resRooms();
    const qint16 code = server.RoomStatus(to);
    // The first test that fails gives the clerk's message. Moving a room to itself passes the
    // first test and is caught by the second. The housekeeping test applies to a checked-in guest
    // alone; a booked stay may move to a room that is still dirty.
    if (!holds(rooms, from))
        r.problem = u"Reservation %1 does not hold room %2."_s.arg(reservation).arg(from);
    else if (holds(rooms, to))
        r.problem = u"Reservation %1 holds room %2 already."_s.arg(reservation).arg(to);
    else if (code == -999)
        r.problem = u"There is no room %1."_s.arg(to);
    else if (!server.setType(server.typeFromRoom(to)))
        r.problem = u"Room %1 has no room type, so no price; it cannot be let."_s.arg(to);
    else if (code == OffMarket)
        r.problem = u"Room %1 is off the market."_s.arg(to);
    else if (const qint32 holder = server.resForStay(to, arrival, end); holder != -999)
        r.problem = u"Room %1 is booked by reservation %2 during this stay."_s.arg(to).arg(holder);
    else if (guestIn && code != EmptyClean)
        r.problem = u"Room %1 is %2; a checked-in guest moves only into a room that is Empty, clean."_s.arg(to).arg(
            availabilityName(code));
    if (!r.ok())
        return r;
    server.switchRoom(from, to);
    // The guest changes rooms now, so both housekeeping codes follow: the new room becomes
    // occupied and the one left behind waits for cleaning. For a booked stay both rooms keep their
    // codes.
    if (guestIn) {
        server.changeAV(to, OccupiedClean);
        server.changeAV(from, EmptyDirty);
    }
    action.note({u"Move room"_s, reservation, server.resGuest(), {from, to}, u"Room %1 -> %2"_s.arg(from).arg(to)});
    action.commit();
    return r;
}

Result cancelBooking(cServ &server, qint32 reservation)
{
    DeskAction action(server);
    Result r = requireStay(server, reservation, {Booked}, u"cancelled"_s);
    if (!r.ok())
        return r;
    if (const auto charges = server.getCharges(); !charges.empty()) {
        r.problem = u"Reservation %1 has charges, so it cannot be cancelled. Please consult manager."_s.arg(
            reservation);
        return r;
    }
    // The rooms are copied and the note written before anything is removed, because the guest,
    // length and arrival are read from the reservation that deleteRes takes away.
    const std::vector<qint16> rooms = server.resRooms();
    action.note({u"Cancel booking"_s, reservation, server.resGuest(), rooms,
                 u"%1 nights from %2"_s.arg(server.resLength()).arg(dateText(server.resDate()))});
    // rmRoom acts on the current reservation, so the rooms are released while it still exists.
    for (const qint16 room : rooms)
        server.rmRoom(room);
    server.deleteRes();
    action.commit();
    return r;
}

std::vector<FreeRoom> freeRoomsForStay(cServ &server, qint32 reservation)
{
    std::vector<FreeRoom> free;
    // Never committed: it only puts the current rows back afterwards.
    DeskAction look(server);
    // An unknown reservation gives an empty list, just as a stay with no room to move to does.
    if (!server.findRes(reservation))
        return free;
    const bool guestIn = server.resStatus() == CheckedIn;
    const QDate arrival = server.resDate();
    const QDate end = arrival.addDays(server.resLength());
    for (const qint32 type : server.allTypes()) {
        if (!server.setType(type))
            continue;
        // One record serves all free rooms of the type: name and price are filled once, and the
        // number is overwritten before each copy goes into the list.
        FreeRoom room;
        QString details;
        server.typeInfo(room.typeName, details, room.price);
        // The stay's own rooms are busy on its days, so none of them is here.
        for (const qint16 f : server.AvailableRooms(arrival, end)) {
            if (f == -999)
                continue;
            // The same market and housekeeping rules as in moveRoom, so that a room it would
            // refuse on those grounds is not listed.
            const qint16 code = server.RoomStatus(f);
            if (code == OffMarket || (guestIn && code != EmptyClean))
                continue;
            room.number = f;
            free.push_back(room);
        }
    }
    // The rooms were gathered type by type, so they are put in number order across the types.
    std::sort(free.begin(), free.end(), [](const FreeRoom &a, const FreeRoom &b) { return a.number < b.number; });
    return free;
}

} // namespace Desk
