#include "Application.h"

#include "DbError.h"
#include "Identity.h"
#include "LibraryMessages.h"
#include "Module1.h"
#include "Toolkit.h"

#include <optional>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Brevanne"));
    Identity::apply();
    LibraryMessages::showAsBoxes();
    // The main menu's close ends the program, not whichever window is last.
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    std::optional<QString> failure;
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        // A server gone away has been told through the library's notifier.
        if (e.isLost())
            return true;
        failure = e.message();
    } catch (const Module1::OpenFailed &e) {
        failure = e.text();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("An unexpected error stopped this action.");
    }
    // Shown outside the catch block: the box runs an event loop of its own.
    Toolkit::msgBox(*failure, Toolkit::OkOnly | Toolkit::Exclamation);
    return true;
}
