#include "DeskFixture.h"
#include "Limits.h"
#include "StayCharges.h"

#include <QtTest>
#include <limits>

using namespace Qt::StringLiterals;

// Charges posted at the desk: found by room or reservation, posted,
// corrected and removed on a checked-in stay only.
class tst_staycharges : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeskFixture> f;
    qint32 in = 0; // checked in, 6/1 for 3 nights, rooms 301 and 401
    const QDate today = DeskFixture::base.addDays(10);

    static Currency money(qint64 units) { return Currency::fromTenThousandths(units); }
    QStringList listed(qint32 res) const
    {
        QStringList out;
        for (const Desk::StayCharge &c : Desk::chargedStay(*f->server, res).charges)
            out << u"%1 %2 %3"_s.arg(Desk::dateText(c.date), c.description).arg(c.amount.tenThousandths());
        return out;
    }

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init()
    {
        HOTEL_ENGINE_INIT();
        f = std::make_unique<DeskFixture>();
        f->server->newType(u"Twin"_s, QString(), money(800000));
        f->server->RoomsAdd(301, 302);
        f->server->newType(u"Suite"_s, QString(), money(950000));
        f->server->RoomsAdd(401, 401);
        in = f->addStay({0, 3, 1, {301, 401}});
    }
    void cleanup() { f.reset(); }

    void findsTheStay()
    {
        f->server->addCharge(u"Minibar"_s, DeskFixture::base, money(125000));
        const Desk::ChargedStay byRoom = Desk::chargedStayInRoom(*f->server, 401);
        QVERIFY2(byRoom.ok(), qPrintable(byRoom.problem));
        QCOMPARE(byRoom.reservation, in);
        QCOMPARE(byRoom.rooms.size(), size_t(2));
        QCOMPARE(byRoom.rate.tenThousandths(), 1750000);
        QCOMPARE(byRoom.total.tenThousandths(), 125000);
        QVERIFY(!byRoom.readOnly());

        const qint32 paid = f->addStay({-10, 2, 2, {302}});
        f->server->addCharge(u"Dinner"_s, DeskFixture::base.addDays(-9), money(400000));
        const Desk::ChargedStay p = Desk::chargedStay(*f->server, paid);
        QVERIFY(p.ok());
        QVERIFY(p.readOnly());
        QCOMPARE(p.charges.size(), size_t(1));

        QCOMPARE(Desk::chargedStayInRoom(*f->server, 302).problem, u"No checked-in stay is in room 302."_s);
        const qint32 booked = f->addStay({20, 2, 0, {302}});
        QVERIFY(Desk::chargedStay(*f->server, booked).problem.contains(u"booked, not checked in"_s));
        QCOMPARE(Desk::chargedStay(*f->server, 9999).problem, u"There is no reservation 9999."_s);
    }

    void postCorrectRemove()
    {
        const Desk::PostedCharge a = Desk::postCharge(*f->server, in, u"  Minibar "_s, DeskFixture::base, money(125000), today);
        QVERIFY2(a.ok(), qPrintable(a.problem));
        // Today is a charge's date even after the stay's days.
        const Desk::PostedCharge b = Desk::postCharge(*f->server, in, u"Refund"_s, today, money(-50000), today);
        QVERIFY2(b.ok(), qPrintable(b.problem));
        QCOMPARE(listed(in), (QStringList{u"6/1/2025 Minibar 125000"_s, u"6/11/2025 Refund -50000"_s}));
        QCOMPARE(Desk::chargedStay(*f->server, in).total.tenThousandths(), 75000);

        QVERIFY(Desk::correctCharge(*f->server, in, a.id, money(99990000)).ok());
        QVERIFY(Desk::removeCharge(*f->server, in, b.id).ok());
        QCOMPARE(listed(in), QStringList{u"6/1/2025 Minibar 99990000"_s});
    }

    void refused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status"); // of the stay acted on
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("day"); // of the charge, after the arrival
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("problem");

        const qint64 huge = std::numeric_limits<qint64>::max() - 100;
        QTest::newRow("post, booked") << u"post"_s << 0 << u"Tea"_s << 0 << qint64(1) << u"is booked, so it cannot"_s;
        QTest::newRow("post, paid") << u"post"_s << 2 << u"Tea"_s << 0 << qint64(1) << u"is paid, so it cannot"_s;
        QTest::newRow("post, no description") << u"post"_s << 1 << u"  "_s << 0 << qint64(1) << u"Say what the charge is for."_s;
        QTest::newRow("post, description too long")
            << u"post"_s << 1 << QString(Limits::Description.maxLength + 1, u'x') << 0 << qint64(1)
            << u"at most 255 characters long; this one has 256"_s;
        QTest::newRow("post, before the stay") << u"post"_s << 1 << u"Tea"_s << -1 << qint64(1) << u"lies within the stay, 6/1/2025 to 6/4/2025"_s;
        QTest::newRow("post, after the departure day") << u"post"_s << 1 << u"Tea"_s << 4 << qint64(1) << u"or is today"_s;
        QTest::newRow("post, bill too large") << u"post"_s << 1 << u"Tea"_s << 0 << huge << u"too large to be added up"_s;
        QTest::newRow("correct, paid") << u"correct"_s << 2 << QString() << 0 << qint64(1) << u"is paid, so it cannot"_s;
        QTest::newRow("correct, another stay's charge") << u"correct"_s << 1 << QString() << 0 << qint64(1) << u"is not one of reservation"_s;
        QTest::newRow("correct, bill too large") << u"correct"_s << 1 << u"own"_s << 0 << huge << u"too large to be added up"_s;
        QTest::newRow("remove, paid") << u"remove"_s << 2 << QString() << 0 << qint64(1) << u"is paid, so it cannot"_s;
        QTest::newRow("remove, another stay's charge") << u"remove"_s << 1 << QString() << 0 << qint64(1) << u"is not one of reservation"_s;
    }

    void refused()
    {
        QFETCH(QString, action);
        QFETCH(int, status);
        QFETCH(QString, description);
        QFETCH(int, day);
        QFETCH(qint64, amount);
        QFETCH(QString, problem);
        // A stay of each status, each with one charge, on rooms of their own.
        f->server->RoomsAdd(303, 303);
        const qint32 other = f->addStay({0, 3, 1, {302}});
        const qint32 othersCharge = f->server->addCharge(u"Other"_s, DeskFixture::base, money(10000));
        const qint32 res = status == 1 ? in : f->addStay({0, 3, qint16(status), {303}});
        f->server->findRes(res);
        const qint32 own = f->server->addCharge(u"Own"_s, DeskFixture::base, money(20000));
        const auto before = f->peek().column(u"SELECT ChargeID || ':' || Amount FROM Charges ORDER BY ChargeID"_s);

        Desk::Result r;
        const qint32 charge = description == u"own"_s || status != 1 ? own : othersCharge;
        if (action == u"post"_s)
            r = Desk::postCharge(*f->server, res, description, DeskFixture::base.addDays(day), money(amount), today);
        else if (action == u"correct"_s)
            r = Desk::correctCharge(*f->server, res, charge, money(amount));
        else
            r = Desk::removeCharge(*f->server, res, charge);
        QVERIFY2(r.problem.contains(problem), qPrintable(r.problem));
        QCOMPARE(f->peek().column(u"SELECT ChargeID || ':' || Amount FROM Charges ORDER BY ChargeID"_s), before);
        Q_UNUSED(other);
    }
};

QTEST_GUILESS_MAIN(tst_staycharges)
#include "tst_staycharges.moc"
