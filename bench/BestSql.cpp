#include "BestSql.h"

#include "DbError.h"
#include "Dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>

namespace {

// Card numbers are sealed in the file, so rows of customers are compared
// without them: the number and the texts up to Email.
constexpr int CustomerColumns = 13;

QVariant iso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

} // namespace

// Every statement below is written once for both engines but for these.
struct BestSql::Spelling
{
    // Run first on the connection.
    QStringList settings;
    // Counts the index of stays that rentals carry (schema 2).
    QString stayCopies;
    // The day after the last night of a Reservations row r.
    QString stayEnd;
    // A text as the name indexes hold it: ASCII letters in one case.
    QString textKey;
    // The customer of lowest number above a bound whose text key %1 lies
    // in a range. Binds: the range's start, its end twice, the bound.
    QString firstInRange;
    // A bound date the planner does not weigh, so that a prepared statement
    // keeps the one plan that suits every date.
    QString unweighedDate;
};

namespace {

const BestSql::Spelling sqliteSpelling{
    // Commits as safe as the server's, so that the two compare statement
    // for statement rather than by how often each waits for the disk.
    {QStringLiteral("PRAGMA synchronous = NORMAL")},
    QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Rentals_stay'"),
    QStringLiteral("date(r.dateBegin, r.Length || ' days')"),
    // The columns are NOCASE, and so are their indexes.
    QStringLiteral("%1"),
    // The distinct names of the range lie side by side in the name index,
    // each with its rows in number order: one step from each name to the
    // next, the lowest number of each from the same index, then that row.
    QStringLiteral("SELECT * FROM Customers WHERE CustNum = (WITH RECURSIVE v(x) AS ("
                   "SELECT MIN(%1) FROM Customers WHERE %1 >= ? AND %1 < ? "
                   "UNION ALL SELECT (SELECT MIN(%1) FROM Customers WHERE %1 > v.x AND %1 < ?) FROM v "
                   "WHERE v.x IS NOT NULL) "
                   "SELECT MIN((SELECT MIN(CustNum) FROM Customers WHERE %1 = v.x AND CustNum > ?)) FROM v)"),
    QStringLiteral("?"),
};

const BestSql::Spelling postgresSpelling{
    {},
    QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'rentals_stay'"),
    QStringLiteral("(r.dateBegin + r.Length)"),
    // The expression the name indexes are built on.
    QStringLiteral("lower(%1 COLLATE \"C\")"),
    // Here an index entry leads to its row, not to the number: the planner
    // weighs walking the numbers up to the first in the range against
    // reading the whole range.
    QStringLiteral("SELECT * FROM Customers WHERE CustNum = (SELECT MIN(CustNum) FROM Customers "
                   "WHERE %1 >= ? AND %1 < ? AND %1 < ? AND CustNum > ?)"),
    // Otherwise each run is planned afresh for its dates.
    QStringLiteral("(SELECT CAST(? AS DATE))"),
};

} // namespace

BestSql::BestSql(const QString &location) : m_location(location), m_name(QUuid::createUuid().toString())
{
    const auto dialect = Dialect::forLocation(location);
    m_sql = dialect->engine() == Dialect::Engine::Postgres ? &postgresSpelling : &sqliteSpelling;
    connect(m_name);
    for (const QString &s : m_sql->settings)
        run(s);
    m_stayCopies = value(m_sql->stayCopies).toInt() > 0;
}

QSqlDatabase BestSql::connect(const QString &name) const
{
    const auto dialect = Dialect::forLocation(m_location);
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect->driverName(), name);
    if (dialect->engine() == Dialect::Engine::Sqlite) {
        db.setDatabaseName(m_location);
        if (!db.open())
            throw DbError(db.lastError().text());
    } else {
        dialect->open(db, m_location);
    }
    return db;
}

BestSql::~BestSql()
{
    m_prepared.clear();
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlQuery &BestSql::run(const QString &sql, const QVariantList &binds)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError(q.lastError().text() + QStringLiteral(": ") + sql);
        it = m_prepared.insert(sql, q);
    }
    for (int i = 0; i < binds.size(); ++i)
        it->bindValue(i, binds[i]);
    if (!it->exec())
        throw DbError(it->lastError().text() + QStringLiteral(": ") + sql);
    return *it;
}

