#include "Startup.h"

#include "DbError.h"
#include "Module1.h"
#include "Toolkit.h"
#include "frmMain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace Startup {

namespace {

bool hotelHasNoRooms()
{
    const QString location = Module1::databaseLocation();
    if (!Backups::isFile(location))
        return false;
    if (!QFileInfo::exists(location))
        return true;
    try {
        return Backups::hasNoRoomType(location);
    } catch (const DbError &) {
        // Not readable: no hint. Opening the database tells the clerk why.
    }
    return false;
}

// The thread making the day's backup, while there is one.
std::unique_ptr<QThread> &backupThread()
{
    static std::unique_ptr<QThread> thread;
    return thread;
}

void tell(const QString &why)
{
    Toolkit::msgBox(u"Today's backup of the hotel database could not be made:\n\n%1\n\n"
                    "You can go on working; the program tries again when it next starts."_s
                        .arg(why),
                    Toolkit::OkOnly | Toolkit::Exclamation);
}

void backUp(const Backups::Clock &clock)
{
    const QString location = Module1::databaseLocation();
    if (!Backups::isFile(location) || (backupThread() && !backupThread()->isFinished()))
        return;
    finish();
    // The copy reads the whole file; on the screens' thread it would keep
    // the menu from answering until it was done.
    backupThread().reset(QThread::create([location, clock] {
        // Told on the screens' thread, when it is next idle.
        const auto told = [](const QString &why) {
            QMetaObject::invokeMethod(qApp, [why] { tell(why); }, Qt::QueuedConnection);
        };
        try {
            Backups(location, clock).daily();
        } catch (const DbError &e) {
            told(e.message());
        } catch (const std::exception &e) {
            told(QString::fromLocal8Bit(e.what()));
        }
    }));
    backupThread()->setObjectName(u"daily backup"_s);
    backupThread()->start(QThread::LowPriority);
}

} // namespace

void begin(const Backups::Clock &clock)
{
    frmMain &menu = Screen<frmMain>::get();
    if (hotelHasNoRooms())
        menu.showFirstStartHint();
    menu.show();
    QTimer::singleShot(0, &menu, [clock] { backUp(clock); });
}

bool backingUp()
{
    return backupThread() && !backupThread()->isFinished();
}

void finish()
{
    if (!backupThread())
        return;
    backupThread()->wait();
    backupThread().reset();
}

} // namespace Startup
