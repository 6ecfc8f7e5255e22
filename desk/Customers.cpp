/*
 * Adds a customer or overwrites the current one, each as one desk action whose note describes the
 * texts before and after.
 */
#include "Customers.h"

#include "DeskAction.h"
#include "Trail.h"
#include "Cust.h"
#include "cServ.h"

using namespace Qt::StringLiterals;

namespace Desk {

CustomerResult addCustomer(cServ &server, const Cust &details)
{
    CustomerResult result;
    DeskAction action(server);
    result.number = server.newGuest();
    server.cRecord(details);
    // A new customer has no earlier texts, so a default Cust takes the place of the old record.
    action.note({u"Add customer"_s, 0, result.number, {}, Trail::customerChanges(Cust(), details)});
    action.commit();
    return result;
}

Result saveCustomer(cServ &server, const Cust &details)
{
    Result result;
    DeskAction action(server);
    // Read before the write replaces it: the note needs the old texts and the number.
    const Cust before = server.cRecord();
    server.cRecord(details);
    if (!server.WriteSuccessful()) {
        result.problem = u"The changes were not saved: there is no current customer.\n"
                         u"Please search for the customer again."_s;
        return result;
    }
    action.note({u"Change customer"_s, 0, before.ID(), {}, Trail::customerChanges(before, details)});
    action.commit();
    return result;
}

} // namespace Desk
