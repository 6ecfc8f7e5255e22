#include "Startup.h"

#include "DbError.h"
#include "Module1.h"
#include "Toolkit.h"
#include "frmMain.h"

#include <QFileInfo>
#include <QTimer>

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

void backUp(const Backups::Clock &clock)
{
    if (!Backups::isFile(Module1::databaseLocation()))
        return;
    try {
        Backups(Module1::databaseLocation(), clock).daily();
    } catch (const DbError &e) {
        Toolkit::msgBox(u"Today's backup of the hotel database could not be made:\n\n%1\n\n"
                        "You can go on working; the program tries again when it next starts."_s
                            .arg(e.message()),
                        Toolkit::OkOnly | Toolkit::Exclamation);
    }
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

} // namespace Startup
