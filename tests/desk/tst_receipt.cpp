/*
 * Follows a stay from booking through check-in and payment to its receipt, and checks the receipt
 * as data, as a laid-out page and as a PDF file. PaidStay does the whole sequence in its
 * constructor, so a test can start from a paid stay and then change the hotel around it. The other
 * tests cover a stay that isn't paid and one marked paid without going through Desk::pay. There is
 * no shared fixture: each test owns its hotel and drops it on return.
 */
#include "Checkin.h"
#include "DeskFixture.h"
#include "GuestReceipt.h"
#include "Payment.h"
#include "Receipt.h"
#include "ReportLayout.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

// A paid stay's receipt: the bill as it was paid, however prices change
// after, with the guest, the method of payment and the day paid.
class TestReceipt : public QObject
{
    Q_OBJECT

    // Three nights in a Double (80.00) and a Single (95.50), a minibar
    // charge, VISA at check-in, paid on the day of departure.
    struct PaidStay
    {
        DeskFixture f;
        qint32 res = 0, single = 0;
        QDate arrival = DeskFixture::base, departure = DeskFixture::base.addDays(3);

        PaidStay()
        {
            cServ &s = *f.server;
            // Each RoomsAdd fills the type made just before it, so 101 is the Double and 102 the
            // Single.
            const qint32 dbl = s.newType(u"Double"_s, {}, Currency::fromTenThousandths(800000));
            s.RoomsAdd(101, 101);
            single = s.newType(u"Single"_s, {}, Currency::fromTenThousandths(955000));
            s.RoomsAdd(102, 102);
            Q_UNUSED(dbl);
            // Creates the customer that cRecord(c) then fills in and addStay books for. Neither
            // call names a customer, so the three must keep this order.
            f.guest();
            Cust c;
            c.fName(u"Anna"_s);
            c.lName(u"Smith"_s);
            c.Address(u"12 Quay Street"_s);
            c.City(u"Leeds"_s);
            c.pCode(u"LS1 4AP"_s);
            s.cRecord(c);
            // Booked for two nights but paid on the third day after arrival, so the receipt has to
            // follow the nights billed and not the nights booked.
            res = f.addStay({0, 2, 0, {101, 102}});
            // Goes to the stay just added, while it is still only booked. Its date, one day after
            // the arrival, is expected again on the receipt line.
            s.addCharge(u"Minibar"_s, arrival.addDays(1), Currency::fromTenThousandths(125000));
            QVERIFY(Desk::checkIn(s, res, arrival, arrival.addDays(2), u"VISA"_s).ok());
            QVERIFY(Desk::pay(s, res, departure, departure).ok());
        }
    };

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    // Only the engine is set up here; the fixtures are built inside the tests and so come after
    // it.
    void init() { HOTEL_ENGINE_INIT(); }

