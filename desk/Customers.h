#pragma once

#include "DeskResult.h"

class Cust;
class cServ;

namespace Desk {

struct CustomerResult : Result
{
    qint32 number = 0;
};

// Adds a customer with the thirteen texts of `details` and leaves it the
// current customer; details the database refuses throw and add no one, the
// current customer staying the one before.
CustomerResult addCustomer(cServ &server, const Cust &details);

// Stores the thirteen texts of `details` into the current customer; refused
// when there is none.
Result saveCustomer(cServ &server, const Cust &details);

} // namespace Desk
