// Builds a large hotel database for benchmarks and load tests.
#include "DbError.h"
#include "HotelGenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

// Exits with 0 once the database is written, 1 when the generator throws DbError and 2 when the
// command line is refused. The options are applied from coarse to fine, so the order of the blocks
// below decides which one wins.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Writes a new hotel database of the given size. The full size (scale 1) has 30 room types, "
        "7,500 rooms, 2,000,000 customers, 9,000,000 reservations and about 5,000,000 charges."));
    p.addHelpOption();
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("Size relative to the full hotel (default 1)."),
                                   QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed; the same seed and day give the same file (default 1)."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption today(QStringLiteral("today"), QStringLiteral("The day the hotel stands on, yyyy-mm-dd (default: today)."),
                                   QStringLiteral("date"));
    const QCommandLineOption guests(QStringLiteral("guests-only"), QStringLiteral("Write this many customers and nothing else."),
                                    QStringLiteral("n"));
    const QCommandLineOption customers(QStringLiteral("customers"), QStringLiteral("Override the scaled number of customers."), QStringLiteral("n"));
    const QCommandLineOption reservations(QStringLiteral("reservations"), QStringLiteral("Override the scaled number of reservations."), QStringLiteral("n"));
    const QCommandLineOption charges(QStringLiteral("charges"), QStringLiteral("Override the scaled number of charges."), QStringLiteral("n"));
    const QCommandLineOption rooms(QStringLiteral("rooms"), QStringLiteral("Override the scaled number of rooms."), QStringLiteral("n"));
    p.addOptions({scale, seed, today, guests, customers, reservations, charges, rooms});
    p.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The database to write; must not exist."));
    // Prints the help or a parse error and ends the process by itself, so the code below runs only
    // with options the parser knows.
    p.process(app);

    // Errors and progress go to stderr and the closing summary to stdout, so a redirected stdout
    // holds just the summary.
    QTextStream err(stderr);
    if (p.positionalArguments().size() != 1) {
        err << "Name one output file.\n";
        return 2;
    }
    bool ok = true;
    // Reads a whole number from an option and folds its validity into ok. Text that does not parse
    // comes back as 0.
    const auto number = [&](const QCommandLineOption &o) {
        bool good = false;
        const qint64 n = p.value(o).toLongLong(&good);
        ok = ok && good && n >= 0;
        return n;
    };

    GeneratorOptions o;
    const double factor = p.value(scale).toDouble(&ok);
    ok = ok && factor > 0;
    // The scaled size is the base. --guests-only then replaces all of it, and the single overrides
    // change one field each on top. With --scale 0.1 --customers 500 the hotel has a tenth-scale
    // size but 500 customers; the overrides also work on top of --guests-only.
    o.size = HotelSize::scaled(factor);
    if (p.isSet(guests))
        o.size = HotelSize::guestsOnly(number(guests));
    if (p.isSet(customers))
        o.size.customers = number(customers);
    if (p.isSet(reservations))
        o.size.reservations = number(reservations);
    if (p.isSet(charges))
        o.size.charges = number(charges);
    if (p.isSet(rooms))
        o.size.rooms = int(number(rooms));
    o.seed = p.value(seed).toULongLong(&ok);
    // Without --today the day stays whatever GeneratorOptions starts with; the summary prints the
    // day from the same field.
    if (p.isSet(today))
        o.today = QDate::fromString(p.value(today), Qt::ISODate);
    if (!ok) {
        err << "Sizes, scale and seed must be non-negative numbers.\n";
        return 2;
    }
    QTextStream out(stdout);
    // The callback holds err by reference, so it must not be called after main returns. It flushes
    // after each step because a QTextStream buffers, and the steps of a long run would otherwise
    // appear late.
    o.progress = [&](const QString &what) { err << "  " << what << "\n"; err.flush(); };

    QElapsedTimer clock;
    clock.start();
    try {
        const GeneratedHotel h = generateHotel(p.positionalArguments().front(), o);
        // Dividing by 1000.0 keeps the fraction: 1532 ms prints as 1.532 s.
        out << "Wrote " << p.positionalArguments().front() << " in " << clock.elapsed() / 1000.0 << " s: "
            << h.roomTypes << " room types, " << h.rooms << " rooms, " << h.customers << " customers, "
            << h.reservations << " reservations, " << h.rentals << " room assignments, " << h.charges
            << " charges";
        // The arrival range is left out when the generator reports no valid first arrival.
        if (h.firstArrival.isValid())
            out << "; arrivals " << h.firstArrival.toString(Qt::ISODate) << " to " << h.lastArrival.toString(Qt::ISODate);
        out << "; today " << o.today.toString(Qt::ISODate) << "\n";
    } catch (const DbError &e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
