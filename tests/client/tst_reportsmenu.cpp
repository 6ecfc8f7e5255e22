/*
 * Works the reports menu by its buttons, keys and close box, and checks the preview windows it
 * opens, the database they read and the menu's own layout. A test opens the menu from the main
 * menu with openMenu(), presses a report button and then looks at the shared report objects, whose
 * preview() is null while a report has no window. Those objects and the data location are reached
 * through static calls, not through the fixture, so init() has to point them at the fixture's
 * database and cleanup() has to undo that afterwards.
 */
#include "ClientFixture.h"
#include "DataEnvironment.h"
#include "DataReport.h"
#include "Preview.h"
#include "TwipLayout.h"
#include "frmReports.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QPushButton>

using namespace Qt::StringLiterals;

class tst_reportsmenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void reportsInAnyOrder();
    void returnLeavesReportsOpen();
    void reportDatabaseMissing();
    void reportsReadTheDesksDatabase_data();
    void reportsReadTheDesksDatabase();
    void closingIsReturn();
    void captionsPlacesAndColour_data();
    void captionsPlacesAndColour();
    void keyboardOnly();
    void largerFont_data();
    void largerFont();

private:
    // Presses cmdRep on the main menu instead of building the form, so a test starts in the state
    // that press leaves: reports menu shown, main menu hidden.
    static frmReports *openMenu() { return openFromMenu<frmReports>("cmdRep"); }

    std::unique_ptr<ClientFixture> f;
};

void tst_reportsmenu::init()
{
    f = std::make_unique<ClientFixture>();
    Report::DataEnvironment::setLocation(f->path());
}

void tst_reportsmenu::cleanup()
{
    // Previews are closed while their fixture still exists. The location is static state that
    // outlives the fixture, so it is emptied last instead of being left with this fixture's path.
    Report::closeAllPreviews();
    f.reset();
    Report::DataEnvironment::setLocation(QString());
}

void tst_reportsmenu::reportsInAnyOrder()
{
    f->addType(u"Double"_s, 101, 102);
    frmReports *menu = openMenu();
    QVERIFY(menu && menu->isVisible());
    QVERIFY(!Screen<frmMain>::get().isVisible());

    const std::pair<const char *, Report::DataReport *> presses[] = {
        {"cmdRpt2", &Report::revenue()}, {"cmdRpt1", &Report::guests()}, {"cmdRpt3", &Report::rooms()},
        {"cmdRpt1", &Report::guests()}, {"cmdRpt3", &Report::rooms()}};
    QList<Report::Preview *> windows;
    for (const auto &[button, report] : presses) {
        click(ctl<QPushButton>(menu, button));
        QVERIFY2(report->preview() && report->preview()->isVisible(), button);
        // Collects distinct pointers: the first three presses add a window each, and the last two
        // must find the guests and rooms windows again, which leaves three.
        if (!windows.contains(report->preview()))
            windows << report->preview();
        QVERIFY(menu->isVisible());
    }
    // One window per report, however often it is asked for.
    QCOMPARE(windows.size(), 3);
    QCOMPARE(Report::rooms().preview()->shownPage().number, 1);
    QVERIFY(f->dialogs->asked.empty());
}

void tst_reportsmenu::returnLeavesReportsOpen()
{
    frmReports *menu = openMenu();
    click(ctl<QPushButton>(menu, "cmdRpt1"));
    click(ctl<QPushButton>(menu, "cmdReturn"));
    // A form released with deleteLater() goes when its deferred delete is delivered; doing that
    // here lets loaded() be tested below without returning to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Screen<frmMain>::get().isVisible());
    QVERIFY(!Screen<frmReports>::loaded());
    QVERIFY(Report::guests().preview()->isVisible());
    // The menu comes back fresh and works again.
    menu = openMenu();
    click(ctl<QPushButton>(menu, "cmdRpt2"));
    QVERIFY(Report::revenue().preview()->isVisible());
}

// The clerk is told where the reports looked, and the menu carries on.
void tst_reportsmenu::reportDatabaseMissing()
{
    const QString where = QDir(QDir::tempPath()).filePath(u"no-such-dir-for-reports/hotel.db"_s);
    // Replaces the location set by init(). The directory does not exist, so there is no database
    // to open at that path.
    Report::DataEnvironment::setLocation(where);
    frmReports *menu = openMenu();
    click(ctl<QPushButton>(menu, "cmdRpt3"));
    QCOMPARE(f->dialogs->asked.size(), 1u);
    QCOMPARE(f->dialogs->asked[0].title, u"Ostrel"_s);
    QVERIFY2(f->dialogs->asked[0].text.contains(QDir::toNativeSeparators(where)),
             qPrintable(f->dialogs->asked[0].text));
    QVERIFY(!Report::rooms().preview());
    QVERIFY(menu->isVisible());
    // With a valid location the same menu, still open, must now produce the window that the first
    // press did not.
    Report::DataEnvironment::setLocation(f->path());
    click(ctl<QPushButton>(menu, "cmdRpt3"));
    QVERIFY(Report::rooms().preview());
}

void tst_reportsmenu::reportsReadTheDesksDatabase_data()
{
    QTest::addColumn<bool>("ownLocation");
    QTest::newRow("reports/location unset") << false;
    QTest::newRow("reports/location set apart") << true;
}

