#include "Checkin.h"

#include "DeskAction.h"
#include "Trail.h"
#include "cServ.h"

#include <QStringList>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace Desk {

namespace {

const QString noHouseSolution = u"Room could not be assigned. Please see manager."_s;

QString gone(qint32 reservation)
{
    return u"Reservation %1 no longer exists.\r\nPlease see manager."_s.arg(reservation);
}

// The exchanges of one assignment; they move the current reservation and
// always put it back on the guest's.
class Exchanges
{
public:
    Exchanges(cServ &server, qint32 reservation, const QDate &arrival, const QDate &departure)
        : s(server), m_reservation(reservation), d1(arrival), d2(departure)
    {
    }

    // A ready room of type t for reserved room r from another reservation,
    // which gets r in exchange; none when no exchange is safe.
    std::optional<qint16> houseSolution(qint16 r, qint32 t)
    {
        // A room the guest holds already is no solution: taking it would
        // leave one of their own rooms unassigned.
        const std::vector<qint16> own = s.resRooms();
        for (const auto &room : s.roomDetails()) {
            const qint16 x = room[0];
            if (room[1] != t || room[2] > 0 || std::find(own.begin(), own.end(), x) != own.end())
                continue;
            if (exchange(r, x))
                return x;
        }
        return std::nullopt;
    }

private:
    // The guest takes x; every other reservation holding x during the stay
    // gets r in its place. Undone, and false, when r is not free for one of
    // them.
    bool exchange(qint16 r, qint16 x)
    {
        s.switchRoom(r, x);
        std::vector<qint32> given;
        bool clash = false;
        for (qint32 holder; !clash && (holder = s.resForStay(x, d1, d2)) != -999;) {
            s.findRes(holder);
            const QDate begins = s.resDate();
            clash = s.resForStay(r, begins, begins.addDays(s.resLength())) != -999;
            if (!clash) {
                s.switchRoom(x, r);
                given.push_back(holder);
            }
            s.findRes(m_reservation);
        }
        if (!clash) {
            QStringList to;
            for (const qint32 holder : given)
                to << QString::number(holder);
            changes << (given.empty() ? u"%1 -> %2"_s.arg(r).arg(x)
                                      : u"%1 -> %2, taken from reservation %3, which gets %1"_s.arg(r).arg(x).arg(to.join(u", "_s)));
            touched.push_back(r);
            return true;
        }
        for (const qint32 holder : given) {
            s.findRes(holder);
            s.switchRoom(r, x);
        }
        s.findRes(m_reservation);
        s.switchRoom(x, r);
        return false;
    }

public:
    // What was exchanged, for the trail, and the rooms given to others.
    QStringList changes;
    std::vector<qint16> touched;

private:
    cServ &s;
    qint32 m_reservation;
    QDate d1, d2;
};

// Checking in again would take the guest's own occupied rooms for unready
// ones and move the stay.
QString notBooked(qint32 reservation, qint16 status)
{
    return status == 1   ? u"Reservation %1 is already checked in."_s.arg(reservation)
           : status == 2 ? u"Reservation %1 is already paid."_s.arg(reservation)
                         : u"Reservation %1 cannot be checked in (status %2)."_s.arg(reservation).arg(status);
}

// A room that is gone, or whose type is, has neither a price nor rooms like
// it to take its place.
QString roomGone(const cServ::BillRoom &held)
{
    return (held.availability ? u"Room %1 has no room type"_s : u"Room %1 no longer exists"_s).arg(held.room)
           + u", so it could not be assigned. Please see manager."_s;
}

// What an assignment did, for the trail.
struct Trailed
{
    std::vector<qint16> rooms; // given to the guest, then to others
    QString summary;
};

// The assignment, made on the server within the caller's action, which
// stores it or, `dropped`, drops it at once.
Assignment assign(cServ &server, qint32 reservation, const QDate &arrival, const QDate &departure,
                  Trailed *trail = nullptr, bool dropped = false)
{
    Assignment result;
    if (!server.findRes(reservation)) {
        result.problem = gone(reservation);
        return result;
    }
    if (const qint16 status = server.resStatus(); status != 0) {
        result.problem = notBooked(reservation, status);
        return result;
    }
    Exchanges exchanges(server, reservation, arrival, departure);
    Currency rate;
    // Read at once, rooms with their types and availability: only this loop
    // changes an availability meanwhile, and the rooms it fills (the rooms
    // given so far) are stored together, before any look at other rooms and
    // at the end.
    size_t stored = 0;
    const auto store = [&] {
        server.changeAV(std::vector<qint16>(result.rooms.begin() + qsizetype(stored), result.rooms.end()), 1);
        stored = result.rooms.size();
    };
    for (const cServ::BillRoom &held : server.resBill().rooms) {
        qint16 r = held.room;
        // A room that is gone, or whose type is, has neither a price nor
        // rooms like it to take its place.
        if (!held.type) {
            result.problem = roomGone(held);
            break;
        }
        if (*held.availability > 0 || std::find(result.rooms.begin(), result.rooms.end(), r) != result.rooms.end()) {
            // The ready rooms are looked for among the rooms of its type.
            store();
            server.setType(*held.type);
            bool taken = false;
            for (const qint16 f : server.AvailableRooms(arrival, departure)) {
                if (f != -999 && server.RoomStatus(f) <= 0) {
                    exchanges.changes << u"%1 -> %2"_s.arg(r).arg(f);
                    server.switchRoom(r, f);
                    r = f;
                    taken = true;
                    break;
                }
            }
            if (!taken) {
                const auto x = exchanges.houseSolution(r, *held.type);
                if (!x) {
                    result.problem = noHouseSolution;
                    break;
                }
                r = *x;
            }
        }
        result.rooms.push_back(r);
        rate += held.price;
    }
    // Nothing reads the last rooms' availability in an action dropped at
    // once.
    if (!dropped)
        store();
    result.unassigned = !result.ok();
    if (result.ok())
        result.rate = rate;
    if (trail) {
        trail->rooms = result.rooms;
        trail->rooms.insert(trail->rooms.end(), exchanges.touched.begin(), exchanges.touched.end());
        trail->summary = u"Rooms %1 set Occupied, clean"_s.arg(Trail::roomRuns(result.rooms));
        if (!exchanges.changes.isEmpty())
            trail->summary += u"; exchanged "_s + exchanges.changes.join(u"; "_s);
        if (!result.ok())
            trail->summary += u"; stopped: "_s + result.problem;
    }
    return result;
}

QString roomList(const std::vector<qint16> &rooms)
{
    QStringList numbers;
    for (const qint16 r : rooms)
        numbers << QString::number(r);
    return numbers.isEmpty() ? u"no room"_s : numbers.join(u", "_s);
}

} // namespace

