/*
 * Runs the editing of room types as a switch between two modes: browsing, where the list, Add and
 * Return work, and editing, where the fields, Save, Change Name and Delete work. build() creates
 * the widgets and has to run before the other methods, and load() fills the list. Picking an entry
 * loads its details from the server and enters edit mode; saving, deleting or cancelling returns
 * to browsing. The current type's number and name are kept by m_screen, while isNewType remembers
 * that Cancel must delete a type just added.
 */
#include "RoomTypesTab.h"

#include "ChoiceList.h"
#include "Limits.h"
#include "Module1.h"
#include "RoomTypes.h"
#include "ScreenBase.h"
#include "Toolkit.h"
#include "TwipLayout.h"
#include "cServ.h"
#include "frmRoomAdmin.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

RoomTypesTab::RoomTypesTab(frmRoomAdmin &screen) : m_screen(screen) {}

void RoomTypesTab::build(TwipLayout *place)
{
    const auto onPage = &frmRoomAdmin::onPage;
    // Created in tab order.
    cmbRoomType = new ChoiceList(this);
    cmbRoomType->setObjectName(u"cmbRoomType"_s);
    txtDetails = new QPlainTextEdit(this);
    txtDetails->setObjectName(u"txtDetails"_s);
    // Tab leaves the box, as everywhere else on the screen.
    txtDetails->setTabChangesFocus(true);
    ScreenBase::capLength(txtDetails, Limits::TypeDetails.maxLength);
    txtPrice = new QLineEdit(this);
    txtPrice->setObjectName(u"txtPrice"_s);
    cmdCancel = m_screen.button(u"cmdCancel"_s, u"&Cancel"_s);
    cmdAdd = m_screen.button(u"cmdAdd"_s, u"Add &New"_s);
    cmdSave = m_screen.button(u"cmdSave"_s, u"&Save"_s);
    cmdChange = m_screen.button(u"cmdChange"_s, u"C&hange Name"_s);
    cmdDelete = m_screen.button(u"cmdDelete"_s, u"De&lete"_s);
    cmdReturn = m_screen.button(u"cmdReturn"_s, u"&Return"_s);
    Label1 = m_screen.caption(u"&Type Name:"_s, cmbRoomType);
    Label1->setObjectName(u"Label1"_s);
    Label2 = m_screen.caption(u"&Details:"_s, txtDetails);
    Label2->setObjectName(u"Label2"_s);
    Label3 = m_screen.caption(u"&Price per day:"_s, txtPrice);
    Label3->setObjectName(u"Label3"_s);
    frmRoomAdmin::twoLines(cmdChange);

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
    m_screen.keyHint(cmbRoomType, u"Down opens the list; Enter there chooses a type and starts editing it."_s);
    // activated fires for a user's choice, not for setCurrentIndex(), so pickFirst() and
    // cmdAdd_Click() call the handler themselves.
    connect(cmbRoomType, &QComboBox::activated, this, &RoomTypesTab::cmbRoomType_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &RoomTypesTab::cmdAdd_Click);
    connect(cmdSave, &QPushButton::clicked, this, &RoomTypesTab::cmdSave_Click);
    connect(cmdChange, &QPushButton::clicked, this, &RoomTypesTab::cmdChange_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &RoomTypesTab::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &RoomTypesTab::cmdCancel_Click);
    connect(cmdReturn, &QPushButton::clicked, &m_screen, &frmRoomAdmin::returnToMenu);
}

void RoomTypesTab::load()
{
    cmbRoomType->addItems(TypeEntry::all(Module1::server()));
    // A combo box makes its first entry current when filled from empty, so the pick is taken back
    // here; picked() would otherwise be true before the clerk chose anything.
    cmbRoomType->setCurrentIndex(-1);
}

int RoomTypesTab::count() const
{
    return cmbRoomType->count();
}

TypeEntry::Parsed RoomTypesTab::entry(int pos) const
{
    // The number and name are parsed back out of the item's text, so whatever puts text in the
    // list has to build it with TypeEntry::format().
    return TypeEntry::read(cmbRoomType->itemText(pos));
}

bool RoomTypesTab::lists(qint32 type) const
{
    for (int i = 0; i < cmbRoomType->count(); ++i)
        if (entry(i).id == type)
            return true;
    return false;
}

bool RoomTypesTab::picked() const
{
    return cmbRoomType->currentIndex() >= 0;
}

bool RoomTypesTab::editing() const
{
    // The Return button doubles as the mode flag: editMode() disables it and browseMode() enables
    // it. Enabling it elsewhere would make this answer wrong.
    return !cmdReturn->isEnabled();
}

void RoomTypesTab::pickFirst()
{
    // On an empty list the index stays -1 and the handler returns at once, so no edit begins.
    cmbRoomType->setCurrentIndex(0);
    cmbRoomType_Click();
}

bool RoomTypesTab::eventFilter(QObject *watched, QEvent *event)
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
    return QWidget::eventFilter(watched, event);
}

void RoomTypesTab::browseMode()
{
    // Cancel is in neither mode's list, so it stays enabled while browsing too. The picked entry
    // also stays selected in the list; only the fields are emptied.
    for (QWidget *w : std::initializer_list<QWidget *>{txtDetails, txtPrice, cmdSave, cmdChange, cmdDelete})
        w->setEnabled(false);
    txtDetails->clear();
    txtPrice->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{cmbRoomType, cmdAdd, cmdReturn})
        w->setEnabled(true);
    m_screen.lockRoomTabs(false);
}

