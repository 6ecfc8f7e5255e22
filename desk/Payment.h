#pragma once

#include "DeskResult.h"

class cServ;

namespace Desk {

// Marks reservation `reservation` paid (status 2); refused when it is gone.
Result pay(cServ &server, qint32 reservation);

} // namespace Desk
