// "Individual" of the room administration screen: one room, its type and
// its housekeeping status.
#include "IndividualTab.h"

#include "ChoiceList.h"
#include "Module1.h"
#include "RoomRanges.h"
#include "Toolkit.h"
#include "TwipLayout.h"
#include "cServ.h"
#include "frmRoomAdmin.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Serves both as the message and as the marker cmdDisplay_Click compares the server's type name
// with, so it must match the server's text exactly.
const QString roomNotFound = u"Room not found"_s;
const QString roomHeld = u"Room held"_s;

} // namespace

IndividualTab::IndividualTab(frmRoomAdmin &screen) : m_screen(screen) {}

// Call only after build(), which creates the button.
QPushButton *IndividualTab::lookUp() const
{
    return cmdDisplay;
}

// Makes a line edit for a value the clerk reads but does not type. Both lblRoomType and lblAvail
// come from here, so they are line edits in spite of their prefix.
QLineEdit *IndividualTab::makeShownValue(const QString &objectName)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(objectName);
    frmRoomAdmin::showOnly(e);
    return e;
}

// Creates the widgets, places them and connects the handlers. It must run before any other method,
// since the widget pointers are set only here. Each caption is made after the field it is given,
// because caption() takes that field's pointer.
void IndividualTab::build(TwipLayout *place)
{
    const auto onPage = &frmRoomAdmin::onPage;
    txtRoomNum = new QLineEdit(this);
    txtRoomNum->setObjectName(u"txtRoomNum"_s);
    txtRoomNum->setMaxLength(frmRoomAdmin::roomNumberLength);
    cmdDisplay = m_screen.button(u"cmdDisplay"_s, u"Display &Info"_s);
    lblRoomType = makeShownValue(u"lblRoomType"_s);
    lblAvail = makeShownValue(u"lblAvail"_s);
    Line1 = new QFrame(this);
    Line1->setObjectName(u"Line1"_s);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    cmbAvail = new ChoiceList(this);
    cmbAvail->setObjectName(u"cmbAvail"_s);
    lblNewType = new QLabel(this);
    lblNewType->setObjectName(u"lblNewType"_s);
    // Nothing in this class writes the label's text. The type handlers read it back as the name of
    // the new type, so it has to stay registered with the screen.
    m_screen.addTypeLabel(lblNewType);
    cmdAvail = m_screen.button(u"cmdAvail"_s, u"&Change Availability"_s);
    cmdType = m_screen.button(u"cmdType"_s, u"Change Room &Type"_s);
    cmdBoth = m_screen.button(u"cmdBoth"_s, u"Change B&oth"_s);
    cmdDel1 = m_screen.button(u"cmdDel1"_s, u"&Delete Room"_s);
    for (QPushButton *b : {cmdAvail, cmdType, cmdBoth, cmdDel1})
        frmRoomAdmin::twoLines(b);
    Label6 = m_screen.caption(u"Room &number:"_s, txtRoomNum);
    Label6->setObjectName(u"Label6"_s);
    Label7 = m_screen.caption(u"Room T&ype:"_s, lblRoomType);
    Label7->setObjectName(u"Label7"_s);
    Label8 = m_screen.caption(u"A&vailability:"_s, lblAvail);
    Label8->setObjectName(u"Label8"_s);
    Label9 = m_screen.caption(u"New Av&ail:"_s, cmbAvail);
    Label9->setObjectName(u"Label9"_s);

    place->add(Label6, onPage(240, 480, 1095, 255));
    place->add(txtRoomNum, onPage(1440, 480, 1575, 285));
    place->add(cmdDisplay, onPage(3120, 360, 1095, 375));
    // A little narrower than designed, so that it ends before its box begins.
    place->add(Label7, onPage(600, 840, 945, 255));
    place->add(lblRoomType, onPage(1560, 840, 2655, 255));
    place->add(Label8, onPage(600, 1200, 855, 255));
    place->add(lblAvail, onPage(1560, 1200, 2535, 255));
    // Two pixels of line at the designed size, centred on its height.
    place->add(Line1, onPage(0, 1545, 5760, 30), TwipLayout::Fit::None);
    place->add(Label9, onPage(240, 1680, 855, 255));
    place->add(cmbAvail, onPage(1200, 1680, 1935, 315), TwipLayout::Fit::Caption);
    place->add(lblNewType, onPage(3240, 1800, 2175, 255), TwipLayout::Fit::Height);
    place->add(cmdAvail, onPage(720, 2280, 1095, 495));
    place->add(cmdType, onPage(1920, 2280, 975, 495));
    place->add(cmdBoth, onPage(3000, 2280, 975, 495));
    place->add(cmdDel1, onPage(4080, 2280, 975, 495));

    m_screen.keyHint(txtRoomNum, u"Enter shows the room, as Display Info does."_s);
    connect(cmdDisplay, &QPushButton::clicked, this, &IndividualTab::cmdDisplay_Click);
    // textChanged also fires for changes made by the program, so clearing the number after a
    // deletion runs this handler too.
    connect(txtRoomNum, &QLineEdit::textChanged, this, &IndividualTab::txtRoomNum_Change);
    connect(cmdAvail, &QPushButton::clicked, this, &IndividualTab::cmdAvail_Click);
    connect(cmdType, &QPushButton::clicked, this, &IndividualTab::cmdType_Click);
    connect(cmdBoth, &QPushButton::clicked, this, &IndividualTab::cmdBoth_Click);
    connect(cmdDel1, &QPushButton::clicked, this, &IndividualTab::cmdDel1_Click);

    // The entries are added in code order, so an entry's index is its availability code: the
    // fourth entry has index 3 and stands for code 3. Sorting the list or inserting an entry would
    // make pickedAvailability() return wrong codes.
    for (qint16 code = 0; code <= 4; ++code)
        cmbAvail->addItem(frmRoomAdmin::availname(code));
    // A combo box selects its first entry when items are added to an empty list. Resetting it
    // makes the clerk choose, instead of code 0 being applied unasked.
    cmbAvail->setCurrentIndex(-1);
}