    void showsTheBillAsItWasPaid()
    {
        PaidStay stay;
        cServ &s = *stay.f.server;
        // A price raised after payment leaves the receipt as the bill was.
        QVERIFY(s.setType(stay.single));
        // Applies to the type chosen by setType. At the new price the three nights would cost
        // 600.00 instead of 286.50, so a receipt priced afresh would be noticed.
        s.changePrice(Currency::fromTenThousandths(2000000));

        const Desk::ReceiptResult r = Desk::receipt(s, stay.res, u"Brevanne Hotel"_s, {u"1 Harbour Road"_s});
        QVERIFY2(r.ok(), qPrintable(r.problem));
        const Report::Receipt &p = r.receipt;
        QCOMPARE(p.reservation, stay.res);
        QCOMPARE(p.guestName, u"Anna Smith"_s);
        // The town and the postcode share one line, joined by a comma; the street has its own.
        QCOMPARE(p.guestAddress, (QStringList{u"12 Quay Street"_s, u"Leeds, LS1 4AP"_s}));
        QCOMPARE(p.arrival, stay.arrival);
        QCOMPARE(p.departure, stay.departure); // the nights billed, not the two booked
        QCOMPARE(p.payMethod, u"VISA"_s);
        QCOMPARE(p.paidOn, stay.departure);
        // Has to come before the lines are indexed: a failed comparison returns from the test, so
        // lines[2] is never read from a shorter list.
        QCOMPARE(p.lines.size(), size_t(3));
        QCOMPARE(p.lines[0].description, u"Room 101, Double"_s);
        QCOMPARE(p.lines[0].nights, 3);
        QCOMPARE(p.lines[0].amount, Currency::fromTenThousandths(2400000));
        QCOMPARE(*p.lines[1].nightly, Currency::fromTenThousandths(955000));
        QCOMPARE(p.lines[1].amount, Currency::fromTenThousandths(2865000));
        QCOMPARE(p.lines[2].description, u"Minibar"_s);
        QCOMPARE(p.lines[2].date, stay.arrival.addDays(1));
        // 240.00 for the Double, 286.50 for the Single and 12.50 for the minibar make 539.00, the
        // sum looked for on the page below.
        QCOMPARE(p.total, Currency::fromTenThousandths(2400000 + 2865000 + 125000));

        // Laid out as it prints: everything on one page, the money exact.
        const Report::Definition def = Report::rptReceipt(p);
        // Held in a variable because the layout is built from *rows. Being declared before the
        // layout, the rows are also destroyed after it.
        const auto rows = Report::receiptRows(p);
        Report::Layout layout(def, *rows);
        QCOMPARE(layout.pageCount(), 1);
        QStringList texts;
        for (const Report::PageItem &item : layout.page(1).items)
            texts << item.text;
        // contains() on a list compares whole items, so each text must be a page item of its own;
        // "Room 102, Single" inside a longer item would not count.
        for (const QString &shown : {u"Brevanne Hotel"_s, u"1 Harbour Road"_s, u"Anna Smith"_s, u"Leeds, LS1 4AP"_s,
                                     u"Reservation number: %1"_s.arg(stay.res), u"Arrival: 6/1/2025"_s,
                                     u"Departure: 6/4/2025"_s, u"Room 102, Single"_s, u"$95.50"_s, u"$286.50"_s,
                                     u"$12.50"_s, u"6/2/2025"_s, u"$539.00"_s, u"Method of payment: VISA"_s,
                                     u"Date paid: 6/4/2025"_s})
            QVERIFY2(texts.contains(shown), qPrintable(shown + u" not in: "_s + texts.join(u" | "_s)));

        // Written to the hotel's own directory, which PaidStay's fixture owns, so the stay has to
        // outlive the reading of the file.
        const QString pdf = stay.f.hotel.dirPath() + u"/receipt.pdf"_s;
        Report::exportReceiptPdf(p, pdf);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file begins with these five bytes, so this tells a real export from an empty file
        // without depending on its contents.
        QVERIFY(file.read(5) == "%PDF-");
    }

    void onlyAPaidStayHasOne()
    {
        DeskFixture f;
        // Despite its name this stay is checked in (1). It has no rooms, so being unpaid is the
        // only reason left to refuse the receipt.
        const qint32 booked = f.addStay({0, 1, 1, {}});
        QCOMPARE(Desk::receipt(*f.server, booked, u"H"_s, {}).problem,
                 u"Reservation %1 has not been paid, so it has no receipt yet."_s.arg(booked));
        QCOMPARE(Desk::receipt(*f.server, booked + 1, u"H"_s, {}).problem, u"Not a valid reservation. Please retry."_s);
    }

    // Paid before receipts were kept: the booked nights at today's prices.
    void aStayPaidBeforeReceiptsWereKept()
    {
        DeskFixture f;
        f.server->newType(u"Twin"_s, {}, Currency::fromTenThousandths(500000));
        f.server->RoomsAdd(201, 201);
        // Status 2 is set directly, without Desk::pay, so no day paid, method or billed nights are
        // recorded. The total then comes from the booked nights: 2 x 50.00 = 100.00.
        const qint32 res = f.addStay({0, 2, 2, {201}});
        const Desk::ReceiptResult r = Desk::receipt(*f.server, res, u"H"_s, {});
        QVERIFY2(r.ok(), qPrintable(r.problem));
        QCOMPARE(r.receipt.total, Currency::fromTenThousandths(1000000));
        QVERIFY(!r.receipt.paidOn.isValid());
        QVERIFY(r.receipt.payMethod.isEmpty());
    }
};

// Laying out text and writing a PDF need Qt's fonts, which need a GUI application; the guiless
// main used by the other tests gives only a core one.
QTEST_MAIN(TestReceipt)
#include "tst_receipt.moc"
