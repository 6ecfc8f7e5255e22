/*
 * Fills a new hotel database with made-up rows, drawing on one seeded generator in a fixed order,
 * so an extra or missing draw changes what is written after it. Days are whole numbers counted
 * from the hotel's today, which is day 0, and turn into dates only when a row is written. Rooms
 * are first laid out in memory, stays then claim them one after another, and the rooms table comes
 * last because its rows depend on who is in house. The inserts of all tables share one open
 * transaction and one row count, renewed at each full batch.
 */
#include "HotelGenerator.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "HotelDatabase.h"
#include "Names.h"
#include "Rng.h"
#include "Schema.h"
#include "Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <optional>
#include <vector>

HotelSize HotelSize::scaled(double factor)
{
    const HotelSize f = full();
    // Plain rounding would lose small shares: 7500 rooms at 0.00001 come to 0.075, which is kept
    // at 1. At 0.01 they come to 75.
    const auto scale = [factor](qint64 n) { return n == 0 ? 0 : std::max<qint64>(1, std::llround(double(n) * factor)); };
    return {f.roomTypes, int(scale(f.rooms)), scale(f.customers), scale(f.reservations), scale(f.charges)};
}

namespace {

// Stays average 7.5 nights on 1.31 rooms; the history is as long as fills
// the rooms to this share of their nights, ending this many days ahead.
constexpr double MeanNights = 7.5;
// Follows from the shares in roomsWanted(): 0.75 * 1 + 0.20 * 2 + 0.04 * 3 + 0.01 * 4 = 1.31.
// Change both together, or the length of the history no longer fits the occupancy.
constexpr double MeanRooms = 1.31;
constexpr double Occupancy = 0.8;
constexpr int DaysAhead = 120;
constexpr qint64 RowsPerCommit = 200000;
// The last room allowed, index 32599, gets number 326 * 100 + 99 = 32699, below the limit of
// 32767.
constexpr int MaxRooms = 32600; // floor * 100 + n must stay a 16-bit number

// One prepared insert into a table's columns in schema order, in batches of
// commits so that a large load neither holds one endless transaction nor
// pays a commit per row.
class Loader
{
public:
    // The first `columns` columns, or all of them.
    Loader(Connection &db, const TableDef &table, std::optional<Transaction> &tx, qint64 &pending, int columns = -1)
        : m_db(db), m_query(db.database()), m_tx(tx), m_pending(pending)
    {
        QStringList names, marks;
        for (const ColumnDef &c : table.columns) {
            // The default of -1 equals no size, so then the loop runs through all columns.
            if (names.size() == columns)
                break;
            names << c.name;
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table.name, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (!m_query.prepare(sql))
            throw DbError(m_query.lastError().text());
    }

    // Values are bound by position, so they must come in the order of the columns, one for each
    // placeholder. A transaction must already be open in m_tx, as a full batch commits it.
    void add(std::initializer_list<QVariant> values)
    {
        int i = 0;
        for (const QVariant &v : values)
            m_query.bindValue(i++, v);
        if (!m_query.exec())
            throw DbError(m_query.lastError().text());
        // The count runs across all loaders, so one batch may mix reservations, rentals and
        // charges. The new transaction takes the place of the committed one in the generator's own
        // optional, where the other loaders find it too.
        if (++m_pending >= RowsPerCommit) {
            m_tx->commit();
            m_tx.emplace(m_db);
            m_pending = 0;
        }
    }

private:
    Connection &m_db;
    QSqlQuery m_query;
    std::optional<Transaction> &m_tx;
    qint64 &m_pending;
};

class Generator
{
public:
    Generator(Connection &db, const GeneratorOptions &o) : m_db(db), m_o(o), m_size(o.size), m_rng(o.seed) {}