// Configured as the settings file configures them: an unset reports/location
// reads the desk's hotel, a set one the hotel it names.
void tst_reportsmenu::reportsReadTheDesksDatabase()
{
    QFETCH(bool, ownLocation);
    // The two hotels use different type names, so the type printed on the rooms report tells which
    // database was read.
    f->addType(u"Lakeside"_s, 101, 102);
    // init() set a location directly; it is emptied here so that the settings written below
    // decide.
    Report::DataEnvironment::setLocation(QString());
    QSettings settings(QSettings::UserScope, u"Brevanne"_s, u"ostrel"_s);
    settings.setValue(u"database/location"_s, f->path());
    const QString other = QFileInfo(f->path()).dir().filePath(u"other.db"_s);
    // The second cServ lives only inside this block, so it is destroyed before the report opens
    // the same file.
    if (ownLocation) {
        // Another hotel, with a type of its own.
        auto hotel = std::make_unique<cServ>(other);
        hotel->newType(u"Hillside"_s, QString(), Currency::fromTenThousandths(1000000));
        hotel->RoomsAdd(301, 301);
        settings.setValue(u"reports/location"_s, other);
    }
    settings.sync();

    frmReports *menu = openMenu();
    click(ctl<QPushButton>(menu, "cmdRpt3"));
    QVERIFY2(f->dialogs->asked.empty(), qPrintable(f->dialogs->messages().join(u'\n')));
    Report::Preview *p = Report::rooms().preview();
    QVERIFY(p);
    QStringList types;
    for (const Report::PageItem &item : p->shownPage().items)
        if (item.control == u"Text1"_s)
            types << item.text;
    QCOMPARE(types, QStringList{ownLocation ? u"Hillside"_s : u"Lakeside"_s});
}

// The window's close button (or Alt+F4) goes back to the main menu as
// Return does, so the program never runs on without a window.
void tst_reportsmenu::closingIsReturn()
{
    frmReports *menu = openMenu();
    click(ctl<QPushButton>(menu, "cmdRpt1"));
    // close() returns true only when the form accepts the close, so a form that ignored it would
    // fail here.
    QVERIFY(menu->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Screen<frmMain>::get().isVisible());
    QVERIFY(!Screen<frmReports>::loaded());
    QVERIFY(Report::guests().preview()->isVisible());
}

void tst_reportsmenu::captionsPlacesAndColour_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips"); // the designer's place, in 1/1440 inch

    // There are 15 twips to a pixel at 96 dots per inch, so before further scaling this button
    // stands at 24, 8 and measures 81 by 41 pixels.
    QTest::newRow("cmdRpt1") << u"cmdRpt1"_s << u"Customer Report"_s << QRect(360, 120, 1215, 615);
    QTest::newRow("cmdRpt2") << u"cmdRpt2"_s << u"Revenue Report"_s << QRect(360, 960, 1215, 615);
    QTest::newRow("cmdRpt3") << u"cmdRpt3"_s << u"Rooms Report"_s << QRect(480, 1800, 975, 615);
    QTest::newRow("cmdReturn") << u"cmdReturn"_s << u"Return"_s << QRect(1680, 1920, 1095, 375);
}

// The menu keeps its designed arrangement, scaled as one.
void tst_reportsmenu::captionsPlacesAndColour()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    frmReports *menu = openMenu();
    QCOMPARE(menu->windowTitle(), u"Reports"_s);
    QCOMPARE(menu->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));
    QVERIFY(menu->autoFillBackground());

    auto *b = ctl<QPushButton>(menu, control.toLatin1().constData());
    // The ampersand that marks the mnemonic is part of text(), so it is taken out before comparing
    // with the visible caption.
    QCOMPARE(b->text().remove(u'&'), caption);
    QCOMPARE(accessibleName(b), caption);
    // Expected places are computed by the menu's own layout, so the check holds at whatever scale
    // it has chosen; 2850 by 2490 twips is the whole form.
    auto *place = dynamic_cast<TwipLayout *>(menu->layout());
    QVERIFY(place);
    QCOMPARE(menu->size(), place->toPixels(QRect(0, 0, 2850, 2490)).size());
    QCOMPARE(b->geometry(), place->toPixels(twips));
}

void tst_reportsmenu::keyboardOnly()
{
    frmReports *menu = openMenu();
    menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(menu));
    // A mnemonic presses its button after the button has shown itself down.
    QTest::keyClick(menu, Qt::Key_V, Qt::AltModifier);
    QTRY_VERIFY(Report::revenue().preview());
    // Closing the preview and activating the menu again gives the following keys an active menu
    // window to act in.
    Report::closeAllPreviews();
    QApplication::setActiveWindow(menu);
    QVERIFY(QTest::qWaitForWindowActive(menu));
    ctl<QPushButton>(menu, "cmdRpt1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(Report::guests().preview());
    QApplication::setActiveWindow(menu);
    QTest::keyClick(menu, Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(Screen<frmMain>::get().isVisible());
}

void tst_reportsmenu::largerFont_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("normal") << 1.0;
    QTest::newRow("large font") << 1.6;
}

// Every button whole and clear of the others; pictures go to
// $OSTREL_SCREENSHOTS when that is set.
void tst_reportsmenu::largerFont()
{
    QFETCH(qreal, scale);
    const auto restore = scaledFont(scale);

    frmReports *menu = openMenu();
    QCoreApplication::processEvents();
    const QList<QPushButton *> buttons = menu->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 4);
    for (QPushButton *b : buttons) {
        QVERIFY2(menu->rect().contains(b->geometry()), qPrintable(b->objectName()));
        // sizeHint() is the room the caption needs in the current font; a smaller button would cut
        // it.
        QVERIFY2(b->width() >= b->sizeHint().width() && b->height() >= b->sizeHint().height(),
                 qPrintable(b->objectName() + u" is squeezed"_s));
        for (QPushButton *o : buttons)
            QVERIFY(o == b || !o->geometry().intersects(b->geometry()));
    }
    QVERIFY(saveScreenshot(menu, u"frmReports"_s, scale));
}

OSTREL_TEST_MAIN(tst_reportsmenu)
#include "tst_reportsmenu.moc"
