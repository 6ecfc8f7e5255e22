/*
 * Shows a laid-out report one page at a time, with toolbars for paging, zoom, output and find.
 * setReport takes over the row source and the layout, goToPage fetches a page into m_shown, and
 * PageView paints it at the current zoom. Changes of page, zoom or fit end in refresh, which works
 * out the fit, sizes the sheet and updates the zoom box. Meanwhile a timer calls the source's
 * learnPositions until it has no more to do. Printing and export use the same layout and source.
 */
#include "Preview.h"

#include "DbError.h"
#include "Notifier.h"
#include "ReportOutput.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <stdexcept>

namespace Report {

namespace {

// Must stay in ascending order: setZoom takes its limits from the first and last entries, and
// zoomIn and zoomOut stop at the first step beyond the current zoom.
constexpr qreal ZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

// A page at full width with room around it, where the screen has room.
constexpr QSize PreferredSize(1040, 1000);

} // namespace

// The sheet of paper, drawn at the preview's zoom with the found text marked.
class PageView : public QWidget
{
public:
    explicit PageView(Preview *preview) : QWidget(preview), m_preview(preview)
    {
        setObjectName(QStringLiteral("pageView"));
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Report page"));
    }

    // At 96 dots per inch and a zoom of 1.5 this is 144, which makes a sheet of 8.5 inches 1224
    // pixels wide.
    qreal pixelsPerInch() const { return logicalDpiX() * m_preview->zoom(); }
    QSize paperPixels(QSizeF paper) const
    {
        return QSize(qRound(paper.width() * pixelsPerInch()), qRound(paper.height() * pixelsPerInch()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.fillRect(rect(), Qt::white);
        if (m_preview->pageCount() == 0)
            return;
        // From here on the painter works in layout units, UnitsPerInch to the inch, and the scale
        // turns them into pixels.
        const qreal s = pixelsPerInch() / UnitsPerInch;
        p.scale(s, s);
        // The marks are filled in before the page is painted, so that the text stays readable on
        // top of them. An item is marked as a whole, even when only part of its text matches.
        const QString mark = m_preview->findText();
        if (!mark.isEmpty())
            for (const PageItem &item : m_preview->shownPage().items)
                if (item.text.contains(mark, Qt::CaseInsensitive))
                    p.fillRect(QRectF(item.place.topLeft() * UnitsPerInch, item.place.size() * UnitsPerInch),
                               QColor(255, 240, 120));
        paintPage(p, m_preview->shownPage(), m_fontFamily);
    }

public:
    QString m_fontFamily;

private:
    Preview *m_preview;
};

Preview::Preview(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Preview"));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageArea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Has to exist before buildActions, which connects the find box to it.
    m_view = new PageView(this);
    m_scroll->setWidget(m_view);
    // The sheet keeps the size that refresh gives it instead of stretching with the window.
    m_scroll->setWidgetResizable(false);
    setCentralWidget(m_scroll);
    buildActions();
    m_learn = new QTimer(this);
    // An interval of 0 fires each time the event loop has dealt with what is waiting, so paging
    // and typing go on between the steps.
    m_learn->setInterval(0);
    connect(m_learn, &QTimer::timeout, this, &Preview::learnStep);
    resize(PreferredSize);
}

Preview::~Preview() = default;

QToolBar *Preview::newBar(const QString &name)
{
    QToolBar *bar = addToolBar(name);
    bar->setObjectName(QStringLiteral("toolBar") + name);
    bar->setMovable(false);
    // arrangeBars fills its rows in this order, which holds on screen because the bars cannot be
    // moved.
    m_bars.push_back(bar);
    return bar;
}

void Preview::buildActions()
{
    QToolBar *bar = newBar(QStringLiteral("Pages"));

    // The bar is captured by reference, so an action lands on whichever bar was made last. Each
    // action is also added to the window itself: that keeps the shortcuts of actions without a
    // button working, and it is where eventFilter looks for them.
    auto action = [this, &bar](const char *name, const QString &text, QList<QKeySequence> keys,
                               const std::function<void()> &run, bool onBar = true) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (!keys.isEmpty()) {
            a->setShortcuts(keys);
            // Only the first shortcut is named, so Close shows Escape and not Ctrl+W.
            a->setToolTip(QStringLiteral("%1 (%2)").arg(QString(text).remove(QLatin1Char('&')),
                                                       keys.first().toString(QKeySequence::NativeText)));
        }
        connect(a, &QAction::triggered, this, run);
        addAction(a);
        if (onBar)
            bar->addAction(a);
        return a;
    };

    action("actFirst", QStringLiteral("First"), {QKeySequence(Qt::Key_Home)}, [this] { goToPage(1); });
    // goToPage keeps the number within the report, so stepping back from page 1 does nothing.
    action("actPrevious", QStringLiteral("Previous"), {QKeySequence(Qt::Key_PageUp)}, [this] { goToPage(m_page - 1); });
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("spnPage"));
    m_pageBox->setAccessibleName(QStringLiteral("Go to page"));
    // The value is reported once typing is finished, so entering 12 does not fetch page 1 on the
    // way.
    m_pageBox->setKeyboardTracking(false);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int n) { goToPage(n); });
    bar->addWidget(m_pageBox);
    m_pageOf = new QLabel(this);
    m_pageOf->setObjectName(QStringLiteral("lblPageCount"));
    bar->addWidget(m_pageOf);
    action("actNext", QStringLiteral("Next"), {QKeySequence(Qt::Key_PageDown)}, [this] { goToPage(m_page + 1); });
    action("actLast", QStringLiteral("Last"), {QKeySequence(Qt::Key_End)}, [this] { goToPage(pageCount()); });
    action("actGoTo", QStringLiteral("Go to page"), {QKeySequence(Qt::CTRL | Qt::Key_G)},
           [this] { m_pageBox->setFocus(); m_pageBox->selectAll(); }, false);

    bar = newBar(QStringLiteral("Zoom"));

    action("actZoomOut", QStringLiteral("Zoom out"), {QKeySequence(QKeySequence::ZoomOut)}, [this] { zoomOut(); });
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cmbZoom"));
    m_zoomBox->setAccessibleName(QStringLiteral("Zoom"));
    m_zoomBox->addItem(QStringLiteral("Fit width"));
    m_zoomBox->addItem(QStringLiteral("Fit page"));
    // Each step carries its zoom as item data, by which refresh finds it again. The two fits above
    // carry none and are known by their index, 0 and 1.
    for (qreal z : ZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    // The activated signal comes only from the user's choice, so the index that refresh sets does
    // not come back here.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
        if (i == 0)
            setFit(Fit::Width);
        else if (i == 1)
            setFit(Fit::Page);
        else
            setZoom(m_zoomBox->itemData(i).toReal());
    });
    bar->addWidget(m_zoomBox);
    action("actZoomIn", QStringLiteral("Zoom in"), {QKeySequence(QKeySequence::ZoomIn)}, [this] { zoomIn(); });
    // Ctrl with the = key, where + needs Shift.
    action("actZoomIn2", QStringLiteral("Zoom in"), {QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [this] { zoomIn(); }, false);

    bar = newBar(QStringLiteral("Output"));

    action("actPrint", QStringLiteral("Print..."), {QKeySequence(QKeySequence::Print)}, [this] { askPrint(); });
    action("actPdf", QStringLiteral("Export PDF..."), {QKeySequence(Qt::CTRL | Qt::Key_E)}, [this] { askPdf(); });
    action("actCsv", QStringLiteral("Export CSV..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}, [this] { askCsv(); });
    action("actClose", QStringLiteral("Close"), {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)},
           [this] { close(); });

    bar = newBar(QStringLiteral("Find"));

    m_findBox = new QLineEdit(this);
    m_findBox->setObjectName(QStringLiteral("txtFind"));
    m_findBox->setAccessibleName(QStringLiteral("Find"));
    m_findBox->setPlaceholderText(QStringLiteral("Find"));
    m_findBox->setClearButtonEnabled(true);
    m_findBox->setMinimumWidth(m_findBox->fontMetrics().horizontalAdvance(QString(16, QLatin1Char('x'))));
    connect(m_findBox, &QLineEdit::returnPressed, this, [this] { findNext(); });
    // The marks on the shown page follow the typing; going to another page waits for Return or F3.
    connect(m_findBox, &QLineEdit::textChanged, m_view, qOverload<>(&QWidget::update));
    bar->addWidget(m_findBox);
    action("actFind", QStringLiteral("Find"), {QKeySequence(QKeySequence::Find)},
           [this] { m_findBox->setFocus(); m_findBox->selectAll(); }, false);
    action("actFindNext", QStringLiteral("Find next"), {QKeySequence(Qt::Key_F3)}, [this] { findNext(); });

    for (QWidget *box : std::initializer_list<QWidget *>{m_pageBox, m_zoomBox, m_findBox})
        shortcutsWin(box);
}

void Preview::shortcutsWin(QWidget *box)
{
    // Key events go to the widget that has the focus, so the filter sits on the box and on each
    // widget inside it.
    box->installEventFilter(this);
    // A spin box's typing goes to the line of text inside it.
    for (QWidget *inner : box->findChildren<QWidget *>())
        inner->installEventFilter(this);
}

bool Preview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    // A box of the toolbar claims keys such as Ctrl+E or Page Down for
    // itself, so that after Ctrl+G the preview's keys would do nothing
    // until focus moved on. They work wherever the focus is; only Home and
    // End keep moving through the text typed into the find box.
    auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(key->keyCombination());
    const bool inFindBox = watched == m_findBox || watched->parent() == m_findBox;
    // Keys of the number pad carry a modifier of their own, which is dropped so that Home there
    // counts as plain Home.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (inFindBox && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)
        && (mods == Qt::NoModifier || mods == Qt::ShiftModifier))
        return QMainWindow::eventFilter(watched, event);
    for (const QAction *a : actions())
        if (a->isEnabled() && a->shortcuts().contains(pressed)) {
            // An ignored override leaves the key to the shortcuts, and returning true keeps the
            // box from seeing the event and claiming it.
            event->ignore();
            return true;
        }
    return QMainWindow::eventFilter(watched, event);
}

