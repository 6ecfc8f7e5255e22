#include "SampleHotel.h"

#include "Booking.h"
#include "Checkin.h"
#include "Customers.h"
#include "DbError.h"
#include "DeskAction.h"
#include "RoomRanges.h"
#include "RoomTypes.h"
#include "cServ.h"

#include <initializer_list>
#include <vector>

namespace SampleHotel {

namespace {

Currency dollars(qint64 whole, qint64 cents = 0)
{
    return Currency::fromTenThousandths((whole * 100 + cents) * 100);
}

struct Type
{
    const char *name, *details;
    Currency price;
    qint16 first, last;
};

struct Guest
{
    const char *first, *initial, *last, *street, *apt, *city, *pcode, *province, *home, *business,
        *email, *card;
};

struct Charge
{
    const char *description;
    int day; // from the arrival
    Currency amount;
};

struct Stay
{
    int guest;   // index into the guests
    int arrival; // days from today
    qint16 nights;
    qint16 status;
    std::vector<qint16> rooms;
    std::vector<Charge> charges;
};

// Availability codes as the housekeeping screen names them.
constexpr qint16 OccupiedDirty = 2, EmptyDirty = 3, OffMarket = 4;
constexpr qint16 Booked = 0, CheckedIn = 1, Paid = 2;

} // namespace

Summary fill(cServ &s, const QDate &today)
{
    const Type types[] = {
        {"Single", "One single bed, shower", dollars(89), 101, 106},
        {"Double", "Two double beds, bath", dollars(129), 201, 208},
        {"Queen", "One queen bed, bath, city view", dollars(149, 50), 301, 306},
        {"Suite", "Bedroom, sitting room and kitchenette", dollars(249), 401, 402},
    };
    const Guest guests[] = {
        {"Margaret", "A", "Lindqvist", "14 Harbour Street", "", "Halifax", "B3J 1A1", "NS",
         "902-555-0142", "902-555-0199", "m.lindqvist@example.com", "4111111111111111"},
        {"Daniel", "", "Okafor", "220 Queen Street West", "1204", "Toronto", "M5V 2A1", "ON",
         "416-555-0178", "", "dokafor@example.net", "5500000000000004"},
        {"Sophie", "L", "Tremblay", "87 rue Saint-Paul", "3", "Montreal", "H2Y 1G7", "QC",
         "514-555-0123", "514-555-0150", "sophie.tremblay@example.org", "340000000000009"},
        {"Harold", "J", "Whitcombe", "5 Birch Lane", "", "Victoria", "V8W 2B4", "BC",
         "250-555-0191", "", "", "4012888888881881"},
        {"Aiko", "", "Nakamura", "310 Jasper Avenue", "806", "Edmonton", "T5J 1N9", "AB",
         "780-555-0166", "780-555-0100", "aiko.nakamura@example.com", "4222222222222"},
        {"Connor", "P", "Byrne", "42 Water Street", "", "St. John's", "A1C 1A5", "NL",
         "709-555-0137", "", "cbyrne@example.net", "5105105105105100"},
        {"Elena", "", "Petrova", "1600 Broad Street", "12", "Regina", "S4P 1Y2", "SK",
         "306-555-0155", "306-555-0111", "", "6011111111111117"},
        {"Marcus", "T", "Reid", "9 Kent Street", "", "Charlottetown", "C1A 1M6", "PE",
         "902-555-0184", "", "marcus.reid@example.org", "3530111333300000"},
    };
    const Stay stays[] = {
        // Paid and gone.
        {0, -30, 3, Paid, {201}, {{"Room service", 1, dollars(34, 50)}, {"Telephone", 2, dollars(4, 25)}}},
        {3, -12, 2, Paid, {101, 102}, {{"Restaurant", 0, dollars(86)}}},
        {4, -6, 4, Paid, {401}, {{"Minibar", 1, dollars(18, 75)}, {"Laundry", 2, dollars(22)}}},
        // In the house: ready for check-out, with charges on the bill.
        {1, -2, 4, CheckedIn, {202}, {{"Restaurant", 0, dollars(64, 20)}, {"Minibar", 1, dollars(12, 50)}}},
        {5, -1, 2, CheckedIn, {301, 302}, {{"Parking", 0, dollars(25)}}},
        // Arriving today: ready for check-in, one of them in a room that is
        // not cleaned yet, so that check-in exchanges it.
        {2, 0, 3, Booked, {203}, {}},
        {6, 0, 2, Booked, {104}, {}},
        // Bookings to come.
        {7, 3, 5, Booked, {401}, {}},
        {0, 10, 2, Booked, {204, 205}, {}},
        {3, 21, 7, Booked, {303}, {}},
    };

    Summary made;
    // One action: a fill that fails midway leaves the file as empty as it
    // was, so that it can be filled again.
    DeskAction action(s);
    for (const Type &t : types) {
        const qint32 type = Desk::addType(s, QString::fromUtf8(t.name)).type;
        Desk::saveType(s, type, QString::fromUtf8(t.name), QString::fromUtf8(t.details), t.price);
        if (const Desk::Result added = Desk::addRooms(s, type, t.first, t.last); !added.ok())
            throw DbError(added.problem);
        ++made.roomTypes;
        made.rooms += t.last - t.first + 1;
    }

    std::vector<qint32> customers;
    for (const Guest &g : guests) {
        Cust c;
        c.fName(QString::fromUtf8(g.first));
        c.Init(QString::fromUtf8(g.initial));
        c.lName(QString::fromUtf8(g.last));
        c.Address(QString::fromUtf8(g.street));
        c.aptNum(QString::fromUtf8(g.apt));
        c.City(QString::fromUtf8(g.city));
        c.pCode(QString::fromUtf8(g.pcode));
        c.province(QString::fromUtf8(g.province));
        c.HomePh(QString::fromUtf8(g.home));
        c.BusPhone(QString::fromUtf8(g.business));
        c.Email(QString::fromUtf8(g.email));
        c.Credit(QString::fromUtf8(g.card));
        customers.push_back(Desk::addCustomer(s, c).number);
        ++made.customers;
    }

    for (const Stay &st : stays) {
        s.findGuest(QStringLiteral("CustNum = %1").arg(customers.at(st.guest)), false);
        const QDate arrival = today.addDays(st.arrival);
        // The stays are given their very rooms, and the paid ones a history
        // rather than a check-out, so that the rooms stand as listed below.
        const qint32 res = Desk::startReservation(s, arrival, st.nights).reservation;
        for (qint16 room : st.rooms)
            s.addRoom(room);
        if (st.status == CheckedIn) {
            if (const Desk::CheckinResult in = Desk::checkIn(s, res, arrival, arrival.addDays(st.nights)); !in.ok())
                throw DbError(in.problem);
        } else {
            s.resStatus(st.status);
        }
        for (const Charge &c : st.charges) {
            s.addCharge(QString::fromUtf8(c.description), today.addDays(st.arrival + c.day), c.amount);
            ++made.charges;
        }
        ++made.stays;
    }

    // Housekeeping as a morning finds it.
    s.changeAV(301, OccupiedDirty);
    s.changeAV(104, EmptyDirty);
    s.changeAV(106, OffMarket);
    s.changeAV(208, EmptyDirty);
    // The stays and charges written straight through the server are this
    // action's own row of the trail; the desk actions inside wrote theirs.
    action.note({QStringLiteral("Fill sample hotel"), 0, 0, {301, 104, 106, 208},
                 QStringLiteral("%1 room types, %2 rooms, %3 customers, %4 stays, %5 charges; rooms 301, 104, "
                                "106, 208 given their morning housekeeping")
                     .arg(made.roomTypes).arg(made.rooms).arg(made.customers).arg(made.stays).arg(made.charges)});
    action.commit();
    return made;
}

} // namespace SampleHotel