    GeneratedHotel run()
    {
        // Sizes are checked before anything is written. rooms() only fills the vectors that
        // stays() books from, and roomStates() needs the in-house marks that stays() leaves, so
        // these three must keep their order.
        check();
        m_tx.emplace(m_db);
        roomTypes();
        rooms();
        customers();
        stays();
        roomStates();
        m_tx->commit();
        m_tx.reset();
        return m_out;
    }

private:
    void check() const
    {
        if (m_size.rooms > MaxRooms)
            throw DbError(QStringLiteral("At most %1 rooms fit 16-bit room numbers").arg(MaxRooms));
        if (m_size.rooms > 0 && m_size.roomTypes < 1)
            throw DbError(QStringLiteral("Rooms need at least one room type"));
        // stays() divides by the number of rooms and draws a customer from at least one. Without
        // stays both may be zero, which lets a hotel of customers only through.
        if (m_size.reservations > 0 && (m_size.customers < 1 || m_size.rooms < 1))
            throw DbError(QStringLiteral("Stays need customers and rooms"));
        if (!m_o.today.isValid())
            throw DbError(QStringLiteral("The hotel needs a valid day to stand on"));
    }

    void tell(const QString &what) const
    {
        if (m_o.progress)
            m_o.progress(what);
    }

    void roomTypes()
    {
        Loader types(m_db, Schema::roomTypes(), m_tx, m_pending);
        for (int i = 0; i < m_size.roomTypes; ++i) {
            // Money is in ten-thousandths of a dollar: type 0 costs 790000, or $79.00, and type 1
            // costs 92 * 10000 + 2500 = 922500, or $92.25.
            const qint64 price = (79 + 13 * qint64(i)) * 10000 + (i % 4) * 2500; // $79.00 up
            types.add({i + 1, Names::roomTypeName(i),
                       QStringLiteral("Non-smoking, %1 m2, view of the %2").arg(22 + i).arg(i % 2 ? u"park" : u"river"),
                       price});
        }
        m_out.roomTypes = m_size.roomTypes;
    }

    void rooms()
    {
        // Whole floors of one type, as hotels are built.
        m_typeRooms.assign(size_t(m_size.roomTypes), {});
        for (int j = 0; j < m_size.rooms; ++j) {
            // Gives each type one unbroken run of rooms: with 30 types on 7500 rooms, room 249 is
            // still type 0 and room 250 starts type 1. With fewer rooms than types, some types get
            // no room.
            const int type = int(qint64(j) * m_size.roomTypes / m_size.rooms);
            // Room 0 is number 100 and room 250 is number 350. The vectors go by the index j, not
            // by this number.
            m_roomNumber.push_back(qint16((j / 100 + 1) * 100 + j % 100));
            m_roomType.push_back(type);
            m_typeRooms[size_t(type)].push_back(j);
        }
        // Days before today are negative, so "free since ever" has to be the smallest int rather
        // than 0.
        m_freeFrom.assign(size_t(m_size.rooms), std::numeric_limits<int>::min());
        m_occupied.assign(size_t(m_size.rooms), false);
        m_out.rooms = m_size.rooms;
    }

    void customers()
    {
        Loader rows(m_db, Schema::customers(), m_tx, m_pending);
        static const QStringList domains{QStringLiteral("example.com"), QStringLiteral("mail.example.org"),
                                         QStringLiteral("post.example.net")};
        for (qint64 n = 1; n <= m_size.customers; ++n) {
            const QString first = Names::firstName(m_rng);
            const QString last = Names::lastName(m_rng);
            QString province;
            const QString city = Names::city(m_rng, province);
            // An optional detail draws its value only when its chance comes up, so customers use
            // up different numbers of draws.
            const QString initial = m_rng.chance(0.6) ? QString(QChar(u'A' + m_rng.below(26))) : QString();
            const QString apt = m_rng.chance(0.3) ? QString::number(m_rng.between(1, 2400)) : QString();
            const QString bus = m_rng.chance(0.5) ? Names::phone(m_rng) : QString();
            const QString fax = m_rng.chance(0.05) ? Names::phone(m_rng) : QString();
            const QString email = m_rng.chance(0.7)
                                      ? QStringLiteral("%1.%2%3@%4").arg(first.toLower(), last.toLower())
                                            .arg(n % 1000).arg(domains[int(m_rng.below(3))])
                                      : QString();
            const QString street = Names::street(m_rng);
            const QString postalCode = Names::postalCode(m_rng);
            const QString home = Names::phone(m_rng);
            // Card numbers are stored sealed with a desk's key, with random
            // nonces; the generated hotel holds none, so that a seed always
            // gives the same file. Drawn all the same, to keep the rest.
            Names::cardNumber(m_rng);
            rows.add({n, first, last, initial, street, apt, city, postalCode, province, home, bus, fax,
                      email, QStringLiteral(""), QStringLiteral("")});
            if (n % 500000 == 0)
                tell(QStringLiteral("%1 customers").arg(n));
        }
        m_out.customers = m_size.customers;
    }

