#pragma once

#include "DeskResult.h"

class cServ;

namespace Desk {

// Marks reservation `reservation` paid (status 2) on `paidOn`, with the
// nights its bill counted for a departure on `departure` (at least one) and
// each room's nightly price now, for its receipt, and its rooms empty and
// dirty (3), which the guest has left; refused when it is gone or paid
// already (the first payment's day and prices stay).
Result pay(cServ &server, qint32 reservation, const QDate &departure, const QDate &paidOn);

} // namespace Desk
