// The two room tabs of the room administration screen: "Wide Setup" for
// ranges of rooms, "Individual" for one room.
#include "frmRoomAdmin.h"

#include "ChoiceList.h"
#include "Module1.h"
#include "RoomRanges.h"
#include "Toolkit.h"
#include "TwipLayout.h"
#include "TypeEntry.h"
#include "cServ.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Serves both as the message and as the value that cmdDisplay_Click compares with the type name
// from roomInfo, so it must match the server's wording exactly.
const QString roomNotFound = u"Room not found"_s;
const QString entryError = u"Entry error"_s;

// Room for any 16-bit number with its sign.
constexpr int roomNumberLength = 6;

void warnRoomNumber()
{
    Toolkit::msgBox(u"You must enter an appropriate room number."_s, Toolkit::Exclamation, entryError);
}

} // namespace

void frmRoomAdmin::makeTypeLabel(QLabel *label)
{
    // A label that acts as a button: focusable, with the focus shown. A
    // type's name is shown as typed, never read as markup.
    label->setTextFormat(Qt::PlainText);
    // A QLabel takes no focus by default; without this, Space could never reach it.
    label->setFocusPolicy(Qt::StrongFocus);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(u"QLabel { text-decoration: underline; } "
                         u"QLabel:focus { border: 1px solid palette(highlight); }"_s);
    label->setToolTip(u"Click for the next room type."_s);
    setKeyHint(label, u"Space shows the next room type, as a click does."_s);
    // QLabel has no clicked signal, so the screen watches the label's own events instead.
    label->installEventFilter(this);
}

// A line edit set fixed, for values that the program fills in. The page is its parent and deletes
// it.
QLineEdit *frmRoomAdmin::makeShownValue(QWidget *page, const QString &objectName)
{
    auto *e = new QLineEdit(page);
    e->setObjectName(objectName);
    setFixed(e, true);
    return e;
}

void frmRoomAdmin::buildWideSetup(QWidget *page, TwipLayout *place)
{
    // Created in tab order: both ends of the range before the look-up.
    Text1 = new QLineEdit(page);
    Text1->setObjectName(u"Text1"_s);
    Text1->setMaxLength(roomNumberLength);
    Text2 = new QLineEdit(page);
    Text2->setObjectName(u"Text2"_s);
    Text2->setMaxLength(roomNumberLength);
    cmdSearch = makeButton(u"cmdSearch"_s, u"Sea&rch"_s);
    cmdMultAdd = makeButton(u"cmdMultAdd"_s, u"&Add"_s);
    cmdMod = makeButton(u"cmdMod"_s, u"&Modify"_s);
    cmdMultDel = makeButton(u"cmdMultDel"_s, u"&Delete"_s);
    lblEditType = new QLabel(page);
    lblEditType->setObjectName(u"lblEditType"_s);
    makeTypeLabel(lblEditType);
    List1 = new QListWidget(page);
    List1->setObjectName(u"List1"_s);
    List1->setAccessibleName(u"Rooms found"_s);
    Label4 = makeCaption(u"&Starting point:"_s, Text1);
    Label4->setObjectName(u"Label4"_s);
    Label5 = makeCaption(u"&Ending point:"_s, Text2);
    Label5->setObjectName(u"Label5"_s);

    // Places are given as designed within the whole tab control, and onPage takes off the 300
    // units of the tab strip: a top of 360 becomes 60 on the page. The list at 1560 starts at 1260
    // and ends at 3210, within the page's height of 3555.
    place->add(Label4, onPage(120, 360, 975, 255));
    place->add(Text1, onPage(1200, 360, 1455, 285));
    place->add(cmdSearch, onPage(2760, 360, 975, 375));
    place->add(Label5, onPage(120, 720, 975, 255));
    place->add(Text2, onPage(1200, 720, 1455, 285));
    place->add(cmdMultAdd, onPage(240, 1080, 735, 375));
    place->add(cmdMod, onPage(1080, 1080, 855, 375));
    place->add(cmdMultDel, onPage(2040, 1080, 855, 375));
    place->add(lblEditType, onPage(3000, 1080, 2535, 255), TwipLayout::Fit::Height);
    place->add(List1, onPage(120, 1560, 5415, 1950));

    for (QLineEdit *box : {Text1, Text2})
        setKeyHint(box, u"Enter lists the rooms of the range, as Search does."_s);
    connect(cmdSearch, &QPushButton::clicked, this, &frmRoomAdmin::cmdSearch_Click);
    connect(cmdMultAdd, &QPushButton::clicked, this, &frmRoomAdmin::cmdMultAdd_Click);
    connect(cmdMod, &QPushButton::clicked, this, &frmRoomAdmin::cmdMod_Click);
    connect(cmdMultDel, &QPushButton::clicked, this, &frmRoomAdmin::cmdMultDel_Click);
}

