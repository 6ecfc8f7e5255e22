#include "frmRoomAdmin.h"

#include "ChoiceList.h"
#include "RoomTypes.h"
#include "Module1.h"
#include "Toolkit.h"
#include "TwipLayout.h"
#include "TypeEntry.h"
#include "cServ.h"
#include "frmMain.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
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
    const auto addPage = [&](const QString &caption, void (frmRoomAdmin::*build)(QWidget *, TwipLayout *)) {
        auto *page = new QWidget;
        auto *place = new TwipLayout(page, pageSize, m_pages);
        if (!m_pages)
            m_pages = place;
        SSTab1->addTab(page, caption);
        (this->*build)(page, place);
    };
    addPage(u"Room Types"_s, &frmRoomAdmin::buildRoomTypes);
    addPage(u"Wide Setup"_s, &frmRoomAdmin::buildWideSetup);
    addPage(u"Individual"_s, &frmRoomAdmin::buildIndividual);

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

    // Load.
    cServ &server = Module1::server();
    const std::vector<qint32> ids = server.allTypes();
    for (size_t i = 0; i < ids.size(); ++i) {
        server.setType(ids[i]);
        QString name, details;
        Currency price;
        server.typeInfo(name, details, price);
        cmbRoomType->addItem(TypeEntry::format(ids[i], name));
        if (i == 0) {
            showTypeName(name);
            typePos = 0;
            curTypeID = ids[i];
        }
    }
    for (qint16 code = 0; code <= 4; ++code)
        cmbAvail->addItem(availname(code));
    cmbRoomType->setCurrentIndex(-1);
    cmbAvail->setCurrentIndex(-1);
    SSTab1->setCurrentIndex(0);
    pageChanged(0);
    browseMode();
}

void frmRoomAdmin::buildRoomTypes(QWidget *page, TwipLayout *place)
{
    // Created in tab order.
    cmbRoomType = new ChoiceList(page);
    cmbRoomType->setObjectName(u"cmbRoomType"_s);
    txtDetails = new QPlainTextEdit(page);
    txtDetails->setObjectName(u"txtDetails"_s);
    // Tab leaves the box, as everywhere else on the screen.
    txtDetails->setTabChangesFocus(true);
    txtPrice = new QLineEdit(page);
    txtPrice->setObjectName(u"txtPrice"_s);
    cmdCancel = makeButton(u"cmdCancel"_s, u"&Cancel"_s);
    cmdAdd = makeButton(u"cmdAdd"_s, u"Add &New"_s);
    cmdSave = makeButton(u"cmdSave"_s, u"&Save"_s);
    cmdChange = makeButton(u"cmdChange"_s, u"C&hange Name"_s);
    cmdDelete = makeButton(u"cmdDelete"_s, u"De&lete"_s);
    cmdReturn = makeButton(u"cmdReturn"_s, u"&Return"_s);
    Label1 = makeCaption(u"&Type Name:"_s, cmbRoomType);
    Label1->setObjectName(u"Label1"_s);
    Label2 = makeCaption(u"&Details:"_s, txtDetails);
    Label2->setObjectName(u"Label2"_s);
    Label3 = makeCaption(u"&Price per day:"_s, txtPrice);
    Label3->setObjectName(u"Label3"_s);
    twoLines(cmdChange);

    place->add(Label1, onPage(840, 840, 975, 255));
    place->add(cmbRoomType, onPage(1920, 840, 2655, 315));
    place->add(Label2, onPage(960, 1200, 615, 255));
    place->add(txtDetails, onPage(1680, 1200, 2895, 855), TwipLayout::Fit::None);
    place->add(Label3, onPage(960, 2160, 975, 255));
    place->add(txtPrice, onPage(2040, 2160, 1815, 285));
    place->add(cmdCancel, onPage(3960, 2160, 975, 375));
    place->add(cmdAdd, onPage(960, 2640, 975, 375));
    place->add(cmdSave, onPage(2040, 2640, 975, 375));
    place->add(cmdChange, onPage(3120, 2640, 975, 495));
    place->add(cmdDelete, onPage(4200, 2640, 855, 375));
    place->add(cmdReturn, onPage(4560, 3240, 1095, 495));

    cmbRoomType->installEventFilter(this);
    setKeyHint(cmbRoomType, u"Down opens the list; Enter there chooses a type and starts editing it."_s);
    connect(cmbRoomType, &QComboBox::activated, this, &frmRoomAdmin::cmbRoomType_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmRoomAdmin::cmdAdd_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmRoomAdmin::cmdSave_Click);
    connect(cmdChange, &QPushButton::clicked, this, &frmRoomAdmin::cmdChange_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmRoomAdmin::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRoomAdmin::cmdCancel_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmRoomAdmin::cmdReturn_Click);
}

