/*
 * Tests the guests, revenue and rooms reports, from their laid-out pages to the preview window and
 * the PDF and CSV files. A test puts guests, room types and stays into the fixture. It then lays a
 * report out and reads back the texts of named controls, or shows it through the server object and
 * drives the preview with keys. The data has to be in place before the report is laid out,
 * exported or shown. The fixture and the list of recorded messages are shared members, set up
 * before a test and cleared away after it.
 */
#include "Currency.h"
#include "DataReport.h"
#include "MemorySource.h"
#include "Notifier.h"
#include "Preview.h"
#include "ReportFixture.h"
#include "ReportOutput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGlyphRun>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <set>
#include <tuple>

using namespace Report;
using namespace Qt::StringLiterals;

namespace {

// Gathers the texts one control has on a page, in the order of the page's items. A control printed
// once per row gives one entry per row, and a name that is not on the page gives an empty list.
QStringList textsOf(const Page &p, const QString &control)
{
    QStringList out;
    for (const PageItem &i : p.items)
        if (i.control == control)
            out << i.text;
    return out;
}

// Every text of a control over the whole report.
QStringList textsOf(Layout &layout, const QString &control)
{
    // Pages are numbered from 1, so the loop runs up to and including pageCount(). The texts
    // follow page order, which lets a test compare the list with the rows as they are read from
    // the first page to the last.
    QStringList out;
    for (int n = 1; n <= layout.pageCount(); ++n)
        out << textsOf(layout.page(n), control);
    return out;
}

// A laid-out report together with the rows it was laid out from, so that a test can hold both in
// one local variable.
struct Laid
{
    // Declared before the layout on purpose: members are destroyed in reverse order, so the source
    // outlives the layout that was built on it.
    std::unique_ptr<RowSource> source;
    std::unique_ptr<Layout> layout;
};

// Opens the row source that the definition names and lays the report out over it. The source is
// opened at this point, so a test adds its guests, types and stays before calling.
Laid lay(const Definition &d)
{
    Laid l;
    l.source = DataEnvironment::open(d.dataMember);
    l.layout = std::make_unique<Layout>(d, *l.source);
    return l;
}

} // namespace

class tst_reports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test takes this as the global data table: the test functions below are run once for each
    // row in it, on top of the rows of their own _data functions.
    void initTestCase_data() { HotelFixture::addEngines(); }
    void init();
    void cleanup();

    void fixedTexts_data();
    void fixedTexts();
    void revenueGrandTotal();
    void roomCountsAndAveragePrice();
    void guestStaysTotal();
    void totalsHaveCaptionsOfTheirOwn_data();
    void totalsHaveCaptionsOfTheirOwn();
    void oneInstanceOfEachReport();
    void showReadsTheDatabaseAgain();
    void showWithoutADatabase();
    void previewKeyboard();
    void previewKeysWhereverTheFocusIs_data();
    void previewKeysWhereverTheFocusIs();
    void previewFitsTheScreen_data();
    void previewFitsTheScreen();
    void pdfKeepsTheText();
    void cutValuesEndInAnEllipsis();
    void pdfOfSeveralWritersReadsAsOne();
    void textsAreSetAsTheShaperSetsThem();
    void csvHoldsTheRows();
    void csvHeadingsAreTheCaptions_data();
    void csvHeadingsAreTheCaptions();

private:
    // Built anew by init() and released by cleanup(), so no rows pass from one test to the next
    // through it.
    std::unique_ptr<ReportFixture> f;
    // Texts of the messages raised during the current test, in order. Tests check that it is
    // empty, or that it holds exactly the message they expect.
    QStringList notes;
};

// Prepares one run of one test: picks the engine, skips the tests that do not depend on it when on
// Postgres, then makes a new fixture and starts recording messages.
void tst_reports::init()
{
    HOTEL_ENGINE_INIT();
    // The window, the page and the files are the same whatever the engine.
    static const QByteArrayList engineFree{"oneInstanceOfEachReport", "showWithoutADatabase",
                                           "previewKeyboard", "previewKeysWhereverTheFocusIs", "previewFitsTheScreen",
                                           "pdfKeepsTheText", "cutValuesEndInAnEllipsis",
                                           "pdfOfSeveralWritersReadsAsOne", "textsAreSetAsTheShaperSetsThem"};
    // The tests are matched by their names as text, so a test that is renamed has to be renamed in
    // the list above too, or it will no longer be skipped here.
    if (HotelFixture::onPostgres() && engineFree.contains(QTest::currentTestFunction()))
        QSKIP("not about the engine");
    f = std::make_unique<ReportFixture>();
    notes.clear();
    // The handler captures this and writes to notes, so it must not stay installed once the test
    // object is gone; cleanup() replaces it with an empty one. Only the first of the two strings
    // is kept.
    Notifier::setHandler([this](const QString &text, const QString &) { notes << text; });
}