QVariantList BestSql::column(const QString &sql, const QVariantList &binds)
{
    QSqlQuery &q = run(sql, binds);
    QVariantList out;
    while (q.next())
        out << q.value(0);
    return out;
}

QVariant BestSql::value(const QString &sql, const QVariantList &binds)
{
    QSqlQuery &q = run(sql, binds);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

QString BestSql::rowText(QSqlQuery &q, int columns)
{
    if (!q.next())
        return QStringLiteral("none");
    QStringList parts;
    const int n = columns < 0 ? q.record().count() : columns;
    for (int i = 0; i < n; ++i)
        parts << q.value(i).toString();
    q.finish();
    return parts.join(QLatin1Char('|'));
}

std::vector<qint16> BestSql::availableRooms(qint32 type, const QDate &d1, const QDate &d2)
{
    // Where rentals carry their stays: each room of the type, through its
    // stays arriving at most two weeks before d1 and the rare longer ones.
    // Otherwise through the stays that end after d1.
    const QString byEnd = QStringLiteral(
        "SELECT RoomNumber FROM Rooms WHERE RoomType = ? AND RoomNumber NOT IN ("
        "SELECT n.roomNumber FROM Reservations r JOIN Rentals n ON n.resNumber = r.ResNumber "
        "WHERE %1 > ? AND r.dateBegin < ? AND n.roomNumber IS NOT NULL) "
        "ORDER BY RoomNumber").arg(m_sql->stayEnd);
    static const QString byRoom = QStringLiteral(
        "SELECT RoomNumber FROM Rooms m WHERE RoomType = ? "
        "AND NOT EXISTS (SELECT 1 FROM Rentals n WHERE n.roomNumber = m.RoomNumber "
        "AND n.stayBegin >= ? AND n.stayBegin < ? AND n.stayEnd > ?) "
        "AND NOT EXISTS (SELECT 1 FROM Rentals n WHERE n.roomNumber = m.RoomNumber "
        "AND n.stayLength > 14 AND n.stayEnd > ? AND n.stayBegin < ?) ORDER BY RoomNumber");
    std::vector<qint16> rooms;
    QSqlQuery &q = m_stayCopies ? run(byRoom, {type, iso(d1.addDays(-14)), iso(d2), iso(d1), iso(d1), iso(d2)})
                                : run(byEnd, {type, iso(d1), iso(d2)});
    while (q.next())
        rooms.push_back(qint16(q.value(0).toInt()));
    if (rooms.empty())
        rooms.push_back(-999);
    return rooms;
}

qint32 BestSql::resForRoom(qint16 room)
{
    const QVariant v = m_stayCopies
        ? value(QStringLiteral("SELECT resNumber FROM Rentals WHERE roomNumber = ? AND stayStatus = 1 LIMIT 1"), {room})
        : value(QStringLiteral("SELECT n.resNumber FROM Rentals n JOIN Reservations r ON r.ResNumber = n.resNumber "
                               "WHERE n.roomNumber = ? AND r.Status = 1 LIMIT 1"), {room});
    return v.isNull() ? -999 : v.toInt();
}

qint32 BestSql::resForStay(qint16 room, qint32 current, const QDate &d1, const QDate &d2)
{
    const QVariant v = m_stayCopies
        ? value(QStringLiteral("SELECT MIN(resNumber) FROM ("
                               "SELECT resNumber FROM Rentals WHERE roomNumber = ? AND stayBegin >= ? AND stayBegin < ? "
                               "AND stayEnd > ? AND resNumber <> ? "
                               "UNION ALL SELECT resNumber FROM Rentals WHERE roomNumber = ? AND stayLength > 14 "
                               "AND stayEnd > ? AND stayBegin < ? AND resNumber <> ?) AS s"),
                {room, iso(d1.addDays(-14)), iso(d2), iso(d1), current, room, iso(d1), iso(d2), current})
        : value(QStringLiteral("SELECT MIN(n.resNumber) FROM Rentals n JOIN Reservations r ON r.ResNumber = n.resNumber "
                               "WHERE n.roomNumber = ? AND n.resNumber <> ? "
                               "AND %1 > ? AND r.dateBegin < ?").arg(m_sql->stayEnd),
                {room, current, iso(d1), iso(d2)});
    return v.isNull() ? -999 : v.toInt();
}

QString BestSql::customer(qint32 custNum)
{
    return rowText(run(QStringLiteral("SELECT * FROM Customers WHERE CustNum = ?"), {custNum}), CustomerColumns);
}

QString BestSql::firstCustomerLike(const QString &column, const QString &prefix, qint32 after)
{
    // From the prefix up to the prefix with its last letter raised, in the
    // index that folds capitals.
    QString end = prefix.toLower();
    end.back() = QChar(end.back().unicode() + 1);
    return rowText(run(m_sql->firstInRange.arg(m_sql->textKey.arg(column)), {prefix.toLower(), end, end, after}),
                   CustomerColumns);
}

QString BestSql::firstCustomerWhere(const QString &column, const QString &value)
{
    return rowText(run(QStringLiteral("SELECT * FROM Customers WHERE %1 = %2 ORDER BY CustNum LIMIT 1")
                           .arg(m_sql->textKey.arg(column), m_sql->textKey.arg(QStringLiteral("CAST(? AS TEXT)"))),
                       {value}),
                   CustomerColumns);
}

QString BestSql::reservation(qint32 resNumber)
{
    return rowText(run(QStringLiteral("SELECT * FROM Reservations WHERE ResNumber = ?"), {resNumber}));
}

QString BestSql::roomType(qint32 typeId)
{
    return rowText(run(QStringLiteral("SELECT TypeName, TypeDetails, Price FROM RoomTypes WHERE TypeID = ?"), {typeId}));
}

std::vector<qint32> BestSql::allTypes()
{
    std::vector<qint32> ids;
    QSqlQuery &q = run(QStringLiteral("SELECT TypeID FROM RoomTypes ORDER BY TypeID"));
    while (q.next())
        ids.push_back(q.value(0).toInt());
    return ids;
}

QStringList BestSql::charges(qint32 resNumber)
{
    QSqlQuery &q = run(QStringLiteral(
        "SELECT ChargeID, Description, ChargeDate, Amount FROM Charges WHERE reserv = ? ORDER BY ChargeID"), {resNumber});
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString());
    return out;
}

