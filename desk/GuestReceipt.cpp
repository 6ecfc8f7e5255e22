/*
 * Builds the receipt of a paid stay from the reservation, its room prices, its charges and the
 * guest's record. The stay is read first, while its reservation is current; the lines and the
 * running total follow, rooms before charges, and the guest's name and address come last. A
 * refusal can leave the receipt part filled, so ok() has to be tested before it is used.
 */
#include "GuestReceipt.h"

#include "DeskAction.h"
#include "cServ.h"

#include <map>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace Desk {

namespace {

QString joined(const QStringList &parts, const QString &by)
{
    // Empty parts go first so that no separator is doubled: "Ann", "", "Lee" joined by a space
    // gives "Ann Lee".
    QStringList given = parts;
    given.removeAll(QString());
    return given.join(by);
}

} // namespace

ReceiptResult receipt(cServ &server, qint32 reservation, const QString &hotelName, const QStringList &hotelAddress)
{
    ReceiptResult result;
    // Read as one moment; never committed, so the cursors go back.
    DeskAction action(server);
    if (!server.findRes(reservation)) {
        result.problem = u"Not a valid reservation. Please retry."_s;
        return result;
    }
    if (server.resStatus() != 2) {
        result.problem = u"Reservation %1 has not been paid, so it has no receipt yet."_s.arg(reservation);
        return result;
    }
    Report::Receipt &r = result.receipt;
    r.hotelName = hotelName;
    r.hotelAddress = hotelAddress;
    r.reservation = reservation;
    r.arrival = server.resDate();
    // The booked length is the starting value that resSettled may replace with the nights billed,
    // so the departure is worked out after that call.
    qint16 nights = server.resLength();
    server.resSettled(r.paidOn, nights);
    r.departure = r.arrival.addDays(nights);
    r.payMethod = server.resPayMethod();
    const std::vector<std::pair<qint16, std::optional<Currency>>> paid = server.resPaidPrices();
    const std::vector<qint32> charges = server.getCharges();
    const qint32 guest = server.resGuest();

    try {
        for (const auto &[room, price] : paid) {
            Report::Receipt::Line line{r.arrival, u"Room %1"_s.arg(room), nights, price, Currency()};
            QString name, details;
            Currency now;
            if (server.setType(server.typeFromRoom(room))) {
                server.typeInfo(name, details, now);
                line.description += u", "_s + name;
                // A price recorded at payment wins over today's. A room whose type is gone
                // therefore still gets its line if it has a recorded price, just without the type
                // name.
                if (!line.nightly)
                    line.nightly = now;
            }
            if (!line.nightly) {
                result.problem = u"Room %1 has no room type, so no price.\r\nPlease consult manager."_s.arg(room);
                return result;
            }
            // For example, 3 nights at 80.00 make a line of 240.00.
            line.amount = *line.nightly * nights;
            r.total += line.amount;
            r.lines.push_back(line);
        }
        QString description;
        for (const qint32 id : charges) {
            bool found = false;
            QDate when;
            Currency amount;
            server.cInfo(id, found, description, when, amount);
            if (!found)
                continue; // deleted since: no longer part of the stay
            // A charge has no nights and no nightly price; its amount goes into the total as it
            // stands.
            r.lines.push_back({when, description, 0, std::nullopt, amount});
            r.total += amount;
        }
    } catch (const std::overflow_error &) {
        result.problem = u"This bill is too large to be computed exactly.\r\nPlease consult manager."_s;
        return result;
    }

    // A customer who is not found leaves the name and address empty, and the receipt is still
    // given.
    if (server.findGuest(u"CustNum = %1"_s.arg(guest), false)) {
        const Cust c = server.cRecord();
        r.guestName = joined({c.fName(), c.Init(), c.lName()}, u" "_s);
        r.guestAddress = QStringList{joined({c.Address(), c.aptNum()}, u", "_s),
                                     joined({c.City(), joined({c.province(), c.pCode()}, u" "_s)}, u", "_s)};
        r.guestAddress.removeAll(QString());
    }
    return result;
}

} // namespace Desk