// Undoes init() in an order that matters: the windows go first, while the handler and the fixture
// they may still use are there, and the fixture goes last.
void tst_reports::cleanup()
{
    closeAllPreviews();
    // A deleteLater() normally waits for the event loop. Sending the pending deletions now makes
    // the closed windows go before the fixture does, instead of during the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Notifier::setHandler({});
    f.reset();
}

// One row for each label that is checked: the report, the control's name and the exact text,
// leading space included, as in " ID".
void tst_reports::fixedTexts_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");

    QTest::newRow("guests title") << u"rptGuests"_s << u"Label5"_s << u"Guest business report"_s;
    QTest::newRow("guests close") << u"rptGuests"_s << u"Label6"_s << u"End of Report"_s;
    QTest::newRow("revenue ID caption") << u"rptRevenue"_s << u"Label4"_s << u" ID"_s;
    QTest::newRow("revenue close") << u"rptRevenue"_s << u"Label7"_s << u"End of Report."_s;
    QTest::newRow("revenue total caption") << u"rptRevenue"_s << u"Label6"_s << u"Grand Total:"_s;
    QTest::newRow("rooms close") << u"rptRooms"_s << u"Label10"_s << u"End of Report"_s;
    QTest::newRow("rooms average caption") << u"rptRooms"_s << u"Label9"_s << u"Average Price:"_s;
    QTest::newRow("rooms footer") << u"rptRooms"_s << u"Label7"_s << u"1 of 1"_s;
}

// Read off an empty hotel's report, as printed.
void tst_reports::fixedTexts()
{
    QFETCH(QString, report);
    QFETCH(QString, control);
    QFETCH(QString, text);
    // A name other than the first two falls through to the rooms report, so a new report in the
    // table needs a branch of its own here.
    const Definition d = report == u"rptGuests"_s    ? rptGuests()
                         : report == u"rptRevenue"_s ? rptRevenue()
                                                     : rptRooms();
    QCOMPARE(d.caption, u"DataReport1"_s);
    Laid l = lay(d);
    // Comparing with a list of one also checks that the label is printed exactly once in the whole
    // report, not merely that it is somewhere in it.
    QCOMPARE(textsOf(*l.layout, control), QStringList{text});
}

// Checks that the grand total equals the sum of the amounts printed above it, and that amounts and
// dates are written in the expected form.
void tst_reports::revenueGrandTotal()
{
    f->addType(u"Double"_s, 10000, QString(), 101, 101);
    f->addGuest(u"Ann"_s, u"Lee"_s, 0);
    // Prices and charges are in hundredths: 100000 prints as $1,000.00 and 3450 as $34.50. The
    // third amount is the stay itself, 2 times the room's $100.00.
    f->paidStay(QDate(2026, 5, 1), 2, 101, {100000, 3450});
    Laid l = lay(rptRevenue());

    Currency listed;
    const QStringList amounts = textsOf(*l.layout, u"Text2"_s);
    QCOMPARE(amounts, (QStringList{u"$1,000.00"_s, u"$34.50"_s, u"$200.00"_s}));
    // The sum is taken from the printed texts, not from the input, so it covers what a reader of
    // the page would add up: 1,000.00 + 34.50 + 200.00 = 1,234.50. Each text must parse, since the
    // result is dereferenced without a test.
    for (const QString &a : amounts)
        listed += *Currency::parse(a);
    QCOMPARE(textsOf(*l.layout, u"Function1"_s), QStringList{listed.toString()});
    QCOMPARE(listed.toString(), u"$1,234.50"_s);
    QCOMPARE(textsOf(*l.layout, u"Text1"_s).value(0), u"5/1/2026"_s);
}

// Checks the grouping by room type: one heading per type, its rooms below it, a count per group,
// and two totals over the whole report.
void tst_reports::roomCountsAndAveragePrice()
{
    f->addType(u"Standard"_s, 10000, u"Queen bed"_s, 101, 103);
    f->addType(u"Suite"_s, 20000, u"Two rooms"_s, 201, 201);
    Laid l = lay(rptRooms());
    QCOMPARE(l.layout->pageCount(), 1);
    const Page p = l.layout->page(1);

    QCOMPARE(textsOf(p, u"Text1"_s), (QStringList{u"Suite"_s, u"Standard"_s}));
    QCOMPARE(textsOf(p, u"Text2"_s), (QStringList{u"$200.00"_s, u"$100.00"_s}));
    QCOMPARE(textsOf(p, u"Text3"_s), (QStringList{u"Two rooms"_s, u"Queen bed"_s}));
    // Room numbers come out group by group: 201 belongs to Suite, which is printed first, and 101
    // to 103 to Standard, although Standard was added first.
    QCOMPARE(textsOf(p, u"Text4"_s), (QStringList{u"201"_s, u"101"_s, u"102"_s, u"103"_s}));
    QCOMPARE(textsOf(p, u"Function1"_s), (QStringList{u"1"_s, u"3"_s}));
    QCOMPARE(textsOf(p, u"Function2"_s), QStringList{u"4"_s});
    // The average is taken over rooms, not over types: (200 + 3 × 100) / 4 = 125. An average of
    // the two type prices would be 150.
    QCOMPARE(textsOf(p, u"Function3"_s), QStringList{u"$125.00"_s});
}

