#include "frmRoomAdmin.h"
#include "DeskResult.h"

#include "IndividualTab.h"
#include "Module1.h"
#include "RoomTypesTab.h"
#include "Toolkit.h"
#include "TwipLayout.h"
#include "TypeEntry.h"
#include "WideSetupTab.h"
#include "frmMain.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The designed tab control: its size, and the strip of tabs at its top,
// above the pages.
constexpr QSize TabControl(5775, 3855);
constexpr int TabStrip = 300;
constexpr int Margin = 120;

} // namespace

const QString frmRoomAdmin::entryError = u"Entry error"_s;

QRect frmRoomAdmin::onPage(int left, int top, int width, int height)
{
    return QRect(left, top - TabStrip, width, height);
}

frmRoomAdmin::frmRoomAdmin(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmRoomAdmin"_s);
    setWindowTitle(u"Room Administration"_s);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(u"SSTab1"_s);
    // One scale for the three pages, so that they stay alike.
    const QSize pageSize(TabControl.width(), TabControl.height() - TabStrip);
    const auto place = [&](QWidget *page) {
        auto *layout = new TwipLayout(page, pageSize, m_pages);
        if (!m_pages)
            m_pages = layout;
        return layout;
    };
    m_types = new RoomTypesTab(*this);
    m_types->build(place(m_types));
    SSTab1->addTab(m_types, u"Room Types"_s);
    m_wide = new WideSetupTab(*this, *m_types);
    m_wide->build(place(m_wide));
    SSTab1->addTab(m_wide, u"Wide Setup"_s);
    m_individual = new IndividualTab(*this);
    m_individual->build(place(m_individual));
    SSTab1->addTab(m_individual, u"Individual"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(SSTab1);
    // Below the tab control, on the window's own dark colour.
    QPalette light = hintLine()->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    hintLine()->setPalette(light);
    layout->addWidget(hintLine());
    fitToFont();
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmRoomAdmin::pageChanged);
    // Ctrl+Tab from any control, even one that takes a tab as text of its own.
    const std::pair<QKeyCombination, int> steps[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto &[keys, step] : steps)
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this,
                [this, step = step] { stepTab(step); });

    // Load: the first type listed is the one the rooms get.
    m_types->load();
    if (m_types->count() > 0) {
        const TypeEntry::Parsed first = m_types->entry(0);
        showTypeName(first.name);
        typePos = 0;
        curTypeID = first.id;
    }
    SSTab1->setCurrentIndex(0);
    pageChanged(0);
    m_types->browseMode();
}

void frmRoomAdmin::twoLines(QPushButton *button)
{
    // The designer made these buttons two lines tall for their caption; the
    // reader still hears it as one.
    const QString caption = button->text();
    button->setAccessibleName(QString(caption).remove(u'&'));
    button->setText(QString(caption).replace(caption.indexOf(u' '), 1, u'\n'));
}

void frmRoomAdmin::warnRoomNumber()
{
    Toolkit::msgBox(u"You must enter an appropriate room number."_s, Toolkit::Exclamation, entryError);
}

void frmRoomAdmin::fitToFont()
{
    const QRect margin = m_pages->toPixels(QRect(0, 0, Margin, Margin));
    layout()->setContentsMargins(margin.width(), margin.height(), margin.width(), margin.height());
    m_wide->setListFont();
}

void frmRoomAdmin::changeEvent(QEvent *event)
{
    ScreenBase::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToFont();
}

void frmRoomAdmin::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0x00, 0x00, 0x66));
}

void frmRoomAdmin::addTypeLabel(QLabel *label)
{
    // A label that acts as a button: focusable, with the focus shown. A
    // type's name is shown as typed, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::StrongFocus);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(u"QLabel { text-decoration: underline; } "
                         u"QLabel:focus { border: 1px solid palette(highlight); }"_s);
    label->setToolTip(u"Click for the next room type."_s);
    setKeyHint(label, u"Space shows the next room type, as a click does."_s);
    label->installEventFilter(this);
    m_typeLabels.push_back(label);
}

