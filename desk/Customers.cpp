#include "Customers.h"

#include "DeskAction.h"
#include "cServ.h"

using namespace Qt::StringLiterals;

namespace Desk {

CustomerResult addCustomer(cServ &server, const Cust &details)
{
    CustomerResult result;
    DeskAction action(server);
    result.number = server.newGuest();
    server.cRecord(details);
    action.commit();
    return result;
}

Result saveCustomer(cServ &server, const Cust &details)
{
    Result result;
    DeskAction action(server);
    server.cRecord(details);
    if (!server.WriteSuccessful()) {
        result.problem = u"The changes were not saved: there is no current customer.\n"
                         u"Please search for the customer again."_s;
        return result;
    }
    action.commit();
    return result;
}

} // namespace Desk