// Checks that the total of stays covers the whole report when its rows run over more than one
// page.
void tst_reports::guestStaysTotal()
{
    // Stays go 1, 2, 3 and round again. The first 24 guests make 8 rounds of 6, which is 48, and
    // the last one (i = 24) adds 1, giving 49.
    for (int i = 0; i < 25; ++i)
        f->addGuest(u"G%1"_s.arg(i), u"Guest"_s, 1 + i % 3);
    Laid l = lay(rptGuests());
    QCOMPARE(l.layout->pageCount(), 2);
    int listed = 0;
    for (const QString &s : textsOf(*l.layout, u"Text7"_s))
        listed += s.toInt();
    QCOMPARE(listed, 49);
    QCOMPARE(textsOf(*l.layout, u"Function1"_s), QStringList{u"49"_s});
}

// The captions expected beside the totals of each report, in alphabetical order because the test
// sorts what it finds before comparing.
void tst_reports::totalsHaveCaptionsOfTheirOwn_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("guests") << u"rptGuests"_s << QStringList{u"Total stays:"_s};
    QTest::newRow("revenue") << u"rptRevenue"_s << QStringList{u"Grand Total:"_s};
    QTest::newRow("rooms") << u"rptRooms"_s << QStringList{u"Average Price:"_s, u"Rooms of all types:"_s};
}

// Each total of the report's end stands beside a caption of its own (the
// nearest caption to its left on its line), never the caption of a
// group's subtotal.
void tst_reports::totalsHaveCaptionsOfTheirOwn()
{
    QFETCH(QString, report);
    QFETCH(QStringList, captions);
    f->addType(u"Double"_s, 10000, u"Queen bed"_s, 101, 102);
    f->addGuest(u"Ann"_s, u"Lee"_s, 0);
    f->paidStay(QDate(2026, 5, 1), 2, 101);
    const Definition d = report == u"rptGuests"_s    ? rptGuests()
                         : report == u"rptRevenue"_s ? rptRevenue()
                                                     : rptRooms();
    Laid l = lay(d);
    // The report footer is printed at the report's end, so its totals are looked for on the last
    // page.
    const Page p = l.layout->page(l.layout->pageCount());
    const QString footer = d.section(SectionKind::ReportFooter)->name;
    QStringList subtotalCaptions;
    // section() gives a null pointer for a report without that section, and the list of subtotal
    // captions then stays empty. The first control of a group footer is taken as its caption.
    if (const Section *g = d.section(SectionKind::GroupFooter))
        subtotalCaptions = textsOf(p, g->controls[0].name);
    QStringList found;
    for (const PageItem &total : p.items) {
        if (total.section != footer || total.kind != ControlKind::Function)
            continue;
        QVERIFY2(!total.text.isEmpty(), qPrintable(total.control));
        // Finds the label nearest on the left. It must overlap the total in height and end at or
        // before the total's left edge, and of those the one reaching furthest right wins. With
        // labels ending at 1.0 and 2.5 before a total that starts at 3.0, the second is taken.
        const PageItem *beside = nullptr;
        for (const PageItem &label : p.items)
            if (label.section == footer && label.kind == ControlKind::Label
                && label.place.top() < total.place.bottom() && label.place.bottom() > total.place.top()
                && label.place.right() <= total.place.left()
                && (!beside || label.place.right() > beside->place.right()))
                beside = &label;
        QVERIFY2(beside, qPrintable(total.control + u" has no caption"_s));
        QVERIFY2(!subtotalCaptions.contains(beside->text), qPrintable(beside->text));
        found << beside->text;
    }
    // Items come in the page's own order, so the captions are sorted to make the comparison
    // independent of it.
    found.sort();
    QCOMPARE(found, captions);
}

// Two servers have to hand out the same object for the same report, and different objects for
// different reports.
void tst_reports::oneInstanceOfEachReport()
{
    const auto other = f->open();
    QObject *g = f->server->GuestsReport();
    QCOMPARE(f->server->GuestsReport(), g);
    QCOMPARE(other->GuestsReport(), g);
    QCOMPARE(other->RevenueReport(), f->server->RevenueReport());
    QCOMPARE(other->RoomsReport(), f->server->RoomsReport());
    QVERIFY(g != f->server->RevenueReport() && g != f->server->RoomsReport());
    // indexOfMethod() gives -1 for a signature the meta-object does not know. Callers that invoke
    // Show by name depend on it being there.
    QVERIFY(g->metaObject()->indexOfMethod("Show()") >= 0);
}

