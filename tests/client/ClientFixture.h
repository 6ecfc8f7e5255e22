#pragma once

#include "Application.h"
#include "Module1.h"
#include "Toolkit.h"
#include "cServ.h"
#include "frmGuest.h"
#include "frmMain.h"
#include "frmRoomAdmin.h"
#include "frmOut.h"
#include "frmSearch.h"

#include <QAccessible>
#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Answers every modal question from queues and keeps a record of what was
// asked. An unscripted question gets the harmless answer: OK on a plain
// message, Cancel or No on a question, nothing typed on an input box.
class ScriptedDialogs : public Toolkit::Dialogs
{
public:
    struct Asked
    {
        bool input = false;
        QString text; // the message, or the input box's prompt
        int style = 0;
        QString title;
        QString defaultText;
    };

    std::vector<Asked> asked;
    std::deque<int> answers;
    std::deque<QString> typed;
    // Runs while a message is open, as another desk working meanwhile.
    std::function<void(const QString &text)> meanwhile;

    int message(const QString &text, int style, const QString &title) override
    {
        asked.push_back({false, text, style, title, {}});
        if (meanwhile)
            std::exchange(meanwhile, {})(text);
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        switch (style & 0x0f) {
        case Toolkit::OkCancel:
        case Toolkit::YesNoCancel: return Toolkit::Cancel;
        case Toolkit::YesNo: return Toolkit::No;
        default: return Toolkit::Ok;
        }
    }

    QString input(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        asked.push_back({true, prompt, 0, title, defaultText});
        if (typed.empty())
            return {};
        const QString t = typed.front();
        typed.pop_front();
        return t;
    }

    // The messages only, for checking their texts in order.
    QStringList messages() const
    {
        QStringList out;
        for (const auto &a : asked)
            if (!a.input)
                out << a.text;
        return out;
    }
};

// One program run over a fresh database: scripted dialogs, a watched end of
// the program, and no screen or server left behind for the next test.
class ClientFixture
{
public:
    ClientFixture()
    {
        if (!m_dir.isValid())
            qFatal("no temporary directory");
        Module1::setDatabaseLocation(path());
        // Settings, and the card key beside them, stay in this run's folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        auto d = std::make_unique<ScriptedDialogs>();
        dialogs = d.get();
        Toolkit::setDialogs(std::move(d));
        Module1::setEndProgram([this] { ++ended; });
    }
    ~ClientFixture()
    {
        Module1::destroyScreens();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Module1::releaseServer();
        Module1::setEndProgram({});
        Toolkit::setDialogs(nullptr);
    }

    QString path() const { return m_dir.filePath(QStringLiteral("hotel.db")); }

    cServ &server() { return Module1::server(); }

    // A room type with rooms first..last.
    qint32 addType(const QString &name, qint16 first, qint16 last)
    {
        const qint32 id = server().newType(name, QString(), Currency::fromTenThousandths(990000));
        server().RoomsAdd(first, last);
        return id;
    }

    qint32 addCustomer(const QString &first, const QString &last)
    {
        const qint32 id = server().newGuest();
        Cust c;
        c.fName(first);
        c.lName(last);
        server().cRecord(c);
        return id;
    }

    // A reservation of the customer from `arrival` for `nights`, holding
    // `rooms`, in `status`; left current.
    qint32 addStay(qint32 customer, const QDate &arrival, qint16 nights,
                   const std::vector<qint16> &rooms, qint16 status = 0)
    {
        server().findGuest(QStringLiteral("CustNum = %1").arg(customer), false);
        const qint32 res = server().newRes(arrival, nights);
        for (const qint16 r : rooms)
            server().addRoom(r);
        server().resStatus(status);
        return res;
    }

    // A count straight from the file, past the server.
    int count(const QString &table) const { return sql(QStringLiteral("select count(*) from ") + table).toInt(); }

    QVariant sql(const QString &statement) const
    {
        const QString name = QUuid::createUuid().toString();
        QVariant result;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path());
            if (!db.open())
                qFatal("cannot open %s", qPrintable(path()));
            QSqlQuery q(db);
            if (!q.exec(statement))
                qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
            if (q.next())
                result = q.value(0);
        }
        QSqlDatabase::removeDatabase(name);
        return result;
    }

    ScriptedDialogs *dialogs = nullptr;
    int ended = 0;

private:
    QTemporaryDir m_dir;
};

// A named control of a screen; a missing one ends the test run loudly.
template <class T>
T *ctl(const QWidget *screen, const char *name)
{
    T *w = screen->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("%s has no %s named %s", qPrintable(screen->objectName()),
               T::staticMetaObject.className(), name);
    return w;
}

// A click as the clerk makes it: through the application object, so that a
// failure in the handler ends where the program catches it.
inline void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

// A double-click as the platform delivers it: a click, then the second
// press as a double-click.
inline void doubleClick(QWidget *w, QPoint pos = QPoint())
{
    QTest::mouseClick(w, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(w, Qt::LeftButton, {}, pos);
}

// A screen reached as the clerk reaches it: its button on the main menu.
template <class T>
T *openFromMenu(const char *button)
{
    frmMain &m = Screen<frmMain>::get();
    m.show();
    click(ctl<QPushButton>(&m, button));
    return Screen<T>::loaded();
}

inline frmGuest *openGuest() { return openFromMenu<frmGuest>("cmdRes"); }
inline frmRoomAdmin *openRoomAdmin() { return openFromMenu<frmRoomAdmin>("cmdAdmin"); }
inline frmSearch *openSearch() { return openFromMenu<frmSearch>("cmdCheck"); }
inline frmOut *openOut() { return openFromMenu<frmOut>("cmdOut"); }

// The application's font at `scale` times its size, until the result goes.
[[nodiscard]] inline auto scaledFont(qreal scale)
{
    const QFont normal = QApplication::font();
    QFont big = normal;
    big.setPointSizeF(normal.pointSizeF() * scale);
    QApplication::setFont(big);
    return qScopeGuard([normal] { QApplication::setFont(normal); });
}

// The first two of `parts` that overlap, as "a overlaps b"; empty when none do.
inline QString firstOverlap(const QList<QWidget *> &parts)
{
    for (qsizetype i = 0; i < parts.size(); ++i)
        for (qsizetype j = i + 1; j < parts.size(); ++j)
            if (parts[i]->geometry().intersects(parts[j]->geometry()))
                return parts[i]->objectName() + QStringLiteral(" overlaps ") + parts[j]->objectName();
    return {};
}

// A picture of `w` as NAME.png, or NAME-large.png above the normal font, in
// $OSTREL_SCREENSHOTS for a person to look at; true when none is wanted.
inline bool saveScreenshot(QWidget *w, const QString &name, qreal scale)
{
    const QString dir = qEnvironmentVariable("OSTREL_SCREENSHOTS");
    if (dir.isEmpty())
        return true;
    QDir().mkpath(dir);
    return w->grab().save(QDir(dir).filePath(name + (scale > 1 ? QStringLiteral("-large") : QString())
                                             + QStringLiteral(".png")));
}

inline QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// What a screen reader hears as picked in a drop-down list: its value, and
// the entries its list offers as selected.
inline QStringList pickedAsHeard(QWidget *list)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    QStringList heard{iface->text(QAccessible::Value)};
    QAccessibleInterface *entries = iface->childCount() > 0 ? iface->child(0) : nullptr;
    if (entries && entries->tableInterface())
        for (QAccessibleInterface *cell : entries->tableInterface()->selectedCells())
            heard << cell->text(QAccessible::Name);
    return heard;
}

#define OSTREL_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        Application app(argc, argv);                                                               \
        TestClass tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
