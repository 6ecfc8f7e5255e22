#include "Payment.h"

#include "AuditTrail.h"
#include "DeskAction.h"
#include "cServ.h"

using namespace Qt::StringLiterals;

namespace Desk {

Result pay(cServ &server, qint32 reservation)
{
    Result result;
    // One action: the reservation as it stands now is the one marked paid.
    DeskAction action(server);
    if (!server.findRes(reservation)) {
        result.problem = u"Reservation %1 no longer exists.\r\nPlease consult manager."_s.arg(reservation);
        return result;
    }
    const qint16 was = server.resStatus();
    server.resStatus(2);
    action.note({u"Paid"_s, reservation, server.resGuest(), server.resRooms(), u"Status %1 -> 2, paid"_s.arg(was)});
    action.commit();
    return result;
}

} // namespace Desk
