/*
 * Writes stays through one cServ and reads the outcome back past it. The writing methods move the
 * server's current guest and reservation, and tests go on to use what is left current. The reading
 * methods open a SqlPeek of their own on the hotel's location, so they see the stored rows without
 * moving the server's cursor.
 */
#pragma once

#include "HotelFixture.h"
#include "SqlPeek.h"
#include "cServ.h"

#include <QStringList>
#include <memory>
#include <vector>

// A fresh hotel with one server over it, and the few looks at it the desk
// tests make. Stays are written straight through the server, as a desk
// before check-in leaves them.
class DeskFixture
{
public:
    DeskFixture() : server(hotel.open()) {}

    struct Stay
    {
        int day; // arrival, days after `base`
        qint16 nights;
        qint16 status;
        std::vector<qint16> rooms;
    };

    // A fixed day keeps the tests independent of today's date. A stay with day 3 arrives on June
    // 4.
    static inline const QDate base{2025, 6, 1};

    qint32 guest()
    {
        // Made on first use and then kept, so all stays of one fixture belong to the same guest. 0
        // means that there is none yet.
        if (!m_guest)
            m_guest = server->newGuest();
        return m_guest;
    }

    qint32 addStay(const Stay &st)
    {
        // The calls below name neither guest nor reservation but work on the current one, so their
        // order matters: find the guest, make the reservation, then add its rooms and status. The
        // new reservation is left current.
        server->findGuest(QStringLiteral("CustNum = %1").arg(guest()), false);
        const qint32 res = server->newRes(base.addDays(st.day), st.nights);
        for (const qint16 r : st.rooms)
            server->addRoom(r);
        server->resStatus(st.status);
        return res;
    }

    // The rooms a reservation holds, lowest first, as "301,302".
    QString roomsOf(qint32 res) const
    {
        QStringList out;
        for (const QVariant &r : peek().column(QStringLiteral("SELECT roomNumber FROM Rentals WHERE resNumber = ? "
                                                              "ORDER BY roomNumber"), {res}))
            out << r.toString();
        return out.join(QLatin1Char(','));
    }
    int code(qint16 room) const
    {
        return peek().value(QStringLiteral("SELECT availability FROM Rooms WHERE RoomNumber = ?"), {room}).toInt();
    }
    int status(qint32 res) const
    {
        return peek().value(QStringLiteral("SELECT Status FROM Reservations WHERE ResNumber = ?"), {res}).toInt();
    }
    // Pairs of reservations whose stays overlap and that hold the same room.
    int doubleBookings() const
    {
        struct Held
        {
            qint64 res, room;
            QDate begin, end;
        };
        std::vector<Held> held;
        SqlPeek p = peek();
        const QVariantList res = p.column(QStringLiteral("SELECT resNumber FROM Rentals ORDER BY resNumber, roomNumber"));
        // The two lists are matched by index, so both queries need the same ORDER BY.
        const QVariantList rooms = p.column(QStringLiteral("SELECT roomNumber FROM Rentals ORDER BY resNumber, roomNumber"));
        for (qsizetype i = 0; i < res.size(); ++i) {
            const QDate begin = p.value(QStringLiteral("SELECT dateBegin FROM Reservations WHERE ResNumber = ?"), {res[i]}).toDate();
            const int nights = p.value(QStringLiteral("SELECT Length FROM Reservations WHERE ResNumber = ?"), {res[i]}).toInt();
            held.push_back({res[i].toLongLong(), rooms[i].toLongLong(), begin, begin.addDays(nights)});
        }
        int pairs = 0;
        // Each pair is counted once, as b starts after a. The end is the day of departure and does
        // not count as a night: three nights from June 1 end on June 4 and do not clash with a
        // stay that begins on June 4.
        for (size_t a = 0; a < held.size(); ++a)
            for (size_t b = a + 1; b < held.size(); ++b)
                pairs += held[a].room == held[b].room && held[a].res != held[b].res && held[a].end > held[b].begin
                         && held[a].begin < held[b].end;
        return pairs;
    }
    SqlPeek peek() const { return SqlPeek(hotel.location()); }

    // Declared before server, because members are built in this order and server is opened from
    // the hotel. On destruction the server goes first.
    HotelFixture hotel;
    std::unique_ptr<cServ> server;

private:
    qint32 m_guest = 0;
};

Q_DECLARE_METATYPE(DeskFixture::Stay)
Q_DECLARE_METATYPE(std::vector<DeskFixture::Stay>)
