#pragma once

#include <QDate>

// How the rack and the day's lists open the screens of a workflow for a
// stay or a free room: through those screens' own fields and buttons, as a
// clerk would type into them, so that every rule and message of theirs
// applies unchanged. The caller hides itself first.
namespace ScreenDoors {

// The check-in search, finding the reservation by its number.
void checkIn(qint32 reservation);
// The check-out screen, looking the reservation up by its number.
void checkOut(qint32 reservation);
// The customer screen, with the reservation screen waiting behind it with
// the arrival date and the room type chosen: the clerk picks the customer,
// then "Make a Reservation".
void reserve(const QDate &arrival, qint32 type);

} // namespace ScreenDoors