void Preview::setReport(std::unique_ptr<RowSource> source, std::unique_ptr<Layout> layout)
{
    // The old layout is released before the source it was built on.
    m_layout = std::move(layout);
    m_source = std::move(source);
    setWindowTitle(m_layout->definition().caption);
    m_view->m_fontFamily = m_layout->definition().fontFamily;
    // No page has the number 0, so goToPage(1) below reads the new report's page even when page 1
    // of the old one was showing.
    m_page = 0;
    {
        // A new range can change the box's value, which would otherwise call goToPage too early.
        // An empty report gets the range 1 to 1.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(1, std::max(1, pageCount()));
    }
    m_pageOf->setText(QStringLiteral(" of %1 ").arg(pageCount()));
    goToPage(1);
    // Page 1 is drawn before the window starts learning.
    m_learn->stop();
    m_learned = false;
    // Starts the repeating timer after a quarter of a second. The shot is bound to m_learn, so it
    // is dropped if the window goes first.
    QTimer::singleShot(250, m_learn, qOverload<>(&QTimer::start));
}

bool Preview::learning() const
{
    // Also false after a failure: it tells that no more steps will come, not that every position
    // is known.
    return !m_learned;
}

void Preview::learnStep()
{
    try {
        // learnPositions returns false when nothing is left to learn, which ends the timer.
        if (!m_source || !m_source->learnPositions()) {
            m_learn->stop();
            m_learned = true;
        }
    } catch (const DbError &e) {
        // Pages can still be reached, only more slowly.
        m_learn->stop();
        m_learned = true;
        report(e.message());
    }
}

