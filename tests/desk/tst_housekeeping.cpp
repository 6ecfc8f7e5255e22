/*
 * Checks which availability codes housekeeping may change, and what its board shows. The codes are
 * 0 empty and clean, 1 occupied and clean, 2 occupied and dirty, 3 empty and dirty, 4 off the
 * market. The tests set rooms 101 to 105 to known codes, add stays, run one Desk function and read
 * the codes back. Codes and stays are kept separately, so a room's code can disagree with the
 * guest in it, and several rows depend on that. A refused change must leave the whole selection as
 * it was.
 */
#include "DeskFixture.h"
#include "Housekeeping.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The housekeeping board and the changes housekeeping makes to the rooms.
class tst_housekeeping : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeskFixture> f;

    // Rooms 101..105 at these codes.
    void setCodes(const QList<int> &codes)
    {
        // The position in the list gives the room: index 0 is 101, index 4 is 105. A longer list
        // would reach rooms init() doesn't make.
        for (qsizetype i = 0; i < codes.size(); ++i)
            f->server->changeAV(qint16(101 + i), qint16(codes[i]));
    }
    // Reads the codes back in the order setCodes takes them, so the two lists compare directly.
    QList<int> codes() const
    {
        QList<int> out;
        for (qint16 r = 101; r <= 105; ++r)
            out << f->code(r);
        return out;
    }

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init()
    {
        HOTEL_ENGINE_INIT();
        f = std::make_unique<DeskFixture>();
        f->server->newType(u"Twin"_s, QString(), Currency::fromTenThousandths(800000));
        f->server->RoomsAdd(101, 105);
    }
    void cleanup() { f.reset(); }

    void change_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<int>>("before"); // rooms 101..105
        QTest::addColumn<int>("guestIn");       // a room a checked-in stay holds, or 0
        QTest::addColumn<QList<int>>("rooms");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<QString>("problem"); // a part of it; empty: done

        const QList<int> all{101, 102, 103, 104, 105};
        // The guest is in 102, which goes from 2 to 1 and so stays occupied. 101 goes from 3 to 0
        // and the other three keep their codes.
        QTest::newRow("cleaned: 3 to 0, 2 to 1, the rest stay")
            << u"clean"_s << QList<int>{3, 2, 0, 1, 4} << 102 << all << QList<int>{0, 1, 0, 1, 4} << QString();
        QTest::newRow("cleaned: only the rooms chosen")
            << u"clean"_s << QList<int>{3, 3, 3, 3, 3} << 0 << QList<int>{102, 104} << QList<int>{3, 0, 3, 0, 3}
            << QString();
        // 102 has code 3 although a guest is in it, so cleaning would make it 0, empty. The
        // refusal also keeps 103 at 2, which on its own could have become 1.
        QTest::newRow("cleaned: a guest's room cannot become empty, nothing changes")
            << u"clean"_s << QList<int>{3, 3, 2, 3, 3} << 102 << all << QList<int>{3, 3, 2, 3, 3}
            << u"cannot be set Empty: 102 (reservation"_s;
        // 101 comes before the missing 999 and could be cleaned, so its code staying at 3 shows
        // that nothing is written before the whole selection has been checked.
        QTest::newRow("cleaned: a room that is gone, nothing changes")
            << u"clean"_s << QList<int>{3, 3, 3, 3, 3} << 0 << QList<int>{101, 999} << QList<int>{3, 3, 3, 3, 3}
            << u"Room 999 no longer exists. Nothing was changed."_s;
        QTest::newRow("cleaned: none chosen")
            << u"clean"_s << QList<int>{3, 3, 3, 3, 3} << 0 << QList<int>{} << QList<int>{3, 3, 3, 3, 3}
            << u"Choose the rooms first."_s;
        // 105 is off the market already. That is no error, but the loop in change() doesn't allow
        // it among the changed rooms.
        QTest::newRow("off market: any code")
            << u"off"_s << QList<int>{0, 1, 2, 3, 4} << 0 << all << QList<int>{4, 4, 4, 4, 4} << QString();
        QTest::newRow("off market: not a guest's room")
            << u"off"_s << QList<int>{0, 1, 0, 0, 0} << 102 << all << QList<int>{0, 1, 0, 0, 0}
            << u"cannot be taken off the market: 102"_s;
        // Rooms come back as empty and dirty (3), not clean, so they have to be cleaned before
        // they count as ready.
        QTest::newRow("back on market: 4 to 3, the rest stay")
            << u"back"_s << QList<int>{4, 0, 4, 2, 4} << 0 << all << QList<int>{3, 0, 3, 2, 3} << QString();
        // The code 4 on 105 hides a guest. Going back to 3 would call the room empty, so all five
        // stay off the market.
        QTest::newRow("back on market: not empty under a guest")
            << u"back"_s << QList<int>{4, 4, 4, 4, 4} << 105 << all << QList<int>{4, 4, 4, 4, 4}
            << u"cannot be set Empty: 105"_s;
    }

    void change()
    {
        QFETCH(QString, action);
        QFETCH(QList<int>, before);
        QFETCH(int, guestIn);
        QFETCH(QList<int>, rooms);
        QFETCH(QList<int>, after);
        QFETCH(QString, problem);
        setCodes(before);
        // Added after setCodes because the stay is meant to meet the codes as they are: adding it
        // through the fixture doesn't mark its room occupied.
        if (guestIn)
            f->addStay({0, 2, 1, {qint16(guestIn)}});
        // A booked stay makes no room occupied.
        f->addStay({0, 2, 0, {101, 103, 104, 105}});
        const std::vector<qint16> chosen(rooms.begin(), rooms.end());

        // Any action other than "clean" or "off" ends up at backOnMarket, so a new action in the
        // table needs its own branch here.
        const Desk::HousekeepingResult r = action == u"clean"_s ? Desk::markCleaned(*f->server, chosen)
                                           : action == u"off"_s ? Desk::takeOffMarket(*f->server, chosen)
                                                                : Desk::backOnMarket(*f->server, chosen);
        QCOMPARE(codes(), after);
        if (problem.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.problem));
            // Each room reported must really have a new code. For {3, 2, 0, 1, 4} cleaned, only
            // 101 and 102 may appear.
            for (const qint16 room : r.changed)
                QVERIFY(before[room - 101] != after[room - 101]);
        } else {
            QVERIFY2(r.problem.contains(problem), qPrintable(r.problem));
            QVERIFY(r.changed.empty());
        }
    }

    void newCleaningDay()
    {
        setCodes({0, 1, 2, 3, 4});
        QVERIFY(Desk::newCleaningDay(*f->server).ok());
        // Clean rooms turn dirty, 0 to 3 and 1 to 2; dirty rooms and those off the market stay. No
        // stay exists here, so 102 and 103 count as occupied by their code alone.
        QCOMPARE(codes(), (QList<int>{3, 2, 2, 3, 4}));
    }

    void board()
    {
        f->server->newType(u"Suite"_s, QString(), Currency::fromTenThousandths(950000));
        f->server->RoomsAdd(201, 201);
        const qint32 suite = f->server->typeFromRoom(201);
        f->server->setType(suite);
        // Leaves 201 without a type. It must still be on the board, with an empty type name, which
        // gives the two spaces after 201 in the expected text.
        f->server->deleteType();
        setCodes({1, 0, 3, 0, 4});
        const qint32 in = f->addStay({0, 2, 1, {101}});
        f->addStay({0, 2, 0, {102}});

        const std::vector<Desk::BoardRoom> b = Desk::housekeepingBoard(*f->server);
        QStringList seen;
        for (const Desk::BoardRoom &r : b)
            seen << u"%1 %2 %3 %4"_s.arg(r.number).arg(r.typeName, Desk::availabilityName(r.availability)).arg(r.occupant);
        // The last field is the checked-in reservation, or -999 if there is none. 102 has only a
        // booked stay, so it shows -999 as well.
        QCOMPARE(seen, (QStringList{u"101 Twin Occupied, clean %1"_s.arg(in), u"102 Twin Empty, clean -999"_s,
                                    u"103 Twin Empty, dirty -999"_s, u"104 Twin Empty, clean -999"_s,
                                    u"105 Twin Off market -999"_s, u"201  Empty, clean -999"_s}));
    }
};

QTEST_GUILESS_MAIN(tst_housekeeping)
#include "tst_housekeeping.moc"
