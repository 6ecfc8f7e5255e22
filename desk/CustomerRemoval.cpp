/*
 * Removes one customer as a single desk action, after checking that the customer exists and has no
 * reservations; either refusal returns before the commit.
 */
#include "CustomerRemoval.h"

#include "DeskAction.h"
#include "cServ.h"

using namespace Qt::StringLiterals;

namespace Desk {

Result deleteCustomer(cServ &server, qint32 customer)
{
    Result r;
    DeskAction action(server);
    if (!server.findGuest(u"CustNum = %1"_s.arg(customer), false)) {
        r.problem = u"There is no customer %1."_s.arg(customer);
        return r;
    }
    if (const qint32 stays = server.custResCount(); stays > 0) {
        r.problem = stays == 1
                        ? u"Customer %1 has a reservation, so they cannot be deleted."_s.arg(customer)
                        : u"Customer %1 has %2 reservations, so they cannot be deleted."_s.arg(customer).arg(stays);
        return r;
    }
    const Cust c = server.cRecord();
    // The record was copied before deleteGuest, so the note can still name the customer; trimmed()
    // drops the space left over when one name is empty.
    action.note({u"Delete customer"_s, 0, customer, {}, (c.fName() + u' ' + c.lName()).trimmed()});
    server.deleteGuest();
    action.commit();
    return r;
}

} // namespace Desk