void frmRoomAdmin::buildIndividual(QWidget *page, TwipLayout *place)
{
    txtRoomNum = new QLineEdit(page);
    txtRoomNum->setObjectName(u"txtRoomNum"_s);
    txtRoomNum->setMaxLength(roomNumberLength);
    cmdDisplay = makeButton(u"cmdDisplay"_s, u"Display &Info"_s);
    lblRoomType = makeShownValue(page, u"lblRoomType"_s);
    lblAvail = makeShownValue(page, u"lblAvail"_s);
    Line1 = new QFrame(page);
    Line1->setObjectName(u"Line1"_s);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    cmbAvail = new ChoiceList(page);
    cmbAvail->setObjectName(u"cmbAvail"_s);
    lblNewType = new QLabel(page);
    lblNewType->setObjectName(u"lblNewType"_s);
    makeTypeLabel(lblNewType);
    cmdAvail = makeButton(u"cmdAvail"_s, u"&Change Availability"_s);
    cmdType = makeButton(u"cmdType"_s, u"Change Room &Type"_s);
    cmdBoth = makeButton(u"cmdBoth"_s, u"Change B&oth"_s);
    cmdDel1 = makeButton(u"cmdDel1"_s, u"&Delete Room"_s);
    // Needs the captions already set: twoLines turns the first space into a line break, so "Change
    // Room &Type" breaks after "Change", and keeps the one-line caption as the accessible name.
    for (QPushButton *b : {cmdAvail, cmdType, cmdBoth, cmdDel1})
        twoLines(b);
    Label6 = makeCaption(u"Room &number:"_s, txtRoomNum);
    Label6->setObjectName(u"Label6"_s);
    Label7 = makeCaption(u"Room T&ype:"_s, lblRoomType);
    Label7->setObjectName(u"Label7"_s);
    Label8 = makeCaption(u"A&vailability:"_s, lblAvail);
    Label8->setObjectName(u"Label8"_s);
    Label9 = makeCaption(u"New Av&ail:"_s, cmbAvail);
    Label9->setObjectName(u"Label9"_s);

    place->add(Label6, onPage(240, 480, 1095, 255));
    place->add(txtRoomNum, onPage(1440, 480, 1575, 285));
    place->add(cmdDisplay, onPage(3120, 360, 1095, 375));
    // A little narrower than designed, so that it ends before its box begins.
    place->add(Label7, onPage(600, 840, 945, 255));
    // The caption ends at 600 + 945 = 1545, 15 units before this box.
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

    setKeyHint(txtRoomNum, u"Enter shows the room, as Display Info does."_s);
    connect(cmdDisplay, &QPushButton::clicked, this, &frmRoomAdmin::cmdDisplay_Click);
    // Fires on every change of the text, typed or made by the program, so the clear() in
    // cmdDel1_Click triggers it too.
    connect(txtRoomNum, &QLineEdit::textChanged, this, &frmRoomAdmin::txtRoomNum_Change);
    connect(cmdAvail, &QPushButton::clicked, this, &frmRoomAdmin::cmdAvail_Click);
    connect(cmdType, &QPushButton::clicked, this, &frmRoomAdmin::cmdType_Click);
    connect(cmdBoth, &QPushButton::clicked, this, &frmRoomAdmin::cmdBoth_Click);
    connect(cmdDel1, &QPushButton::clicked, this, &frmRoomAdmin::cmdDel1_Click);
}

