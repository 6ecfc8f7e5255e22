#pragma once

#include "Currency.h"
#include "Stay.h"

#include <QDate>
#include <QString>
#include <vector>

class cServ;

// Charges posted at the desk to a stay besides its rooms: a minibar, a meal.
// Only a checked-in stay takes new charges or changes to them; a paid
// stay's are shown read-only, and a booked stay takes none yet.
namespace Desk {

struct StayCharge
{
    qint32 id = 0;
    QDate date;
    QString description;
    Currency amount;
};

struct ChargedStay : Stay
{
    std::vector<StayCharge> charges; // in the order posted
    Currency total;                  // of the charges
    bool readOnly() const { return status != CheckedIn; }
};

// The stay numbered `reservation`, or the checked-in one in `room`, with its
// charges; a booked one is refused. Reads only.
ChargedStay chargedStay(cServ &server, qint32 reservation);
ChargedStay chargedStayInRoom(cServ &server, qint16 room);

struct PostedCharge : Result
{
    qint32 id = 0;
};

// Posts a charge to a checked-in stay. The description is needed and held
// to what the database keeps; the date lies from the arrival to the
// departure day, or is `today`; the amount may be negative (a refund), but
// not so large that the stay's bill could no longer be added up exactly.
PostedCharge postCharge(cServ &server, qint32 reservation, const QString &description, const QDate &date,
                        const Currency &amount, const QDate &today);
// Corrects the amount of one of a checked-in stay's charges, within the
// same bound.
Result correctCharge(cServ &server, qint32 reservation, qint32 charge, const Currency &amount);
// Removes one of a checked-in stay's charges.
Result removeCharge(cServ &server, qint32 reservation, qint32 charge);

} // namespace Desk
