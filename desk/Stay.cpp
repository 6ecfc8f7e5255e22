/*
 * Reads a reservation into a plain Stay value, and checks that a reservation's status permits an
 * operation. Both lookups end in readCurrent, which reads the server's current reservation and so
 * needs a successful findRes before it. findStay does this inside an action it leaves uncommitted,
 * while requireStay opens none and leaves the reservation current for its caller to work on.
 */
#include "Stay.h"

#include "DeskAction.h"
#include "Rack.h"
#include "cServ.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Desk {

QString statusName(qint16 status)
{
    return RackText::statusWords(status);
}

namespace {

Stay readCurrent(cServ &server, qint32 reservation)
{
    Stay s;
    s.reservation = reservation;
    s.status = server.resStatus();
    s.arrival = server.resDate();
    s.length = server.resLength();
    s.customer = server.resGuest();
    // A room without a type stays in the list but adds nothing to the rate: rooms at 89 and 129
    // and one without a type give 218.
    for (const cServ::BillRoom &r : server.resBill().rooms) {
        StayRoom room;
        room.number = r.room;
        if (r.type) {
            room.typeName = r.typeName;
            room.price = r.price;
            s.rate += room.price;
        }
        s.rooms.push_back(room);
    }
    // Without a customer record the guest stays empty. Trimming drops the space left over when the
    // first or last name is blank.
    if (server.findGuest(u"CustNum = %1"_s.arg(s.customer), false)) {
        const Cust c = server.cRecord();
        s.guest = (c.fName() + u' ' + c.lName()).trimmed();
    }
    return s;
}

} // namespace

Stay findStay(cServ &server, qint32 reservation)
{
    // Never committed: it only puts the current rows back afterwards.
    DeskAction look(server);
    if (!server.findRes(reservation)) {
        Stay s;
        s.problem = u"There is no reservation %1."_s.arg(reservation);
        return s;
    }
    return readCurrent(server, reservation);
}

Stay findStayInRoom(cServ &server, qint16 room)
{
    const qint32 reservation = server.resForRoom(room);
    if (reservation == -999) {
        Stay s;
        s.problem = u"No checked-in stay is in room %1."_s.arg(room);
        return s;
    }
    return findStay(server, reservation);
}

Result requireStay(cServ &server, qint32 reservation, std::initializer_list<qint16> allowed, const QString &doing)
{
    Result r;
    if (!server.findRes(reservation)) {
        r.problem = u"There is no reservation %1."_s.arg(reservation);
        return r;
    }
    const qint16 status = server.resStatus();
    if (std::find(allowed.begin(), allowed.end(), status) == allowed.end())
        r.problem = u"Reservation %1 is %2, so it cannot be %3."_s.arg(reservation).arg(statusName(status), doing);
    return r;
}

} // namespace Desk