int Preview::pageCount() const
{
    return m_layout ? m_layout->pageCount() : 0;
}

const Page &Preview::shownPage() const
{
    return m_shown;
}

void Preview::goToPage(int n)
{
    if (!m_layout)
        return;
    // The inner max keeps the upper limit from falling below the lower one when there are no
    // pages, as std::clamp requires.
    n = std::clamp(n, 1, std::max(1, pageCount()));
    if (n == m_page)
        return;
    try {
        // m_page changes only after the page has been read, so a failed read leaves the old page
        // on the sheet.
        m_shown = m_layout->page(n);
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
        return;
    }
    m_page = n;
    {
        // The box follows pages reached by key, button or search without calling this method
        // again.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(n);
    }
    m_scroll->verticalScrollBar()->setValue(0);
    refresh();
}

void Preview::setZoom(qreal zoom)
{
    // Choosing a zoom ends the fitting, so later changes of the window's size leave it alone.
    m_fit = Fit::None;
    m_zoom = std::clamp(zoom, ZoomSteps[0], ZoomSteps[std::size(ZoomSteps) - 1]);
    refresh();
}

void Preview::setFit(Fit fit)
{
    m_fit = fit;
    applyFit();
    refresh();
}

void Preview::zoomIn()
{
    // The zoom may lie between two steps after a fit: from 1.1 this goes to 1.25, and zoomOut to
    // 1.0. The small tolerance keeps rounding from choosing the current step again, and at the
    // last step nothing happens.
    for (qreal z : ZoomSteps)
        if (z > m_zoom + 1e-6)
            return setZoom(z);
}

