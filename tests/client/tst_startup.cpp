#include "Backups.h"
#include "ClientFixture.h"
#include "Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSemaphore>
#include <QSettings>
#include <QThread>
#include <atomic>

using namespace Qt::StringLiterals;

// The program's start: the main menu's hint for a hotel with no rooms, and
// the day's first backup.
class tst_startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<ClientFixture>(); }
    void cleanup() { f.reset(); }

    void hintForAHotelWithNoRoomType_data();
    void hintForAHotelWithNoRoomType();
    void backupOnTheFirstStartOfADay();
    void failedBackupIsToldOnceAndWorkGoesOn();
    void clerkWorksWhileTheBackupIsMade();
    void serverHotelGetsNoFileHintNorFileBackup();
    void windowsShowTheDesktopEntrysNameAndIcon();

private:
    // As the program starts; the backup runs once the menu is up, and is
    // waited for here, with what it has to tell.
    frmMain *start(const QDateTime &now)
    {
        Startup::begin([now] { return now; });
        QCoreApplication::processEvents();
        Startup::finish();
        QCoreApplication::processEvents();
        return &Screen<frmMain>::get();
    }

    std::unique_ptr<ClientFixture> f;
};

void tst_startup::hintForAHotelWithNoRoomType_data()
{
    QTest::addColumn<QString>("hotel");
    QTest::addColumn<bool>("hinted");
    QTest::newRow("no database yet") << u"none"_s << true;
    QTest::newRow("customers but no room type") << u"customers"_s << true;
    QTest::newRow("a room type") << u"type"_s << false;
}

void tst_startup::hintForAHotelWithNoRoomType()
{
    QFETCH(QString, hotel);
    QFETCH(bool, hinted);
    if (hotel == u"customers"_s)
        f->addCustomer(u"Ada"_s, u"Byron"_s);
    if (hotel == u"type"_s)
        f->server().newType(u"Single"_s, QString(), Currency());
    Module1::releaseServer();

    frmMain *m = start(QDateTime::currentDateTime());
    auto *hint = ctl<QLabel>(m, "lblHint");
    QCOMPARE(hint->isVisible(), hinted);
    // Looking made no server and no database.
    QVERIFY(!Module1::hasServer());
    QCOMPARE(QFileInfo::exists(f->path()), hotel != u"none"_s);
    if (!hinted)
        return;
    QVERIFY(hint->text().contains(u"Room Administration"_s));
    QVERIFY(hint->text().contains(u"ostrel-admin sample"_s));
    QCOMPARE(m->accessibleDescription(), hint->text());

    // Said once: back from another screen, the menu is as it always was.
    frmGuest *g = openGuest();
    click(ctl<QPushButton>(g, "cmdExit"));
    QVERIFY(m->isVisible());
    QVERIFY(!hint->isVisible());
    QCOMPARE(m->accessibleDescription(), QString());
}

void tst_startup::backupOnTheFirstStartOfADay()
{
    f->addCustomer(u"Ada"_s, u"Byron"_s);
    Module1::releaseServer();
    const Backups backups(f->path());

    start(QDateTime(QDate(2026, 12, 21), QTime(7, 0)));
    QCOMPARE(backups.copies().size(), 1);
    Module1::destroyScreens();
    start(QDateTime(QDate(2026, 12, 21), QTime(13, 0)));
    QCOMPARE(backups.copies().size(), 1);
    Module1::destroyScreens();
    start(QDateTime(QDate(2026, 12, 22), QTime(7, 0)));
    QCOMPARE(backups.copies().size(), 2);
    QVERIFY(f->dialogs->asked.empty());
}

void tst_startup::failedBackupIsToldOnceAndWorkGoesOn()
{
    f->addCustomer(u"Ada"_s, u"Byron"_s);
    Module1::releaseServer();
    // Where the backups folder belongs, a file.
    QFile blocker(QFileInfo(f->path()).absoluteDir().filePath(u"backups"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    start(QDateTime::currentDateTime());
    QCOMPARE(f->dialogs->asked.size(), 1u);
    const auto &told = f->dialogs->asked.front();
    QVERIFY2(told.text.startsWith(u"Today's backup of the hotel database could not be made"_s),
             qPrintable(told.text));
    QVERIFY(told.text.contains(blocker.fileName()));
    QCOMPARE(told.style, int(Toolkit::OkOnly | Toolkit::Exclamation));

    frmGuest *g = openGuest();
    ctl<QLineEdit>(g, "txtLName")->setText(u"Smith"_s);
    click(ctl<QPushButton>(g, "cmdAdd"));
    QCOMPARE(f->count(u"Customers"_s), 2);
    QCOMPARE(f->dialogs->messages().filter(u"backup"_s).size(), 1);
}

// The copy is made off the screens' thread: held up there, it keeps no
// screen from answering and no desk action from being stored.
void tst_startup::clerkWorksWhileTheBackupIsMade()
{
    f->addCustomer(u"Ada"_s, u"Byron"_s);
    Module1::releaseServer();
    QSemaphore go;
    std::atomic<bool> onScreensThread = true;
    Startup::begin([&] {
        onScreensThread = QThread::currentThread() == qApp->thread();
        go.tryAcquire(1, 10000);
        return QDateTime::currentDateTime();
    });
    QCoreApplication::processEvents();
    QVERIFY(Startup::backingUp());

    frmGuest *g = openGuest();
    ctl<QLineEdit>(g, "txtLName")->setText(u"Smith"_s);
    click(ctl<QPushButton>(g, "cmdAdd"));
    QCOMPARE(f->count(u"Customers"_s), 2);
    QVERIFY(Startup::backingUp());

    go.release(8); // the clock is read more than once
    Startup::finish();
    QVERIFY(!onScreensThread);
    QCOMPARE(Backups(f->path()).copies().size(), 1);
    QVERIFY(f->dialogs->messages().filter(u"backup"_s).isEmpty());
}

void tst_startup::serverHotelGetsNoFileHintNorFileBackup()
{
    // No file of that name exists, and no server answers there: the start
    // must neither hint at an empty hotel nor tell of a failed file copy.
    Module1::releaseServer();
    Module1::setDatabaseLocation(u"postgresql:///hotel?host=/nonexistent"_s);
    frmMain *m = start(QDateTime::currentDateTime());
    QVERIFY(!ctl<QLabel>(m, "lblHint")->isVisible());
    QVERIFY(f->dialogs->asked.empty());
    QVERIFY(!Module1::hasServer());
}

void tst_startup::windowsShowTheDesktopEntrysNameAndIcon()
{
    QSettings entry(QStringLiteral(OSTREL_DESKTOP_ENTRY), QSettings::IniFormat);
    entry.beginGroup(u"Desktop Entry"_s);
    QCOMPARE(QGuiApplication::desktopFileName(), QFileInfo(QStringLiteral(OSTREL_DESKTOP_ENTRY)).baseName());
    QCOMPARE(QCoreApplication::applicationName(), entry.value(u"Exec"_s).toString());
    QCOMPARE(entry.value(u"Icon"_s).toString(), entry.value(u"Exec"_s).toString());
    QVERIFY(!QGuiApplication::windowIcon().pixmap(48).isNull());
    QVERIFY(!Screen<frmMain>::get().windowIcon().pixmap(48).isNull());
}

OSTREL_TEST_MAIN(tst_startup)
#include "tst_startup.moc"
