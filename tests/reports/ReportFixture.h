#pragma once

#include "DataEnvironment.h"
#include "HotelFixture.h"
#include "cServ.h"

#include <QDir>
#include <QTest>
#include <memory>

// A fresh hotel database that the reports read, filled through the server
// as the desk fills it, on the engine the test runs on (see HotelFixture).
class ReportFixture
{
public:
    ReportFixture()
    {
        server = open();
        Report::DataEnvironment::setLocation(location());
    }
    ~ReportFixture() { Report::DataEnvironment::setLocation(QString()); }

    QString location() const { return m_hotel.location(); }
    // The SQLite file (the location on SQLite).
    QString path() const { return m_hotel.path(); }
    std::unique_ptr<cServ> open() const { return m_hotel.open(); }
    QString file(const QString &name) const { return QDir(m_hotel.dirPath()).filePath(name); }

    static Currency money(qint64 cents) { return Currency::fromTenThousandths(cents * 100); }

    // A type with rooms first..last (none when last < first).
    qint32 addType(const QString &name, qint64 cents, const QString &details, qint16 first, qint16 last)
    {
        const qint32 id = server->newType(name, details, money(cents));
        server->RoomsAdd(first, last);
        return id;
    }

    qint32 addGuest(const QString &first, const QString &last, int stays)
    {
        const qint32 id = server->newGuest();
        Cust c;
        c.fName(first);
        c.lName(last);
        c.Address(QStringLiteral("1 Main St"));
        c.City(QStringLiteral("Halifax"));
        server->cRecord(c);
        for (int i = 0; i < stays; ++i)
            server->newRes(QDate(2026, 1, 1).addDays(i * 10), 1);
        return id;
    }

    // A paid stay of the current customer in `room`, with its charges.
    qint32 paidStay(const QDate &begin, qint16 nights, qint16 room, const std::vector<qint64> &chargeCents = {})
    {
        const qint32 res = server->newRes(begin, nights);
        server->addRoom(room);
        for (qint64 c : chargeCents)
            server->addCharge(QStringLiteral("Minibar"), begin, money(c));
        server->resStatus(2);
        return res;
    }

private:
    HotelFixture m_hotel; // before the server, which is closed first

public:
    std::unique_ptr<cServ> server;
};