qint32 BestSql::custResv(qint32 custNum, const QDate &d)
{
    const QVariant v = value(QStringLiteral("SELECT ResNumber FROM Reservations WHERE custID = ? AND dateBegin = ? LIMIT 1"),
                             {custNum, iso(d)});
    return v.isNull() ? -999 : v.toInt();
}

std::vector<qint16> BestSql::resRooms(qint32 resNumber)
{
    std::vector<qint16> rooms;
    QSqlQuery &q = run(QStringLiteral("SELECT roomNumber FROM Rentals WHERE resNumber = ? ORDER BY roomNumber"), {resNumber});
    while (q.next())
        rooms.push_back(qint16(q.value(0).toInt()));
    return rooms;
}

qint16 BestSql::roomStatus(qint16 room)
{
    const QVariant v = value(QStringLiteral("SELECT availability FROM Rooms WHERE RoomNumber = ?"), {room});
    return v.isNull() ? -999 : qint16(v.toInt());
}

qint32 BestSql::typeFromRoom(qint16 room)
{
    const QVariant v = value(QStringLiteral("SELECT RoomType FROM Rooms WHERE RoomNumber = ?"), {room});
    return v.isNull() ? -999 : v.toInt();
}

std::vector<std::array<qint16, 3>> BestSql::roomDetails()
{
    std::vector<std::array<qint16, 3>> rooms;
    QSqlQuery &q = run(QStringLiteral("SELECT RoomNumber, RoomType, availability FROM Rooms ORDER BY RoomNumber"));
    while (q.next())
        rooms.push_back({qint16(q.value(0).toInt()), qint16(q.value(1).toInt()), qint16(q.value(2).toInt())});
    return rooms;
}