// Shown by name, without waiting; a second Show reads the rows again into
// the same window.
void tst_reports::showReadsTheDatabaseAgain()
{
    f->addGuest(u"Ann"_s, u"Lee"_s, 1);
    QObject *report = f->server->GuestsReport();
    QVERIFY(QMetaObject::invokeMethod(report, "Show"));
    Preview *preview = guests().preview();
    QVERIFY(preview && preview->isVisible());
    QCOMPARE(preview->windowTitle(), u"DataReport1"_s);
    QCOMPARE(textsOf(preview->shownPage(), u"Text1"_s), QStringList{u"Ann"_s});

    f->addGuest(u"Bob"_s, u"Abel"_s, 1);
    QVERIFY(QMetaObject::invokeMethod(report, "Show"));
    QCOMPARE(guests().preview(), preview);
    // Bob Abel was added after Ann Lee but comes out before her, so the new row has been put in
    // its sorted place and not just appended.
    QCOMPARE(textsOf(preview->shownPage(), u"Text1"_s), (QStringList{u"Bob"_s, u"Ann"_s}));
    QVERIFY(notes.isEmpty());
}

// With a location where there is no database, Show must raise one message naming the path, open no
// window and leave no new file behind.
void tst_reports::showWithoutADatabase()
{
    const QString where = f->file(u"elsewhere/hotel.db"_s);
    DataEnvironment::setLocation(where);
    QVERIFY(QMetaObject::invokeMethod(f->server->RoomsReport(), "Show"));
    QCOMPARE(notes.size(), 1);
    // The path is compared in the platform's own notation, with backslashes on Windows, because
    // that is the form the message shows.
    QVERIFY2(notes[0].contains(QDir::toNativeSeparators(where)), qPrintable(notes[0]));
    QVERIFY(!rooms().preview());
    QVERIFY(!QFile::exists(where));
}

// Walks through the preview's keys in one long session. Each part starts from the page and zoom
// that the part before it left, so steps cannot be moved about freely.
void tst_reports::previewKeyboard()
{
    for (int i = 0; i < 45; ++i)
        f->addGuest(u"First%1"_s.arg(i, 2, 10, QChar(u'0')), u"Guest"_s, 1);
    guests().Show();
    Preview *p = guests().preview();
    // Key events reach the shortcuts only in an active window, so the test waits for that before
    // it sends the first one.
    QVERIFY(QTest::qWaitForWindowActive(p));
    QCOMPARE(p->pageCount(), 3);

    // Keys in the order they are pressed, each with the page it must lead to. PageDown on the last
    // page and PageUp on the first stay where they are.
    const struct
    {
        QKeySequence key;
        int page;
    } steps[] = {{Qt::Key_PageDown, 2}, {Qt::Key_End, 3}, {Qt::Key_PageDown, 3},
                 {Qt::Key_PageUp, 2}, {Qt::Key_Home, 1}, {Qt::Key_PageUp, 1}};
    for (const auto &s : steps) {
        QTest::keySequence(p, s.key);
        QCOMPARE(p->currentPage(), s.page);
    }

    // Go to a page by number.
    QTest::keySequence(p, QKeySequence(Qt::CTRL | Qt::Key_G));
    auto *box = p->findChild<QSpinBox *>(u"spnPage"_s);
    QVERIFY(box->hasFocus());
    QTest::keyClicks(box, u"3"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(p->currentPage(), 3);

    // Find runs over the whole report and wraps round.
    QTest::keySequence(p, QKeySequence::Find);
    auto *find = p->findChild<QLineEdit *>(u"txtFind"_s);
    QVERIFY(find->hasFocus());
    QTest::keyClicks(find, u"first20"_s);
    QTest::keyClick(find, Qt::Key_Return);
    // The search starts from page 3 and the guest is on page 2, so a search that only ran on to
    // the end would miss it. Typing "first20" for First20 also shows that case does not matter.
    QCOMPARE(p->currentPage(), 2);
    // A search without a hit returns false and must leave the reader on the same page.
    QVERIFY(!p->find(u"Nobody at all"_s));
    QCOMPARE(p->currentPage(), 2);
    QVERIFY(p->find(u"End of Report"_s));
    QCOMPARE(p->currentPage(), 3);

    // Zoom by steps from fitting the width, and back to fitting.
    p->setFit(Preview::Fit::Page);
    const qreal fitted = p->zoom();
    QTest::keySequence(p, QKeySequence(Qt::CTRL | Qt::Key_Equal));
    // One step of zoom ends the automatic fitting; otherwise the next fit would undo the chosen
    // size.
    QCOMPARE(p->fit(), Preview::Fit::None);
    QVERIFY(p->zoom() > fitted);
    const qreal in = p->zoom();
    QTest::keySequence(p, QKeySequence::ZoomOut);
    QVERIFY(p->zoom() < in);
    auto *zoom = p->findChild<QComboBox *>(u"cmbZoom"_s);
    zoom->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it itself. Entry 0 of the list is the fit to the width.
    Q_EMIT zoom->activated(0);
    QCOMPARE(p->fit(), Preview::Fit::Width);
    QVERIFY(notes.isEmpty());

    const QString screenshots = qEnvironmentVariable("OSTREL_SCREENSHOTS");
    if (!screenshots.isEmpty()) {
        QDir().mkpath(screenshots);
        p->goToPage(2);
        p->find(u"First3"_s, true);
        QVERIFY(p->grab().save(QDir(screenshots).filePath(u"Preview.png"_s)));
    }
}

// Each row names the widget that holds the focus while all the shortcuts are tried.
void tst_reports::previewKeysWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("page") << u"pageView"_s;
    QTest::newRow("page number, after Ctrl+G") << u"spnPage"_s;
    QTest::newRow("zoom list") << u"cmbZoom"_s;
    QTest::newRow("find box, after Ctrl+F") << u"txtFind"_s;
}

