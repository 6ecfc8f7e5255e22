#pragma once

#include "quillon_export.h"

#include <QDate>
#include <QString>
#include <vector>

// What the room rack and the day's lists read (cServ::rackRooms,
// rackWindow, dayList). Plain values: they hold nothing of the database.

// A room as the rack lists it, in the rack's order.
struct RackRoom
{
    qint16 number = 0;
    qint32 type = 0;    // Rooms.RoomType
    QString typeName;   // empty when that type no longer exists
};

// A stay holding a room, whole: it may reach beyond the days asked for.
struct RackStay
{
    qint32 reservation = 0;
    QDate arrival;   // its first night
    QDate departure; // the day it leaves, not a night of it
    qint16 status = 0; // reservation status code: 0 booked, 1 checked in, 2 paid
    QString lastName;  // of the customer who made it; empty when none
};

// One room over a stretch of days: its housekeeping code as it is now and
// the stays that hold it on any of those days, by arrival.
struct RackLine
{
    qint16 room = 0;
    bool exists = false;   // false once the room was deleted
    qint16 availability = 0;
    std::vector<RackStay> stays;
};

// The lists of the front desk's day.
enum class DayList {
    Arrivals,   // booked, arriving on the day
    Departures, // checked in, leaving on the day or overdue by then
    InHouse,    // checked in, arrived on or before the day
    NoShows,    // booked, arrival before the day, stay not over before it
    // Paid on the day, however long before or after its stay, each with the
    // nights billed; a stay paid before the day paid was recorded shows on
    // its day of departure.
    Paid,
};

struct DayListRow
{
    qint32 reservation = 0;
    qint32 customer = 0;
    QString lastName;
    QString firstName;
    std::vector<qint16> rooms; // ascending
    QDate arrival;
    QDate departure;
    qint16 nights = 0;
    qint16 status = 0;
    QDate paidOn; // Paid only: the day paid; null when not recorded
};

// How the rack and the lists name what they show.
namespace RackText {
// "booked", "checked in", "paid", or "status 7".
QUILLON_EXPORT QString statusWords(qint16 status);
// The letter that tells a status without colour: B, I, P, or ?.
QUILLON_EXPORT QChar statusLetter(qint16 status);
// "Empty, clean" ... "Off market", or "code 9".
QUILLON_EXPORT QString housekeepingWords(qint16 availability);
} // namespace RackText
