#pragma once

#include "DeskResult.h"

class cServ;

namespace Desk {

// Deletes customer `customer`, who must have no reservation of any status:
// one with reservations is refused, naming how many, so that no stay is
// left without its guest.
Result deleteCustomer(cServ &server, qint32 customer);

} // namespace Desk
