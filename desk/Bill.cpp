/*
 * Works out what a checked-in stay owes for a given departure date. It makes the reservation
 * current on the server, turns the dates into a number of nights, then adds up the rooms and the
 * charges. A refusal is returned as text in problem, and the total is set only at the very end,
 * once every room has a price.
 */
#include "Bill.h"

#include "DeskAction.h"
#include "cServ.h"

#include <QStringList>
#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace Desk {

Bill bill(cServ &server, qint32 reservation, const QDate &departure)
{
    Bill result;
    // Read as one action, so that the lines and the total are of one moment;
    // it is never committed, as it writes nothing.
    DeskAction action(server);
    if (!server.findRes(reservation)) {
        result.problem = u"Not a valid reservation. Please retry."_s;
        return result;
    }
    const QDate arrival = server.resDate();
    if (server.resStatus() != 1) {
        result.problem = u"There seems to be a problem. Those rooms or that \r\n"
                         u"reservation were not checked in."_s;
        return result;
    }
    const qint64 days = arrival.daysTo(departure);
    // Checked before the cast below, since 32767 is the largest value a qint16 holds.
    if (days > 32767) {
        result.problem = u"The Date is more than 32767 nights after the arrival on %1."_s.arg(dateText(arrival));
        return result;
    }
    // A departure on or before the arrival day still counts as one night.
    const qint16 nights = qint16(std::max<qint64>(days, 1));

    QStringList unpriced;
    Currency total;
    try {
        const cServ::Bill stay = server.resBill();
        for (const cServ::BillRoom &room : stay.rooms) {
            BillLine line{u"Room "_s + QString::number(room.room), std::nullopt};
            if (room.type) {
                // At 80.00 a night, 3 nights make a line of 240.00; a charge of 12.50 then brings
                // the total to 252.50.
                line.amount = room.price * nights;
                total += *line.amount;
            } else {
                unpriced << u"room %1 has no room type, so no price"_s.arg(room.room);
            }
            result.lines.push_back(line);
        }
        for (const cServ::BillCharge &charge : stay.charges) {
            result.lines.push_back({charge.description, charge.amount});
            total += charge.amount;
        }
    } catch (const std::overflow_error &) {
        // Lines gathered before the overflow are dropped, so no partial bill is returned.
        result.lines.clear();
        result.problem = u"This bill is too large to be computed exactly.\r\nPlease consult manager."_s;
        return result;
    }
    if (!unpriced.isEmpty()) {
        // A bill short of a line must not be taken as the whole bill.
        result.problem = u"This bill is not complete: "_s + unpriced.join(u"; "_s) + u".\r\nPlease consult manager."_s;
        return result;
    }
    result.total = total;
    return result;
}

} // namespace Desk
