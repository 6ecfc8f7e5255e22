/*
 * Reads, posts, corrects and removes the charges of a stay. The three changes share one path:
 * within a DeskAction, requireStay makes the stay current and refuses one not checked in, the
 * server writes, the trail gets a note, and commit comes last. A refusal returns before the commit
 * with `problem` set. Server calls that take no reservation number, such as getCharges and
 * resBill, work on the current stay, so they must follow that step. A new or corrected amount is
 * written only once the whole bill is known to add up with it.
 */
#include "StayCharges.h"

#include "DeskAction.h"
#include "Limits.h"
#include "Trail.h"
#include "cServ.h"

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace Desk {

namespace {

const QString changing = u"charged at the desk"_s;

ChargedStay withCharges(cServ &server, Stay stay)
{
    ChargedStay s;
    static_cast<Stay &>(s) = std::move(stay);
    // A stay that was not found goes back with its problem, before the server is asked for
    // charges.
    if (!s.ok())
        return s;
    if (s.status == Booked) {
        s.problem = u"Reservation %1 is booked, not checked in; it takes charges once the guest is in."_s
                        .arg(s.reservation);
        return s;
    }
    // Nothing is written here, so no commit follows.
    DeskAction look(server);
    // getCharges takes no number: it lists the charges of the reservation made current here.
    server.findRes(s.reservation);
    for (const qint32 id : server.getCharges()) {
        StayCharge c;
        c.id = id;
        bool found = false;
        server.cInfo(id, found, c.description, c.date, c.amount);
        // An id that no longer leads to a charge counts neither in the list nor in the total.
        if (!found)
            continue;
        s.total += c.amount;
        s.charges.push_back(std::move(c));
    }
    return s;
}

// Whether the current stay's whole bill, its rooms for every night booked
// and its charges with `charge` (none: a new one) at `amount`, can be added
// up.
bool billAddsUp(cServ &server, const cServ::Bill &bill, qint32 charge, const Currency &amount)
{
    // The sum itself is the test: an addition or multiplication out of range throws, and that
    // becomes false.
    try {
        // The new amount goes in first and the charge it replaces is skipped below. With charges 7
        // at 5.00 and 8 at 3.00, correcting 7 to 9.00 tests 9.00 + 3.00, not 17.00.
        Currency total = amount;
        for (const cServ::BillCharge &c : bill.charges)
            if (c.id != charge)
                total += c.amount;
        // A stay of length 0 is still counted as one night.
        const qint16 nights = std::max<qint16>(server.resLength(), 1);
        for (const cServ::BillRoom &room : bill.rooms)
            total += room.price * nights;
    } catch (const std::overflow_error &) {
        return false;
    }
    return true;
}

const QString tooLarge = u"That amount would make the bill too large to be added up exactly."_s;

QString notOneOf(qint32 charge, qint32 reservation)
{
    return u"Charge %1 is not one of reservation %2's charges any more."_s.arg(charge).arg(reservation);
}

// Within a desk action: the checked-in stay current, and `charge` one of its.
Result requireCharge(cServ &server, qint32 reservation, qint32 charge)
{
    Result r = requireStay(server, reservation, {CheckedIn}, changing);
    if (!r.ok())
        return r;
    const std::vector<qint32> ids = server.getCharges();
    if (std::find(ids.begin(), ids.end(), charge) == ids.end())
        r.problem = notOneOf(charge, reservation);
    return r;
}

} // namespace

ChargedStay chargedStay(cServ &server, qint32 reservation)
{
    return withCharges(server, findStay(server, reservation));
}

ChargedStay chargedStayInRoom(cServ &server, qint16 room)
{
    return withCharges(server, findStayInRoom(server, room));
}

PostedCharge postCharge(cServ &server, qint32 reservation, const QString &description, const QDate &date,
                        const Currency &amount, const QDate &today)
{
    PostedCharge r;
    const QString text = description.trimmed();
    if (text.isEmpty()) {
        r.problem = u"Say what the charge is for."_s;
        return r;
    }
    // Counted in code points, not UTF-16 units: a character outside the basic plane is two units
    // in a QString but one here.
    if (const qsizetype length = text.toUcs4().size(); length > Limits::Description.maxLength) {
        r.problem = u"The description can be at most %1 characters long; this one has %2."_s
                        .arg(Limits::Description.maxLength)
                        .arg(length);
        return r;
    }
    DeskAction action(server);
    static_cast<Result &>(r) = requireStay(server, reservation, {CheckedIn}, changing);
    if (!r.ok())
        return r;
    const QDate arrival = server.resDate();
    const QDate departure = arrival.addDays(server.resLength());
    // Both ends count: an arrival on 1 May for 3 nights takes 1 to 4 May. `today` passes even
    // outside the stay, as when a guest is still in after the departure day.
    if (date != today && (date < arrival || date > departure)) {
        r.problem = u"The date of a charge lies within the stay, %1 to %2, or is today."_s.arg(
            dateText(arrival), dateText(departure));
        return r;
    }
    // Charge 0 leaves no existing charge out, so the amount comes on top of the full bill.
    if (!billAddsUp(server, server.resBill(), 0, amount)) {
        r.problem = tooLarge;
        return r;
    }
    r.id = server.addCharge(text, date, amount);
    action.note({u"Post charge"_s, reservation, server.resGuest(), {},
                 u"Charge %1: %2 %3 on %4"_s.arg(r.id).arg(text, amount.toString(), dateText(date))});
    action.commit();
    return r;
}

Result correctCharge(cServ &server, qint32 reservation, qint32 charge, const Currency &amount)
{
    DeskAction action(server);
    Result r = requireStay(server, reservation, {CheckedIn}, changing);
    if (!r.ok())
        return r;
    // The charge and the whole bill it is checked against, in one read.
    const cServ::Bill bill = server.resBill();
    const auto was = std::find_if(bill.charges.begin(), bill.charges.end(),
                                  [charge](const cServ::BillCharge &c) { return c.id == charge; });
    if (was == bill.charges.end()) {
        r.problem = notOneOf(charge, reservation);
        return r;
    }
    if (!billAddsUp(server, bill, charge, amount)) {
        r.problem = tooLarge;
        return r;
    }
    // `was` points into the bill read before this write, so the note below still has the old
    // amount.
    server.changeTotal(charge, amount);
    action.note({u"Correct charge"_s, reservation, server.resGuest(), {},
                 u"Charge %1 %2: "_s.arg(charge).arg(was->description) + Trail::change("Amount", was->amount, amount)});
    action.commit();
    return r;
}

Result removeCharge(cServ &server, qint32 reservation, qint32 charge)
{
    DeskAction action(server);
    Result r = requireCharge(server, reservation, charge);
    if (!r.ok())
        return r;
    bool found = false;
    QString description;
    QDate date;
    Currency amount;
    // Read before the deletion, as the note needs what the charge said.
    server.cInfo(charge, found, description, date, amount);
    server.delCharge(charge);
    action.note({u"Remove charge"_s, reservation, server.resGuest(), {},
                 u"Charge %1: %2 %3 on %4"_s.arg(charge).arg(description, amount.toString(), dateText(date))});
    action.commit();
    return r;
}

} // namespace Desk
