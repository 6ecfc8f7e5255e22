/*
 * Holds the program's shared state in function-local statics: the data server, the location chosen
 * for it and the action that ends the program. server() opens the database on first use, then
 * routes library messages through the toolkit; releaseServer() undoes both. A chosen location
 * matters only to the next opening, so setting one leaves an open server untouched.
 */
#include "Module1.h"

#include "DbError.h"
#include "Notifier.h"
#include "Settings.h"
#include "Toolkit.h"
#include "cServ.h"
#include "frmGuest.h"
#include "frmMain.h"
#include "frmReports.h"
#include "frmReserv.h"
#include "frmRoomAdmin.h"
#include "frmCheckin.h"
#include "frmOut.h"
#include "frmCharges.h"
#include "frmHousekeeping.h"
#include "frmStay.h"
#include "frmSearch.h"
#include "frmRack.h"
#include "frmDayLists.h"

#include <QCoreApplication>
#include <QDir>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

std::unique_ptr<cServ> &theServer()
{
    static std::unique_ptr<cServ> s;
    return s;
}

// Empty means that no location was chosen and the configured one applies.
std::optional<QString> &chosenLocation()
{
    static std::optional<QString> l;
    return l;
}

std::function<void()> &endHandler()
{
    static std::function<void()> h;
    return h;
}

} // namespace

static QString openFailedText(const QString &location, const QString &reason)
{
    return u"The hotel database could not be opened.\n\nLocation: %1\nReason: %2"_s.arg(
        QDir::toNativeSeparators(location), reason);
}

OpenFailed::OpenFailed(const QString &location, const QString &reason)
    : std::runtime_error(openFailedText(location, reason).toStdString())
    , m_text(openFailedText(location, reason))
{
}

cServ &server()
{
    auto &s = theServer();
    if (!s) {
        const auto &chosen = chosenLocation();
        try {
            // If the constructor throws, the assignment never happens and s stays null, which is
            // what lets the next call try again.
            s = chosen ? std::make_unique<cServ>(*chosen) : std::make_unique<cServ>();
        } catch (const DbError &e) {
            throw OpenFailed(databaseLocation(), e.message());
        }
        // The library's own messages appear like every other one.
        Notifier::setHandler([](const QString &text, const QString &title) {
            Toolkit::msgBox(text, Toolkit::OkOnly, title);
        });
    }
    return *s;
}

bool hasServer()
{
    return theServer() != nullptr;
}

void setDatabaseLocation(const QString &location)
{
    if (location.isEmpty())
        chosenLocation().reset();
    else
        chosenLocation() = location;
}

QString databaseLocation()
{
    return chosenLocation().value_or(Settings::databaseLocation());
}

void releaseServer()
{
    // The server goes first, so a message sent while it closes still reaches the toolkit's box.
    theServer().reset();
    Notifier::setHandler({});
}

void endProgram()
{
    // An empty std::function tests false, so setEndProgram({}) restores the default exit with code
    // 0.
    if (const auto &h = endHandler())
        h();
    else
        QCoreApplication::exit(0);
}

void setEndProgram(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}

// Deletes the screens immediately rather than through deleteLater(), so no screen's handler may be
// on the call stack. The main menu goes last, after the other screens.
void destroyScreens()
{
    Screen<frmRack>::destroy();
    Screen<frmDayLists>::destroy();
    Screen<frmRoomAdmin>::destroy();
    Screen<frmReports>::destroy();
    Screen<frmReserv>::destroy();
    Screen<frmCheckin>::destroy();
    Screen<frmSearch>::destroy();
    Screen<frmOut>::destroy();
    Screen<frmHousekeeping>::destroy();
    Screen<frmCharges>::destroy();
    Screen<frmStay>::destroy();
    Screen<frmGuest>::destroy();
    Screen<frmMain>::destroy();
}

} // namespace Module1
