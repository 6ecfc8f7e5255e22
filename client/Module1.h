#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <stdexcept>

class cServ;

// The program-wide state: the one data server every screen talks to, the
// way the program ends, and the screens themselves.
namespace Module1 {

// The server, opened on first use and kept until releaseServer(). When the
// database cannot be opened this throws OpenFailed and nothing is kept, so
// the next call tries again.
cServ &server();
bool hasServer();
// Before the first server() call: open this location instead of the
// configured one; an empty one goes back to the configured location.
void setDatabaseLocation(const QString &location);
// The location server() opens: the one set above, or the configured one.
QString databaseLocation();
void releaseServer();

// The database could not be opened; what() names the location and the
// engine's reason, ready to show.
class OpenFailed : public std::runtime_error
{
public:
    OpenFailed(const QString &location, const QString &reason);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Ends the program at once. The default quits the event loop; a test
// installs its own to watch for it.
void endProgram();
void setEndProgram(std::function<void()> handler);

} // namespace Module1

// Each screen exists at most once. get() loads it on first touch (the
// constructor is its load handler); unload() discards it, so the next get()
// builds it afresh.
template <class T>
class Screen
{
public:
    static T &get()
    {
        if (!s_instance)
            s_instance = new T();
        return *s_instance;
    }
    static T *loaded() { return s_instance.data(); }
    static void unload()
    {
        if (T *w = s_instance.data()) {
            s_instance = nullptr;
            w->hide();
            // Deferred: the caller may be one of the screen's own handlers.
            w->deleteLater();
        }
    }
    // At program end, when no handler runs any more.
    static void destroy()
    {
        delete s_instance.data();
        s_instance = nullptr;
    }

private:
    static inline QPointer<T> s_instance;
};

class frmMain;
class frmGuest;
class frmReserv;
class frmRoomAdmin;
class frmSearch;
class frmCheckin;
class frmOut;
class frmReports;

namespace Module1 {
// Every screen discarded at once, before the application goes away.
void destroyScreens();
} // namespace Module1
