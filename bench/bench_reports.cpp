// How the guest report copes with a large hotel: time from Show to page 1,
// time to any page, peak memory, and the PDF export rate.
#include "DataEnvironment.h"
#include "DataReport.h"
#include "DbError.h"
#include "HotelGenerator.h"
#include "Preview.h"
#include "ReportOutput.h"
#include "cServ.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>

namespace {

// A high-water mark for the whole process: it never falls, even when memory is given back.
double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0; // kilobytes on Linux
}

// The other reports: Show to page 1, the last page right after, and their
// totals read afresh.
void timeReport(QTextStream &out, QObject *report, Report::DataReport &shown, const QString &command,
                const QString &totalColumn, Report::Aggregate totalFunction, const QString &exportDir)
{
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(report, "Show");
    // Handles the events that Show has queued, so that their work falls inside the measured time.
    QCoreApplication::processEvents();
    const qint64 first = clock.elapsed();
    Report::Preview *preview = shown.preview();
    // A report that could not open is noticed only here, by its missing preview; the caller then
    // goes on with the next one.
    if (!preview) {
        out << "The report " << command << " did not open.\n";
        return;
    }
    const int pages = preview->pageCount();
    out << command << " report: " << pages << " pages\n";
    out << "  Show to page 1: " << first << " ms\n";
    clock.restart();
    preview->goToPage(pages);
    // Draws at once instead of leaving it to the event loop, so that the time includes the
    // painting.
    preview->repaint();
    out << "  Last page right after: " << clock.elapsed() << " ms\n";
    clock.restart();
    preview->goToPage(pages / 2);
    preview->repaint();
    out << "  Middle page right after: " << clock.elapsed() << " ms\n";
    clock.restart();
    // Opens a source of its own beside the preview's, and the opening is part of the time.
    auto source = Report::DataEnvironment::open(command);
    const qint64 rows = source->rowCount();
    const Report::Total t = source->total(totalFunction, totalColumn, -1);
    out << "  Row count and total read afresh: " << clock.elapsed() << " ms (" << rows << " rows, "
        << Report::Layout::display(t, totalFunction, t.money ? Report::CurrencyFormat : QString()) << ")\n";
    // Not timed. The file is named after the command, such as Revenue.pdf.
    if (!exportDir.isEmpty())
        preview->exportPdf(QDir(exportDir).filePath(command + QStringLiteral(".pdf")));
    preview->close();
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform when it is constructed. A value
    // the user has set is kept, so the windows can still be watched.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Opens the guest report of a large hotel and prints how long page 1 and other pages take, "
        "the peak memory and the PDF export rate."));
    p.addHelpOption();
    const QCommandLineOption guests(QStringLiteral("guests"), QStringLiteral("Customers to generate (default 1000000)."),
                                    QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption pdfPages(QStringLiteral("pdf-pages"), QStringLiteral("Pages to export (default 5000; 0: all)."),
                                      QStringLiteral("n"), QStringLiteral("5000"));
    const QCommandLineOption jumps(QStringLiteral("jumps"), QStringLiteral("Random pages to visit (default 50)."),
                                   QStringLiteral("n"), QStringLiteral("50"));
    const QCommandLineOption pdfWriters(QStringLiteral("pdf-writers"),
                                        QStringLiteral("PDF writers at once (default 0: as many as are useful)."),
                                        QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption pdfFile(QStringLiteral("pdf"), QStringLiteral("Keep the exported PDF here."),
                                     QStringLiteral("file"));
    const QCommandLineOption cardKey(QStringLiteral("card-key"),
                                     QStringLiteral("The hotel's card key (default: FILE.cardkey beside a file)."),
                                     QStringLiteral("file"));
    const QCommandLineOption only(QStringLiteral("report"),
                                  QStringLiteral("Only this report: guests, revenue or rooms (default: all)."),
                                  QStringLiteral("name"));
    const QCommandLineOption exportDir(QStringLiteral("export"),
                                       QStringLiteral("Export the revenue and rooms reports whole as PDF files here."),
                                       QStringLiteral("dir"));
    p.addOptions({guests, pdfPages, pdfWriters, jumps, pdfFile, cardKey, only, exportDir});
    p.addPositionalArgument(QStringLiteral("file"),
                            QStringLiteral("A hotel database to read, a file or a PostgreSQL URI; a file is generated "
                                           "(and then kept) when it does not exist. "
                                           "Default: a generated one in a temporary directory."));
    // Ends the program itself on --help or an unknown option.
    p.process(app);
    QTextStream out(stdout);

    // Declared outside the try block, so it outlasts all that uses its files. It is deleted with
    // its contents at the end of main, which is why a database generated by default is not kept
    // while one at a given path is.
    QTemporaryDir dir;
    const QString file = p.positionalArguments().value(0, dir.filePath(QStringLiteral("hotel.db")));
    try {
        // Any location that starts with "postgres", in upper or lower case, counts as a server and
        // is never generated.
        const bool server = file.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive);
        if (!server && !QFileInfo::exists(file)) {
            // Four stays a customer on average, so that nearly every customer
            // is a guest of the report.
            GeneratorOptions o;
            // Only the 30 room types and 3750 rooms remain of this size, as the other counts are
            // replaced below. The default million customers bring 4000000 stays and 200000
            // charges, which spreads the history over 4000000 * 7.5 * 1.31 / (3750 * 0.8) = 13100
            // days.
            o.size = HotelSize::scaled(0.5);
            o.size.customers = p.value(guests).toLongLong();
            o.size.reservations = 4 * o.size.customers;
            o.size.charges = o.size.customers / 5;
            o.progress = [&](const QString &what) { out << "  " << what << "\n"; out.flush(); };
            QElapsedTimer clock;
            clock.start();
            generateHotel(file, o);
            out << "Generated " << file << " in " << clock.elapsed() / 1000.0 << " s\n";
        }
        // Must come before a source is opened, since open() is given only the name of a command
        // and no location.
        Report::DataEnvironment::setLocation(file);
        // A card key of the file's own, never the user's.
        cServ desk(file, p.isSet(cardKey) ? p.value(cardKey) : file + QStringLiteral(".cardkey"));
        // Taken before the first report opens. If the database was generated in this run, the peak
        // of that work is already in it.
        const double before = peakMegabytes();
        const QString which = p.value(only);
        // An option that was not given yields an empty string, which stands for all reports.
        if (which == QLatin1String("revenue") || which.isEmpty())
            timeReport(out, desk.RevenueReport(), Report::revenue(), QStringLiteral("Revenue"),
                       QStringLiteral("revAmount"), Report::Aggregate::Sum, p.value(exportDir));
        if (which == QLatin1String("rooms") || which.isEmpty())
            timeReport(out, desk.RoomsReport(), Report::rooms(), QStringLiteral("Type_Grouping"),
                       QStringLiteral("Price"), Report::Aggregate::Average, p.value(exportDir));
        // Any other name ends the run here, including one that matches no report, which then
        // prints no timings.
        if (!which.isEmpty() && which != QLatin1String("guests"))
            return 0;

        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(desk.GuestsReport(), "Show");
        QCoreApplication::processEvents();
        const qint64 first = clock.elapsed();
        Report::Preview *preview = Report::guests().preview();
        if (!preview) {
            out << "The report did not open.\n";
            return 1;
        }
        const int pages = preview->pageCount();
        out << "Guest report: " << pages << " pages\n";
        out << "Show to page 1: " << first << " ms\n";

        clock.restart();
        // Comes straight after Show on purpose: once the loop below has finished, the preview
        // knows where its pages start and this case can no longer be measured.
        preview->goToPage(pages);
        out << "Last page before the window has learned where pages start: " << clock.elapsed() << " ms\n";
        clock.restart();
        // Learning goes on while events are handled, so the loop keeps handling them until the
        // preview says it is done.
        while (preview->learning())
            QCoreApplication::processEvents();
        out << "Learning where pages start, while idle: " << clock.elapsed() << " ms\n";

        std::vector<qint64> times;
        // The fixed seed gives the same jumps in each run over a report with the same number of
        // pages, so that timings can be compared.
        QRandomGenerator rng(42);
        const int n = p.value(jumps).toInt();
        for (int i = 0; i < n; ++i) {
            // Page numbers start at 1, hence the 1 added to a draw from 0 to pages - 1.
            const int page = i == 0 ? pages : 1 + int(rng.bounded(quint32(pages)));
            clock.restart();
            preview->goToPage(page);
            preview->repaint();
            times.push_back(clock.elapsed());
        }
        std::sort(times.begin(), times.end());
        // With no jumps asked for there is neither a median nor a slowest time to read. With 50,
        // the median is the 26th smallest.
        if (!times.empty())
            out << "Any page (" << n << " jumps, the last page first): median " << times[times.size() / 2]
                << " ms, slowest " << times.back() << " ms\n";
        clock.restart();
        // Times the pair, because the second page follows directly on the one just jumped to.
        preview->goToPage(pages / 2);
        preview->goToPage(pages / 2 + 1);
        out << "Next page after a jump: " << clock.elapsed() << " ms for both\n";

        // A source and layout apart from the preview's, used first for the pass without drawing
        // and then for the export.
        auto source = Report::DataEnvironment::open(QStringLiteral("Guests"));
        Report::Layout layout(Report::rptGuests(), *source);
        int toExport = p.value(pdfPages).toInt();
        // Zero, a negative number, text that is no number and more pages than there are all mean
        // the whole report: asking for 5000 of 1200 pages exports 1200.
        if (toExport <= 0 || toExport > pages)
            toExport = pages;
        {
            // The share of the export that is reading and placing, not drawing.
            Report::Pass pass(*source);
            // The pass is opened before the clock restarts and ends with this block, before the
            // export begins, so neither is part of the time.
            clock.restart();
            for (int n = 1; n <= toExport; ++n)
                layout.page(n);
            out << "Reading and laying out " << toExport << " pages: " << clock.elapsed() << " ms\n";
        }
        // Without a path to keep it at, the PDF goes to the temporary directory and disappears
        // with it.
        const QString pdf = p.isSet(pdfFile) ? p.value(pdfFile) : dir.filePath(QStringLiteral("guests.pdf"));
        clock.restart();
        Report::exportPdf(layout, pdf, 1, toExport, {}, p.value(pdfWriters).toInt());
        const double seconds = clock.elapsed() / 1000.0;
        // The lower bound of a millisecond keeps the rate finite when the export takes no
        // measurable time.
        out << "PDF export: " << toExport << " pages in " << seconds << " s, "
            << qRound(toExport / std::max(seconds, 0.001)) << " pages/s, " << QFileInfo(pdf).size() / 1024
            << " KB\n";
        // Covers all that ran since the first figure, the other reports and the export included,
        // and not the guest report alone.
        out << "Peak memory (RSS): " << qRound(peakMegabytes()) << " MB (" << qRound(before)
            << " MB before the report)\n";
    } catch (const DbError &e) {
        // Only database errors end here, with their message and exit code 1; other exceptions pass
        // through.
        out << e.message() << "\n";
        return 1;
    }
    // The guest preview is still open here, unlike those that timeReport() closes itself, and it
    // has to go while the application object still exists.
    Report::closeAllPreviews();
    return 0;
}
