#pragma once

#include "Currency.h"
#include "DeskResult.h"

#include <optional>
#include <vector>

class cServ;

namespace Desk {

struct BillLine
{
    QString description;
    std::optional<Currency> amount; // none: it could not be priced
};

struct Bill : Result
{
    // Each room at its nightly price times the nights, then each charge.
    // Empty when the bill was refused; listed, without a total, when one of
    // them could not be priced ("This bill is not complete: ...").
    std::vector<BillLine> lines;
    Currency total; // set only when ok()
};

// The bill of checked-in reservation `reservation` for a departure on
// `departure`, counting at least one night. Refused when the stay is gone or
// not checked in, when the departure is more than 32767 nights after the
// arrival, or when the bill is too large to compute exactly. Changes
// nothing.
Bill bill(cServ &server, qint32 reservation, const QDate &departure);

} // namespace Desk
