#pragma once

#include "Currency.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

// The same answers as the desk's server operations, each from the best
// statement written by hand for the file's schema, on a connection of its
// own; every statement is prepared once and reused. Rows come back as text
// so that the benchmark can compare them with what the server gives. The
// location is a hotel file or a PostgreSQL URI; where the engines spell a
// statement differently, the spellings sit side by side in BestSql.cpp.
class BestSql
{
public:
    explicit BestSql(const QString &location);
    ~BestSql();

    BestSql(const BestSql &) = delete;
    BestSql &operator=(const BestSql &) = delete;

    // Any statement, prepared once; throws DbError on failure.
    QSqlQuery &run(const QString &sql, const QVariantList &binds = {});
    QVariantList column(const QString &sql, const QVariantList &binds = {});
    QVariant value(const QString &sql, const QVariantList &binds = {});

    std::vector<qint16> availableRooms(qint32 type, const QDate &d1, const QDate &d2);
    qint32 resForRoom(qint16 room);
    // Another reservation than `current` holding the room during the stay.
    qint32 resForStay(qint16 room, qint32 current, const QDate &d1, const QDate &d2);
    // A Customers row as text ("none" when there is none).
    QString customer(qint32 custNum);
    // The first customer after number `after` whose column begins with
    // `prefix`, ASCII letters in any case.
    QString firstCustomerLike(const QString &column, const QString &prefix, qint32 after = 0);
    QString firstCustomerWhere(const QString &column, const QString &value);
    QString reservation(qint32 resNumber);
    QString roomType(qint32 typeId);
    std::vector<qint32> allTypes();
    // Every charge of a reservation: id, description, date, amount.
    QStringList charges(qint32 resNumber);
    qint32 custResv(qint32 custNum, const QDate &d);
    std::vector<qint16> resRooms(qint32 resNumber);
    qint16 roomStatus(qint16 room);
    qint32 typeFromRoom(qint16 room);
    std::vector<std::array<qint16, 3>> roomDetails();

    // Desk writes, each as one transaction.
    qint32 book(qint32 custNum, const QDate &d, qint16 nights, const std::vector<qint16> &rooms);
    // A reservation and the first `count` free rooms of `type` for its
    // nights, taken by the statement that finds them; nothing, and 0, when
    // fewer are free. `rooms` gets those taken, ascending.
    qint32 bookFirstFree(qint32 custNum, const QDate &d, qint16 nights, qint32 type, qint16 count,
                         std::vector<qint16> &rooms);
    // Ready rooms to occupied, status 1; returns the nights' total rate.
    Currency checkIn(qint32 resNumber);
    void changeAV(qint16 room, qint16 av);

    void begin();
    void commit();

    // A new connection `name` to the same location, opened as a desk's
    // first connection would be; removed by the caller.
    QSqlDatabase connect(const QString &name) const;

    struct Spelling;

private:
    // The first `columns` columns of the next row, or all of them.
    QString rowText(QSqlQuery &q, int columns = -1);

    QString m_location;
    QString m_name;
    const Spelling *m_sql;
    bool m_stayCopies = false; // rentals carry their stays (schema 2)
    QHash<QString, QSqlQuery> m_prepared;
};
