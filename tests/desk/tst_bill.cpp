/*
 * Checks how a stay is priced and how paying it changes the hotel. Each test builds a fresh hotel
 * in init(), adds stays straight through the fixture, calls Desk::bill or Desk::pay with the
 * reservation's number, and compares the lines, total, problem text and room codes. The server
 * works on a current type and a current reservation, so the order of the set-up calls decides what
 * a price change or a charge applies to. Amounts are compared as whole ten-thousandths, which
 * keeps rounding out of the comparisons.
 */
#include "Bill.h"
#include "DeskFixture.h"
#include "Payment.h"

#include <QtTest>
#include <limits>

using namespace Qt::StringLiterals;

// The bill of a stay, and its payment.
class tst_bill : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeskFixture> f;

    // Flattens the lines to "description=amount" in their own order, so one comparison covers
    // texts, amounts and order. A line without an amount becomes "-", which keeps "no price" apart
    // from a price of 0.
    static QStringList text(const Desk::Bill &b)
    {
        QStringList out;
        for (const Desk::BillLine &l : b.lines)
            out << l.description + u'=' + (l.amount ? QString::number(l.amount->tenThousandths()) : u"-"_s);
        return out;
    }

private Q_SLOTS:
    // Rows added here are global data: QtTest runs every test function once per row, on top of the
    // function's own data rows.
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init()
    {
        HOTEL_ENGINE_INIT();
        f = std::make_unique<DeskFixture>();
        f->server->newType(u"Twin"_s, QString(), Currency::fromTenThousandths(800000));
        // RoomsAdd names no type: the rooms go to the type newType has just made. 301 and 302
        // become Twins at 80.00 and 401 a Suite at 95.00, so these calls can't be reordered.
        f->server->RoomsAdd(301, 302);
        f->server->newType(u"Suite"_s, QString(), Currency::fromTenThousandths(950000));
        f->server->RoomsAdd(401, 401);
    }
    // QtTest calls this after each run, failed ones included, so the old hotel is gone before
    // init() builds the next one.
    void cleanup() { f.reset(); }

    void bill_data()
    {
        QTest::addColumn<int>("departure"); // days after the arrival
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<qint64>("total");
        // 3 x 800000 = 2400000 and 3 x 950000 = 2850000; with the 125000 charge the total is
        // 5375000.
        QTest::newRow("three nights") << 3 << QStringList{u"Room 301=2400000"_s, u"Room 401=2850000"_s,
                                                          u"Minibar=125000"_s}
                                      << qint64(5375000);
        // Zero nights are billed as one: 800000 + 950000 + 125000 = 1875000. The row below expects
        // the same for a departure five days before the arrival.
        QTest::newRow("leaving on arrival counts a night")
            << 0 << QStringList{u"Room 301=800000"_s, u"Room 401=950000"_s, u"Minibar=125000"_s} << qint64(1875000);
        QTest::newRow("leaving before arrival counts a night")
            << -5 << QStringList{u"Room 301=800000"_s, u"Room 401=950000"_s, u"Minibar=125000"_s} << qint64(1875000);
    }

    void bill()
    {
        QFETCH(int, departure);
        QFETCH(QStringList, lines);
        QFETCH(qint64, total);
        // The fields are the arrival in days after base, the nights, the status (0 booked, 1
        // checked in, 2 paid) and the rooms. The rooms are given as 401, 301 while the bill is
        // expected to list 301 first.
        const qint32 res = f->addStay({0, 3, 1, {401, 301}});
        // The charge names no reservation. It lands on the stay just added, so nothing that
        // selects another reservation may come between the two calls.
        f->server->addCharge(u"Minibar"_s, DeskFixture::base, Currency::fromTenThousandths(125000));

        const Desk::Bill b = Desk::bill(*f->server, res, DeskFixture::base.addDays(departure));

        QVERIFY2(b.ok(), qPrintable(b.problem));
        QCOMPARE(text(b), lines);
        QCOMPARE(b.total.tenThousandths(), total);
    }

    void refused_data()
    {
        QTest::addColumn<qint16>("status");
        QTest::addColumn<int>("departure");
        QTest::addColumn<QString>("problem");
        QTest::newRow("not checked in") << qint16(0) << 3
                                        << u"There seems to be a problem. Those rooms or that \r\nreservation were not checked in."_s;
        QTest::newRow("paid") << qint16(2) << 3
                              << u"There seems to be a problem. Those rooms or that \r\nreservation were not checked in."_s;
        // At 32768 nights the amount would overflow as well, so this row also fixes the order of
        // the checks: the number of nights is refused before anything is multiplied.
        QTest::newRow("too many nights") << qint16(1) << 32768
                                         << u"The Date is more than 32767 nights after the arrival on 6/1/2025."_s;
        QTest::newRow("too large to compute") << qint16(1) << 32767
                                              << u"This bill is too large to be computed exactly.\r\nPlease consult manager."_s;
    }

    void refused()
    {
        QFETCH(qint16, status);
        QFETCH(int, departure);
        QFETCH(QString, problem);
        f->server->setType(f->server->typeFromRoom(401));
        // The largest qint64 divided by 10000 is about 9.2e14. Three nights of that fit, so the
        // status rows can fail only on their status, but 32767 nights come to about 3e19, beyond
        // the limit of about 9.2e18.
        f->server->changePrice(Currency::fromTenThousandths(std::numeric_limits<qint64>::max() / 10000));
        const qint32 res = f->addStay({0, 3, status, {401}});

        const Desk::Bill b = Desk::bill(*f->server, res, DeskFixture::base.addDays(departure));

        QCOMPARE(b.problem, problem);
        QVERIFY(b.lines.empty());
    }

    // A line that cannot be priced is listed, and there is no total.
    void incomplete()
    {
        const qint32 res = f->addStay({0, 2, 1, {301, 401}});
        f->server->addCharge(u"Telephone"_s, DeskFixture::base, Currency::fromTenThousandths(42500));
        f->server->setType(f->server->typeFromRoom(401));
        // Deletes the type while room 401 still refers to it, which is how a room comes to have no
        // price.
        f->server->deleteType();

        const Desk::Bill b = Desk::bill(*f->server, res, DeskFixture::base.addDays(2));

        QCOMPARE(b.problem, u"This bill is not complete: room 401 has no room type, so no price.\r\nPlease consult manager."_s);
        QCOMPARE(text(b), (QStringList{u"Room 301=1600000"_s, u"Room 401=-"_s, u"Telephone=42500"_s}));
        // The priced lines alone would add up to 1642500. The total stays at its default so that a
        // partial sum can't be taken for the amount due.
        QCOMPARE(b.total, Currency());
    }

    void pay()
    {
        const qint32 res = f->addStay({0, 2, 1, {301}});
        const qint32 other = f->addStay({0, 2, 1, {302}});
        // Both rooms start as occupied and clean (1), so the 3 expected for 301 can only come from
        // the payment.
        f->server->changeAV(301, 1);
        f->server->changeAV(302, 1);
        QVERIFY(Desk::pay(*f->server, res, QDate::currentDate(), QDate::currentDate()).ok());
        QCOMPARE(f->status(res), 2);
        QCOMPARE(f->status(other), 1);
        // The rooms the guest left are empty and dirty; the other stay's stay.
        QCOMPARE(f->code(301), 3);
        QCOMPARE(f->code(302), 1);
        QCOMPARE(Desk::pay(*f->server, other + 1, QDate::currentDate(), QDate::currentDate()).problem,
                 u"Reservation %1 no longer exists.\r\nPlease consult manager."_s.arg(other + 1));
        // Paid again, as from a second desk that showed the same bill: refused,
        // and the receipt keeps the first day paid and the nights billed then.
        QDate paidOn;
        qint16 nights = 0;
        // resSettled reads the reservation findRes selected and hands the day and the nights back
        // through its arguments.
        QVERIFY(f->server->findRes(res) && f->server->resSettled(paidOn, nights));
        const qint16 billed = nights;
        // Both dates lie three days later than in the first payment, so a second payment that
        // overwrote anything would show in paidOn or in nights.
        QCOMPARE(Desk::pay(*f->server, res, QDate::currentDate().addDays(3), QDate::currentDate().addDays(3)).problem,
                 u"Reservation %1 is already paid."_s.arg(res));
        QVERIFY(f->server->findRes(res) && f->server->resSettled(paidOn, nights));
        QCOMPARE(paidOn, QDate::currentDate());
        QCOMPARE(nights, billed);
    }
};

QTEST_GUILESS_MAIN(tst_bill)
#include "tst_bill.moc"
