#include "AuditTrail.h"
#include "Bill.h"
#include "Booking.h"
#include "Checkin.h"
#include "Customers.h"
#include "DeskFixture.h"
#include "Payment.h"
#include "RoomRanges.h"
#include "RoomTypes.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// A day at the desk told by the audit trail: every action that changed the
// hotel has its row, in order, saying what it touched; a refused one none.
class TestTrail : public QObject
{
    Q_OBJECT

    struct Told
    {
        QString action;
        qint32 reservation, customer;
        QString rooms;
        QString summary; // a part of it
    };

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init() { HOTEL_ENGINE_INIT(); }

    void aDayAtTheDesk()
    {
        DeskFixture f;
        cServ &s = *f.server;
        const QDate arrival = DeskFixture::base;
        const qint32 type = Desk::addType(s, u"Double"_s).type;
        QVERIFY(Desk::saveType(s, type, u"Double"_s, u"Sea view"_s, Currency::fromTenThousandths(800000)).ok());
        QVERIFY(Desk::addRooms(s, type, 101, 103).ok());
        QVERIFY(!Desk::addRooms(s, type, 103, 104).ok()); // refused: 103 exists

        Cust smith;
        smith.lName(u"Smith"_s);
        const qint32 guest = Desk::addCustomer(s, smith).number;
        Cust moved = smith;
        moved.City(u"Leeds"_s);
        moved.Credit(u"4111111111111111"_s);
        QVERIFY(Desk::saveCustomer(s, moved).ok());

        const qint32 res = Desk::startReservation(s, arrival, 2).reservation;
        QVERIFY(!Desk::bookRooms(s, res, arrival, 2, {{type, 9, u"9 Double"_s}}).ok()); // refused
        QCOMPARE(Desk::bookRooms(s, res, arrival, 2, {{type, 1, u"1 Double"_s}}).rooms, std::vector<qint16>{101});
        QVERIFY(Desk::setAvailability(s, 101, 3).ok());
        const Desk::Assignment shown = Desk::planCheckin(s, res, arrival, arrival.addDays(2)); // changes nothing
        QCOMPARE(shown.rooms, std::vector<qint16>{102});
        QVERIFY(Desk::checkIn(s, res, arrival, arrival.addDays(2), shown).ok());
        QVERIFY(Desk::bill(s, res, arrival.addDays(2)).ok()); // reads only
        QVERIFY(Desk::pay(s, res, arrival.addDays(2), arrival.addDays(2)).ok());
        QVERIFY(Desk::retypeRoom(s, type, 103).ok());
        QVERIFY(Desk::deleteRooms(s, 103, 103).ok());
        const qint32 other = Desk::startReservation(s, arrival.addDays(5), 1).reservation;
        QVERIFY(Desk::dropReservation(s, other).ok());

        const std::vector<Told> day{
            {u"Add room type"_s, 0, 0, u""_s, u"'Double'"_s},
            {u"Change room type"_s, 0, 0, u""_s, u"Details '' -> 'Sea view'; Price $0.00 -> $80.00"_s},
            {u"Add rooms"_s, 0, 0, u"101 102 103"_s, u"Rooms 101 to 103 made, Double"_s},
            {u"Add customer"_s, 0, guest, u""_s, u"LastName '' -> 'Smith'"_s},
            {u"Change customer"_s, 0, guest, u""_s, u"City '' -> 'Leeds'; card number changed"_s},
            {u"Start reservation"_s, res, guest, u""_s, u"Arrives 6/1/2025 for 2 nights"_s},
            {u"Book rooms"_s, res, guest, u"101"_s, u"Rooms 101 from 6/1/2025"_s},
            {u"Set housekeeping"_s, 0, 0, u"101"_s, u"Room 101: Empty, clean -> Empty, dirty"_s},
            {u"Check in"_s, res, guest, u"102"_s, u"Rooms 102 set Occupied, clean; exchanged 101 -> 102; Status 0 -> 1"_s},
            {u"Paid"_s, res, guest, u"102"_s, u"Status 1 -> 2, paid on 6/3/2025 for 2 nights"_s},
            {u"Retype room"_s, 0, 0, u"103"_s, u"Room 103: type Double -> Double"_s},
            {u"Delete rooms"_s, 0, 0, u"103"_s, u"Rooms 103 deleted"_s},
            {u"Start reservation"_s, other, guest, u""_s, u"Arrives 6/6/2025"_s},
            {u"Drop reservation"_s, other, guest, u""_s, u"deleted"_s},
        };
        std::vector<AuditRow> trail = AuditTrail::rows(s, {}, 100);
        std::reverse(trail.begin(), trail.end());
        QCOMPARE(trail.size(), day.size());
        for (size_t i = 0; i < day.size(); ++i) {
            const AuditRow &r = trail[i];
            QStringList rooms;
            for (const qint16 room : r.rooms)
                rooms << QString::number(room);
            const QString where = u"row %1: %2 / %3"_s.arg(i + 1).arg(r.action, r.summary);
            QVERIFY2(r.action == day[i].action, qPrintable(where));
            QVERIFY2(r.reservation == day[i].reservation && r.customer == day[i].customer, qPrintable(where));
            QVERIFY2(rooms.join(u' ') == day[i].rooms, qPrintable(where));
            QVERIFY2(r.summary.contains(day[i].summary), qPrintable(where));
            QVERIFY2(!r.summary.contains(u"4111"_s), qPrintable(where));
        }
        QVERIFY(AuditTrail::verify(s).ok());
    }

    void anExchangeNamesTheOtherReservation()
    {
        DeskFixture f;
        cServ &s = *f.server;
        const qint32 type = Desk::addType(s, u"Twin"_s).type;
        QVERIFY(Desk::addRooms(s, type, 201, 202).ok());
        QVERIFY(Desk::setAvailability(s, 201, 3).ok());
        // The only ready room, 202, is held over our nights by a guest in
        // the house: the house solution gives them 201.
        const qint32 ours = f.addStay({0, 2, 0, {201}});
        const qint32 theirs = f.addStay({0, 3, 1, {202}});
        const QDate d1 = DeskFixture::base, d2 = d1.addDays(2);
        const Desk::Assignment a = Desk::planCheckin(s, ours, d1, d2);
        QVERIFY2(a.ok(), qPrintable(a.problem));
        QVERIFY(Desk::checkIn(s, ours, d1, d2, a).ok());
        const AuditRow last = AuditTrail::rows(s, {}, 1).front();
        QCOMPARE(last.action, u"Check in"_s);
        QCOMPARE(last.summary, u"Rooms 202 set Occupied, clean; exchanged 201 -> 202, taken from reservation %1, "
                               "which gets 201; Status 0 -> 1, checked in"_s.arg(theirs));
        // Found by either room.
        QCOMPARE(last.rooms, (std::vector<qint16>{202, 201}));
    }
};

QTEST_GUILESS_MAIN(TestTrail)
#include "tst_trail.moc"