void frmRoomAdmin::twoLines(QPushButton *button)
{
    // The designer made these buttons two lines tall for their caption; the
    // reader still hears it as one.
    const QString caption = button->text();
    button->setAccessibleName(QString(caption).remove(u'&'));
    button->setText(QString(caption).replace(caption.indexOf(u' '), 1, u'\n'));
}

void frmRoomAdmin::fitToFont()
{
    const QRect margin = m_pages->toPixels(QRect(0, 0, Margin, Margin));
    layout()->setContentsMargins(margin.width(), margin.height(), margin.width(), margin.height());
    setListFont();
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

bool frmRoomAdmin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmbRoomType) {
        // Every pick of a type starts editing it and locks the list, so the
        // keys that would pick the next entry at once open the list instead,
        // and the wheel picks nothing.
        if (event->type() == QEvent::Wheel)
            return true;
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                cmbRoomType->showPopup();
                return true;
            default:
                break;
            }
        }
    }
    if (watched == lblEditType || watched == lblNewType) {
        const bool clicked = event->type() == QEvent::MouseButtonRelease
                             && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        const bool pressed = event->type() == QEvent::KeyPress
                             && QList<int>{Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}.contains(
                                 static_cast<QKeyEvent *>(event)->key());
        if (clicked || pressed) {
            typeLabel_Click();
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
    if (!cmdReturn->isEnabled()) {
        Toolkit::msgBox(u"Save or cancel the room type being edited first."_s, Toolkit::Exclamation);
        return;
    }
    cmdReturn_Click();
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
    setDefaultButton(index == 1 ? cmdSearch : index == 2 ? cmdDisplay : nullptr);
}

void frmRoomAdmin::showTypeName(const QString &name)
{
    for (QLabel *l : {lblEditType, lblNewType}) {
        l->setText(name);
        l->setAccessibleName(u"Current room type: "_s + name);
    }
}

void frmRoomAdmin::forgetCurrentType(int removedPos)
{
    cmbRoomType->setCurrentIndex(-1);
    curTypeName.clear();
    showTypeName(QString());
    // A label click then brings the entry that followed the removed one.
    typePos = removedPos - 1;
}

bool frmRoomAdmin::requireType() const
{
    for (int i = 0; i < cmbRoomType->count(); ++i)
        if (TypeEntry::read(cmbRoomType->itemText(i)).id == curTypeID)
            return true;
    Toolkit::msgBox(cmbRoomType->count() == 0
                        ? u"There are no room types yet. Add one on the Room Types tab first."_s
                        : u"No room type is chosen. Choose one on the Room Types tab, or click the type name, first."_s,
                    Toolkit::Exclamation, u"No room type"_s);
    return false;
}

void frmRoomAdmin::browseMode()
{
    for (QWidget *w : std::initializer_list<QWidget *>{txtDetails, txtPrice, cmdSave, cmdChange, cmdDelete})
        w->setEnabled(false);
    txtDetails->clear();
    txtPrice->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{cmbRoomType, cmdAdd, cmdReturn})
        w->setEnabled(true);
    SSTab1->setTabEnabled(1, true);
    SSTab1->setTabEnabled(2, true);
}

void frmRoomAdmin::editMode()
{
    for (QWidget *w : std::initializer_list<QWidget *>{txtDetails, txtPrice, cmdSave, cmdChange, cmdDelete})
        w->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{cmbRoomType, cmdAdd, cmdReturn})
        w->setEnabled(false);
    // The page shown stays: Modify starts an edit from "Wide Setup", and a
    // disabled current tab would send the clerk to "Room Types" and away from
    // the rooms it then lists.
    for (int tab : {1, 2})
        if (tab != SSTab1->currentIndex())
            SSTab1->setTabEnabled(tab, false);
}

