// How long the main menu does not answer while the day's first backup of a
// hotel is made: the program's own start (Startup::begin), the menu shown,
// a timer ticking every 10 ms on the screens' thread, and the longest gap
// between two ticks until the copy is done. --on-screens-thread makes the
// copy there instead, as the program once did, to compare.
//
//     build/bench/bench_startup /work/data/hotel-full.db
//
// The copy goes into a temporary folder (the hotel is reached through a
// link there) and is removed again.

#include "Application.h"
#include "Backups.h"
#include "Module1.h"
#include "Startup.h"
#include "frmMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool onScreensThread = args.removeAll(QStringLiteral("--on-screens-thread")) > 0;
    if (args.size() != 1 || !QFileInfo(args[0]).isFile()) {
        std::fprintf(stderr, "usage: bench_startup [--on-screens-thread] HOTEL.db\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // Settings and card key stay in the temporary folder; the engine finds
    // the hotel's own log beside the hotel itself.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    const QString hotel = dir.filePath(QStringLiteral("hotel.db"));
    if (!QFile::link(QFileInfo(args[0]).absoluteFilePath(), hotel))
        return 1;
    Module1::setDatabaseLocation(hotel);

    QElapsedTimer clock, sinceTick;
    qint64 longest = 0, ticks = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
        ++ticks;
    });
    bool done = false;
    clock.start();
    sinceTick.start();
    tick.start();
    if (onScreensThread) {
        Screen<frmMain>::get().show();
        QTimer::singleShot(0, [&] {
            Backups(hotel).daily();
            done = true;
        });
    } else {
        Startup::begin();
    }
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (done || (!Startup::backingUp() && !Backups(hotel).copies().isEmpty()))
            app.quit();
    });
    watch.start(20);
    app.exec();
    const qint64 took = clock.elapsed();
    Startup::finish();

    const QStringList copies = Backups(hotel).copies();
    std::printf("backup %s: %zd copy, %.1f s from the menu shown to the copy checked\n",
                onScreensThread ? "on the screens' thread" : "on a thread of its own", size_t(copies.size()),
                double(took) / 1000.0);
    std::printf("longest the menu did not answer: %lld ms (%lld ticks of 10 ms)\n",
                static_cast<long long>(std::max(longest, sinceTick.elapsed())), static_cast<long long>(ticks));
    Module1::destroyScreens();
    Module1::releaseServer();
    return copies.size() == 1 ? 0 : 1;
}
