// Several desks on one hotel at once: N desk processes book the same few
// rooms for T seconds as the reservation screen does, add customers as the
// customer screen does, raise one shared price step by step, and change
// the stays they booked as the stay screen does; then the hotel is checked
// for rooms booked twice, actions left half done and updates lost.
#include "Booking.h"
#include "Customers.h"
#include "StayChanges.h"
#include "DbError.h"
#include "DeskAction.h"
#include "cServ.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <QUrl>
#include <QUrlQuery>
#include <memory>
#include <optional>

namespace {

// With rooms 901 to 904 and two taken per booking, two bookings are enough to fill a night, which
// makes the desks collide often.
constexpr qint16 FirstRoom = 901;
constexpr qint16 RoomsOfType = 4;
constexpr int RoomsPerBooking = 2;
const QDate FirstDay(2027, 1, 1);
// Desks book within a month that moves on by this many days a second, so
// that there are always free rooms to race for.
constexpr int DaysBooked = 30;
// After 60 seconds the window opens 600 days past FirstDay, on 23 August 2028.
constexpr int DaysPerSecond = 10;

// What a desk reports, one line per finished action: a letter, then how
// many microseconds the action took, so that the count survives a desk that
// is killed even mid-line.
enum Outcome : char {
    // The parent tallies reports by this letter alone, so every value needs a letter of its own.
    Booked = 'B', Unmet = 'N', Customer = 'C', Raised = 'I', Busy = 'Y', Failed = 'E',
    // Changes to a stay, and those the desk refused (a room taken, the stay gone).
    Lengthened = 'L', Shortened = 'S', Moved = 'M', Rearrived = 'A', Cancelled = 'X', Refused = 'R',
};

// Started as each action starts.
QElapsedTimer actionClock;

// Writes a line such as B1234 for a booking that took 1234 microseconds. The flush after every
// line hands it to the parent at once, so a kill can hide at most the action in progress or just
// finished.
void report(Outcome o)
{
    static QTextStream out(stdout);
    out << char(o) << actionClock.nsecsElapsed() / 1000 << '\n';
    out.flush();
}

// The reservation screen: Enter creates the reservation; Commit books the
// first free rooms or nothing. A commit that cannot be met is followed by
// the clerk's Exit, which deletes the reservation. Unguarded: each call
// stands alone, outside any desk action, to show what the checks below find
// then.
bool unguarded = false;

// The stays this desk booked, for its changes to stays; cancelled ones
// leave it. The rooms they race for are every desk's.
std::vector<qint32> booked;

// One reservation from Enter to Commit or Exit. The reservation exists before its rooms are
// sought, so a refusal has to delete it again, and only a booking that got its rooms is remembered
// for later changes.
void book(cServ &s, qint32 type, qint64 since, QRandomGenerator &rng)
{
    actionClock.start();
    // Every desk counts from the same start time, also one started again after a kill, so all of
    // them race within the same month. 2500 ms after the start the window has moved 2500 * 10 /
    // 1000 = 25 days.
    const qint64 moved = (QDateTime::currentMSecsSinceEpoch() - since) * DaysPerSecond / 1000;
    const QDate d1 = FirstDay.addDays(moved + rng.bounded(DaysBooked));
    const qint16 nights = qint16(1 + rng.bounded(4));
    const qint32 res = s.newRes(d1, nights);
    bool met = false;
    if (unguarded) {
        s.setType(type);
        const std::vector<qint16> rooms = s.AvailableRooms(d1, d1.addDays(nights));
        // A list holding nothing but -999 means no free room and must not be booked as a room
        // number. One real room is too few as well.
        met = !(rooms.size() == 1 && rooms.front() == -999) && rooms.size() >= RoomsPerBooking;
        // The rooms were listed by an earlier call, so another desk can take the same ones before
        // these calls run; that gap is what the unguarded mode puts on show.
        for (int k = 0; met && k < RoomsPerBooking; ++k)
            s.addRoom(rooms[size_t(k)]);
    } else {
        met = Desk::bookRooms(s, res, d1, nights, {{type, RoomsPerBooking, QString()}}).ok();
    }
    // A desk killed before it gets here leaves a reservation without rooms. The final check counts
    // those on a line of their own, apart from short bookings.
    if (!met)
        s.deleteRes();
    else
        booked.push_back(res);
    report(met ? Booked : Unmet);
}

// The customer screen's Add.
void addCustomer(cServ &s, int desk, int n)
{
    // The number n starts again at 1 in a restarted desk, so guest names can repeat within one
    // hotel.
    actionClock.start();
    Cust c;
    c.fName(QStringLiteral("Desk%1").arg(desk));
    c.lName(QStringLiteral("Guest%1").arg(n));
    Desk::addCustomer(s, c);
    report(Customer);
}

// Read, add one, write back: a lost update shows as a price below the count.
void raise(cServ &s, qint32 counter)
{
    // Adds exactly one ten-thousandth, because the final check compares the stored price directly
    // with the number of raises reported.
    actionClock.start();
    // The action has to open before the price is read. If two desks both read 7 and both wrote 8,
    // two raises would be reported and only one kept.
    DeskAction action(s);
    s.setType(counter);
    QString name, details;
    Currency price;
    s.typeInfo(name, details, price);
    s.changePrice(Currency::fromTenThousandths(price.tenThousandths() + 1));
    action.note({QStringLiteral("Change room type"), 0, 0, {},
                 QStringLiteral("Type %1: Price %2 -> %3").arg(counter).arg(price.toString(),
                     Currency::fromTenThousandths(price.tenThousandths() + 1).toString())});
    action.commit();
    // Reported only after the commit, so a raise in the tally is a raise in the database. A kill
    // between the two lines leaves one committed but uncounted, which the final check allows for.
    report(Raised);
}

// The stay-change screen on a stay the desk booked: a later or earlier departure,
// another arrival (taking the rooms offered for taken ones), a room moved
// to another of the contested rooms, or the booking cancelled.
void changeStay(cServ &s, QRandomGenerator &rng)
{
    // Nothing is reported when there is no stay to change, so such a turn does not count as an
    // action.
    if (booked.empty())
        return;
    actionClock.start();
    const size_t pick = rng.bounded(quint32(booked.size()));
    const qint32 res = booked[pick];
    const Desk::Stay stay = Desk::findStay(s, res);
    // A stay that can no longer be read is forgotten, so that it is not picked again, and this too
    // goes unreported.
    if (!stay.ok()) {
        booked.erase(booked.begin() + qsizetype(pick));
        return;
    }
    const QDate today = QDate::currentDate();
    Desk::Result r;
    Outcome done = Refused;
    // The five kinds of change are equally likely. Each case sets the outcome to report should the
    // change succeed.
    switch (rng.bounded(5)) {
    case 0:
        r = Desk::changeDeparture(s, res, stay.departure().addDays(1 + rng.bounded(3)), today);
        done = Lengthened;
        break;
    case 1:
        // For a stay of one night this asks for a departure on the arrival day, the case the final
        // report calls too short.
        r = Desk::changeDeparture(s, res, stay.departure().addDays(-1), today);
        done = Shortened;
        break;
    case 2: {
        // Any of 901 to 904 can come up, including a room this stay already holds.
        const qint16 to = qint16(FirstRoom + rng.bounded(RoomsOfType));
        r = Desk::moveRoom(s, res, stay.rooms[rng.bounded(quint32(stay.rooms.size()))].number, to);
        done = Moved;
        break;
    }
    case 3: {
        // Shifts the arrival by -3 to +3 days; a draw of 3 gives 0 and asks for the arrival it
        // already has.
        const QDate arrival = stay.arrival.addDays(rng.bounded(7) - 3);
        Desk::StayChangeResult a = Desk::changeArrival(s, res, arrival);
        // Tries once more, with the rooms offered in place of the taken ones. Another desk may
        // have been quicker again, so the second answer stands, good or bad.
        if (!a.ok() && !a.offers.empty())
            a = Desk::changeArrival(s, res, arrival, a.offers);
        r = a;
        done = Rearrived;
        break;
    }
    default:
        r = Desk::cancelBooking(s, res);
        done = Cancelled;
        // Forgotten only once the cancellation went through; a refused one leaves the stay
        // available for later changes.
        if (r.ok())
            booked.erase(booked.begin() + qsizetype(pick));
        break;
    }
    report(r.ok() ? done : Refused);
}

// The whole life of one desk process: random actions until the deadline, each reported on standard
// output. A database error ends only the current action, and the loop goes on with the next.
int runDesk(const QString &location, int desk, qint64 since, qint64 until, qint32 type, qint32 counter)
{
    QTextStream err(stderr);
    std::unique_ptr<cServ> s;
    // Desk number and clock together give each desk, and each restart of it, its own sequence;
    // with equal seeds the desks would draw the same actions and dates.
    QRandomGenerator rng(quint32(desk * 7919 + QDateTime::currentMSecsSinceEpoch()));
    int n = 0;
    while (QDateTime::currentMSecsSinceEpoch() < until) {
        try {
            // Connecting inside the try means that a failure to open is reported like any other
            // error and tried again on the next turn.
            if (!s)
                s = std::make_unique<cServ>(location);
            // Of ten draws, 0 to 4 book, 5 adds a customer, 6 raises the price and 7 to 9 change a
            // stay. Unguarded desks let the last three pass without doing anything.
            const quint32 pick = rng.bounded(10);
            if (pick < 5) {
                // Bookings need a current customer, as on the screen.
                if (s->cRecord().ID() == 0)
                    addCustomer(*s, desk, ++n);
                book(*s, type, since, rng);
            } else if (pick < 6) {
                addCustomer(*s, desk, ++n);
            } else if (pick < 7) {
                raise(*s, counter);
            } else if (!unguarded) {
                changeStay(*s, rng);
            }
        } catch (const DbError &e) {
            // Busy is an expected answer when desks compete, so it is only counted; other errors
            // are also written out with the desk's number.
            report(e.isBusy() ? Busy : Failed);
            if (!e.isBusy())
                err << "desk " << desk << ": " << e.message() << "\n";
            err.flush();
        }
    }
    return 0;
}

// Reads the hotel as it stands, past the data server.
QSqlDatabase inspect(const QString &location)
{
    const QUrl url(location);
    const bool postgres = url.scheme().startsWith(QLatin1String("postgres"));
    // The connection is registered under the name inspect, which main uses to remove it again.
    QSqlDatabase db = QSqlDatabase::addDatabase(postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                                QStringLiteral("inspect"));
    if (postgres) {
        const QUrlQuery q(url);
        if (!url.host().isEmpty())
            db.setHostName(url.host());
        else if (q.hasQueryItem(QStringLiteral("host")))
            db.setHostName(q.queryItemValue(QStringLiteral("host")));
        if (url.port() != -1)
            db.setPort(url.port());
        if (q.hasQueryItem(QStringLiteral("user")))
            db.setUserName(q.queryItemValue(QStringLiteral("user")));
        // The path of such a URI is /hotel, so the leading slash is dropped to get the database
        // name.
        db.setDatabaseName(url.path().mid(1));
    } else {
        db.setDatabaseName(location);
    }
    if (!db.open())
        qFatal("cannot open %s: %s", qPrintable(location), qPrintable(db.lastError().text()));
    return db;
}

// Reads the full result into memory. A failing query ends the program, so callers need not tell an
// error from an empty result.
QList<QVariantList> rows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        out << row;
    }
    return out;
}