// Every key of the preview does its work whichever part of the window has
// the focus, the boxes of its toolbar included.
void tst_reports::previewKeysWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    for (int i = 0; i < 45; ++i)
        f->addGuest(u"First%1"_s.arg(i, 2, 10, QChar(u'0')), u"Guest"_s, 1);
    guests().Show();
    // A QPointer turns null when the window is deleted, which is how the test sees that Close has
    // done its work.
    QPointer<Preview> p = guests().preview();
    QVERIFY(QTest::qWaitForWindowActive(p));
    // The dialogs that Print and Export open are turned down at once.
    QTimer refuse;
    // A modal dialog runs its own event loop inside the key press, so the call that sends the key
    // does not return until it is closed. The timer fires within that loop and closes it.
    connect(&refuse, &QTimer::timeout, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    refuse.start(20);

    // Gives the focus to the widget under test and tells whether it arrived. The page number and
    // find boxes are reached by their own shortcuts, as a user would reach them, the others by
    // setFocus().
    const auto focusOn = [&] {
        // A dialog turned down leaves the window to be made active again.
        QApplication::setActiveWindow(p);
        auto *w = p->findChild<QWidget *>(focus);
        if (focus == u"spnPage"_s)
            QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_G));
        else if (focus == u"txtFind"_s)
            QTest::keySequence(QApplication::focusWidget(), QKeySequence::Find);
        else
            w->setFocus();
        return w->hasFocus();
    };
    // By name: Close takes its window, and the actions with it, away.
    QList<std::pair<QString, QKeySequence>> keys;
    for (const QAction *a : p->actions())
        for (const QKeySequence &key : a->shortcuts())
            keys.append({a->objectName(), key});
    // Without this, a window with no shortcuts would pass, since the loop below would have nothing
    // to try.
    QVERIFY(keys.size() > 12);
    for (const auto &[name, key] : keys) {
        {
            // The find box keeps Home and End for moving through its text.
            if (focus == u"txtFind"_s && (key == QKeySequence(Qt::Key_Home) || key == QKeySequence(Qt::Key_End)))
                continue;
            QVERIFY2(focusOn(), qPrintable(name));
            // The action is looked up by name in each round, because after Close the window and
            // its actions are new objects.
            QSignalSpy done(p->findChild<QAction *>(name), &QAction::triggered);
            QTest::keySequence(QApplication::focusWidget(), key);
            // Exactly one signal: none would mean that the focused widget swallowed the key or
            // that two shortcuts clash, as Qt does not trigger an action on an ambiguous key.
            QVERIFY2(done.size() == 1, qPrintable(name + u" by "_s + key.toString()));
            if (name == u"actClose"_s) {
                // The window may be deleted only when events are next handled, so this waits for
                // it; then a new one is opened for the keys still to come.
                QTRY_VERIFY(!p);
                guests().Show();
                p = guests().preview();
                QVERIFY(QTest::qWaitForWindowActive(p));
            }
        }
    }
    QVERIFY(notes.isEmpty());
}

// Factors applied to the point size of the application's font: at 1.6 a 10 point font becomes 16
// points.
void tst_reports::previewFitsTheScreen_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("normal font") << 1.0;
    QTest::newRow("large font") << 1.6;
}

// The window opens within the free area of its screen, and every part of
// its toolbars stands whole inside it: bars that do not fit beside each
// other take rows of their own. A picture of it goes to
// $OSTREL_SCREENSHOTS when that is set.
void tst_reports::previewFitsTheScreen()
{
    QFETCH(qreal, scale);
    const QFont normal = QApplication::font();
    QFont big = normal;
    big.setPointSizeF(normal.pointSizeF() * scale);
    QApplication::setFont(big);
    // The font belongs to the whole application. A failing QVERIFY returns from the function at
    // once, so a scope guard puts the font back on every way out.
    const auto restore = qScopeGuard([normal] { QApplication::setFont(normal); });

    for (int i = 0; i < 30; ++i)
        f->addGuest(u"First%1"_s.arg(i), u"Guest"_s, 1);
    guests().Show();
    Preview *p = guests().preview();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    const QRect free = p->screen()->availableGeometry();
    // The frame's geometry is used because it counts the title bar and borders, which have to be
    // on the screen as well.
    QVERIFY2(free.contains(p->frameGeometry()),
             qPrintable(u"%1x%2 window on a %3x%4 screen"_s.arg(p->frameGeometry().width())
                            .arg(p->frameGeometry().height()).arg(free.width()).arg(free.height())));
    const QList<QToolBar *> bars = p->findChildren<QToolBar *>();
    QVERIFY(!bars.isEmpty());
    for (QToolBar *bar : bars) {
        QVERIFY2(bar->isVisible() && p->rect().contains(bar->geometry()), qPrintable(bar->objectName()));
        for (QAction *a : bar->actions()) {
            QWidget *w = bar->widgetForAction(a);
            if (!w || a->isSeparator())
                continue;
            // A tool bar that is too short hides the widgets that do not fit behind an extension
            // button, so a hidden widget here means one that cannot be reached directly. Geometry
            // is relative to the bar, hence the bar's own rect.
            QVERIFY2(w->isVisible() && bar->rect().contains(w->geometry()),
                     qPrintable(a->objectName() + a->text() + u" is out of reach"_s));
        }
    }
    QVERIFY(p->find(u"First1"_s, true));
    const QString screenshots = qEnvironmentVariable("OSTREL_SCREENSHOTS");
    if (!screenshots.isEmpty()) {
        QDir().mkpath(screenshots);
        QVERIFY(p->grab().save(QDir(screenshots).filePath(
            u"Preview-%1x%2%3.png"_s.arg(free.width()).arg(free.height()).arg(scale > 1 ? u"-large"_s : QString()))));
    }
}