void Preview::zoomOut()
{
    for (auto it = std::rbegin(ZoomSteps); it != std::rend(ZoomSteps); ++it)
        if (*it < m_zoom - 1e-6)
            return setZoom(*it);
}

void Preview::applyFit()
{
    if (m_fit == Fit::None || !m_layout)
        return;
    // This is the room without scroll bars, so the fit does not change as they come and go. The 24
    // pixels leave a margin around the sheet.
    const QSize room = m_scroll->maximumViewportSize() - QSize(24, 24);
    const QSizeF paper = m_layout->paper();
    const qreal dpi = logicalDpiX();
    // For Letter at 96 dots per inch, a room of 976 by 800 pixels gives 976 / 816, about 1.20, by
    // width and 800 / 1056, about 0.76, by height. Fit page takes the smaller, so that the whole
    // sheet shows.
    const qreal byWidth = room.width() / (paper.width() * dpi);
    const qreal byHeight = room.height() / (paper.height() * dpi);
    // The floor keeps the sheet from vanishing when the window leaves next to no room.
    m_zoom = std::max(0.1, m_fit == Fit::Width ? byWidth : std::min(byWidth, byHeight));
}

void Preview::refresh()
{
    applyFit();
    if (m_layout)
        m_view->resize(m_view->paperPixels(m_layout->paper()));
    const int index = m_fit == Fit::Width ? 0 : m_fit == Fit::Page ? 1 : -1;
    int shown = index;
    if (index < 0) {
        shown = m_zoomBox->findData(m_zoom);
        if (shown < 0) {
            m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
        }
    }
    if (shown >= 0)
        m_zoomBox->setCurrentIndex(shown);
    m_view->update();
}

void Preview::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Comes before the fit, because the rows the toolbars take up reduce the room for the page.
    arrangeBars();
    if (m_fit != Fit::None)
        refresh();
}

void Preview::arrangeBars()
{
    // The layout's own gap between toolbars side by side, with some slack.
    const int gap = 2 * style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, this) + 8;
    int used = 0;
    for (QToolBar *bar : m_bars) {
        const int wanted = bar->sizeHint().width() + gap;
        // Bars wrap like words, and the first one never does. In a window 1000 wide, bars of 400,
        // 300, 350 and 200 put the third on a new row, with used going 400, 700, 350, 550.
        const bool newRow = used > 0 && used + wanted > width();
        // A break is touched only when it has to change, since this runs at every resize and each
        // change lays the window out again.
        if (newRow != toolBarBreak(bar)) {
            if (newRow)
                insertToolBarBreak(bar);
            else
                removeToolBarBreak(bar);
        }
        used = newRow ? wanted : used + wanted;
    }
}

