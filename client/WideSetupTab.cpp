// "Wide Setup" of the room administration screen: ranges of rooms.
#include "WideSetupTab.h"

#include "Module1.h"
#include "RoomRanges.h"
#include "RoomTypesTab.h"
#include "Toolkit.h"
#include "TwipLayout.h"
#include "cServ.h"
#include "frmRoomAdmin.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

using namespace Qt::StringLiterals;

WideSetupTab::WideSetupTab(frmRoomAdmin &screen, RoomTypesTab &types) : m_screen(screen), m_types(types) {}

QPushButton *WideSetupTab::lookUp() const
{
    return cmdSearch;
}

void WideSetupTab::build(TwipLayout *place)
{
    const auto onPage = &frmRoomAdmin::onPage;
    // Created in tab order: both ends of the range before the look-up.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(u"Text1"_s);
    Text1->setMaxLength(frmRoomAdmin::roomNumberLength);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(u"Text2"_s);
    Text2->setMaxLength(frmRoomAdmin::roomNumberLength);
    cmdSearch = m_screen.button(u"cmdSearch"_s, u"Sea&rch"_s);
    cmdMultAdd = m_screen.button(u"cmdMultAdd"_s, u"&Add"_s);
    cmdMod = m_screen.button(u"cmdMod"_s, u"&Modify"_s);
    cmdMultDel = m_screen.button(u"cmdMultDel"_s, u"&Delete"_s);
    lblEditType = new QLabel(this);
    lblEditType->setObjectName(u"lblEditType"_s);
    m_screen.addTypeLabel(lblEditType);
    List1 = new QListWidget(this);
    List1->setObjectName(u"List1"_s);
    List1->setAccessibleName(u"Rooms found"_s);
    Label4 = m_screen.caption(u"&Starting point:"_s, Text1);
    Label4->setObjectName(u"Label4"_s);
    Label5 = m_screen.caption(u"&Ending point:"_s, Text2);
    Label5->setObjectName(u"Label5"_s);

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
        m_screen.keyHint(box, u"Enter lists the rooms of the range, as Search does."_s);
    connect(cmdSearch, &QPushButton::clicked, this, &WideSetupTab::cmdSearch_Click);
    connect(cmdMultAdd, &QPushButton::clicked, this, &WideSetupTab::cmdMultAdd_Click);
    connect(cmdMod, &QPushButton::clicked, this, &WideSetupTab::cmdMod_Click);
    connect(cmdMultDel, &QPushButton::clicked, this, &WideSetupTab::cmdMultDel_Click);
}

void WideSetupTab::setListFont()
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
        const auto fixed = std::find_if(families.cbegin(), families.cend(), [](const QString &family) {
            return QFontDatabase::isFixedPitch(family) && QFontInfo(QFont(family)).fixedPitch();
        });
        if (fixed != families.cend())
            f = QFont(*fixed);
    }
    // The designed 8.25 points was the toolkit's own text size; following the
    // screen's size keeps the list readable when text is set larger.
    f.setPointSizeF(m_screen.font().pointSizeF());
    List1->setFont(f);
}

QString WideSetupTab::padRight(const QString &text, qint16 width)
{
    // A longer text is kept whole: a cut name could read as another type.
    return text + QString(std::max<qsizetype>(0, width - text.size()), u' ');
}

std::optional<std::pair<qint16, qint16>> WideSetupTab::range() const
{
    const std::optional<qint16> start = Toolkit::wholeInt16(Text1->text());
    const std::optional<qint16> end = Toolkit::wholeInt16(Text2->text());
    if (!start || !end) {
        frmRoomAdmin::warnRoomNumber();
        return std::nullopt;
    }
    return std::pair(*start, *end);
}

void WideSetupTab::listRooms()
{
    List1->clear();
    m_types.browseMode();
    cServ &server = Module1::server();
    const auto rooms = server.roomDetails();
    const std::optional<double> start = Toolkit::toDouble(Text1->text());
    const std::optional<double> end = Toolkit::toDouble(Text2->text());
    if (!start || !end)
        return;
    // Each type is looked up once, however many of its rooms are listed.
    QHash<qint16, QString> names;
    for (const auto &room : rooms) {
        if (room[0] < *start || room[0] > *end)
            continue;
        auto name = names.constFind(room[1]);
        if (name == names.cend()) {
            QString typeName = u"(type deleted)"_s;
            if (server.setType(room[1])) {
                QString details;
                Currency price;
                server.typeInfo(typeName, details, price);
            }
            name = names.insert(room[1], typeName);
        }
        List1->addItem(padRight(QString::number(room[0]), 6) + u'\t' + padRight(*name, 18) + u'\t'
                       + frmRoomAdmin::availname(room[2]));
    }
}

void WideSetupTab::cmdSearch_Click()
{
    if (range())
        listRooms();
}

void WideSetupTab::cmdMultAdd_Click()
{
    const auto r = range();
    if (!r || !m_screen.requireType())
        return;
    cServ &server = Module1::server();
    // A range is created whole or not at all.
    Desk::Result created = Desk::roomsFree(server, r->first, r->second);
    if (created.ok()
        && Toolkit::msgBox(u"Are you sure you wish to create rooms from\n"_s + Text1->text() + u" to "_s
                               + Text2->text() + u" of type "_s + lblEditType->text() + u"?"_s,
                           Toolkit::YesNoCancel, u"Room creation"_s)
               == Toolkit::Yes)
        created = Desk::addRooms(server, m_screen.currentType(), r->first, r->second);
    if (!created.ok())
        Toolkit::msgBox(created.problem, Toolkit::Exclamation, u"Room creation"_s);
    listRooms();
}

void WideSetupTab::cmdMod_Click()
{
    const auto r = range();
    if (!r)
        return;
    if (!m_types.picked()) {
        if (m_types.count() == 0) {
            m_screen.requireType();
            return;
        }
        m_types.pickFirst();
    }
    const QString answer = Toolkit::inputBox(
        u"Are you sure you wish to change all rooms from\n"_s + Text1->text() + u" to "_s + Text2->text()
            + u" into type "_s + lblEditType->text() + u"?\nIf so, enter the new availability status number"_s,
        u"Room modification"_s, u"0"_s);
    if (!answer.isEmpty()) {
        const std::optional<qint16> code = Toolkit::wholeInt16(answer);
        if (!code || frmRoomAdmin::availname(*code).isEmpty()) {
            Toolkit::msgBox(u"The availability status number must be one of 0, 1, 2, 3 and 4."_s,
                            Toolkit::Exclamation, frmRoomAdmin::entryError);
        } else {
            const Desk::Result changed =
                Desk::changeRooms(Module1::server(), m_screen.currentType(), r->first, r->second, *code);
            if (!changed.ok())
                Toolkit::msgBox(changed.problem, Toolkit::Exclamation, u"Room held"_s);
        }
    }
    listRooms();
}

void WideSetupTab::cmdMultDel_Click()
{
    const auto r = range();
    if (!r)
        return;
    if (Toolkit::msgBox(u"Are you sure you wish to delete all rooms from \n"_s + Text1->text() + u" to "_s
                            + Text2->text(),
                        Toolkit::OkCancel | Toolkit::Question, u"Confirm delete"_s)
        != Toolkit::Ok)
        return;
    if (const Desk::Result deleted = Desk::deleteRooms(Module1::server(), r->first, r->second); !deleted.ok()) {
        Toolkit::msgBox(deleted.problem, Toolkit::Exclamation, u"Room held"_s);
        return;
    }
    List1->clear();
}