bool frmRoomAdmin::eventFilter(QObject *watched, QEvent *event)
{
    if (std::find(m_typeLabels.begin(), m_typeLabels.end(), watched) != m_typeLabels.end()) {
        const bool clicked = event->type() == QEvent::MouseButtonRelease
                             && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        const bool pressed = event->type() == QEvent::KeyPress
                             && QList<int>{Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}.contains(
                                 static_cast<QKeyEvent *>(event)->key());
        if (clicked || pressed) {
            nextType();
            return true;
        }
    }
    return ScreenBase::eventFilter(watched, event);
}

void frmRoomAdmin::closeEvent(QCloseEvent *event)
{
    // Closing the window is taken as Return, and like Return it waits until
    // no type is being edited.
    event->ignore();
    if (m_types->editing()) {
        Toolkit::msgBox(u"Save or cancel the room type being edited first."_s, Toolkit::Exclamation);
        return;
    }
    returnToMenu();
}

void frmRoomAdmin::stepTab(int step)
{
    // To the next tab that can be selected; the room tabs cannot while a
    // type is being edited.
    const int count = SSTab1->count();
    for (int i = 1; i < count; ++i) {
        const int next = (SSTab1->currentIndex() + step * i + count * i) % count;
        if (SSTab1->isTabEnabled(next)) {
            SSTab1->setCurrentIndex(next);
            return;
        }
    }
}

void frmRoomAdmin::pageChanged(int index)
{
    // Enter in a room number box runs the look-up beside it; the first page
    // has no button that is safe to press unseen.
    setDefaultButton(index == 1 ? m_wide->lookUp() : index == 2 ? m_individual->lookUp() : nullptr);
}

void frmRoomAdmin::lockRoomTabs(bool locked)
{
    // The page shown stays: Modify starts an edit from "Wide Setup", and a
    // disabled current tab would send the clerk to "Room Types" and away from
    // the rooms it then lists.
    for (int tab : {1, 2})
        if (!locked || tab != SSTab1->currentIndex())
            SSTab1->setTabEnabled(tab, !locked);
}

bool frmRoomAdmin::onRoomTypesTab() const
{
    return SSTab1->currentIndex() == 0;
}

void frmRoomAdmin::showTypeName(const QString &name)
{
    for (QLabel *l : m_typeLabels) {
        l->setText(name);
        l->setAccessibleName(u"Current room type: "_s + name);
    }
}

void frmRoomAdmin::chooseType(qint32 id, const QString &name, int pos)
{
    curTypeID = id;
    curTypeName = name;
    typePos = pos;
    showTypeName(curTypeName);
}

void frmRoomAdmin::forgetCurrentType(int removedPos)
{
    curTypeName.clear();
    showTypeName(QString());
    // A label click then brings the entry that followed the removed one.
    typePos = removedPos - 1;
}

bool frmRoomAdmin::requireType() const
{
    if (m_types->lists(curTypeID))
        return true;
    Toolkit::msgBox(m_types->count() == 0
                        ? u"There are no room types yet. Add one on the Room Types tab first."_s
                        : u"No room type is chosen. Choose one on the Room Types tab, or click the type name, first."_s,
                    Toolkit::Exclamation, u"No room type"_s);
    return false;
}

void frmRoomAdmin::nextType()
{
    const int count = m_types->count();
    if (count == 0) {
        requireType();
        return;
    }
    typePos = (typePos + 1) % count;
    const TypeEntry::Parsed entry = m_types->entry(typePos);
    curTypeID = entry.id;
    curTypeName = entry.name;
    showTypeName(curTypeName);
}

QString frmRoomAdmin::availname(qint16 code)
{
    return Desk::availabilityName(code);
}

void frmRoomAdmin::returnToMenu()
{
    Screen<frmMain>::get().show();
    Screen<frmRoomAdmin>::unload();
}
