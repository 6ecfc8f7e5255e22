#include "Payment.h"

#include "AuditTrail.h"
#include "DeskAction.h"
#include "cServ.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Desk {

Result pay(cServ &server, qint32 reservation, const QDate &departure, const QDate &paidOn)
{
    Result result;
    // One action: the reservation as it stands now is the one marked paid,
    // and its rooms are freed with it.
    DeskAction action(server);
    if (!server.findRes(reservation)) {
        result.problem = u"Reservation %1 no longer exists.\r\nPlease consult manager."_s.arg(reservation);
        return result;
    }
    const qint16 was = server.resStatus();
    // Paid at another desk since its bill was shown here: the day paid and
    // the prices billed stay as the receipt has them.
    if (was == 2) {
        result.problem = u"Reservation %1 is already paid."_s.arg(reservation);
        return result;
    }
    const qint16 nights = qint16(std::clamp<qint64>(server.resDate().daysTo(departure), 1, 32767));
    server.resStatus(2);
    // The guest has left: the rooms are empty, and wait for housekeeping.
    const std::vector<qint16> rooms = server.resCheckOut(paidOn, nights);
    action.note({u"Paid"_s, reservation, server.resGuest(), rooms,
                 u"Status %1 -> 2, paid on %2 for %3 nights; rooms set Empty, dirty"_s.arg(was).arg(dateText(paidOn)).arg(nights)});
    action.commit();
    return result;
}

} // namespace Desk