    // The day must not lie before m_first, which stays() sets along with m_start before the first
    // call. The list grows without gaps: with m_first at -100, day -97 is entry 3, and entries
    // before it that are still missing are made first.
    QVariant date(int day)
    {
        // Encoded once per day: the load writes each day thousands of times.
        const qsizetype i = day - m_first;
        while (m_dates.size() <= i)
            m_dates.push_back(m_db.dialect().encodeDate(m_start.addDays(m_first + m_dates.size())));
        return m_dates.at(i);
    }

    int roomsWanted()
    {
        const double u = m_rng.unit();
        return u < 0.75 ? 1 : u < 0.95 ? 2 : u < 0.99 ? 3 : 4;
    }

    // Up to `want` rooms of `type` free from `day`, searched from a random
    // room so that stays spread over the type.
    void freeRooms(int type, int day, int want, std::vector<int> &out)
    {
        // `want` is the total for the stay: rooms already in `out` from another type count towards
        // it. A type without rooms returns before the draw, which needs a range above zero.
        const std::vector<int> &rooms = m_typeRooms[size_t(type)];
        if (rooms.empty())
            return;
        const size_t from = m_rng.below(quint32(rooms.size()));
        for (size_t k = 0; k < rooms.size() && int(out.size()) < want; ++k) {
            const int room = rooms[(from + k) % rooms.size()];
            // The day a stay ends is free for the next arrival. Only the latest end is kept for a
            // room, so a gap before a booked stay is not filled, but no two stays can overlap.
            if (m_freeFrom[size_t(room)] <= day)
                out.push_back(room);
        }
    }

    void stays()
    {
        // Returning here also avoids dividing by the number of rooms, which may be zero only when
        // there are no stays.
        const qint64 n = m_size.reservations;
        if (n == 0)
            return;
        // Day 0 is today; the history runs back from DaysAhead after it.
        const int span = std::max(30, int(std::ceil(double(n) * MeanNights * MeanRooms / (m_size.rooms * Occupancy))));
        // At full size the span is 9000000 * 7.5 * 1.31 / (7500 * 0.8), rounded up to 14738 days,
        // so the history starts on day -14618. At the minimum of 30 days it starts on day 90,
        // wholly ahead of today.
        const int firstDay = DaysAhead - span;
        m_start = m_o.today;
        m_first = firstDay;
        // Charges go to stays that have begun, nearly all of them.
        const double begun = double(span - DaysAhead) / span;
        // At full size about 0.992 of the stays have begun, which gives some 0.56 charges for
        // each. When the whole span lies ahead, `begun` is negative and no charges are written.
        const double chargesPerStay = begun > 0 ? double(m_size.charges) / (double(n) * begun) : 0;

        Loader res(m_db, Schema::reservations(), m_tx, m_pending);
        // Only the rental itself: its copy of the stay fills itself.
        Loader rent(m_db, Schema::rentals(), m_tx, m_pending, Schema::Rentals::stayBegin);
        Loader charge(m_db, Schema::charges(), m_tx, m_pending);
        std::vector<int> taken;
        qint64 chargeId = 0;
        int lastArrival = firstDay;
        for (qint64 i = 0; i < n; ++i) {
            // Spreads arrivals evenly over the span, in 64 bits as i * span outgrows an int, with
            // up to two days of jitter.
            int day = firstDay + int(i * span / n) + int(m_rng.below(3));
            const int nights = m_rng.between(1, 14);
            const int want = roomsWanted();
            const int type = int(m_rng.below(quint32(m_size.roomTypes)));
            taken.clear();
            // The wanted type first, then the others (a family may take a
            // double and a single); a full house moves the arrival a day on.
            for (;;) {
                for (int t = 0; t < m_size.roomTypes && int(taken.size()) < want; ++t)
                    freeRooms((type + t) % m_size.roomTypes, day, want, taken);
                // One room is enough to go ahead: a party that wants three takes what it finds.
                // Only when no room of any type is free does the arrival move on, and as each room
                // has a last booked day, the search ends.
                if (!taken.empty())
                    break;
                ++day;
            }
            const int end = day + nights;
            qint16 status = 0;
            // Day 0 counts as begun, and a stay that ends on day 0 as over: three nights from day
            // -3 are past, one night from day 0 is in house, and an arrival on day 1 keeps status
            // 0.
            if (end <= 0)
                status = m_rng.chance(0.98) ? 2 : 0; // a few never came and never paid
            else if (day <= 0)
                status = 1;
            const qint64 resNumber = i + 1;
            // Three stays in ten go to the first tenth of the customers, who also share in the
            // rest and so get about 37 percent. With fewer than ten customers that tenth is held
            // at one.
            res.add({resNumber, 1 + (m_rng.chance(0.3) ? m_rng.below64(std::max<qint64>(1, m_size.customers / 10))
                                                       : m_rng.below64(m_size.customers)),
                     date(day), nights, status});
            for (int room : taken) {
                m_freeFrom[size_t(room)] = end;
                if (status == 1)
                    m_occupied[size_t(room)] = true;
                rent.add({resNumber, m_roomNumber[size_t(room)]});
                ++m_out.rentals;
            }
            if (day <= 0 && chargesPerStay > 0) {
                // The fraction becomes a chance: 2.3 charges a stay means two, and a third three
                // times in ten.
                int count = int(chargesPerStay) + (m_rng.chance(chargesPerStay - std::floor(chargesPerStay)) ? 1 : 0);
                for (; count > 0; --count)
                    charge.add({++chargeId, Names::chargeDescription(m_rng), date(day + int(m_rng.below(quint32(nights)))),
                                resNumber, qint64(m_rng.between(200, 30000)) * 100});
            }
            // Jitter and full houses can put an earlier reservation on a later day, so the last
            // one written need not arrive last.
            lastArrival = std::max(lastArrival, day);
            if ((i + 1) % 1000000 == 0)
                tell(QStringLiteral("%1 reservations").arg(i + 1));
        }
        m_out.reservations = n;
        m_out.charges = chargeId;
        m_out.firstArrival = m_start.addDays(firstDay);
        m_out.lastArrival = m_start.addDays(lastArrival);
    }