// The PDF holds the report as text, page by page.
void tst_reports::pdfKeepsTheText()
{
    for (int i = 0; i < 25; ++i)
        f->addGuest(u"Zelda%1"_s.arg(i), u"O'Hara"_s, 2);
    Laid l = lay(rptGuests());
    const QString pdf = f->file(u"guests.pdf"_s);
    exportPdf(*l.layout, pdf);

    QProcess text;
    text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    QVERIFY2(text.waitForFinished(30000), "pdftotext (tools/deps installs it) did not run");
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so their number is the number of pages.
    QCOMPARE(out.count(u'\f'), 2);
    // The first and the last guest, both page numbers and the total show that nothing is lost at
    // either end: 25 guests with 2 stays each make 50.
    for (const QString &s : {u"Guest business report"_s, u"Phone number"_s, u"Zelda0"_s, u"O'Hara"_s,
                             u"Zelda24"_s, u"1 of 2"_s, u"2 of 2"_s, u"End of Report"_s, u"50"_s})
        QVERIFY2(out.contains(s), qPrintable(s));
    const QString screenshots = qEnvironmentVariable("OSTREL_SCREENSHOTS");
    if (screenshots.isEmpty())
        return;
    QDir().mkpath(screenshots);
    for (const Definition &d : {rptGuests(), rptRevenue(), rptRooms()}) {
        // Rows are added just before the report that needs them is laid out. The rooms report
        // comes last, so it also shows the Double type added for the revenue report.
        if (d.name == u"rptRooms"_s) {
            // Enough rooms of one type to go on over a page.
            f->addType(u"Standard"_s, 10000, u"Queen bed, garden side"_s, 101, 140);
            f->addType(u"Executive suite"_s, 24950, u"Two rooms, a desk and a view over the harbour"_s, 201, 202);
        }
        if (d.name == u"rptRevenue"_s) {
            f->addType(u"Double"_s, 12995, QString(), 301, 301);
            f->paidStay(QDate(2026, 5, 1), 3, 301, {123456, 3450});
        }
        Laid r = lay(d);
        for (int n = 1; n <= r.layout->pageCount(); ++n) {
            // 850 by 1100 pixels is a Letter page of 8.5 by 11 inches at 100 pixels to the inch,
            // and the scale below turns the page's units into those pixels.
            QImage image(850, 1100, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(100 / UnitsPerInch, 100 / UnitsPerInch);
            paintPage(painter, r.layout->page(n), d.fontFamily);
            painter.end();
            QVERIFY(image.save(QDir(screenshots).filePath(d.name + (n > 1 ? u"-%1"_s.arg(n) : QString()) + u".png"_s)));
        }
    }
}

// A value longer than its box is cut at its edge, on the page and in the
// PDF alike, and ends in "…"; one that fits is shown whole.
void tst_reports::cutValuesEndInAnEllipsis()
{
    const qint32 guest = f->addGuest(u"Ann"_s, u"Lee"_s, 1);
    // The guest is selected by number first, so that the record read next is this one; it is then
    // handed back with the longer address.
    f->server->findGuest(u"CustNum = %1"_s.arg(guest), false);
    Cust c = f->server->cRecord();
    c.Address(u"6648 George Boulevard"_s);
    f->server->cRecord(c);
    const QString longDetails = u"Two rooms, a desk by the window, a view over the harbour and the old town, "
                                "a kitchen of its own, a balcony facing the evening sun and breakfast brought up every morning"_s;
    f->addType(u"Executive suite"_s, 24950, longDetails, 201, 202);

    Laid g = lay(rptGuests());
    PagePainter painter(rptGuests().fontFamily);
    const Page page = g.layout->page(1);
    for (const PageItem &item : page.items) {
        const QStringList shown = painter.shownLines(item);
        if (item.control == u"Text3"_s) {
            QCOMPARE(shown.size(), 1);
            // The last character is the ellipsis; what is left without it must be the start of the
            // real address. The exact place of the cut is left open, as it depends on the font.
            QVERIFY2(shown[0].endsWith(u"…"_s) && u"6648 George Boulevard"_s.startsWith(shown[0].chopped(1)),
                     qPrintable(shown[0]));
        } else if (item.control == u"Text1"_s) {
            QCOMPARE(shown, QStringList{u"Ann"_s});
        }
    }
    Laid r = lay(rptRooms());
    for (const PageItem &item : r.layout->page(1).items)
        if (item.control == u"Text3"_s) {
            const QStringList shown = painter.shownLines(item);
            // The details box takes several lines, so only its last line carries the ellipsis, and
            // the first must still be the beginning of the text.
            QVERIFY2(shown.size() > 1 && shown.last().endsWith(u"…"_s), qPrintable(shown.join(u'|')));
            QVERIFY(longDetails.startsWith(shown[0]));
        }

    const QString pdf = f->file(u"guests.pdf"_s);
    exportPdf(*g.layout, pdf);
    QProcess text;
    text.start(u"pdftotext"_s, {pdf, u"-"_s});
    QVERIFY2(text.waitForFinished(30000), "pdftotext (tools/deps installs it) did not run");
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // Any cut after "Bo" is accepted, such as "Boul…", while the full word must not be in the
    // file: the PDF has to hold the shortened text, not the whole value clipped when drawn.
    QVERIFY2(out.contains(QRegularExpression(u"6648 George Bo[a-z]*…"_s)), qPrintable(out));
    QVERIFY(!out.contains(u"Boulevard"_s));
}

// Pages shared out among several PDF writers and joined again read exactly
// as the file of one writer, the whole report and a range of its pages.
void tst_reports::pdfOfSeveralWritersReadsAsOne()
{
    // The rows vary so that pages differ. For i = 21 the address is the long one (21 % 7 is 0),
    // the phone is 555-1021 (21 % 3 is 0) and there are 2 stays; two rows in three have a null
    // phone.
    std::vector<Row> rows;
    for (int i = 0; i < 500; ++i)
        rows.push_back({u"First%1"_s.arg(i), u"Last%1"_s.arg(i % 37),
                        i % 7 ? u"%1 Harbour Road"_s.arg(i) : u"%1 George Boulevard of the Old Town"_s.arg(i),
                        u"Halifax"_s, u"NS"_s, i % 3 ? QVariant() : QVariant(u"(902) 555-%1"_s.arg(1000 + i)),
                        1 + i % 5});
    // The column names must stand in the same order as the values in each row above.
    MemorySource source(u"FirstName LastName StreetAddress City Province BusPhone NumberOfReservations"_s.split(u' '),
                        rows);
    Layout layout(rptGuests(), source);
    QVERIFY(layout.pageCount() > 20);
    // Exports a range of pages with a given number of writers and returns what pdftotext makes of
    // it. A range ending at 0 runs to the last page. The file name holds all three numbers, so no
    // export overwrites another.
    const auto text = [&](int from, int to, int writers) {
        const QString pdf = f->file(u"guests-%1-%2-%3.pdf"_s.arg(from).arg(to).arg(writers));
        exportPdf(layout, pdf, from, to, {}, writers);
        QProcess run;
        run.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        if (!run.waitForFinished(30000))
            return u"pdftotext (tools/deps installs it) did not run"_s;
        // A reader that had to mend the file says so.
        return QString::fromUtf8(run.readAllStandardError() + run.readAllStandardOutput());
    };
    const QString one = text(1, 0, 1);
    QCOMPARE(one.count(u'\f'), layout.pageCount());
    QVERIFY(one.contains(u"First499"_s) && one.contains(u"End of Report"_s));
    QCOMPARE(text(1, 0, 4), one);
    const QString some = text(3, 17, 1);
    // Both ends of the range count: pages 3 to 17 are 15 pages.
    QCOMPARE(some.count(u'\f'), 15);
    QCOMPARE(text(3, 17, 3), some);
}

// However a text is set (from its letters and pairs, or shaped whole),
// every glyph stands where the text shaper puts it: kerned pairs, letters
// that a font draws differently together, accents, letters of another
// script (one written right to left among them), tabs and texts the page's
// font has no glyphs for.
void tst_reports::textsAreSetAsTheShaperSetsThem()
{
    const QStringList texts{u"AVAVA Tyler"_s, u"To Yvonne, W. Avenue"_s, u"Jeffries, Office"_s, u"L'Île-Éclair"_s,
                            u"(902) 555-1111"_s, u"6648 George Bo…"_s, u"Ωmega Straße"_s, u"東京 Tokyo"_s,
                            u"fi fl ffi"_s, u"  two  spaces  "_s, u"Zoë Æsir"_s, u"Rue א ב 12"_s,
                            u"Tab\tStop"_s, u"Cafe\u0301 de\u0301ja\u0300"_s};
    const QString family = rptGuests().fontFamily;
    Page page;
    // Each glyph is kept with its font, index and position. A multiset ignores the order of
    // drawing but still counts a glyph that is drawn twice in one place.
    std::multiset<std::tuple<QString, quint32, qreal, qreal>> expected, drawn;
    for (int twice = 0; twice < 2; ++twice) // the second time from what was learned
        for (qsizetype i = 0; i < texts.size(); ++i) {
            PageItem item;
            item.kind = ControlKind::TextBox;
            // Items stand 0.3 inch apart with a height of 0.2, so no two share a line. The second
            // round goes on further down, with the same sizes as the first because they depend on
            // i alone.
            item.place = QRectF(0.5, 0.5 + 0.3 * qreal(page.items.size()), 7, 0.2);
            item.fontSize = i % 2 ? 8.25 : 12;
            item.text = texts[i];
            page.items.push_back(item);
            QFont font(family);
            font.setPixelSize(qRound(item.fontSize * UnitsPerInch / 72.0));
            font.setHintingPreference(QFont::PreferNoHinting);
            QTextLayout whole(item.text, font);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            whole.setTextOption(option);
            whole.beginLayout();
            QTextLine line = whole.createLine();
            whole.endLayout();
            // A fallback font can make the line taller and move its baseline down. The correction
            // puts the baseline at the ascent of the page's own font: with a font ascent of 10 and
            // a line ascent of 13, the glyphs move up by 3.
            const QPointF at = item.place.topLeft() * UnitsPerInch
                               + QPointF(0, QFontMetricsF(font).ascent() - line.ascent());
            for (const QGlyphRun &run : whole.glyphRuns())
                for (qsizetype g = 0; g < run.glyphIndexes().size(); ++g)
                    expected.insert({run.rawFont().familyName(), run.glyphIndexes()[g], run.positions()[g].x() + at.x(),
                                     run.positions()[g].y() + at.y()});
        }
    PagePainter painter(family);
    for (const QGlyphRun &run : painter.prepare(page).runs)
        for (qsizetype g = 0; g < run.glyphIndexes().size(); ++g)
            drawn.insert({run.rawFont().familyName(), run.glyphIndexes()[g], run.positions()[g].x(), run.positions()[g].y()});
    QCOMPARE(drawn.size(), expected.size());
    // Positions are compared exactly, with no tolerance, so a different way of rounding in the
    // painter shows up here.
    QVERIFY(drawn == expected);
}

// Checks the CSV text as a whole: one line per room with the values of its type repeated, and
// amounts as plain numbers without a currency sign.
void tst_reports::csvHoldsTheRows()
{
    f->addType(u"Suite, deluxe"_s, 20000, u"A \"grand\" view"_s, 201, 202);
    f->addType(u"Double"_s, 10050, QString(), 101, 101);
    auto source = DataEnvironment::open(u"Type_Grouping"_s);
    const QString csv = f->file(u"rooms.csv"_s);
    exportCsv(rptRooms(), *source, csv);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A field with a comma or a quote is put in quotes and the quotes inside are doubled. The null
    // details of Double give an empty field, and 10050 hundredths become 100.5.
    QCOMPARE(QString::fromUtf8(file.readAll()),
             u"Room type,Price per night,Details,Room number\n"
             "\"Suite, deluxe\",200,\"A \"\"grand\"\" view\",201\n"
             "\"Suite, deluxe\",200,\"A \"\"grand\"\" view\",202\n"
             "Double,100.5,,101\n"_s);
}

// The heading line names the columns as the page does, not as the database.
void tst_reports::csvHeadingsAreTheCaptions_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("heading");
    QTest::newRow("guests") << u"rptGuests"_s
                            << u"First name,Last name,Street,City,Province,Phone number,Stays"_s;
    QTest::newRow("revenue") << u"rptRevenue"_s << u"Date,Amount,ID,Type"_s;
}

void tst_reports::csvHeadingsAreTheCaptions()
{
    QFETCH(QString, report);
    QFETCH(QString, heading);
    f->addType(u"Double"_s, 10000, QString(), 101, 101);
    f->addGuest(u"Ann"_s, u"Lee"_s, 0);
    f->paidStay(QDate(2026, 5, 1), 2, 101);
    const Definition d = report == u"rptGuests"_s ? rptGuests() : rptRevenue();
    auto source = DataEnvironment::open(d.dataMember);
    const QString csv = f->file(u"report.csv"_s);
    exportCsv(d, *source, csv);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QCOMPARE(lines.value(0), heading);
    // The number of commas shows that a row has as many fields as the heading. This works only
    // because none of the test's values contains a comma.
    QCOMPARE(lines.value(1).count(u','), heading.count(u','));
    // Dates are written as 2026-05-01 here, while the page shows the same day as 5/1/2026.
    QCOMPARE(lines.value(1).section(u',', 0, 0), report == u"rptGuests"_s ? u"Ann"_s : u"2026-05-01"_s);
}

// In a program that uses Qt Widgets this creates a QApplication, which the preview windows need.
// The moc file is included below because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(tst_reports)
#include "tst_reports.moc"