void BestSql::begin()
{
    if (!QSqlDatabase::database(m_name, false).transaction())
        throw DbError(QStringLiteral("cannot begin"));
}

void BestSql::commit()
{
    if (!QSqlDatabase::database(m_name, false).commit())
        throw DbError(QStringLiteral("cannot commit"));
}

qint32 BestSql::book(qint32 custNum, const QDate &d, qint16 nights, const std::vector<qint16> &rooms)
{
    begin();
    const qint32 res = value(QStringLiteral(
        "INSERT INTO Reservations (custID, dateBegin, Length, Status) VALUES (?, ?, ?, 0) RETURNING ResNumber"),
                             {custNum, iso(d), nights}).toInt();
    for (qint16 r : rooms)
        run(QStringLiteral("INSERT INTO Rentals (resNumber, roomNumber) VALUES (?, ?)"), {res, r});
    commit();
    return res;
}

qint32 BestSql::bookFirstFree(qint32 custNum, const QDate &d, qint16 nights, qint32 type, qint16 count,
                              std::vector<qint16> &rooms)
{
    if (!m_stayCopies) {
        rooms = availableRooms(type, d, d.addDays(nights));
        if (rooms.front() == -999 || rooms.size() < size_t(count)) {
            rooms.clear();
            return 0;
        }
        rooms.resize(size_t(count));
        return book(custNum, d, nights, rooms);
    }
    // The type's rooms in number order from their index, each looked at
    // until enough are free.
    const QString take = QStringLiteral(
        "INSERT INTO Rentals (resNumber, roomNumber) SELECT ?, RoomNumber FROM Rooms m WHERE RoomType = ? "
        "AND NOT EXISTS (SELECT 1 FROM Rentals n WHERE n.roomNumber = m.RoomNumber "
        "AND n.stayBegin >= %1 AND n.stayBegin < %1 AND n.stayEnd > %1) "
        "AND NOT EXISTS (SELECT 1 FROM Rentals n WHERE n.roomNumber = m.RoomNumber "
        "AND n.stayLength > 14 AND n.stayEnd > %1 AND n.stayBegin < %1) ORDER BY RoomNumber LIMIT ? "
        "RETURNING roomNumber").arg(m_sql->unweighedDate);
    const QDate d2 = d.addDays(nights);
    begin();
    const qint32 res = value(QStringLiteral(
        "INSERT INTO Reservations (custID, dateBegin, Length, Status) VALUES (?, ?, ?, 0) RETURNING ResNumber"),
                             {custNum, iso(d), nights}).toInt();
    rooms.clear();
    for (const QVariant &r : column(take, {res, type, iso(d.addDays(-14)), iso(d2), iso(d), iso(d), iso(d2), count}))
        rooms.push_back(qint16(r.toInt()));
    if (rooms.size() < size_t(count)) {
        if (!QSqlDatabase::database(m_name, false).rollback())
            throw DbError(QStringLiteral("cannot roll back"));
        rooms.clear();
        return 0;
    }
    commit();
    std::sort(rooms.begin(), rooms.end());
    return res;
}

Currency BestSql::checkIn(qint32 resNumber)
{
    begin();
    const QVariant rate = value(QStringLiteral(
        "SELECT CAST(SUM(t.Price) AS BIGINT) FROM Rentals n JOIN Rooms m ON m.RoomNumber = n.roomNumber "
        "JOIN RoomTypes t ON t.TypeID = m.RoomType WHERE n.resNumber = ?"), {resNumber});
    run(QStringLiteral("UPDATE Rooms SET availability = 1 WHERE availability = 0 AND RoomNumber IN "
                       "(SELECT roomNumber FROM Rentals WHERE resNumber = ?)"), {resNumber});
    run(QStringLiteral("UPDATE Reservations SET Status = 1 WHERE ResNumber = ?"), {resNumber});
    commit();
    return Currency::fromTenThousandths(rate.toLongLong());
}

void BestSql::changeAV(qint16 room, qint16 av)
{
    run(QStringLiteral("UPDATE Rooms SET availability = ? WHERE RoomNumber = ?"), {av, room});
}