void RoomTypesTab::editMode()
{
    for (QWidget *w : std::initializer_list<QWidget *>{txtDetails, txtPrice, cmdSave, cmdChange, cmdDelete})
        w->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{cmbRoomType, cmdAdd, cmdReturn})
        w->setEnabled(false);
    m_screen.lockRoomTabs(true);
}

void RoomTypesTab::cmbRoomType_Click()
{
    const int pos = cmbRoomType->currentIndex();
    if (pos < 0)
        return;
    const TypeEntry::Parsed picked = entry(pos);
    // The screen has to know the type before any button is used, because Save, Change Name, Delete
    // and Cancel all take the number from m_screen rather than from the list.
    m_screen.chooseType(picked.id, picked.name, pos);

    cServ &server = Module1::server();
    // typeInfo() takes no number of its own; it is setType() that says which type is meant, so it
    // has to come first.
    server.setType(picked.id);
    QString name, details;
    Currency price;
    server.typeInfo(name, details, price);
    txtDetails->setPlainText(details);
    // Every decimal shown, so that saving at once stores the price unchanged.
    txtPrice->setText(Toolkit::currencyTextExact(price));
    editMode();
    // cmdAdd_Click() runs this handler too, and therefore sets the flag to true only after calling
    // it.
    isNewType = false;
    // The pick can also come from pickFirst() while another tab is in front, and then the focus
    // must be left where it is.
    if (m_screen.onRoomTypesTab())
        txtDetails->setFocus();
}

void RoomTypesTab::cmdAdd_Click()
{
    const QString answer = Toolkit::inputBox(u"What is the name of the new room type?"_s, u"New room type"_s,
                                             QString(), Limits::TypeName.maxLength);
    if (answer.isEmpty())
        return;
    // The type is stored at once, before its details and price are entered, because the list entry
    // needs its number. That is why cancelling a new type has to delete it again.
    const qint32 id = Desk::addType(Module1::server(), answer).type;
    cmbRoomType->addItem(TypeEntry::format(id, answer));
    cmbRoomType->setCurrentIndex(cmbRoomType->count() - 1);
    cmbRoomType_Click();
    txtDetails->clear();
    txtPrice->clear();
    editMode();
    isNewType = true;
}

void RoomTypesTab::cmdSave_Click()
{
    const std::optional<Currency> price = Toolkit::toCurrency(txtPrice->text());
    // Text that gives no amount and amounts below zero are refused, while a price of exactly zero
    // is accepted. Returning here leaves edit mode on, so nothing typed is lost.
    if (!price || *price < Currency()) {
        Toolkit::msgBox(u"Must enter a valid price"_s, Toolkit::Exclamation, u"Data entry error"_s);
        txtPrice->setFocus();
        return;
    }
    if (const Desk::Result saved = Desk::saveType(Module1::server(), m_screen.currentType(), m_screen.currentTypeName(),
                                                  txtDetails->toPlainText(), *price);
        !saved.ok()) {
        Toolkit::msgBox(saved.problem, Toolkit::Exclamation, u"Data entry error"_s);
        return;
    }
    // Cleared once the save has succeeded; if it stayed set, a later Cancel would delete the
    // stored type.
    isNewType = false;
    browseMode();
    // The labels name the type the rooms will get, so they take its new name.
    m_screen.showCurrentType();
    cmbRoomType->setFocus();
}

void RoomTypesTab::cmdChange_Click()
{
    const QString answer = Toolkit::inputBox(u"What is the name of the new room type?"_s, u"New room type"_s,
                                             m_screen.currentTypeName(), Limits::TypeName.maxLength);
    if (answer.isEmpty())
        return;
    // Only the list shows it until Save; the labels keep the stored name.
    m_screen.renameType(answer);
    cmbRoomType->setItemText(cmbRoomType->currentIndex(), TypeEntry::format(m_screen.currentType(), answer));
}

void RoomTypesTab::removePicked()
{
    // The position is read before the removal because the combo box then moves to another entry.
    // The index is reset so that this neighbour does not look picked, and the screen is told the
    // old position.
    const int pos = cmbRoomType->currentIndex();
    cmbRoomType->removeItem(pos);
    cmbRoomType->setCurrentIndex(-1);
    m_screen.forgetCurrentType(pos);
}

void RoomTypesTab::cmdDelete_Click()
{
    if (Toolkit::msgBox(u"Are you sure you want to delete this room type?\nRooms may be left untyped as a result"_s,
                        Toolkit::OkCancel, u"Delete prompt"_s)
        != Toolkit::Ok)
        return;
    // The number is taken from the screen before removePicked() has it forget the type.
    Desk::deleteType(Module1::server(), m_screen.currentType());
    removePicked();
    isNewType = false;
    browseMode();
    cmbRoomType->setFocus();
}

void RoomTypesTab::cmdCancel_Click()
{
    const int pos = cmbRoomType->currentIndex();
    // There are three cases: a type just added is deleted and leaves the list, an existing type
    // under edit gets its stored name back, and while browsing, when Save is disabled, only the
    // fields are cleared.
    if (isNewType) {
        Desk::deleteType(Module1::server(), m_screen.currentType());
        removePicked();
        isNewType = false;
    } else if (pos >= 0 && cmdSave->isEnabled()) {
        // A name changed in this edit was never stored; the list shows the
        // stored one again.
        cServ &server = Module1::server();
        server.setType(m_screen.currentType());
        QString name, details;
        Currency price;
        server.typeInfo(name, details, price);
        m_screen.renameType(name);
        cmbRoomType->setItemText(pos, TypeEntry::format(m_screen.currentType(), name));
    }
    // Enables the list again, which has to happen before it can take the focus on the next line.
    browseMode();
    cmbRoomType->setFocus();
}