// Picks a fixed-pitch font for the room list, whose columns are padded with spaces and line up
// only when every glyph is equally wide. It tries Courier New, then the system's fixed font, then
// the first installed family that proves fixed; if none does, the system's font stays.
void frmRoomAdmin::setListFont()
{
    QFont f(u"Courier New"_s);
    // Where the face is missing, the font system may offer any face under
    // its name. A fixed-pitch stand-in keeps the columns (Liberation Mono
    // keeps its very widths too); for any other the system's own fixed font
    // is the sure one.
    if (!QFontInfo(f).fixedPitch())
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Some systems name a face with a few wide glyphs (Noto Sans Mono) as
    // their fixed font, and the columns would drift; any truly fixed face
    // installed keeps them.
    if (!QFontInfo(f).fixedPitch()) {
        const QStringList families = QFontDatabase::families();
        // Both tests count: the first asks the database about the family name, the second asks
        // what the font really resolves to.
        const auto fixed = std::find_if(families.cbegin(), families.cend(), [](const QString &family) {
            return QFontDatabase::isFixedPitch(family) && QFontInfo(QFont(family)).fixedPitch();
        });
        if (fixed != families.cend())
            f = QFont(*fixed);
    }
    // The designed 8.25 points was the toolkit's own text size; following the
    // screen's size keeps the list readable when text is set larger.
    f.setPointSizeF(font().pointSizeF());
    List1->setFont(f);
}

// The empty text for any other code matters: cmdMod_Click relies on it to refuse a number such as
// 5. The codes also have to keep the order of the entries in cmbAvail, because pickedAvailability
// uses an entry's position as its code.
QString frmRoomAdmin::availname(qint16 code)
{
    switch (code) {
    case 0: return u"Empty, clean"_s;
    case 1: return u"Occupied, clean"_s;
    case 2: return u"Occupied, dirty"_s;
    case 3: return u"Empty, dirty"_s;
    case 4: return u"Off market"_s;
    default: return QString();
    }
}

// Fills with spaces up to the width: "101" at width 6 gets three. A text of 20 characters at width
// 18 would need -2, which max() turns into none.
QString frmRoomAdmin::padRight(const QString &text, qint16 width)
{
    // A longer text is kept whole: a cut name could read as another type.
    return text + QString(std::max<qsizetype>(0, width - text.size()), u' ');
}

// Reads both ends, or warns once and returns nothing, so callers just stop without a message of
// their own. The order of the ends isn't checked: 20 to 10 is returned as it stands, and listRooms
// then matches no room.
std::optional<std::pair<qint16, qint16>> frmRoomAdmin::range() const
{
    const std::optional<qint16> start = Toolkit::wholeInt16(Text1->text());
    const std::optional<qint16> end = Toolkit::wholeInt16(Text2->text());
    if (!start || !end) {
        warnRoomNumber();
        return std::nullopt;
    }
    return std::pair(*start, *end);
}

// Warns by itself when the box holds no 16-bit whole number, so callers only need to return.
std::optional<qint16> frmRoomAdmin::roomNumber() const
{
    const std::optional<qint16> n = Toolkit::wholeInt16(txtRoomNum->text());
    if (!n)
        warnRoomNumber();
    return n;
}

std::optional<qint16> frmRoomAdmin::pickedAvailability() const
{
    if (cmbAvail->currentIndex() < 0) {
        Toolkit::msgBox(u"You must choose the new availability from the list first."_s, Toolkit::Exclamation,
                        entryError);
        return std::nullopt;
    }
    // The position in the list is the code: the third entry has index 2, which availname calls
    // "Occupied, dirty". Reordering the entries would store wrong codes.
    return qint16(cmbAvail->currentIndex());
}

// Tells whether the values on the page belong to the number in the box. cmdDisplay_Click fills
// them and txtRoomNum_Change empties them at the next edit, so the change buttons update the
// display only for a room that was looked up.
bool frmRoomAdmin::infoShown() const
{
    return !lblAvail->text().isEmpty();
}

