#pragma once

#include <QDate>
#include <QString>

// The desk actions: each is one function over the data server that runs
// inside exactly one DeskAction, takes what the screen has read and checked,
// never talks to the clerk, and returns what happened for the caller to show.
namespace Desk {

// What every desk action returns, beside what it did: the problem that
// stopped it, in the words the clerk is to be shown, or none. An action's
// own result derives from this and adds what it did (rooms, rate, lines):
//
//     struct BookingResult : Desk::Result { std::vector<qint16> rooms; };
//
// An action whose result is not ok() has stored nothing, unless its header
// says what it keeps. The caller picks the message box, its icon and its
// title; a failure of the database is thrown as DbError, as by cServ.
struct Result
{
    QString problem;

    bool ok() const { return problem.isEmpty(); }
};

// A date as the desk writes it into its texts: month/day/year without
// leading zeros, 3/5/2025.
QString dateText(const QDate &d);

// A room's availability code as the desk names it ("Empty, clean"), or the
// empty text for a code that has no name.
QString availabilityName(qint16 code);

} // namespace Desk
