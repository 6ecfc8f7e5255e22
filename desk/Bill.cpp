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
    if (days > 32767) {
        result.problem = u"The Date is more than 32767 nights after the arrival on %1."_s.arg(dateText(arrival));
        return result;
    }
    const qint16 nights = qint16(std::max<qint64>(days, 1));

    QStringList unpriced;
    Currency total;
    try {
        for (const qint16 room : server.resRooms()) {
            BillLine line{u"Room "_s + QString::number(room), std::nullopt};
            if (server.setType(server.typeFromRoom(room))) {
                QString name, details;
                Currency price;
                server.typeInfo(name, details, price);
                line.amount = price * nights;
                total += *line.amount;
            } else {
                unpriced << u"room %1 has no room type, so no price"_s.arg(room);
            }
            result.lines.push_back(line);
        }
        QString description;
        for (const qint32 id : server.getCharges()) {
            bool found = true;
            QDate when = QDate::currentDate();
            Currency amount;
            server.cInfo(id, found, description, when, amount);
            if (found) {
                result.lines.push_back({description, amount});
                total += amount;
            } else {
                result.lines.push_back({u"Charge %1"_s.arg(id), std::nullopt});
                unpriced << u"charge %1 no longer exists"_s.arg(id);
            }
        }
    } catch (const std::overflow_error &) {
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