// A spontaneous event comes from the window system, as when a minimized window is restored, and
// does not count as the first showing.
void Preview::showEvent(QShowEvent *event)
{
    // Before the window first appears, so that it never opens past the
    // screen's edge; later showings keep what the clerk made of it.
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        fitScreen();
    }
    QMainWindow::showEvent(event);
}

void Preview::fitScreen()
{
    // The screen of the window the clerk works in, where the preview opens.
    const QWidget *from = QApplication::activeWindow();
    QScreen *on = from ? from->screen() : screen();
    const QRect free = on->availableGeometry();
    // The window manager's frame is not known before the window is shown:
    // room for a title bar as tall as two lines of the font, and edges.
    const QSize frame(16, 16 + 2 * fontMetrics().height());
    // On a free area of 1366 by 728 with a font 15 high, the frame is 16 by 46 and the window
    // becomes 1040 by 682. On a very small screen the minimum size wins.
    const QSize size = PreferredSize.boundedTo(free.size() - frame).expandedTo(minimumSizeHint());
    resize(size);
    const QSize outer = size + frame;
    // Centres the window; the max keeps its top left corner on the screen when it is larger than
    // the free area.
    move(free.left() + std::max(0, (free.width() - outer.width()) / 2),
         free.top() + std::max(0, (free.height() - outer.height()) / 2));
}

QString Preview::findText() const
{
    return m_findBox->text();
}

bool Preview::find(const QString &text, bool fromHere)
{
    // Setting the same text again would move the cursor in the box for nothing.
    if (m_findBox->text() != text)
        m_findBox->setText(text);
    if (!m_layout || text.isEmpty())
        return false;
    // Find next starts on the following page and wraps round: from page 2 of 5 it starts at 3,
    // from page 5 at 5 % 5 + 1 = 1. With fromHere the shown page is searched first.
    const int start = fromHere ? m_page : (m_page % pageCount()) + 1;
    const int found = findPage(*m_layout, text, start);
    if (found == 0) {
        statusBar()->showMessage(QStringLiteral("\"%1\" is not in the report.").arg(text));
        return false;
    }
    statusBar()->clearMessage();
    goToPage(found);
    // goToPage returns early when the match is on the page already shown, so the repaint is asked
    // for here.
    m_view->update();
    return true;
}

void Preview::findNext()
{
    find(m_findBox->text());
}

// This and the next two need a report to be set and let exceptions through to the caller; the ask
// methods check for a report and show the error. The Report:: prefix is needed because the member
// hides the free function of the same name.
void Preview::exportPdf(const QString &fileName)
{
    Report::exportPdf(*m_layout, fileName);
}

void Preview::exportCsv(const QString &fileName)
{
    Report::exportCsv(m_layout->definition(), *m_source, fileName);
}

void Preview::print(QPrinter &printer, int from, int to)
{
    printPages(*m_layout, printer, from, to);
}

void Preview::askPrint()
{
    if (!m_layout)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // A wide report, such as the room rack, is laid out on Letter turned.
    const QSizeF paper = m_layout->paper();
    printer.setPageOrientation(paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(m_layout->definition().name);
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    try {
        // Without a chosen range the pages go as 1 and 0, so printPages has to take 0 as no upper
        // limit.
        print(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : 0);
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
    }
}

void Preview::askPdf()
{
    if (!m_layout)
        return;
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export PDF"),
                                                      m_layout->definition().name + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF files (*.pdf)"));
    // The name is empty when the dialog was cancelled.
    if (file.isEmpty())
        return;
    try {
        exportPdf(file);
        statusBar()->showMessage(QStringLiteral("Saved %1").arg(file));
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
    }
}

void Preview::askCsv()
{
    if (!m_layout)
        return;
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"),
                                                      m_layout->definition().name + QStringLiteral(".csv"),
                                                      QStringLiteral("CSV files (*.csv)"));
    if (file.isEmpty())
        return;
    try {
        exportCsv(file);
        statusBar()->showMessage(QStringLiteral("Saved %1").arg(file));
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
    }
}

void Preview::report(const QString &text)
{
    Notifier::message(text);
}

} // namespace Report
