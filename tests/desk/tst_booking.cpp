/*
 * Turns room requests by type into rooms held by a reservation, and stores a new customer. Each
 * test starts with four Twins and one Suite, of which 302 is already taken for part of the dates
 * used. Desk::bookRooms gets the reservation, the dates and the requests, and its answer is
 * compared with the rooms the fixture finds for that reservation. Several tests first leave the
 * server on another reservation or type, to show that the arguments decide and not the server's
 * current position.
 */
#include "Booking.h"
#include "Customers.h"
#include "DeskFixture.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Booking a reservation's requests, and adding a customer.
class tst_booking : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeskFixture> f;
    qint32 twin = 0, suite = 0;

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init()
    {
        HOTEL_ENGINE_INIT();
        f = std::make_unique<DeskFixture>();
        // The type numbers are kept because requests name a type by number. RoomsAdd then fills
        // the type just created, so it has to follow its newType directly.
        twin = f->server->newType(u"Twin"_s, QString(), Currency::fromTenThousandths(800000));
        f->server->RoomsAdd(301, 304);
        suite = f->server->newType(u"Suite"_s, QString(), Currency::fromTenThousandths(950000));
        f->server->RoomsAdd(401, 401);
        // 302 is taken on the second night of the stays below.
        f->addStay({1, 2, 0, {302}});
    }
    void cleanup() { f.reset(); }

    void booking_data()
    {
        QTest::addColumn<qint16>("twins");
        QTest::addColumn<qint16>("suites");
        QTest::addColumn<QString>("rooms");
        QTest::addColumn<QString>("problem");
        // The stay covers nights 0 to 2 and 302 is taken on night 1, so the two lowest free Twins
        // are 301 and 303.
        QTest::newRow("first free rooms") << qint16(2) << qint16(1) << u"301,303,401"_s << QString();
        QTest::newRow("every free room") << qint16(3) << qint16(0) << u"301,303,304"_s << QString();
        // One Twin could be had, but two Suites are wanted and only 401 exists. The request that
        // can be met must not be booked either.
        QTest::newRow("one request unmet books none")
            << qint16(1) << qint16(2) << QString() << u"Cannot allocate 2  Suite\t2\nPlease see manager."_s;
        // Three Twins are free and four are asked for. The message repeats the request's own text,
        // tab included, so the text built in booking() has to match it exactly.
        QTest::newRow("more than are free") << qint16(4) << qint16(0) << QString()
                                            << u"Cannot allocate 1  Twin\t4\nPlease see manager."_s;
    }

    void booking()
    {
        QFETCH(qint16, twins);
        QFETCH(qint16, suites);
        QFETCH(QString, rooms);
        QFETCH(QString, problem);
        const qint32 res = f->addStay({0, 3, 0, {}});
        std::vector<Desk::RoomRequest> requests;
        // A count of zero makes no request at all, so the second row sends only one.
        if (twins)
            requests.push_back({twin, twins, u"1  Twin\t%1"_s.arg(twins)});
        if (suites)
            requests.push_back({suite, suites, u"2  Suite\t%1"_s.arg(suites)});

        const Desk::BookingResult booked = Desk::bookRooms(*f->server, res, DeskFixture::base, 3, requests);

        QCOMPARE(booked.problem, problem);
        // The stored rooms and the rooms in the answer are both compared with the same list; on a
        // refusal both have to be empty.
        QCOMPARE(f->roomsOf(res), rooms);
        QStringList listed;
        for (const qint16 r : booked.rooms)
            listed << QString::number(r);
        QCOMPARE(listed.join(u','), rooms);
        // The stay from init() arrives a day later, so this would fail if the server had been left
        // on that one. It holds after a refusal too.
        QCOMPARE(f->server->resDate(), DeskFixture::base);
    }

    // The reservation booked is the one named, wherever the server stands.
    void bookingNamesItsReservation()
    {
        const qint32 res = f->addStay({0, 3, 0, {}});
        // Added last, so the server stands on this stay when the booking for the earlier one is
        // made.
        const qint32 other = f->addStay({10, 1, 0, {}});
        QVERIFY(Desk::bookRooms(*f->server, res, DeskFixture::base, 3, {{suite, 1, u"2  Suite\t1"_s}}).ok());
        QCOMPARE(f->roomsOf(res), u"401"_s);
        QCOMPARE(f->roomsOf(other), QString());
        // The list of requests is empty, yet an unknown reservation is still reported instead of
        // passing as nothing to do.
        QCOMPARE(Desk::bookRooms(*f->server, other + 1, DeskFixture::base, 3, {}).problem,
                 u"Reservation %1 no longer exists.\r\nPlease see manager."_s.arg(other + 1));
    }

    // A request for a type deleted since the list was shown books nothing,
    // whichever type the server last stood on.
    void typeGoneIsRefused()
    {
        const qint32 res = f->addStay({0, 3, 0, {}});
        QVERIFY(f->server->setType(suite));
        f->server->deleteType();
        // Puts the server on a type with free rooms. A booking that ignored the failed switch to
        // the deleted Suite would take a Twin here.
        QVERIFY(f->server->setType(twin));
        const Desk::BookingResult booked =
            Desk::bookRooms(*f->server, res, DeskFixture::base, 3, {{suite, 1, u"2  Suite\t1"_s}});
        QCOMPARE(booked.problem, u"Cannot allocate 2  Suite\t1\nPlease see manager."_s);
        QCOMPARE(f->roomsOf(res), QString());
    }

    void addCustomer()
    {
        Cust c;
        c.lName(u"Lindqvist"_s);
        c.City(u"Halifax"_s);
        const Desk::CustomerResult added = Desk::addCustomer(*f->server, c);
        QVERIFY(added.ok());
        QVERIFY(added.number > 0);
        // Read without naming a customer, so the test also relies on addCustomer leaving the
        // server on the record it has just stored.
        const Cust stored = f->server->cRecord();
        QCOMPARE(stored.ID(), added.number);
        QCOMPARE(stored.lName(), u"Lindqvist"_s);
        QCOMPARE(stored.City(), u"Halifax"_s);
    }
};

QTEST_GUILESS_MAIN(tst_booking)
#include "tst_booking.moc"
