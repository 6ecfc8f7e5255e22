/*
 * Checks the operations on whole ranges of rooms: adding, changing, retyping and deleting. Each
 * one is all or nothing, so after a refusal the tests compare the rooms with a snapshot taken
 * earlier. Two things can refuse a range: numbers that exist already when adding, and rooms held
 * by a booked or checked-in stay when the type changes or rooms are deleted. init() makes two
 * types but no rooms, so each test decides which numbers exist.
 */
#include "DeskFixture.h"
#include "RoomRanges.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Making, retyping and deleting ranges of rooms.
class tst_roomranges : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeskFixture> f;
    qint32 twin = 0, suite = 0;

    // Describes the existing rooms of the range as "number:type:code", leaving out numbers that
    // have no room. A lost room, a wrong type and a changed code all show up in one comparison.
    QString rooms(qint16 first, qint16 last) const
    {
        QStringList out;
        for (const qint16 r : f->server->roomsInRange(first, last))
            out << u"%1:%2:%3"_s.arg(r).arg(f->server->typeFromRoom(r)).arg(f->server->RoomStatus(r));
        return out.join(u',');
    }

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init()
    {
        HOTEL_ENGINE_INIT();
        f = std::make_unique<DeskFixture>();
        twin = f->server->newType(u"Twin"_s, QString(), Currency::fromTenThousandths(800000));
        suite = f->server->newType(u"Suite"_s, QString(), Currency::fromTenThousandths(950000));
    }
    void cleanup() { f.reset(); }

    void addRooms_data()
    {
        QTest::addColumn<QList<qint16>>("existing");
        QTest::addColumn<QString>("problem");
        QTest::newRow("all new") << QList<qint16>{} << QString();
        QTest::newRow("one exists") << QList<qint16>{104}
                                    << u"No rooms were created, because these rooms exist already:\n104"_s;
        // Neighbouring numbers are joined: 103, 104 and 105 become "103 to 105", while 101 and 110
        // stand alone.
        QTest::newRow("runs") << QList<qint16>{101, 103, 104, 105, 110}
                              << u"No rooms were created, because these rooms exist already:\n101, 103 to 105, 110"_s;
        // The odd numbers from 101 to 121 are eleven rooms with no neighbours. The message names
        // the first ten and puts "and others" for 121.
        QList<qint16> scattered;
        for (qint16 r = 101; r <= 121; r += 2)
            scattered << r;
        QTest::newRow("many") << scattered
                              << u"No rooms were created, because these rooms exist already:\n"
                                 u"101, 103, 105, 107, 109, 111, 113, 115, 117, 119, and others"_s;
    }

    // Whole or not at all, whichever check finds the rooms that exist.
    void addRooms()
    {
        QFETCH(QList<qint16>, existing);
        QFETCH(QString, problem);
        // The rooms that exist become Suites while addRooms asks for Twins, so a refused call that
        // retyped one of them would change the snapshot. With no existing rooms, it leaves the
        // server on the wrong type, which the check of room 121 relies on.
        f->server->setType(suite);
        for (const qint16 r : existing)
            f->server->RoomsAdd(r, r);
        const QString before = rooms(101, 121);

        // The same check on its own, as a caller may ask before creating anything. addRooms must
        // refuse with the same text by itself, without relying on that earlier answer.
        QCOMPARE(Desk::roomsFree(*f->server, 101, 121).problem, problem);
        const Desk::Result added = Desk::addRooms(*f->server, twin, 101, 121);

        QCOMPARE(added.problem, problem);
        // 101 to 121 inclusive is 21 rooms.
        if (problem.isEmpty())
            QCOMPARE(qsizetype(f->server->roomsInRange(101, 121).size()), 21);
        else
            QCOMPARE(rooms(101, 121), before);
        if (problem.isEmpty())
            QCOMPARE(f->server->typeFromRoom(121), twin);
    }

    void changeAndDelete()
    {
        QVERIFY(Desk::addRooms(*f->server, twin, 101, 104).ok());
        QVERIFY(Desk::setAvailability(*f->server, 102, 3).ok());
        // Changes the type only: 102 keeps the code 3 set just before.
        QVERIFY(Desk::retypeRoom(*f->server, suite, 102).ok());
        QCOMPARE(rooms(101, 104), u"101:%1:0,102:%2:3,103:%1:0,104:%1:0"_s.arg(twin).arg(suite));
        // Only 103 and 104 exist in this range. The missing numbers up to 110 are neither an error
        // nor created.
        QVERIFY(Desk::changeRooms(*f->server, suite, 103, 110, 4).ok());
        QCOMPARE(rooms(101, 104), u"101:%1:0,102:%2:3,103:%2:4,104:%2:4"_s.arg(twin).arg(suite));
        QVERIFY(Desk::deleteRooms(*f->server, 102, 103).ok());
        QCOMPARE(rooms(101, 104), u"101:%1:0,104:%2:4"_s.arg(twin).arg(suite));
    }

    // A room a booked or checked-in stay holds keeps its number and its
    // type; its availability may still change.
    void heldRooms()
    {
        QVERIFY(Desk::addRooms(*f->server, twin, 101, 103).ok());
        f->addStay({0, 2, 2, {101}});
        // The stay begins five days after base. A coming booking holds its room just as a guest in
        // the house does.
        const qint32 booked = f->addStay({5, 2, 0, {102}});
        const QString refusal = u"No rooms were changed, because room 102 is held by reservation %1."_s.arg(booked);

        // Allowed although 102 is held, because the rooms are Twins already and only their code
        // changes to 3.
        QVERIFY(Desk::changeRooms(*f->server, twin, 101, 103, 3).ok());
        // 101 belongs to a paid stay and 103 to none, so the message names 102 alone. One held
        // room is enough to refuse the whole range.
        QCOMPARE(Desk::changeRooms(*f->server, suite, 101, 103, 0).problem, refusal);
        QCOMPARE(Desk::retypeRoom(*f->server, suite, 102).problem,
                 u"The type was not changed, because room 102 is held by reservation %1."_s.arg(booked));
        QCOMPARE(Desk::deleteRooms(*f->server, 101, 103).problem,
                 u"No rooms were deleted, because room 102 is held by reservation %1."_s.arg(booked));
        // All three rooms still have the type and the code 3 from the one change that was allowed,
        // so none of the three refusals changed a part of the range.
        QCOMPARE(rooms(101, 103), u"101:%1:3,102:%1:3,103:%1:3"_s.arg(twin));
        // A paid stay holds no room.
        QVERIFY(Desk::retypeRoom(*f->server, suite, 101).ok());
        QVERIFY(Desk::deleteRooms(*f->server, 101, 101).ok());
        QCOMPARE(rooms(101, 103), u"102:%1:3,103:%1:3"_s.arg(twin));
    }
};

QTEST_GUILESS_MAIN(tst_roomranges)
#include "tst_roomranges.moc"