// The nights from begin up to but not including end, the day of departure. It is separate from
// Desk::Stay, which the desks work with.
struct Stay
{
    QDate begin, end;
};

} // namespace

// Plays two parts. Started with --desk it is a single desk and returns from runDesk; otherwise it
// sets up the hotel, starts copies of itself as desks, kills and restarts some if asked, then
// checks the database. It returns 0 if the checks hold, 1 if they do not or the hotel cannot be
// set up, and 2 for a wrong command line or a location already in use.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Runs N desks on one hotel for T seconds, booking, adding customers, raising a price and "
        "changing stays (departure, arrival, a room moved, a booking cancelled), then counts rooms booked twice for overlapping "
        "days, half-done actions and lost updates. The location (a new SQLite file, or an empty "
        "PostgreSQL database as postgresql://...) gets one room type of 4 rooms."));
    p.addHelpOption();
    const QCommandLineOption desks(QStringLiteral("desks"), QStringLiteral("Desk processes (default 8)."),
                                   QStringLiteral("n"), QStringLiteral("8"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("How long they work (default 60)."),
                                     QStringLiteral("t"), QStringLiteral("60"));
    const QCommandLineOption killEvery(QStringLiteral("kill-every"),
                                       QStringLiteral("Kill a random desk with SIGKILL this often, and start it again (ms; default never)."),
                                       QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption noActions(QStringLiteral("unguarded"),
                                       QStringLiteral("Book without desk actions, to see what goes wrong then."));
    const QCommandLineOption desk(QStringLiteral("desk"), QStringLiteral("(internal) run as this desk."), QStringLiteral("i"));
    const QCommandLineOption until(QStringLiteral("until"), QStringLiteral("(internal)"), QStringLiteral("ms"));
    const QCommandLineOption types(QStringLiteral("types"), QStringLiteral("(internal)"), QStringLiteral("a,b"));
    p.addOptions({desks, seconds, killEvery, noActions, desk, until, types});
    p.addPositionalArgument(QStringLiteral("location"), QStringLiteral("The hotel database."));
    p.process(app);
    QTextStream out(stdout), err(stderr);
    if (p.positionalArguments().size() != 1) {
        err << "Name one location.\n";
        return 2;
    }
    const QString location = p.positionalArguments().first();

    // Set before the desk branch, because a desk process receives the same flag from its parent.
    unguarded = p.isSet(noActions);
    if (p.isSet(desk)) {
        // Each internal option carries two numbers: --types the contested type and the counter
        // type, --until the start and the deadline. A missing part reads as 0.
        const QStringList t = p.value(types).split(QLatin1Char(','));
        const QStringList span = p.value(until).split(QLatin1Char(','));
        return runDesk(location, p.value(desk).toInt(), span.value(0).toLongLong(), span.value(1).toLongLong(),
                       t.value(0).toInt(), t.value(1).toInt());
    }

    if (!location.startsWith(QLatin1String("postgres")) && QFileInfo::exists(location)) {
        err << location << " exists; name a new file.\n";
        return 2;
    }
    qint32 type = 0, counter = 0;
    try {
        // The block closes this connection before the first desk starts. A PostgreSQL database
        // cannot be checked as a file, so having no room types is what marks it as empty.
        cServ s(location);
        if (!s.allTypes().empty()) {
            err << location << " is not an empty hotel.\n";
            return 2;
        }
        type = s.newType(QStringLiteral("Contested"), QString(), Currency::fromTenThousandths(1000000));
        s.RoomsAdd(FirstRoom, qint16(FirstRoom + RoomsOfType - 1));
        // The price to be raised sits on a type of its own, apart from the type whose rooms are
        // booked.
        counter = s.newType(QStringLiteral("Counter"), QString(), Currency());
    } catch (const DbError &e) {
        err << e.message() << "\n";
        return 1;
    }

    const int n = p.value(desks).toInt();
    const int t = p.value(seconds).toInt();
    const int killMs = p.value(killEvery).toInt();
    const qint64 since = QDateTime::currentMSecsSinceEpoch();
    // Widened before multiplying, so that a long run does not overflow an int. Restarted desks get
    // this same deadline.
    const qint64 deadline = since + qint64(t) * 1000;
    QMap<char, qint64> tally;
    int kills = 0;
    std::vector<std::unique_ptr<QProcess>> procs;
    procs.resize(size_t(n));
    // Per desk, the output received after its last complete line.
    std::vector<QByteArray> pending(static_cast<size_t>(n));
    std::vector<qint64> micros; // of every desk action that reported its time
    // Counts by the first letter even if the number is missing: a line cut down to B still adds a
    // booking, but no time.
    const auto count = [&](const QByteArray &line) {
        if (line.isEmpty())
            return;
        ++tally[line[0]];
        bool ok = false;
        const qint64 us = line.mid(1).toLongLong(&ok);
        if (ok)
            micros.push_back(us);
    };
    // Output arrives in arbitrary pieces. From B812, a line end and C4, the booking is counted and
    // C4 waits for the rest of its line. Once the desk has ended no more can come, so the
    // remainder is counted as it is.
    const auto collect = [&](int i, bool ended) {
        QByteArray &buffer = pending[size_t(i)];
        buffer += procs[size_t(i)]->readAllStandardOutput();
        for (qsizetype at = buffer.indexOf('\n'); at >= 0; at = buffer.indexOf('\n')) {
            count(buffer.left(at));
            buffer.remove(0, at + 1);
        }
        if (ended) {
            count(buffer); // cut short by a kill: the action finished all the same
            buffer.clear();
        }
        err << procs[size_t(i)]->readAllStandardError();
        err.flush();
    };
    // Puts a new process in the desk's slot, destroying the QProcess that was there, so the old
    // one must have finished and been collected first.
    const auto start = [&](int i) {
        auto proc = std::make_unique<QProcess>();
        QStringList args{QStringLiteral("--desk"), QString::number(i), QStringLiteral("--until"),
                         QStringLiteral("%1,%2").arg(since).arg(deadline), QStringLiteral("--types"),
                         QStringLiteral("%1,%2").arg(type).arg(counter), location};
        if (unguarded)
            args << QStringLiteral("--unguarded");
        proc->start(QCoreApplication::applicationFilePath(), args);
        if (!proc->waitForStarted())
            qFatal("cannot start a desk");
        procs[size_t(i)] = std::move(proc);
    };
    for (int i = 0; i < n; ++i)
        start(i);

    QElapsedTimer sinceKill;
    sinceKill.start();
    // The fixed seed picks the same order of victims on every run with the same number of desks.
    QRandomGenerator rng(42);
    while (QDateTime::currentMSecsSinceEpoch() < deadline) {
        QThread::msleep(20);
        for (int i = 0; i < n; ++i)
            collect(i, false);
        if (killMs > 0 && sinceKill.elapsed() >= killMs) {
            sinceKill.restart();
            const int victim = int(rng.bounded(n));
            procs[size_t(victim)]->kill();
            // The order matters: wait until the desk is dead, take its last output, and only then
            // let start replace its process.
            procs[size_t(victim)]->waitForFinished();
            collect(victim, true);
            ++kills;
            start(victim);
        }
    }
    for (int i = 0; i < n; ++i) {
        // Desks look at the deadline only between actions, so each gets up to a minute to finish
        // its last one.
        procs[size_t(i)]->waitForFinished(60000);
        collect(i, true);
    }
    std::sort(micros.begin(), micros.end());
    // Takes an index into the sorted times and gives milliseconds. With 200 times the report asks
    // for index 100 as the median, 198 as p99 and 199 as the slowest.
    const auto ms = [&](size_t at) { return micros.empty() ? QStringLiteral("-") : QString::number(micros[at] / 1000.0, 'f', 2); };
    qint64 actions = 0;
    for (const qint64 c : tally)
        actions += c;

    // The hotel as the desks left it.
    QSqlDatabase db = inspect(location);
    QMap<qint64, Stay> stays;
    for (const QVariantList &r : rows(db, QStringLiteral("SELECT ResNumber, dateBegin, Length FROM Reservations"))) {
        const QDate begin = r[1].toDate();
        // The Length is in nights: two nights from 1 January end on 3 January.
        stays.insert(r[0].toLongLong(), {begin, begin.addDays(r[2].toInt())});
    }
    QMap<qint64, QList<qint64>> byRoom; // room -> reservations holding it
    QMap<qint64, int> roomsOf;          // reservation -> rooms held
    qint64 orphanRentals = 0;
    for (const QVariantList &r : rows(db, QStringLiteral("SELECT resNumber, roomNumber FROM Rentals"))) {
        const qint64 res = r[0].toLongLong();
        // Skipping these keeps the lookups below to reservations that exist; QMap's operator[]
        // would otherwise insert an empty stay.
        if (!stays.contains(res)) {
            ++orphanRentals;
            continue;
        }
        byRoom[r[1].toLongLong()] << res;
        ++roomsOf[res];
    }
    qint64 doubleBooked = 0;
    for (const QList<qint64> &holders : byRoom) {
        // Compares each pair of holders once. Three reservations sharing a night in one room
        // therefore count as three double bookings.
        for (qsizetype a = 0; a < holders.size(); ++a)
            for (qsizetype b = a + 1; b < holders.size(); ++b) {
                const Stay &x = stays[holders[a]], &y = stays[holders[b]];
                // Both comparisons are strict, so a stay ending on 3 January and another beginning
                // that day share the room without a clash.
                if (x.end > y.begin && x.begin < y.end)
                    ++doubleBooked;
            }
    }
    qint64 shortBookings = 0, withoutRooms = 0;
    for (auto it = stays.cbegin(); it != stays.cend(); ++it) {
        const int held = roomsOf.value(it.key());
        // Moves and date changes should leave a booking with its two rooms, so one or three held
        // points to an action done by halves. None held is counted separately.
        shortBookings += held != 0 && held != RoomsPerBooking;
        withoutRooms += held == 0;
    }
    const qint64 emptyCustomers =
        rows(db, QStringLiteral("SELECT COUNT(*) FROM Customers WHERE LastName IS NULL")).first()[0].toLongLong();
    const qint64 price = rows(db, QStringLiteral("SELECT Price FROM RoomTypes WHERE TypeID = %1").arg(counter))
                             .first()[0].toLongLong();
    QString integrity = QStringLiteral("n/a (server engine)");
    if (db.driverName() == QLatin1String("QSQLITE"))
        integrity = rows(db, QStringLiteral("PRAGMA integrity_check")).first()[0].toString();
    // The handle has to be let go before the connection is removed, or Qt warns that it is still
    // in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));

    const qint64 raised = tally.value(Raised);
    out << "engine                         " << (location.startsWith(QLatin1String("postgres")) ? "PostgreSQL" : "SQLite") << "\n"
        << "desks, seconds                 " << n << ", " << t << "\n"
        << "desks killed (SIGKILL)         " << kills << "\n"
        << "bookings committed             " << tally.value(Booked) << "\n"
        << "bookings refused (no rooms)    " << tally.value(Unmet) << "\n"
        << "customers added                " << tally.value(Customer) << "\n"
        << "stays lengthened, shortened    " << tally.value(Lengthened) << ", " << tally.value(Shortened) << "\n"
        << "stays moved: room, arrival     " << tally.value(Moved) << ", " << tally.value(Rearrived) << "\n"
        << "bookings cancelled             " << tally.value(Cancelled) << "\n"
        << "stay changes refused           " << tally.value(Refused) << "  (a room taken then, or the stay too short)\n"
        << "price raises committed         " << raised << "\n"
        << "busy (told to try again)       " << tally.value(Busy) << " ("
        << QString::number(actions ? 1000.0 * tally.value(Busy) / actions : 0, 'f', 1) << " per 1,000 actions)\n"
        << "desk action median, p99, slowest " << ms(micros.size() / 2) << ", " << ms(micros.size() * 99 / 100)
        << ", " << ms(micros.empty() ? 0 : micros.size() - 1) << " ms\n"
        << "other errors                   " << tally.value(Failed) << "\n"
        << "double bookings (room, days)   " << doubleBooked << "\n"
        << "half-done: short bookings      " << shortBookings << "\n"
        << "half-done: customers, no texts " << emptyCustomers << "\n"
        << "half-done: rentals, no booking " << orphanRentals << "\n"
        << "reservations without rooms     " << withoutRooms << "  (Enter done, desk gone before Commit)\n"
        << "lost updates                   " << qMax<qint64>(0, raised - price)
        << "  (price " << price << ", raises " << raised << ", up to " << kills << " unreported by killed desks)\n"
        << "integrity check                " << integrity << "\n";
    out.flush();
    // Each kill can hide at most one committed raise. With 500 reported and 3 kills a price of 500
    // to 503 passes, while 499 means an update was lost. Reservations without rooms and other
    // errors are printed but do not decide the result.
    const bool sound = doubleBooked == 0 && shortBookings == 0 && emptyCustomers == 0 && orphanRentals == 0
                       && price >= raised && price <= raised + kills
                       && (integrity == QLatin1String("ok") || integrity.startsWith(QLatin1String("n/a")));
    return sound ? 0 : 1;
}