void frmRoomAdmin::cmbRoomType_Click()
{
    const int pos = cmbRoomType->currentIndex();
    if (pos < 0)
        return;
    const TypeEntry::Parsed entry = TypeEntry::read(cmbRoomType->itemText(pos));
    curTypeID = entry.id;
    curTypeName = entry.name;
    typePos = pos;
    showTypeName(curTypeName);

    cServ &server = Module1::server();
    server.setType(curTypeID);
    QString name, details;
    Currency price;
    server.typeInfo(name, details, price);
    txtDetails->setPlainText(details);
    // Every decimal shown, so that saving at once stores the price unchanged.
    txtPrice->setText(Toolkit::currencyTextExact(price));
    editMode();
    isNewType = false;
    if (SSTab1->currentIndex() == 0)
        txtDetails->setFocus();
}

void frmRoomAdmin::cmdAdd_Click()
{
    const QString answer = Toolkit::inputBox(u"What is the name of the new room type?"_s, u"New room type"_s);
    if (answer.isEmpty())
        return;
    curTypeName = answer;
    curTypeID = Desk::addType(Module1::server(), answer).type;
    cmbRoomType->addItem(TypeEntry::format(curTypeID, answer));
    cmbRoomType->setCurrentIndex(cmbRoomType->count() - 1);
    cmbRoomType_Click();
    txtDetails->clear();
    txtPrice->clear();
    editMode();
    isNewType = true;
}

void frmRoomAdmin::cmdSave_Click()
{
    const std::optional<Currency> price = Toolkit::toCurrency(txtPrice->text());
    if (!price || *price < Currency()) {
        Toolkit::msgBox(u"Must enter a valid price"_s, Toolkit::Exclamation, u"Data entry error"_s);
        txtPrice->setFocus();
        return;
    }
    if (const Desk::Result saved = Desk::saveType(Module1::server(), curTypeID, curTypeName, txtDetails->toPlainText(), *price);
        !saved.ok()) {
        Toolkit::msgBox(saved.problem, Toolkit::Exclamation, u"Data entry error"_s);
        return;
    }
    isNewType = false;
    browseMode();
    // The labels name the type the rooms will get, so they take its new name.
    showTypeName(curTypeName);
    cmbRoomType->setFocus();
}

void frmRoomAdmin::cmdChange_Click()
{
    const QString answer =
        Toolkit::inputBox(u"What is the name of the new room type?"_s, u"New room type"_s, curTypeName);
    if (answer.isEmpty())
        return;
    curTypeName = answer;
    cmbRoomType->setItemText(cmbRoomType->currentIndex(), TypeEntry::format(curTypeID, answer));
}

void frmRoomAdmin::cmdDelete_Click()
{
    if (Toolkit::msgBox(u"Are you sure you want to delete this room type?\nRooms may be left untyped as a result"_s,
                        Toolkit::OkCancel, u"Delete prompt"_s)
        != Toolkit::Ok)
        return;
    Desk::deleteType(Module1::server(), curTypeID);
    const int pos = cmbRoomType->currentIndex();
    cmbRoomType->removeItem(pos);
    forgetCurrentType(pos);
    isNewType = false;
    browseMode();
    cmbRoomType->setFocus();
}

void frmRoomAdmin::cmdCancel_Click()
{
    cServ &server = Module1::server();
    const int pos = cmbRoomType->currentIndex();
    if (isNewType) {
        Desk::deleteType(server, curTypeID);
        cmbRoomType->removeItem(pos);
        forgetCurrentType(pos);
        isNewType = false;
    } else if (pos >= 0 && cmdSave->isEnabled()) {
        // A name changed in this edit was never stored; the list shows the
        // stored one again.
        server.setType(curTypeID);
        QString name, details;
        Currency price;
        server.typeInfo(name, details, price);
        curTypeName = name;
        cmbRoomType->setItemText(pos, TypeEntry::format(curTypeID, name));
    }
    browseMode();
    cmbRoomType->setFocus();
}

void frmRoomAdmin::cmdReturn_Click()
{
    Screen<frmMain>::get().show();
    Screen<frmRoomAdmin>::unload();
}
