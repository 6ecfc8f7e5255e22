#pragma once

#include "Currency.h"
#include "DeskResult.h"

class cServ;

namespace Desk {

struct RoomTypeResult : Result
{
    qint32 type = 0;
};

// Adds room type `name` without details and at no price; it becomes the
// current room type.
RoomTypeResult addType(cServ &server, const QString &name);

// Stores the name, details and price of room type `type`; refused when the
// type is gone.
Result saveType(cServ &server, qint32 type, const QString &name, const QString &details, const Currency &price);

// Deletes room type `type`; its rooms keep naming it. Refused when it is
// gone already.
Result deleteType(cServ &server, qint32 type);

} // namespace Desk