namespace {

// assign()'s answer for a stay whose rooms are all ready as booked, read in
// one statement outside any action; none when a room is to be found or
// exchanged, which only assign() works out.
std::optional<Assignment> asBooked(cServ &server, qint32 reservation)
{
    const cServ::CheckinView view = server.checkinView(reservation);
    Assignment result;
    if (!view.status) {
        result.problem = gone(reservation);
        return result;
    }
    if (*view.status != 0) {
        result.problem = notBooked(reservation, *view.status);
        return result;
    }
    Currency rate;
    for (const cServ::BillRoom &held : view.rooms) {
        if (!held.type) {
            result.problem = roomGone(held);
            break;
        }
        if (*held.availability > 0 || std::find(result.rooms.begin(), result.rooms.end(), held.room) != result.rooms.end())
            return std::nullopt;
        result.rooms.push_back(held.room);
        rate += held.price;
    }
    result.unassigned = !result.ok();
    if (result.ok())
        result.rate = rate;
    return result;
}

} // namespace

Assignment planCheckin(cServ &server, qint32 reservation, const QDate &arrival, const QDate &departure)
{
    // Most stays' rooms are ready as booked: shown as read, waiting for no
    // other desk, as check-in works it out again before it takes them.
    if (std::optional<Assignment> booked = asBooked(server, reservation))
        return std::move(*booked);
    // Made, then dropped: the exchanges it takes are worked out on the rows
    // themselves, and no other desk sees them.
    DeskAction action(server);
    return assign(server, reservation, arrival, departure, nullptr, true);
}

namespace {

// Checks in with the assignment as it now stands, when it is the one shown
// (any, without one), recording the method of payment (none when empty).
CheckinResult take(cServ &server, qint32 reservation, const QDate &arrival, const QDate &departure,
                   const Assignment *shown, const QString &payMethod)
{
    CheckinResult result;
    // One action: the rooms checked again are the rooms taken, and the
    // exchanges, the occupied rooms and the status are stored together.
    DeskAction action(server);
    Trailed trail;
    Assignment now = assign(server, reservation, arrival, departure, &trail);
    if (!now.ok() && (!shown || !now.unassigned)) {
        result.problem = now.problem;
        return result;
    }
    if (shown && (now.rooms != shown->rooms || now.rate != shown->rate || now.problem != shown->problem)) {
        result.problem = u"The rooms of reservation %1 changed since they were shown: it now gets %2."
                         u"\r\nPlease look at them again and submit."_s.arg(reservation).arg(roomList(now.rooms));
        result.now = std::move(now);
        return result;
    }
    // The exchanges leave the guest's reservation current.
    const qint16 was = server.resStatus();
    server.resStatus(1);
    QString summary = trail.summary + u"; Status %1 -> 1, checked in"_s.arg(was);
    if (!payMethod.isEmpty()) {
        const QString before = server.resPayMethod();
        server.resPayMethod(payMethod);
        summary += u"; method of payment '%1' -> '%2'"_s.arg(before, payMethod);
    }
    action.note({u"Check in"_s, reservation, server.resGuest(), trail.rooms, summary});
    action.commit();
    return result;
}

} // namespace

CheckinResult checkIn(cServ &server, qint32 reservation, const QDate &arrival, const QDate &departure,
                      const Assignment &shown, const QString &payMethod)
{
    return take(server, reservation, arrival, departure, &shown, payMethod);
}

CheckinResult checkIn(cServ &server, qint32 reservation, const QDate &arrival, const QDate &departure,
                      const QString &payMethod)
{
    return take(server, reservation, arrival, departure, nullptr, payMethod);
}

} // namespace Desk
