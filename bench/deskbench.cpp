// Times every desk operation of the data server on a hotel file against the
// best hand-written SQL for the same answer, and checks the answers agree.
#include "BestSql.h"
#include "RackBench.h"
#include "Booking.h"
#include "Checkin.h"
#include "Payment.h"
#include "StayCharges.h"
#include "DbError.h"
#include "Dialect.h"
#include "Rng.h"
#include "Stopwatch.h"
#include "cServ.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QUuid>
#include <functional>
#include <sys/resource.h>

namespace {

// Standard output, shared by the table rows, the rack bench and the closing line, so they come out
// in the order they were written. It is buffered, hence the explicit flushes. Differing answers go
// to standard error instead, which keeps the table readable.
QTextStream out(stdout);

// Keeps the order of the list, so two answers with the same numbers in another order count as
// different: {3, 1} gives "3,1", not "1,3". An empty list gives an empty text.
template <typename T>
QString listText(const std::vector<T> &v)
{
    QStringList parts;
    for (const T &x : v)
        parts << QString::number(x);
    return parts.join(QLatin1Char(','));
}

// For answers whose order does not matter. The list is taken by value, so sorting leaves the
// caller's own as it was: {103, 101} gives "101,103".
template <typename T>
QString sortedText(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return listText(v);
}

// Without the card number, the last text, which the file holds only sealed.
QString custText(const Cust &c)
{
    // The number comes first and the fields are parted by '|'. The text from BestSql has to be
    // laid out the same way, because the two are compared as plain strings.
    QStringList parts{QString::number(c.ID())};
    const auto &texts = Cust::texts();
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number if the list
    // were empty.
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        parts << (c.*texts[i].get)();
    return parts.join(QLatin1Char('|'));
}

// Makes an SQL text literal for the criteria that findGuest takes as text: O'Brien becomes
// 'O''Brien'. Without the doubling, the apostrophe in such a name would end the literal early. A
// '*' is left alone and still works as the wildcard.
QString quoted(QString s)
{
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

using Side = std::function<QString(int, Stopwatch &)>;

// Runs each operation twice per input, once through cServ and once through BestSql, and compares
// the two as text. A Side gets the number of the call and a stopwatch, starts and stops the watch
// itself around the part that counts, and returns its answer. Setting up, reading back and undoing
// therefore stay outside the measured time. Both sides pick their input by the same call number,
// which is what makes their answers comparable.
class Bench
{
public:
    // Opens nothing yet; the file is first touched in run(). The budget comes in seconds and is
    // kept in milliseconds, so 10 becomes 10000.
    Bench(const QString &path, const QString &cardKey, const QDate &today, int runs, double budget, quint64 seed,
          const QString &only)
        : m_path(path), m_cardKey(cardKey), m_today(today), m_runs(runs), m_budgetMs(budget * 1000), m_rng(seed),
          m_only(only)
    {
    }

    // Returns the exit code: 0 if the answers agreed, 1 if not. The order matters: the server
    // opens first, so that BestSql meets a file already brought up to date, and the inputs are
    // drawn before an operation needs them. A DbError from any step passes through to main.
    int run()
    {
        QElapsedTimer opening;
        opening.start();
        cServ server(m_path, cardKey()); // a file of an older schema is brought up to date here
        out << "Opened " << m_path << " in " << opening.elapsed() << " ms (first open; includes any upgrade)\n\n";
        BestSql best(m_path);
        // Both point at locals of this function, so reads(), writes() and the others may be called
        // only from here.
        m_s = &server;
        m_b = &best;
        // Comes before the table heading, so that an unsuitable file ends the run with a message
        // and not with an empty table.
        sample();
        out << "| operation | server median | server p90 | best median | best p90 | ratio |\n"
               "|---|---:|---:|---:|---:|---:|\n";
        out.flush();
        reads();
        writes();
        // Goes before the rack bench, which then works on the hotel without the bookings made for
        // the check-ins and check-outs.
        cleanUp();
        rackBench(server, m_today, m_runs, m_only, out);
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        // Linux gives ru_maxrss in KiB, so 512000 prints as 500 MiB. It is the peak of the whole
        // process, server and hand-written SQL together.
        out << "\nPeak memory " << use.ru_maxrss / 1024 << " MiB; " << m_mismatches << " answers differed.\n";
        return m_mismatches == 0 ? 0 : 1;
    }

private:
    // Inputs drawn from the file, the same for the same seed.
    void sample()
    {
        // Needs a list that is not empty. It is first called below the check that makes sure of
        // that.
        const auto pick = [this](const QVariantList &from) { return from.at(qsizetype(m_rng.below(quint32(from.size())))); };
        const QVariantList rooms = m_b->column(QStringLiteral("SELECT RoomNumber FROM Rooms ORDER BY RoomNumber"));
        const QVariantList ready = m_b->column(QStringLiteral("SELECT RoomNumber FROM Rooms WHERE availability = 0 ORDER BY RoomNumber"));
        for (const QVariant &t : m_b->column(QStringLiteral("SELECT TypeID FROM RoomTypes ORDER BY TypeID")))
            m_types.push_back(t.toInt());
        // MAX over an empty table is NULL, which toInt() turns into 0. The check below then
        // catches it.
        const qint32 maxCust = m_b->value(QStringLiteral("SELECT MAX(CustNum) FROM Customers")).toInt();
        const qint32 maxRes = m_b->value(QStringLiteral("SELECT MAX(ResNumber) FROM Reservations")).toInt();
        const qint32 maxCharge = m_b->value(QStringLiteral("SELECT MAX(ChargeID) FROM Charges")).toInt();
        // The rest of the program leans on these limits: the random draws need something to draw
        // from, the types are picked modulo their number, and the check-in rows need four
        // different ready rooms.
        if (rooms.isEmpty() || ready.size() < 4 || m_types.empty() || maxCust < 1 || maxRes < 1 || maxCharge < 1)
            throw DbError(QStringLiteral("The file needs rooms (four of them ready), customers, stays and charges"));
        // One input for each possible call, so the operations can index these lists by call number
        // without a range check.
        for (int i = 0; i < m_runs; ++i) {
            m_rooms.push_back(qint16(pick(rooms).toInt()));
            m_ready.push_back(qint16(pick(ready).toInt()));
            // The first number from a random one up, so that a gap (a stay
            // removed, a stopped run's bookings undone) is never drawn.
            m_customers.push_back(m_b->value(QStringLiteral("SELECT CustNum FROM Customers WHERE CustNum >= ? "
                                                            "ORDER BY CustNum LIMIT 1"),
                                             {qint32(1 + m_rng.below(quint32(maxCust)))}).toInt());
            // The starting number is at most the largest in the table, so there is at least that
            // last row to find. With a gap at 321, a draw of 321 gives 322.
            m_reservations.push_back(m_b->value(QStringLiteral("SELECT ResNumber FROM Reservations WHERE ResNumber >= ? "
                                                               "ORDER BY ResNumber LIMIT 1"),
                                                {qint32(1 + m_rng.below(quint32(maxRes)))}).toInt());
            // Draws a charge and takes its stay, not the other way round, so the stay has at least
            // one charge to list. Stays with many charges come up more often.
            const qint32 charge = qint32(1 + m_rng.below(quint32(maxCharge)));
            m_charged.push_back(m_b->value(QStringLiteral("SELECT reserv FROM Charges WHERE ChargeID >= ? ORDER BY ChargeID LIMIT 1"),
                                           {charge}).toInt());
            // Looked up for the customer just added, so m_lastNames[i] and m_customers[i] belong
            // to the same person.
            m_lastNames.push_back(m_b->value(QStringLiteral("SELECT LastName FROM Customers WHERE CustNum = ?"),
                                             {m_customers.back()}).toString());
        }
        // Main insists on at least 8 runs, so this shortens the list and does not pad it with
        // zeros. Rooms drawn twice are then dropped and the places filled from the start of the
        // ready list. Draws of 12, 5, 12, 9 become 5, 9, 12, and if the ready rooms begin with 5,
        // 7, then 7 is added. The result need not be in ascending order.
        m_ready.resize(4);
        std::sort(m_ready.begin(), m_ready.end());
        m_ready.erase(std::unique(m_ready.begin(), m_ready.end()), m_ready.end());
        for (const QVariant &r : ready)
            if (m_ready.size() < 4 && std::find(m_ready.begin(), m_ready.end(), qint16(r.toInt())) == m_ready.end())
                m_ready.push_back(qint16(r.toInt()));
    }

    // Times one operation and prints its line of the table. The expression in m_only may match
    // anywhere in the name; an operation left out is not run at all, so it changes nothing in the
    // file either.
    void row(const QString &name, Side server, Side best)
    {
        if (!m_only.isEmpty() && !name.contains(QRegularExpression(m_only)))
            return;
        Samples a, b;
        // Each side runs once on input 0 before the count starts, so that first-use costs stay out
        // of the figures. These answers are not compared, but a side that writes has to undo its
        // work here too.
        Stopwatch warm;
        server(0, warm);
        best(0, warm);
        QElapsedTimer spent;
        // The budget covers everything from here on, the untimed set-up and undoing of both sides
        // included, not just the measured parts.
        spent.start();
        for (int i = 0; i < m_runs; ++i) {
            Stopwatch sa, sb;
            QString ra, rb;
            // Alternated, so neither side always finds the cache warmed by the other.
            if (i % 2) {
                rb = best(i, sb);
                ra = server(i, sa);
            } else {
                ra = server(i, sa);
                rb = best(i, sb);
            }
            a.add(sa.ns());
            b.add(sb.ns());
            // Differences are counted to the end, but the first ten of the whole run are shown,
            // cut to 300 characters a side, so that one broken operation does not flood the
            // terminal.
            if (ra != rb) {
                ++m_mismatches;
                if (m_mismatches <= 10)
                    QTextStream(stderr) << name << " #" << i << ": server gave\n  " << ra.left(300) << "\nbest gave\n  "
                                        << rb.left(300) << "\n";
            }
            // Tested after a call, so at least seven are measured (i from 0 to 6) however slow the
            // operation is, and the last one may run past the budget.
            if (spent.elapsed() > m_budgetMs && i >= 6)
                break;
        }
        // The ratio is server median over best median: 0.30 ms against 0.20 ms prints 1.50. The
        // small floor keeps a best median of zero from dividing by zero.
        out << "| " << name << " | " << ms(a.median()) << " | " << ms(a.p90()) << " | " << ms(b.median()) << " | "
            << ms(b.p90()) << " | " << QString::number(a.median() / std::max(b.median(), 1e-6), 'f', 2) << " |\n";
        out.flush();
    }

    // Shows fewer decimals as the time grows, so quick operations keep their digits: 0.0123 gives
    // "0.0123 ms", 4.567 gives "4.567 ms" and 56.78 gives "56.8 ms".
    static QString ms(double v)
    {
        return QString::number(v, 'f', v < 0.1 ? 4 : v < 10 ? 3 : 1) + QStringLiteral(" ms");
    }

    // The types take turns: with three of them, call 4 uses the second. The hand-written side is
    // not sorted here, so it must return its rooms in ascending order for the answers to agree.
    void available(const QString &name, int fromDays, int nights)
    {
        const QDate d1 = m_today.addDays(fromDays), d2 = d1.addDays(nights);
        row(name,
            [=, this](int i, Stopwatch &w) {
                // AvailableRooms takes no type but works on the one set last, so it has to be set
                // first. That is done before the watch starts because setType has a row of its
                // own.
                m_s->setType(m_types[size_t(i) % m_types.size()]);
                w.start();
                const auto r = m_s->AvailableRooms(d1, d2);
                w.stop();
                return sortedText(r);
            },
            [=, this](int i, Stopwatch &w) {
                w.start();
                const auto r = m_b->availableRooms(m_types[size_t(i) % m_types.size()], d1, d2);
                w.stop();
                return listText(r);
            });
    }

    // A find from the first customer, timed alone; the answer is the row it
    // leaves current.
    void findGuest(const QString &name, const std::function<QString(int)> &criterion,
                   const std::function<QString(int)> &best)
    {
        row(name,
            [=, this](int i, Stopwatch &w) {
                // Built before the watch starts, so that putting the criterion together and
                // quoting the name are not measured.
                const QString c = criterion(i);
                w.start();
                const bool found = m_s->findGuest(c, false);
                w.stop();
                // "none" is what the hand-written query has to give as well when no customer fits.
                return found ? custText(m_s->cRecord()) : QStringLiteral("none");
            },
            [=](int i, Stopwatch &w) {
                w.start();
                const QString r = best(i);
                w.stop();
                return r;
            });
    }

    const QString &cardKey() const { return m_cardKey; }

    void reads();
    void writes();
    void cleanUp();

    QString m_path;
    QString m_cardKey;
    QDate m_today;
    int m_runs;
    double m_budgetMs;
    Rng m_rng;
    // Empty means every operation.
    QString m_only;
    cServ *m_s = nullptr;
    BestSql *m_b = nullptr;
    // Counted in row() across the operations; it decides the exit code.
    int m_mismatches = 0;

    // m_types holds each type once and is used in rotation. The next three hold one entry per
    // call. m_booked starts empty and collects the stays that cleanUp() has to remove.
    std::vector<qint32> m_types, m_customers, m_reservations, m_charged, m_booked;
    // m_rooms has one entry per call and may repeat a room. m_ready is the fixed set of four
    // different rooms that the check-in, charge and check-out rows share.
    std::vector<qint16> m_rooms, m_ready;
    QStringList m_lastNames;
};

// The operations that leave the hotel's data alone. The server keeps a current customer, stay and
// type, and earlier calls move them, so a side that depends on one sets it again before its watch
// starts.
void Bench::reads()
{
    row(QStringLiteral("create cServ"),
        [this](int, Stopwatch &w) {
            w.start();
            cServ s(m_path, cardKey());
            w.stop();
            // Shows where a newly made server stands: on the first customer and the first stay,
            // which is what the queries on the other side fetch.
            return QString::number(s.cRecord().ID()) + QLatin1Char('|') + QString::number(s.resGuest());
        },
        [this](int, Stopwatch &w) {
            // A connection and the first row of each of the four tables.
            const QString name = QUuid::createUuid().toString();
            QString answer;
            w.start();
            {
                // The inner block ends the life of the connection object and its queries before
                // removeDatabase is called. Qt complains that the connection is still in use if
                // one of them is left. The name is new for each call because connection names are
                // shared by the whole program.
                QSqlDatabase db = m_b->connect(name);
                QStringList first;
                // The cursors read whole rows; the answer is the first
                // customer's number and the first stay's customer.
                const std::pair<const char *, int> tables[] = {
                    {"SELECT * FROM Customers ORDER BY CustNum LIMIT 1", 0},
                    {"SELECT * FROM Reservations ORDER BY ResNumber LIMIT 1", 1},
                    {"SELECT * FROM Charges ORDER BY ChargeID LIMIT 1", 0},
                    {"SELECT * FROM RoomTypes ORDER BY TypeID LIMIT 1", 0}};
                for (const auto &[sql, column] : tables) {
                    QSqlQuery q(db);
                    q.exec(QLatin1String(sql));
                    // A table without rows adds an empty text, so first[0] and first[1] exist in
                    // any case.
                    first << (q.next() ? q.value(column).toString() : QString());
                }
                answer = first[0] + QLatin1Char('|') + first[1];
            }
            QSqlDatabase::removeDatabase(name);
            w.stop();
            return answer;
        });

    available(QStringLiteral("AvailableRooms, 7 nights from today"), 0, 7);
    available(QStringLiteral("AvailableRooms, 7 nights 60 days ahead"), 60, 7);
    // 7305 days are twenty years of 365.25 days.
    available(QStringLiteral("AvailableRooms, 7 nights 20 years back"), -7305, 7);

    row(QStringLiteral("resForRoom"),
        [this](int i, Stopwatch &w) {
            w.start();
            const qint32 r = m_s->resForRoom(m_rooms[size_t(i)]);
            w.stop();
            return QString::number(r);
        },
        [this](int i, Stopwatch &w) {
            w.start();
            const qint32 r = m_b->resForRoom(m_rooms[size_t(i)]);
            w.stop();
            return QString::number(r);
        });

    row(QStringLiteral("resForStay, 7 nights from today"),
        [this](int i, Stopwatch &w) {
            // The server compares with its current stay, where the hand-written query is given the
            // stay's number. Finding it is not part of the measured time.
            m_s->findRes(m_reservations[size_t(i)]);
            w.start();
            const qint32 r = m_s->resForStay(m_rooms[size_t(i)], m_today, m_today.addDays(7));
            w.stop();
            return QString::number(r);
        },
        [this](int i, Stopwatch &w) {
            w.start();
            const qint32 r = m_b->resForStay(m_rooms[size_t(i)], m_reservations[size_t(i)], m_today, m_today.addDays(7));
            w.stop();
            return QString::number(r);
        });

    const auto like = [this](const QString &prefix) {
        return m_b->firstCustomerLike(QStringLiteral("LastName"), prefix);
    };
    // The same prefix on each call, unlike the rows below it, whose criterion changes with the
    // customer drawn.
    findGuest(QStringLiteral("findGuest \"LastName like 'Sm*'\""),
              [](int) { return QStringLiteral("LastName like 'Sm*'"); },
              [=](int) { return like(QStringLiteral("Sm")); });
    // The server gets the pattern with its '*', the hand-written query the bare prefix. The name
    // O'Brien gives LastName like 'O''*' on one side and O' on the other.
    findGuest(QStringLiteral("findGuest LastName like, 2 letters"),
              [this](int i) { return QStringLiteral("LastName like %1").arg(quoted(m_lastNames[i].left(2) + QLatin1Char('*'))); },
              [=, this](int i) { return like(m_lastNames[i].left(2)); });
    findGuest(QStringLiteral("findGuest LastName ="),
              [this](int i) { return QStringLiteral("LastName = %1").arg(quoted(m_lastNames[i])); },
              [this](int i) { return m_b->firstCustomerWhere(QStringLiteral("LastName"), m_lastNames[i]); });
    findGuest(QStringLiteral("findGuest CustNum ="),
              [this](int i) { return QStringLiteral("CustNum = %1").arg(m_customers[size_t(i)]); },
              [this](int i) { return m_b->customer(m_customers[size_t(i)]); });

    row(QStringLiteral("findGuest next (cont), 2 letters"),
        [this](int i, Stopwatch &w) {
            const QString c = QStringLiteral("LastName like %1").arg(quoted(m_lastNames[i].left(2) + QLatin1Char('*')));
            // Continuing needs an earlier find with the same criterion to continue from. That
            // first find is left out of the time.
            m_s->findGuest(c, false);
            w.start();
            const bool found = m_s->findGuest(c, true);
            w.stop();
            return found ? custText(m_s->cRecord()) : QStringLiteral("none");
        },
        [this](int i, Stopwatch &w) {
            const QString prefix = m_lastNames[i].left(2);
            // Cuts the customer's number off the front of the text, so that the measured query can
            // go on from that customer.
            const qint32 first = m_b->firstCustomerLike(QStringLiteral("LastName"), prefix).section(QLatin1Char('|'), 0, 0).toInt();
            w.start();
            const QString r = m_b->firstCustomerLike(QStringLiteral("LastName"), prefix, first);
            w.stop();
            return r;
        });

    row(QStringLiteral("findRes"),
        [this](int i, Stopwatch &w) {
            w.start();
            const bool found = m_s->findRes(m_reservations[size_t(i)]);
            w.stop();
            // Number, guest, arrival, nights and status, in the order BestSql::reservation gives
            // them. The write operations cut its text by position, so a change in this order must
            // be made there too.
            return found ? QStringLiteral("%1|%2|%3|%4|%5").arg(m_reservations[size_t(i)]).arg(m_s->resGuest())
                               .arg(m_s->resDate().toString(Qt::ISODate)).arg(m_s->resLength()).arg(m_s->resStatus())
                         : QStringLiteral("none");
        },
        [this](int i, Stopwatch &w) {
            w.start();
            const QString r = m_b->reservation(m_reservations[size_t(i)]);
            w.stop();
            return r;
        });

    row(QStringLiteral("setType"),
        [this](int i, Stopwatch &w) {
            w.start();
            const bool found = m_s->setType(m_types[size_t(i) % m_types.size()]);
            w.stop();
            if (!found)
                return QStringLiteral("none");
            QString n, d;
            Currency p;
            m_s->typeInfo(n, d, p);
            // The price is compared as a whole number of ten-thousandths, so no rounding or number
            // format can make equal prices differ: 79.50 is 795000.
            return QStringLiteral("%1|%2|%3").arg(n, d).arg(p.tenThousandths());
        },
        [this](int i, Stopwatch &w) {
            w.start();
            const QString r = m_b->roomType(m_types[size_t(i) % m_types.size()]);
            w.stop();
            return r;
        });

    row(QStringLiteral("allTypes"),
        [this](int, Stopwatch &w) {
            w.start();
            const auto r = m_s->allTypes();
            w.stop();
            return listText(r);
        },
        [this](int, Stopwatch &w) {
            w.start();
            const auto r = m_b->allTypes();
            w.stop();
            return listText(r);
        });

    row(QStringLiteral("getCharges + cInfo per charge"),
        [this](int i, Stopwatch &w) {
            // Makes the stay current, since getCharges takes no number. From there on, the whole
            // loop is measured, one cInfo call for each charge and the making of its text
            // included.
            m_s->findRes(m_charged[size_t(i)]);
            QStringList lines;
            w.start();
            for (qint32 id : m_s->getCharges()) {
                bool found = false;
                QString n;
                QDate d;
                Currency c;
                m_s->cInfo(id, found, n, d, c);
                lines << QStringLiteral("%1|%2|%3|%4").arg(id).arg(n, d.toString(Qt::ISODate)).arg(c.tenThousandths());
            }
            w.stop();
            return lines.join(QLatin1Char(';'));
        },
        [this](int i, Stopwatch &w) {
            w.start();
            const QStringList r = m_b->charges(m_charged[size_t(i)]);
            w.stop();
            return r.join(QLatin1Char(';'));
        });

    // The customer and arrival of an existing stay, so that most calls find one.
    const auto stay = [this](int i) {
        // The values are copied out before finish() lets go of the query's result, and both sides
        // call this before their watch starts. The arrival day is read as ISO text.
        QSqlQuery &q = m_b->run(QStringLiteral("SELECT custID, dateBegin FROM Reservations WHERE ResNumber = ?"),
                                {m_reservations[size_t(i)]});
        q.next();
        const std::pair<qint32, QDate> r{q.value(0).toInt(), QDate::fromString(q.value(1).toString(), Qt::ISODate)};
        q.finish();
        return r;
    };
    row(QStringLiteral("custResv"),
        [=, this](int i, Stopwatch &w) {
            const auto [cust, day] = stay(i);
            // custResv looks for a stay of the current customer, so that customer is found first.
            m_s->findGuest(QStringLiteral("CustNum = %1").arg(cust), false);
            w.start();
            const qint32 r = m_s->custResv(day);
            w.stop();
            return QString::number(r);
        },
        [=, this](int i, Stopwatch &w) {
            const auto [cust, day] = stay(i);
            w.start();
            const qint32 r = m_b->custResv(cust, day);
            w.stop();
            return QString::number(r);
        });

    row(QStringLiteral("resRooms"),
        [this](int i, Stopwatch &w) {
            // resRooms lists the rooms of the current stay.
            m_s->findRes(m_reservations[size_t(i)]);
            w.start();
            const auto r = m_s->resRooms();
            w.stop();
            return listText(r);
        },
        [this](int i, Stopwatch &w) {
            w.start();
            const auto r = m_b->resRooms(m_reservations[size_t(i)]);
            w.stop();
            return listText(r);
        });

    // One in ten asks for a room that does not exist.
    const auto room = [this](int i) { return i % 10 == 9 ? qint16(32000) : m_rooms[size_t(i)]; };
    // With 101 calls the missing room is asked for ten times, at 9, 19 and so on to 99. Both sides
    // must then give the same number for it.
    row(QStringLiteral("RoomStatus"),
        [=, this](int i, Stopwatch &w) {
            w.start();
            const qint16 r = m_s->RoomStatus(room(i));
            w.stop();
            return QString::number(r);
        },
        [=, this](int i, Stopwatch &w) {
            w.start();
            const qint16 r = m_b->roomStatus(room(i));
            w.stop();
            return QString::number(r);
        });
    row(QStringLiteral("typeFromRoom"),
        [=, this](int i, Stopwatch &w) {
            w.start();
            const qint32 r = m_s->typeFromRoom(room(i));
            w.stop();
            return QString::number(r);
        },
        [=, this](int i, Stopwatch &w) {
            w.start();
            const qint32 r = m_b->typeFromRoom(room(i));
            w.stop();
            return QString::number(r);
        });

    // One room as three numbers, such as "101:2:0". The order of the rows is part of the answer.
    const auto detailsText = [](const std::vector<std::array<qint16, 3>> &rows) {
        QStringList parts;
        for (const auto &r : rows)
            parts << QStringLiteral("%1:%2:%3").arg(r[0]).arg(r[1]).arg(r[2]);
        return parts.join(QLatin1Char(','));
    };
    row(QStringLiteral("roomDetails"),
        [=, this](int, Stopwatch &w) {
            w.start();
            const auto r = m_s->roomDetails();
            w.stop();
            return detailsText(r);
        },
        [=, this](int, Stopwatch &w) {
            w.start();
            const auto r = m_b->roomDetails();
            w.stop();
            return detailsText(r);
        });
}

// The operations that change the hotel. Each side reads its result back through BestSql and then
// undoes it, outside the measured time, so the next call starts from the same state whichever side
// goes first. What a call leaves behind is listed in m_booked.
void Bench::writes()
{
    // Bookings three years ahead, where no stay of the file reaches, of one
    // or two rooms of a type; each is removed once read, so that both sides
    // find the same rooms free.
    const auto booked = [this](qint32 res) {
        // The leading number is cut off because each side's booking gets a new one:
        // 812|45|2030-01-05|3|0 with rooms 101 and 102 is compared as 45|2030-01-05|3|0|101,102.
        // The text has to be complete before the rows are deleted.
        const QString r = m_b->reservation(res).section(QLatin1Char('|'), 1) + QLatin1Char('|') + listText(m_b->resRooms(res));
        // The rentals go first because they refer to the reservation.
        m_b->run(QStringLiteral("DELETE FROM Rentals WHERE resNumber = ?"), {res});
        m_b->run(QStringLiteral("DELETE FROM Reservations WHERE ResNumber = ?"), {res});
        return r;
    };
    const auto type = [this](int i) { return m_types[size_t(i) % m_types.size()]; };
    // Two rooms on calls 0, 3, 6 and so on, one room on the others.
    const auto wanted = [](int i) { return qint16(i % 3 == 0 ? 2 : 1); };
    const auto bookServer = [=, this](int i, Stopwatch &w) {
        // startReservation is given no customer; the booking goes to the one current in the
        // server.
        m_s->findGuest(QStringLiteral("CustNum = %1").arg(m_customers[size_t(i)]), false);
        // Both sides work out the same stay from the call number: call 20 arrives 1120 days from
        // today for 7 nights.
        const QDate d1 = m_today.addDays(1100 + i);
        const qint16 nights = qint16(1 + i % 14);
        w.start();
        // As the reservation screen books: the stay on Enter, then its
        // requests on Commit.
        const qint32 res = Desk::startReservation(*m_s, d1, nights).reservation;
        const Desk::BookingResult result = Desk::bookRooms(*m_s, res, d1, nights, {{type(i), wanted(i), QString()}});
        w.stop();
        // Called before the result is looked at, because a stay whose rooms were refused is
        // already in the file and has to be removed as well.
        const QString r = booked(res);
        return result.ok() ? r : result.problem;
    };
    const auto bookBest = [=, this](int i, Stopwatch &w) {
        const QDate d1 = m_today.addDays(1100 + i);
        const qint16 nights = qint16(1 + i % 14);
        w.start();
        std::vector<qint16> free = m_b->availableRooms(type(i), d1, d1.addDays(nights));
        // A list that begins with -999 means that no room is free, so it must be tested before its
        // length is trusted. The refusal is worded exactly like the server's, space and line break
        // included, because the texts are compared.
        if (free.front() == -999 || free.size() < size_t(wanted(i))) {
            w.stop();
            return QStringLiteral("Cannot allocate \nPlease see manager.");
        }
        // Takes the first free rooms: from 101, 103, 107 with two wanted, 101 and 103. The answers
        // agree only if the server chooses the same ones.
        free.resize(size_t(wanted(i)));
        const qint32 res = m_b->book(m_customers[size_t(i)], d1, nights, free);
        w.stop();
        return booked(res);
    };

    // Four ready rooms, booked for today, checked in: each room's state and
    // price read, each set occupied, the stay's status set. Put back after.
    const auto restore = [this](qint32 res) {
        // 0 is right for these rooms because they were picked for having availability 0. The stay
        // itself remains, as one not checked in, until cleanUp().
        for (qint16 r : m_ready)
            m_b->changeAV(r, 0);
        m_b->run(QStringLiteral("UPDATE Reservations SET Status = 0 WHERE ResNumber = ?"), {res});
    };
    // Puts together the rate, the rooms' codes and the stay's status, the fifth field of the
    // reservation text. It must run before restore(), which resets the codes and the status.
    const auto state = [this](qint32 res, const Currency &rate) {
        QStringList codes;
        for (qint16 r : m_ready)
            codes << QString::number(m_b->roomStatus(r));
        return QStringLiteral("%1|%2|%3").arg(rate.tenThousandths()).arg(codes.join(QLatin1Char(',')),
                                                                          m_b->reservation(res).section(QLatin1Char('|'), 4));
    };
    const auto checkInServer = [=, this](int i, Stopwatch &w) {
        // Both sides have their booking made by BestSql before the watch starts, so the two
        // check-ins begin from the same rows.
        const qint32 res = m_b->book(m_customers[size_t(i)], m_today, 3, m_ready);
        // Noted at once, so that cleanUp() knows of the stay whatever the check-in goes on to do.
        m_booked.push_back(res);
        Currency rate;
        w.start();
        // As the check-in screen does it: the rooms worked out and shown,
        // then on Submit checked again and taken with the stay checked in.
        const Desk::Assignment shown = Desk::planCheckin(*m_s, res, m_today, m_today.addDays(3));
        // A refusal here is not an answer to compare: it ends the whole run, and main prints the
        // problem.
        if (!shown.ok())
            throw DbError(shown.problem);
        rate = shown.rate;
        if (const Desk::CheckinResult in = Desk::checkIn(*m_s, res, m_today, m_today.addDays(3), shown); !in.ok())
            throw DbError(in.problem);
        w.stop();
        const QString r = state(res, rate);
        restore(res);
        return r;
    };
    const auto checkInBest = [=, this](int i, Stopwatch &w) {
        const qint32 res = m_b->book(m_customers[size_t(i)], m_today, 3, m_ready);
        m_booked.push_back(res);
        w.start();
        const Currency rate = m_b->checkIn(res);
        w.stop();
        const QString r = state(res, rate);
        restore(res);
        return r;
    };
    row(QStringLiteral("newRes + bookRooms (a booking)"), bookServer, bookBest);
    // Beside the best SQL that, as the desk does, takes the first free rooms
    // in the statement that finds them.
    const auto bookFirstBest = [=, this](int i, Stopwatch &w) {
        const QDate d1 = m_today.addDays(1100 + i);
        std::vector<qint16> rooms;
        w.start();
        const qint32 res = m_b->bookFirstFree(m_customers[size_t(i)], d1, qint16(1 + i % 14), type(i), wanted(i), rooms);
        w.stop();
        // A result of 0 means that there were too few free rooms and nothing was booked, so there
        // is nothing to remove.
        return res ? booked(res) : QStringLiteral("Cannot allocate \nPlease see manager.");
    };
    row(QStringLiteral("a booking, beside the best SQL booking as it finds"), bookServer, bookFirstBest);
    row(QStringLiteral("check-in of 4 ready rooms"), checkInServer, checkInBest);
    // What the revenue report's triggers keep: a charge posted to a stay in
    // house, and a check-out, on a stay of the ready rooms checked in first.
    const auto inHouse = [this](int i) {
        // Used by both sides, and before their watch starts, so that the posting or the payment
        // alone is measured.
        const qint32 res = m_b->book(m_customers[size_t(i)], m_today, 3, m_ready);
        m_booked.push_back(res);
        m_b->checkIn(res);
        return res;
    };
    const auto charged = [this](qint32 res, qint32 charge) {
        // Each charge without its number, which each side draws afresh.
        QStringList listed;
        for (const QString &c : m_b->charges(res))
            listed << c.section(QLatin1Char('|'), 1);
        // The stay was made for this call, so the new charge is the one expected in the list. It
        // is read first and then deleted by its number.
        const QString r = listed.join(QLatin1Char(','));
        m_b->run(QStringLiteral("DELETE FROM Charges WHERE ChargeID = ?"), {charge});
        return r;
    };
    // Differs from call to call, so a wrong amount shows: call 0 posts 1.00 and call 25 posts
    // 1.25.
    const auto amount = [](int i) { return Currency::fromTenThousandths(10000 + 100 * i); };
    row(QStringLiteral("postCharge to a stay in house"),
        [=, this](int i, Stopwatch &w) {
            const qint32 res = inHouse(i);
            w.start();
            const Desk::PostedCharge c = Desk::postCharge(*m_s, res, QStringLiteral("Minibar"), m_today, amount(i), m_today);
            w.stop();
            const QString r = c.ok() ? charged(res, c.id) : c.problem;
            restore(res);
            return r;
        },
        [=, this](int i, Stopwatch &w) {
            const qint32 res = inHouse(i);
            w.start();
            // RETURNING hands back the new charge's number from the same statement, which saves a
            // second query. The amount is stored in ten-thousandths.
            const qint32 id = m_b->value(QStringLiteral("INSERT INTO Charges (Description, ChargeDate, reserv, Amount) "
                                                        "VALUES ('Minibar', ?, ?, ?) RETURNING ChargeID"),
                                         {m_today, res, amount(i).tenThousandths()})
                                  .toInt();
            w.stop();
            const QString r = charged(res, id);
            restore(res);
            return r;
        });
    // Gives the status, the rooms' codes and the nights paid, then deletes the payment. The
    // caller's restore() sets the status and the rooms back afterwards, so this has to come first.
    const auto paid = [this](qint32 res) {
        QStringList codes;
        for (qint16 r : m_ready)
            codes << QString::number(m_b->roomStatus(r));
        const QString r = m_b->reservation(res).section(QLatin1Char('|'), 4) + QLatin1Char('|')
                          + codes.join(QLatin1Char(',')) + QLatin1Char('|')
                          + m_b->value(QStringLiteral("SELECT PaidNights FROM Payments WHERE ResNumber = ?"), {res}).toString();
        m_b->run(QStringLiteral("DELETE FROM Payments WHERE ResNumber = ?"), {res});
        return r;
    };
    row(QStringLiteral("check-out (paid) of 4 rooms"),
        [=, this](int i, Stopwatch &w) {
            const qint32 res = inHouse(i);
            w.start();
            // Inside this function the name out means the result and hides the output stream. The
            // span from today to three days on matches the 3 nights that the other side writes
            // into Payments.
            const Desk::Result out = Desk::pay(*m_s, res, m_today.addDays(3), m_today);
            w.stop();
            const QString r = out.ok() ? paid(res) : out.problem;
            restore(res);
            return r;
        },
        [=, this](int i, Stopwatch &w) {
            const qint32 res = inHouse(i);
            w.start();
            // One transaction for the four changes, so that they are saved together and with a
            // single commit.
            m_b->begin();
            m_b->run(QStringLiteral("UPDATE Reservations SET Status = 2 WHERE ResNumber = ?"), {res});
            m_b->run(QStringLiteral("INSERT INTO Payments (ResNumber, PaidOn, PaidNights) VALUES (?, ?, 3)"), {res, m_today});
            // Writes into each rental the present price of its room's type, looked up through the
            // room for the row being updated.
            m_b->run(QStringLiteral("UPDATE Rentals SET PaidPrice = (SELECT t.Price FROM Rooms m JOIN RoomTypes t "
                                    "ON t.TypeID = m.RoomType WHERE m.RoomNumber = Rentals.roomNumber) WHERE resNumber = ?"),
                     {res});
            m_b->run(QStringLiteral("UPDATE Rooms SET availability = 3 WHERE RoomNumber IN "
                                    "(SELECT roomNumber FROM Rentals WHERE resNumber = ?)"),
                     {res});
            m_b->commit();
            w.stop();
            const QString r = paid(res);
            restore(res);
            return r;
        });
    // The same desk actions with the audit trail beside them without it,
    // call by call in turn, so that the ratio is what the trail adds.
    const auto trailOff = [this](const Side &side) {
        // Wraps a side so that it runs with the trail off and turns it on again for the next call.
        // The switching happens outside the measured time, since the wrapped side works the watch
        // itself.
        return [=, this](int i, Stopwatch &w) {
            m_s->setAuditTrail(false);
            const QString r = side(i, w);
            m_s->setAuditTrail(true);
            return r;
        };
    };
    // In these two rows the "best" columns are the server again, without the trail. A ratio of
    // 1.20 means that the trail adds a fifth.
    row(QStringLiteral("a booking, the trail on beside off"), bookServer, trailOff(bookServer));
    row(QStringLiteral("a check-in, the trail on beside off"), checkInServer, trailOff(checkInServer));

    const auto before = [this](int i) { return m_b->roomStatus(m_rooms[size_t(i)]); };
    row(QStringLiteral("changeAV"),
        [=, this](int i, Stopwatch &w) {
            // Read before the change because a drawn room can be in any state; the same value is
            // written back at the end, so that neither the other side nor a later call finds the
            // room at 4.
            const qint16 was = before(i);
            w.start();
            m_s->changeAV(m_rooms[size_t(i)], 4);
            w.stop();
            const QString r = QString::number(m_b->roomStatus(m_rooms[size_t(i)]));
            m_b->changeAV(m_rooms[size_t(i)], was);
            return r;
        },
        [=, this](int i, Stopwatch &w) {
            const qint16 was = before(i);
            w.start();
            m_b->changeAV(m_rooms[size_t(i)], 4);
            w.stop();
            const QString r = QString::number(m_b->roomStatus(m_rooms[size_t(i)]));
            m_b->changeAV(m_rooms[size_t(i)], was);
            return r;
        });
}

// Removes the stays that the check-in, charge and check-out rows left behind, in one transaction.
// Plain bookings were already deleted as they were read back. If those rows were left out, the
// list is empty and nothing is deleted.
void Bench::cleanUp()
{
    m_b->begin();
    for (qint32 res : m_booked) {
        m_b->run(QStringLiteral("DELETE FROM Rentals WHERE resNumber = ?"), {res});
        m_b->run(QStringLiteral("DELETE FROM Reservations WHERE ResNumber = ?"), {res});
    }
    m_b->commit();
}

} // namespace

// Exits with 0 when the answers agree, 1 when some differ or the database fails, and 2 when the
// command line cannot be used.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Times every desk operation on a hotel file (written by makehotel) against the best hand-written SQL "
        "for the same answer, and checks that both answers agree. The file is left as it was, but for the "
        "numbers its test bookings used up."));
    p.addHelpOption();
    const QCommandLineOption today(QStringLiteral("today"), QStringLiteral("The day the file stands on, yyyy-mm-dd (default: today)."),
                                   QStringLiteral("date"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Calls per operation (default 101)."),
                                  QStringLiteral("n"), QStringLiteral("101"));
    const QCommandLineOption budget(QStringLiteral("budget"), QStringLiteral("Stop an operation after this many seconds (default 10)."),
                                    QStringLiteral("s"), QStringLiteral("10"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed for the inputs (default 1)."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Time only the operations whose name matches."),
                                  QStringLiteral("regexp"));
    const QCommandLineOption key(QStringLiteral("card-key"),
                                 QStringLiteral("The card key file (default: FILE.cardkey beside a hotel file, so that a "
                                                "benchmark leaves the user's own key alone)."),
                                 QStringLiteral("file"));
    p.addOptions({today, runs, budget, seed, only, key});
    p.addPositionalArgument(QStringLiteral("location"), QStringLiteral("The hotel file, or a PostgreSQL URI."));
    // Handles --help and unknown options itself and ends the program there.
    p.process(app);
    if (p.positionalArguments().size() != 1) {
        QTextStream(stderr) << "Name one hotel file.\n";
        return 2;
    }
    // A date that cannot be read gives an invalid QDate, and a number of runs that cannot be read
    // gives 0. Both are turned away by the check further down.
    const QDate day = p.isSet(today) ? QDate::fromString(p.value(today), Qt::ISODate) : QDate::currentDate();
    const int n = p.value(runs).toInt();
    const QString location = p.positionalArguments().front();
    const bool onServer = Dialect::forLocation(location)->engine() == Dialect::Engine::Postgres;
    // A PostgreSQL hotel has no file to put a key beside, so the default name below would make no
    // sense for it.
    if (onServer && !p.isSet(key)) {
        QTextStream(stderr) << "Name the card key of a PostgreSQL hotel with --card-key.\n";
        return 2;
    }
    // For /data/h.db this is /data/h.db.cardkey.
    const QString cardKey = p.isSet(key) ? p.value(key) : location + QStringLiteral(".cardkey");
    // The minimum also keeps the list of ready rooms long enough to be cut to four.
    if (!day.isValid() || n < 8) {
        QTextStream(stderr) << "A valid day and at least 8 runs are needed.\n";
        return 2;
    }
    try {
        // A budget of 0 still measures seven calls of each operation.
        return Bench(location, cardKey, day, n, p.value(budget).toDouble(), p.value(seed).toULongLong(),
                     p.value(only)).run();
    } catch (const DbError &e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
}