// Fetches the rooms from the server and keeps those within the range in the boxes. Add and Modify
// call it after their work too, so the list shows what the server holds, not what was asked for.
void frmRoomAdmin::listRooms()
{
    List1->clear();
    browseMode();
    cServ &server = Module1::server();
    const auto rooms = server.roomDetails();
    // The boxes are read again here, without a warning; if either holds no number, the list stays
    // empty.
    const std::optional<double> start = Toolkit::toDouble(Text1->text());
    const std::optional<double> end = Toolkit::toDouble(Text2->text());
    if (!start || !end)
        return;
    // Each type is looked up once, however many of its rooms are listed.
    QHash<qint16, QString> names;
    // Of each room, 0 is its number, 1 its type and 2 its availability code. Both ends belong to
    // the range: 101 to 103 lists 101, 102 and 103.
    for (const auto &room : rooms) {
        if (room[0] < *start || room[0] > *end)
            continue;
        auto name = names.constFind(room[1]);
        if (name == names.cend()) {
            QString typeName = u"(type deleted)"_s;
            // typeInfo takes no id and describes the type that setType chose, so it may run only
            // after setType succeeds. Otherwise the "(type deleted)" text stays and is remembered
            // for the other rooms of that type.
            if (server.setType(room[1])) {
                QString details;
                Currency price;
                server.typeInfo(typeName, details, price);
            }
            // insert returns the new entry's position, so the name is ready for the line below
            // without a second look-up.
            name = names.insert(room[1], typeName);
        }
        List1->addItem(padRight(QString::number(room[0]), 6) + u'\t' + padRight(*name, 18) + u'\t'
                       + availname(room[2]));
    }
}

void frmRoomAdmin::cmdSearch_Click()
{
    // range() serves only as the check, with its warning; listRooms reads the boxes itself.
    if (range())
        listRooms();
}

void frmRoomAdmin::cmdMultAdd_Click()
{
    const auto r = range();
    // The type is checked only once the range is good, so the clerk gets one message at a time.
    if (!r || !requireType())
        return;
    cServ &server = Module1::server();
    // A range is created whole or not at all.
    Desk::Result created = Desk::roomsFree(server, r->first, r->second);
    // One result carries all the outcomes. If roomsFree reports a problem, the question is never
    // asked and the problem is shown below. If the clerk doesn't answer Yes, the result is still
    // ok and no message follows. After Yes, the outcome of addRooms takes its place.
    if (created.ok()
        && Toolkit::msgBox(u"Are you sure you wish to create rooms from\n"_s + Text1->text() + u" to "_s
                               + Text2->text() + u" of type "_s + lblEditType->text() + u"?"_s,
                           Toolkit::YesNoCancel, u"Room creation"_s)
               == Toolkit::Yes)
        created = Desk::addRooms(server, curTypeID, r->first, r->second);
    if (!created.ok())
        Toolkit::msgBox(created.problem, Toolkit::Exclamation, u"Room creation"_s);
    listRooms();
}

void frmRoomAdmin::cmdMod_Click()
{
    const auto r = range();
    if (!r)
        return;
    // With no type picked in the list, the first one is taken and its handler run before the
    // question, which names a type. An empty list has none to offer, so the change ends there.
    if (cmbRoomType->currentIndex() < 0) {
        if (cmbRoomType->count() == 0) {
            requireType();
            return;
        }
        cmbRoomType->setCurrentIndex(0);
        cmbRoomType_Click();
    }
    const QString answer = Toolkit::inputBox(
        u"Are you sure you wish to change all rooms from\n"_s + Text1->text() + u" to "_s + Text2->text()
            + u" into type "_s + lblEditType->text() + u"?\nIf so, enter the new availability status number"_s,
        u"Room modification"_s, u"0"_s);
    // An empty answer changes nothing.
    if (!answer.isEmpty()) {
        const std::optional<qint16> code = Toolkit::wholeInt16(answer);
        // The test for a value comes first, because an empty optional must not be dereferenced.
        // "7" is a valid number, but availname has no text for it, so it is refused too.
        if (!code || availname(*code).isEmpty()) {
            Toolkit::msgBox(u"The availability status number must be one of 0, 1, 2, 3 and 4."_s,
                            Toolkit::Exclamation, entryError);
        } else {
            Desk::changeRooms(Module1::server(), curTypeID, r->first, r->second, *code);
        }
    }
    // Reached after a change, a refused code and an empty answer alike.
    listRooms();
}

