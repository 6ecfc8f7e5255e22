/*
 * Repeats a set of reads against the server and writes a table row of timings for each, flushed as
 * soon as it is known. A step takes the number of the run, so that it can ask for other rooms or
 * days each time, and returns how many rows it read. The room list is fetched once, untimed, for
 * the steps that only need room numbers.
 */
#include "RackBench.h"

#include "Stopwatch.h"
#include "cServ.h"

#include <QRegularExpression>
#include <QTextStream>
#include <functional>

namespace {

// What a rack on a full-HD screen shows at the desk's usual font.
constexpr int ScreenRooms = 40;
constexpr int ScreenDays = 28;

QString ms(double v)
{
    return QString::number(v, 'f', v < 10 ? 3 : 1) + QStringLiteral(" ms");
}

std::vector<qint16> screenOf(const std::vector<RackRoom> &rooms, size_t first)
{
    std::vector<qint16> shown;
    // Wraps around at the last room, so a house of fewer than 40 rooms shows some of them twice.
    // Without rooms the result is empty and the modulo is never reached.
    for (size_t i = 0; i < size_t(ScreenRooms) && !rooms.empty(); ++i)
        shown.push_back(rooms[(first + i) % rooms.size()].number);
    return shown;
}

} // namespace

void rackBench(cServ &server, const QDate &today, int runs, const QString &only, QTextStream &out)
{
    out << "\n| rack and lists | median | p90 | slowest | rows read |\n|---|---:|---:|---:|---:|\n";
    const auto time = [&](const QString &name, const std::function<size_t(int)> &step) {
        // The pattern may match anywhere in the name, so "rack" selects all the rack steps.
        if (!only.isEmpty() && !name.contains(QRegularExpression(only)))
            return;
        step(0); // warm
        Samples s;
        size_t rows = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            // Only the last run's count reaches the table, though runs may read different amounts.
            rows = step(i);
            s.add(t.nsecsElapsed());
        }
        out << "| " << name << " | " << ms(s.median()) << " | " << ms(s.p90()) << " | " << ms(s.max()) << " | "
            << rows << " |\n";
        out.flush();
    };
    const auto stays = [](const std::vector<RackLine> &lines) {
        size_t n = 0;
        for (const RackLine &l : lines)
            n += l.stays.size();
        return n;
    };

    const std::vector<RackRoom> rooms = server.rackRooms();
    time(QStringLiteral("rack: open (rooms, then a screen of stays)"), [&](int) {
        const std::vector<RackRoom> all = server.rackRooms();
        return all.size() + stays(server.rackWindow(screenOf(all, 0), today, today.addDays(ScreenDays)));
    });
    // Down through the house, a screen at a time.
    time(QStringLiteral("rack: a screen of rooms down"), [&](int i) {
        return stays(server.rackWindow(screenOf(rooms, size_t(i + 1) * ScreenRooms), today, today.addDays(ScreenDays)));
    });
    // On through the calendar, a week at a time, back past today and ahead.
    time(QStringLiteral("rack: a week on"), [&](int i) {
        // Runs from 140 days before today to 133 after it, then starts over.
        const QDate from = today.addDays(7 * ((i % 40) - 20));
        return stays(server.rackWindow(screenOf(rooms, size_t(i % 7) * ScreenRooms), from, from.addDays(ScreenDays)));
    });
    // The lists are read for yesterday, today and tomorrow in turn.
    for (const auto &[which, name] : {std::pair{DayList::Arrivals, "arrivals"}, {DayList::Departures, "departures"},
                                      {DayList::InHouse, "in house"}, {DayList::NoShows, "no-shows"},
                                      {DayList::Paid, "checked out"}})
        time(QStringLiteral("day's list: %1").arg(QLatin1String(name)),
             [&, which = which](int i) { return server.dayList(which, today.addDays(i % 3 - 1)).size(); });
}