    void roomStates()
    {
        Loader rooms(m_db, Schema::rooms(), m_tx, m_pending);
        for (int j = 0; j < m_size.rooms; ++j) {
            int code = 0;
            // Occupied rooms split evenly between codes 1 and 2. Of the others, 1 percent get 4, a
            // fifth of the remainder get 3, and the rest stay at 0.
            if (m_occupied[size_t(j)])
                code = m_rng.chance(0.5) ? 1 : 2;
            else if (m_rng.chance(0.01))
                code = 4;
            else if (m_rng.chance(0.2))
                code = 3;
            rooms.add({m_roomNumber[size_t(j)], m_roomType[size_t(j)] + 1, code});
        }
    }

    Connection &m_db;
    // Held by reference, so the options must outlive the generator.
    const GeneratorOptions &m_o;
    const HotelSize m_size;
    Rng m_rng;
    std::optional<Transaction> m_tx;
    qint64 m_pending = 0;
    GeneratedHotel m_out;

    // This and the next vector are indexed by room; the types in them count from 0, while the ids
    // in the tables count from 1.
    std::vector<qint16> m_roomNumber;
    std::vector<int> m_roomType;
    std::vector<std::vector<int>> m_typeRooms;
    std::vector<int> m_freeFrom; // first day each room is free again
    std::vector<bool> m_occupied;
    QDate m_start;
    int m_first = 0;
    QVariantList m_dates;
};

} // namespace

GeneratedHotel generateHotel(const QString &location, const GeneratorOptions &options)
{
    // Stands outside the try block, so that refusing an existing file does not run into the
    // removal below.
    if (QFileInfo::exists(location))
        throw DbError(QStringLiteral("%1 exists already; the generator writes only new files").arg(location));
    try {
        const auto db = HotelDatabase::connect(location, Connection::Mode::Maintenance);
        return Generator(*db, options).run();
    } catch (...) {
        // The connection belongs to the try block and has been let go by the time the file is
        // removed.
        QFile::remove(location);
        throw;
    }
}