void frmRoomAdmin::cmdMultDel_Click()
{
    const auto r = range();
    if (!r)
        return;
    if (Toolkit::msgBox(u"Are you sure you wish to delete all rooms from \n"_s + Text1->text() + u" to "_s
                            + Text2->text(),
                        Toolkit::OkCancel | Toolkit::Question, u"Confirm delete"_s)
        != Toolkit::Ok)
        return;
    Desk::deleteRooms(Module1::server(), r->first, r->second);
    // Emptied whatever range it showed, so no deleted room stays listed.
    List1->clear();
}

// Makes the next listed type current and shows its name, without moving the selection in
// cmbRoomType. The test for an empty list must come first, since a remainder by zero is undefined.
void frmRoomAdmin::typeLabel_Click()
{
    const int count = cmbRoomType->count();
    if (count == 0) {
        requireType();
        return;
    }
    // Wraps at the end: with 3 types, position 2 gives 3 % 3 = 0. After forgetCurrentType(0) the
    // position is -1, and the next click gives 0, the entry that took the removed one's place.
    typePos = (typePos + 1) % count;
    const TypeEntry::Parsed entry = TypeEntry::read(cmbRoomType->itemText(typePos));
    curTypeID = entry.id;
    curTypeName = entry.name;
    showTypeName(curTypeName);
}

void frmRoomAdmin::cmdDisplay_Click()
{
    const std::optional<qint16> room = roomNumber();
    if (!room)
        return;
    QString typeName;
    qint16 availability = 0;
    // An unknown room is reported through the type name, not a return value, so the name has to be
    // tested before either value is shown.
    Module1::server().roomInfo(*room, typeName, availability);
    if (typeName == roomNotFound) {
        Toolkit::msgBox(roomNotFound, Toolkit::Exclamation, u"No such room."_s);
        return;
    }
    lblRoomType->setText(typeName);
    lblAvail->setText(availname(availability));
}

// Empties both values as soon as the number changes, so that they never stand beside another
// room's number. This also makes infoShown false.
void frmRoomAdmin::txtRoomNum_Change()
{
    lblRoomType->clear();
    lblAvail->clear();
}

void frmRoomAdmin::cmdAvail_Click()
{
    const std::optional<qint16> room = roomNumber();
    if (!room)
        return;
    const std::optional<qint16> availability = pickedAvailability();
    if (!availability)
        return;
    // The room needn't have been displayed first; the number in the box is enough.
    Desk::setAvailability(Module1::server(), *room, *availability);
    if (infoShown())
        lblAvail->setText(cmbAvail->currentText());
}

void frmRoomAdmin::cmdType_Click()
{
    const std::optional<qint16> room = roomNumber();
    if (!room || !requireType())
        return;
    Desk::retypeRoom(Module1::server(), curTypeID, *room);
    // The label carries the current type's name, so the display follows without asking the server
    // again.
    if (infoShown())
        lblRoomType->setText(lblNewType->text());
}

void frmRoomAdmin::cmdBoth_Click()
{
    const std::optional<qint16> room = roomNumber();
    if (!room || !requireType())
        return;
    const std::optional<qint16> availability = pickedAvailability();
    if (!availability)
        return;
    // A range whose two ends are the same room, through the same call that Modify uses. All input
    // is checked before it, so a missing choice leaves both type and availability as they were.
    Desk::changeRooms(Module1::server(), curTypeID, *room, *room, *availability);
    if (infoShown()) {
        lblAvail->setText(cmbAvail->currentText());
        lblRoomType->setText(lblNewType->text());
    }
}

void frmRoomAdmin::cmdDel1_Click()
{
    const std::optional<qint16> room = roomNumber();
    if (!room)
        return;
    // A single room is deleted as a range that starts and ends with it.
    Desk::deleteRooms(Module1::server(), *room, *room);
    // If the box held text, this already empties both values through txtRoomNum_Change.
    txtRoomNum->clear();
    lblAvail->clear();
    lblRoomType->clear();
}
