#include "Customers.h"

#include "DeskAction.h"
#include "cServ.h"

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

} // namespace Desk
