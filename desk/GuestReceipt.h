#pragma once

#include "DeskResult.h"
#include "Receipt.h"

class cServ;

namespace Desk {

struct ReceiptResult : Result
{
    Report::Receipt receipt;
};

// The receipt of paid reservation `reservation`, headed with the hotel's
// name and address: its rooms at the nights and nightly prices billed when
// it was paid, its charges, the total, the method of payment chosen at
// check-in and the day paid. A stay paid before these were recorded shows
// its booked nights at today's prices, and "not recorded" for the rest.
// Refused when the reservation is gone or not paid. Changes nothing.
ReceiptResult receipt(cServ &server, qint32 reservation, const QString &hotelName,
                      const QStringList &hotelAddress);

} // namespace Desk