// Parses the field afresh on each call, so every handler acts on the number typed now. On nullopt
// the clerk has already been warned, and callers just return.
std::optional<qint16> IndividualTab::roomNumber() const
{
    const std::optional<qint16> n = Toolkit::wholeInt16(txtRoomNum->text());
    if (!n)
        frmRoomAdmin::warnRoomNumber();
    return n;
}

std::optional<qint16> IndividualTab::pickedAvailability() const
{
    if (cmbAvail->currentIndex() < 0) {
        Toolkit::msgBox(u"You must choose the new availability from the list first."_s, Toolkit::Exclamation,
                        frmRoomAdmin::entryError);
        return std::nullopt;
    }
    return qint16(cmbAvail->currentIndex());
}

// A filled availability field is the sign that a room has been looked up and its number not edited
// since. The change handlers refresh the shown values only then; otherwise one field would be
// filled beside an empty one.
bool IndividualTab::infoShown() const
{
    return !lblAvail->text().isEmpty();
}

void IndividualTab::cmdDisplay_Click()
{
    const std::optional<qint16> room = roomNumber();
    if (!room)
        return;
    QString typeName;
    qint16 availability = 0;
    // Fills typeName and availability by reference. A missing room is reported through the type
    // name, which is why the text is tested before either value is shown.
    Module1::server().roomInfo(*room, typeName, availability);
    if (typeName == roomNotFound) {
        Toolkit::msgBox(roomNotFound, Toolkit::Exclamation, u"No such room."_s);
        return;
    }
    lblRoomType->setText(typeName);
    lblAvail->setText(frmRoomAdmin::availname(availability));
}

// Runs on every edit, so the type and availability of one room never stand beside the number of
// another.
void IndividualTab::txtRoomNum_Change()
{
    lblRoomType->clear();
    lblAvail->clear();
}

void IndividualTab::cmdAvail_Click()
{
    const std::optional<qint16> room = roomNumber();
    if (!room)
        return;
    const std::optional<qint16> availability = pickedAvailability();
    if (!availability)
        return;
    // This call gives no Result to test, unlike the type change and the deletion, so the shown
    // value is updated straight after it.
    Desk::setAvailability(Module1::server(), *room, *availability);
    // The picked text came from availname() for the same code, so it reads just as Display Info
    // would show it.
    if (infoShown())
        lblAvail->setText(cmbAvail->currentText());
}

void IndividualTab::cmdType_Click()
{
    const std::optional<qint16> room = roomNumber();
    // The type is asked for only once the room number is valid, so a bad number does not lead on
    // to a second check.
    if (!room || !m_screen.requireType())
        return;
    if (const Desk::Result changed = Desk::retypeRoom(Module1::server(), m_screen.currentType(), *room);
        !changed.ok()) {
        Toolkit::msgBox(changed.problem, Toolkit::Exclamation, roomHeld);
        return;
    }
    if (infoShown())
        lblRoomType->setText(lblNewType->text());
}

void IndividualTab::cmdBoth_Click()
{
    const std::optional<qint16> room = roomNumber();
    if (!room || !m_screen.requireType())
        return;
    const std::optional<qint16> availability = pickedAvailability();
    if (!availability)
        return;
    // changeRooms() takes a first and a last room, so passing the number twice makes a range of
    // one: 204 to 204 changes room 204 alone. Type and availability go in one call, after all
    // three inputs have been checked, so a missing input changes nothing.
    if (const Desk::Result changed =
            Desk::changeRooms(Module1::server(), m_screen.currentType(), *room, *room, *availability);
        !changed.ok()) {
        Toolkit::msgBox(changed.problem, Toolkit::Exclamation, roomHeld);
        return;
    }
    if (infoShown()) {
        lblAvail->setText(cmbAvail->currentText());
        lblRoomType->setText(lblNewType->text());
    }
}

// On refusal the number and the shown values stay as they were, so the clerk still sees which room
// the message is about.
void IndividualTab::cmdDel1_Click()
{
    const std::optional<qint16> room = roomNumber();
    if (!room)
        return;
    // Deleted without a question: only a room a stay holds is refused.
    if (const Desk::Result deleted = Desk::deleteRooms(Module1::server(), *room, *room); !deleted.ok()) {
        Toolkit::msgBox(deleted.problem, Toolkit::Exclamation, roomHeld);
        return;
    }
    txtRoomNum->clear();
    lblAvail->clear();
    lblRoomType->clear();
}
