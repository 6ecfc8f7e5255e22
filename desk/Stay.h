#pragma once

#include "Currency.h"
#include "DeskResult.h"

#include <QDate>
#include <QString>
#include <vector>

class cServ;

// One reservation as the desk sees it: its guest, its days, its rooms and
// what a night of them costs.
namespace Desk {

inline constexpr qint16 Booked = 0;
inline constexpr qint16 CheckedIn = 1;
inline constexpr qint16 Paid = 2;

// "booked", "checked in", "paid"; "status N" for any other code.
QString statusName(qint16 status);

struct StayRoom
{
    qint16 number = 0;
    QString typeName; // empty when the room or its type no longer exists
    Currency price;   // a night; zero without a type
};

struct Stay : Result
{
    qint32 reservation = 0;
    qint32 customer = 0;
    QString guest; // first and last name
    qint16 status = 0;
    QDate arrival;
    qint16 length = 0;
    std::vector<StayRoom> rooms; // lowest number first
    Currency rate;               // a night of all its rooms

    QDate departure() const { return arrival.addDays(length); }
};

// The reservation numbered `reservation`, or the checked-in one in `room`;
// problem says there is none. Reads only, and leaves the server's current
// rows where they were.
Stay findStay(cServ &server, qint32 reservation);
Stay findStayInRoom(cServ &server, qint16 room);

// Within a desk action: makes `reservation` current and reads its status;
// the problem when it does not exist or `allowed` does not hold its status.
// `doing` completes "Reservation N is paid, so it cannot be ..." .
Result requireStay(cServ &server, qint32 reservation, std::initializer_list<qint16> allowed, const QString &doing);

} // namespace Desk
