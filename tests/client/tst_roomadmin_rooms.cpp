/*
 * Drives the room tabs of the room administration screen through its real controls and checks the
 * outcome in the server's data, in the list and in the dialogs that were asked. QtTest runs init()
 * and cleanup() around each data row, so a test starts from the same seven rooms and three types
 * and may change them freely. A test queues its answers in the scripted dialogs first, then fills
 * boxes and clicks, because a dialog is answered during the click itself. Functions ending in
 * _data supply the rows that the test of the same name fetches by column name.
 */
#include "ClientFixture.h"
#include "frmMain.h"
#include "frmRoomAdmin.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

using Room = std::array<qint16, 3>; // number, type, availability
using Rooms = std::vector<Room>;

// The room tabs of the room administration screen: "Wide Setup" and
// "Individual".
class tst_roomadmin_rooms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void search_data();
    void search();
    void listLines();
    void add_data();
    void add();
    void addOverExistingRoomsCreatesNone();
    void addRacedByAnotherDeskCreatesNone();
    void modify_data();
    void modify();
    void rangeDelete();
    void typeLabelsGoRound();
    void displayInfo_data();
    void displayInfo();
    void infoLabelsFollowTheRoomShown_data();
    void infoLabelsFollowTheRoomShown();
    void deleteRoomAsksNothing();
    void roomHeldByAStayIsKept_data();
    void roomHeldByAStayIsKept();
    void refusedRoomNumbers_data();
    void refusedRoomNumbers();
    void noAvailabilityPicked_data();
    void noAvailabilityPicked();
    void noCurrentType_data();
    void noCurrentType();
    void newHotelFromTheKeyboard();

private:
    void open();
    void onTab(int tab);
    // Shares its name with the test slot search(). QtTest runs only private slots without
    // parameters, so this helper is not taken for a test.
    void search(const QString &start, const QString &end);
    void act(const QString &action);
    QStringList lines() const;
    static QString line(int room, const QString &type, const QString &availability);

    // Looks the control up in whatever s points at now, so s must be set before the first use. The
    // template argument must be the control's class or a base of it; act() asks for a plain
    // QWidget because it serves buttons and labels alike.
    template <class T>
    T *c(const char *name) const { return ctl<T>(s, name); }

    std::unique_ptr<ClientFixture> f;
    // A plain pointer that owns nothing. It must be set again whenever the screens are destroyed
    // and reopened, as noCurrentType() does through open().
    frmRoomAdmin *s = nullptr;
    qint16 single = 0; // rooms 100, 101, 102, 199, 200
    qint16 twin = 0;   // rooms 99, 150
    qint16 suite = 0;  // no rooms
};

// Builds seven rooms: 100 to 102, 199 and 200 are Single, 99 and 150 are Twin. RoomsAdd() takes no
// type and uses the server's current one, so each call has to follow the addType() whose type it
// extends. The gaps and the mixed types let a range such as 100 to 199 skip numbers and cross
// types.
void tst_roomadmin_rooms::init()
{
    f = std::make_unique<ClientFixture>();
    single = qint16(f->addType(u"Single"_s, 100, 102));
    f->server().RoomsAdd(199, 200);
    twin = qint16(f->addType(u"Twin"_s, 99, 99));
    f->server().RoomsAdd(150, 150);
    suite = qint16(f->server().newType(u"Suite"_s, QString(), Currency()));
    // Comes last because the screen has to find the types in place: the tests rely on it starting
    // with Single, the first of them, as the type for new rooms.
    open();
}

void tst_roomadmin_rooms::cleanup()
{
    s = nullptr;
    f.reset();
}

void tst_roomadmin_rooms::open()
{
    s = openRoomAdmin();
    QVERIFY(s);
    // The tests count and index the recorded dialogs from zero, so nothing recorded before this
    // point may remain.
    f->dialogs->asked.clear();
}

// Index 0 is the room types, 1 the room ranges and 2 the single room.
void tst_roomadmin_rooms::onTab(int tab)
{
    c<QTabWidget>("SSTab1")->setCurrentIndex(tab);
}

void tst_roomadmin_rooms::search(const QString &start, const QString &end)
{
    onTab(1);
    c<QLineEdit>("Text1")->setText(start);
    c<QLineEdit>("Text2")->setText(end);
    click(c<QPushButton>("cmdSearch"));
}

// One action of the room tabs, by the name of its control.
void tst_roomadmin_rooms::act(const QString &action)
{
    // The action name is plain ASCII, so the Latin-1 conversion loses nothing. The temporary byte
    // array lives until the end of this statement, which is long enough for the lookup.
    QWidget *w = c<QWidget>(action.toLatin1().constData());
    // Finds the tab from the control's parent, which works only while the control sits directly on
    // its tab page. A control nested in a group box would give indexOf() the wrong widget and
    // yield -1.
    onTab(c<QTabWidget>("SSTab1")->indexOf(w->parentWidget()));
    click(w);
}

QStringList tst_roomadmin_rooms::lines() const
{
    QStringList out;
    auto *list = c<QListWidget>("List1");
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Builds the expected text of a list line. leftJustified() pads but does not cut: 101 becomes
// "101" and three blanks, while a longer type name would push the last column to the right.
QString tst_roomadmin_rooms::line(int room, const QString &type, const QString &availability)
{
    return QString::number(room).leftJustified(6) + u'\t' + type.leftJustified(18) + u'\t' + availability;
}

void tst_roomadmin_rooms::search_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QList<int>>("listed");
    QTest::newRow("100 to 199") << u"100"_s << u"199"_s << QList<int>{100, 101, 102, 150, 199};
    QTest::newRow("start above end") << u"199"_s << u"100"_s << QList<int>{};
    QTest::newRow("one room") << u"150"_s << u"150"_s << QList<int>{150};
    // The blanks are typed on purpose: the text must still convert to -5. A start below zero is a
    // valid 16-bit number, and 99 is the only room up to the end of the range.
    QTest::newRow("from below zero, blanks around") << u" -5 "_s << u"99"_s << QList<int>{99};
}

void tst_roomadmin_rooms::search()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QList<int>, listed);
    search(start, end);

    QStringList expected;
    // Rooms 99 and 150 are the Twin rooms from init(); the other listed numbers are Single. No
    // test step has changed their availability, so each line shows code 0, "Empty, clean".
    for (int room : listed)
        expected << line(room, room == 99 || room == 150 ? u"Twin"_s : u"Single"_s, u"Empty, clean"_s);
    QCOMPARE(lines(), expected);
    QCOMPARE(f->dialogs->asked.size(), 0u);
}

// Columns of 6 and 18 characters in a fixed-pitch font; a code without a
// name and a type that is gone are still listed.
void tst_roomadmin_rooms::listLines()
{
    cServ &server = f->server();
    server.newType(u"Deluxe ocean views"_s, QString(), Currency());
    // The lowest 16-bit number has six characters and the type name has eighteen, so this room
    // fills both columns exactly and shows that neither is cut.
    server.RoomsAdd(-32768, -32768);
    server.newType(u"Closed wing"_s, QString(), Currency());
    server.RoomsAdd(300, 300);
    // deleteType() removes the current type, which is "Closed wing" since the newType() above.
    // Room 300 stays behind and points at a type that no longer exists.
    server.deleteType();
    server.changeAV(101, 7);
    server.changeAV(102, 4);

    // The full 16-bit range lists everything in order of number: the seven rooms from init() plus
    // -32768 and 300. That makes nine lines, with room 101 at index 3 and room 102 at index 4.
    search(u"-32768"_s, u"32767"_s);
    const QStringList all = lines();
    QCOMPARE(all.size(), 9);
    QCOMPARE(all.first(), u"-32768\tDeluxe ocean views\tEmpty, clean"_s);
    // Code 7 has no name, so the line ends right after the second tab.
    QCOMPARE(all.at(3), u"101   \tSingle            \t"_s);
    QCOMPARE(all.at(4), u"102   \tSingle            \tOff market"_s);
    QCOMPARE(all.last(), u"300   \t(type deleted)    \tEmpty, clean"_s);
    QVERIFY(QFontInfo(c<QListWidget>("List1")->font()).fixedPitch());
}

void tst_roomadmin_rooms::add_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("labelClick");
    QTest::addColumn<QString>("type"); // of the rooms created; empty: none
    QTest::newRow("yes") << int(Toolkit::Yes) << false << u"Single"_s;
    QTest::newRow("yes, after a label click") << int(Toolkit::Yes) << true << u"Twin"_s;
    QTest::newRow("no") << int(Toolkit::No) << false << QString();
    QTest::newRow("cancel") << int(Toolkit::Cancel) << false << QString();
}

void tst_roomadmin_rooms::add()
{
    QFETCH(int, answer);
    QFETCH(bool, labelClick);
    QFETCH(QString, type);
    onTab(1);
    if (labelClick)
        click(c<QLabel>("lblEditType"));
    // Rooms 103 to 105 are free, so the list can show them afterwards only if this click created
    // them. The stale line added next must disappear even after "no" or "cancel", which proves
    // that the list is fetched again.
    c<QLineEdit>("Text1")->setText(u"103"_s);
    c<QLineEdit>("Text2")->setText(u"105"_s);
    c<QListWidget>("List1")->addItem(u"left from before"_s);
    f->dialogs->answers.push_back(answer);
    click(c<QPushButton>("cmdMultAdd"));

    QCOMPARE(f->dialogs->asked.size(), 1u);
    const ScriptedDialogs::Asked asked = f->dialogs->asked[0];
    QCOMPARE(asked.text, u"Are you sure you wish to create rooms from\n103 to 105 of type "_s
                             + (labelClick ? u"Twin"_s : u"Single"_s) + u"?"_s);
    QCOMPARE(asked.style, Toolkit::YesNoCancel);
    QCOMPARE(asked.title, u"Room creation"_s);

    QStringList expected;
    if (!type.isEmpty())
        for (int room : {103, 104, 105})
            expected << line(room, type, u"Empty, clean"_s);
    // Refreshed in every case.
    QCOMPARE(lines(), expected);
    // Seven rooms from init(), plus 103, 104 and 105 when the answer was yes.
    QCOMPARE(f->count(u"Rooms"_s), type.isEmpty() ? 7 : 10);
}

void tst_roomadmin_rooms::addOverExistingRoomsCreatesNone()
{
    onTab(1);
    // The range 90 to 160 covers five existing rooms: 99, 100, 101, 102 and 150. The message joins
    // neighbouring numbers into "99 to 102" although 99 is a Twin and the others are Single. No
    // answer is queued because the refusal comes before any question.
    c<QLineEdit>("Text1")->setText(u"90"_s);
    c<QLineEdit>("Text2")->setText(u"160"_s);
    click(c<QPushButton>("cmdMultAdd"));

    QCOMPARE(f->dialogs->messages(),
             QStringList{u"No rooms were created, because these rooms exist already:\n99 to 102, 150"_s});
    QCOMPARE(f->dialogs->asked[0].style, Toolkit::OkOnly | Toolkit::Exclamation);
    QCOMPARE(f->count(u"Rooms"_s), 7);
    QCOMPARE(lines().size(), 5);
}

void tst_roomadmin_rooms::addRacedByAnotherDeskCreatesNone()
{
    onTab(1);
    c<QLineEdit>("Text1")->setText(u"103"_s);
    c<QLineEdit>("Text2")->setText(u"105"_s);
    // While the clerk reads the question, another desk makes room 104.
    f->dialogs->meanwhile = [this](const QString &) {
        // A second server object on the same database file plays the other desk. It has its own
        // current type, so one is set before RoomsAdd() uses it.
        cServ other(f->path());
        other.setType(other.allTypes().front());
        other.RoomsAdd(104, 104);
    };
    f->dialogs->answers.push_back(Toolkit::Yes);
    click(c<QPushButton>("cmdMultAdd"));

    // The question is the first message and the refusal the second. The range was free when the
    // question was put, so the refusal shows that it is checked again after the answer.
    QCOMPARE(f->dialogs->messages().size(), 2);
    QCOMPARE(f->dialogs->messages().at(1), u"No rooms were created, because these rooms exist already:\n104"_s);
    // Seven rooms from init() plus 104. Rooms 103 and 105 were free but are not created either:
    // the range is made whole or not at all.
    QCOMPARE(f->count(u"Rooms"_s), 8); // the other desk's room only
}

void tst_roomadmin_rooms::modify_data()
{
    QTest::addColumn<int>("chosen"); // the type chosen on "Room Types" first; -1: none
    QTest::addColumn<QString>("answer");
    // An index into the types array in modify(), not a type's id: 1 is Single and 2 is Twin. A 0
    // also tells modify() to expect a refusal, unless the answer is empty, which stands for a
    // cancelled prompt.
    QTest::addColumn<int>("type");   // of rooms 100..150 afterwards; 0: unchanged
    QTest::addColumn<int>("code");

    QTest::newRow("default answer, no type chosen: the first") << -1 << u"0"_s << 1 << 0;
    QTest::newRow("a code, the type chosen") << 1 << u"4"_s << 2 << 4;
    QTest::newRow("cancelled") << -1 << QString() << 0 << 0;
    QTest::newRow("a code too high") << -1 << u"5"_s << 0 << 0;
    QTest::newRow("a negative code") << 1 << u"-1"_s << 0 << 0;
    QTest::newRow("a word") << -1 << u"dirty"_s << 0 << 0;
    QTest::newRow("a fraction") << -1 << u"2.5"_s << 0 << 0;
}

void tst_roomadmin_rooms::modify()
{
    QFETCH(int, chosen);
    QFETCH(QString, answer);
    QFETCH(int, type);
    QFETCH(int, code);
    // Gives room 100 a code other than 0. Without it, the row with the default answer 0 could not
    // tell a changed availability from an untouched one.
    f->server().changeAV(100, 2);
    const qint16 types[] = {0, single, twin};
    if (chosen >= 0) {
        auto *cmb = c<QComboBox>("cmbRoomType");
        cmb->setCurrentIndex(chosen);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user, so the signal is sent by hand for the screen to react.
        Q_EMIT cmb->activated(chosen);
        click(c<QPushButton>("cmdSave"));
    }
    onTab(1);
    c<QLineEdit>("Text1")->setText(u"100"_s);
    c<QLineEdit>("Text2")->setText(u"150"_s);
    f->dialogs->typed.push_back(answer);
    click(c<QPushButton>("cmdMod"));

    const ScriptedDialogs::Asked asked = f->dialogs->asked.at(0);
    const QString typeName = chosen == 1 ? u"Twin"_s : u"Single"_s;
    QCOMPARE(asked.text, u"Are you sure you wish to change all rooms from\n100 to 150 into type "_s + typeName
                             + u"?\nIf so, enter the new availability status number"_s);
    QCOMPARE(asked.title, u"Room modification"_s);
    QCOMPARE(asked.defaultText, u"0"_s);
    const bool refused = !answer.isEmpty() && type == 0;
    // The prompt itself is recorded in asked but does not count among messages(), so an accepted
    // or cancelled change leaves this list empty.
    QCOMPARE(f->dialogs->messages(), refused ? QStringList{u"The availability status number must be one of 0, 1, 2, 3 and 4."_s}
                                             : QStringList());

    const Rooms before{{99, twin, 0}, {100, single, 2}, {101, single, 0}, {102, single, 0}, {150, twin, 0},
                       {199, single, 0}, {200, single, 0}};
    Rooms expected = before;
    // For the first data row, rooms 100, 101, 102 and 150 become Single with code 0, so room 100
    // loses its code 2 and room 150 its type Twin. Rooms 99, 199 and 200 lie outside the range and
    // keep their values.
    if (type)
        for (Room &r : expected)
            if (r[0] >= 100 && r[0] <= 150)
                r = {r[0], types[type], qint16(code)};
    QCOMPARE(f->server().roomDetails(), expected);
    // Listed afresh where the clerk asked, and the first tab back to browsing.
    QCOMPARE(c<QTabWidget>("SSTab1")->currentIndex(), 1);
    QCOMPARE(lines().size(), 4);
    QVERIFY(c<QPushButton>("cmdReturn")->isEnabled());
    QCOMPARE(c<QComboBox>("cmbRoomType")->currentIndex(), chosen < 0 ? 0 : chosen);
    QCOMPARE(c<QLabel>("lblEditType")->text(), typeName);
}

void tst_roomadmin_rooms::rangeDelete()
{
    // Lists 100, 101, 102, 150 and 199 first. The boxes are then narrowed to room 150, so the
    // range to delete differs from the range on display.
    search(u"100"_s, u"199"_s);
    c<QLineEdit>("Text1")->setText(u"150"_s);
    c<QLineEdit>("Text2")->setText(u"150"_s);
    // The first click is cancelled and must leave the rooms and the five listed lines alone. The
    // second is confirmed, and its question is therefore at index 1.
    f->dialogs->answers = {Toolkit::Cancel, Toolkit::Ok};
    click(c<QPushButton>("cmdMultDel"));
    QCOMPARE(f->count(u"Rooms"_s), 7);
    QCOMPARE(lines().size(), 5);

    click(c<QPushButton>("cmdMultDel"));
    const ScriptedDialogs::Asked asked = f->dialogs->asked.at(1);
    QCOMPARE(asked.text, u"Are you sure you wish to delete all rooms from \n150 to 150"_s);
    QCOMPARE(asked.style, Toolkit::OkCancel | Toolkit::Question);
    QCOMPARE(asked.title, u"Confirm delete"_s);
    // typeFromRoom() gives -999 for a room that does not exist; RoomStatus() does the same in the
    // tests that delete a single room.
    QCOMPARE(f->server().typeFromRoom(150), -999);
    QCOMPARE(f->count(u"Rooms"_s), 6);
    // Emptied, not fetched again: 100 to 102 and 199 are still there.
    QCOMPARE(lines(), QStringList());
}

// Both labels move on together, the last type is followed by the first, and
// the next action uses the type shown.
void tst_roomadmin_rooms::typeLabelsGoRound()
{
    auto *edit = c<QLabel>("lblEditType");
    auto *other = c<QLabel>("lblNewType");
    onTab(1);
    click(edit);
    QCOMPARE(edit->text(), u"Twin"_s);
    QCOMPARE(other->text(), u"Twin"_s);
    onTab(2);
    // The label must take the focus and treat the space bar as a click, so the type can be changed
    // without a mouse.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Space);
    QCOMPARE(edit->text(), u"Suite"_s);
    click(other);
    QCOMPARE(other->text(), u"Single"_s);
    QCOMPARE(edit->text(), u"Single"_s);
    // Steps on from Single to Twin, because room 101 is already Single and setting that type again
    // would prove nothing.
    click(other);
    QCOMPARE(edit->text(), u"Twin"_s);

    c<QLineEdit>("txtRoomNum")->setText(u"101"_s);
    click(c<QPushButton>("cmdType"));
    QCOMPARE(f->server().typeFromRoom(101), qint32(twin));
    QCOMPARE(f->dialogs->asked.size(), 0u);
}

void tst_roomadmin_rooms::displayInfo_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: the labels show the room
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("availability");

    const QString entry = u"You must enter an appropriate room number."_s;
    QTest::newRow("empty") << QString() << entry << u"Entry error"_s << QString() << QString();
    QTest::newRow("a word") << u"one"_s << entry << u"Entry error"_s << QString() << QString();
    QTest::newRow("a fraction") << u"101.5"_s << entry << u"Entry error"_s << QString() << QString();
    QTest::newRow("beyond 16 bits") << u"40000"_s << entry << u"Entry error"_s << QString() << QString();
    QTest::newRow("no such room") << u"404"_s << u"Room not found"_s << u"No such room."_s << QString() << QString();
    // The room record itself still exists. The search list shows such a room as "(type deleted)",
    // but here it counts as not found.
    QTest::newRow("its type deleted") << u"150"_s << u"Room not found"_s << u"No such room."_s << QString()
                                      << QString();
    QTest::newRow("shown") << u"101"_s << QString() << QString() << u"Single"_s << u"Occupied, dirty"_s;
}

void tst_roomadmin_rooms::displayInfo()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, type);
    QFETCH(QString, availability);
    f->server().changeAV(101, 2);
    // RoomsChange() and deleteType() both act on the current type, so Twin has to be chosen first.
    // Afterwards room 150 is left without an existing type, while room 101 keeps Single and code
    // 2.
    QVERIFY(f->server().setType(twin));
    f->server().RoomsChange(150, 150, 0);
    f->server().deleteType();
    onTab(2);
    c<QLineEdit>("txtRoomNum")->setText(typed);
    click(c<QPushButton>("cmdDisplay"));

    QCOMPARE(f->dialogs->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(f->dialogs->asked[0].title, title);
        QCOMPARE(f->dialogs->asked[0].style, Toolkit::OkOnly | Toolkit::Exclamation);
    }
    // The boxes named like labels are line edits. After a refusal both must be empty, which is
    // what the empty columns in the failing rows expect.
    QCOMPARE(c<QLineEdit>("lblRoomType")->text(), type);
    QCOMPARE(c<QLineEdit>("lblAvail")->text(), availability);
}

void tst_roomadmin_rooms::infoLabelsFollowTheRoomShown_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("edited"); // the number retyped after Display Info
    QTest::addColumn<Room>("stored"); // room 101 afterwards
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("availability");

    for (bool edited : {false, true}) {
        const char *how = edited ? "number edited" : "shown";
        // Retyping the number empties the info boxes, and the action must not fill them again. The
        // edited rows therefore expect blanks, although the stored room changes just as in the
        // other rows.
        const auto shown = [edited](const QString &text) { return edited ? QString() : text; };
        QTest::addRow("availability, %s", how) << u"cmdAvail"_s << edited << Room{101, single, 3}
                                               << shown(u"Single"_s) << shown(u"Empty, dirty"_s);
        QTest::addRow("type, %s", how) << u"cmdType"_s << edited << Room{101, twin, 2} << shown(u"Twin"_s)
                                       << shown(u"Occupied, dirty"_s);
        QTest::addRow("both, %s", how) << u"cmdBoth"_s << edited << Room{101, twin, 3} << shown(u"Twin"_s)
                                       << shown(u"Empty, dirty"_s);
    }
}

void tst_roomadmin_rooms::infoLabelsFollowTheRoomShown()
{
    QFETCH(QString, action);
    QFETCH(bool, edited);
    QFETCH(Room, stored);
    QFETCH(QString, type);
    QFETCH(QString, availability);
    f->server().changeAV(101, 2);
    onTab(2);
    // Moves the type for the next change from Single to Twin. Only "cmdType" and "cmdBoth" may
    // apply it; "cmdAvail" has to leave room 101 Single.
    click(c<QLabel>("lblNewType"));
    auto *number = c<QLineEdit>("txtRoomNum");
    number->setText(u"101"_s);
    click(c<QPushButton>("cmdDisplay"));
    QCOMPARE(c<QLineEdit>("lblAvail")->text(), u"Occupied, dirty"_s);
    if (edited) {
        // Turns "101" into "10" and back into "101". The number ends up the same, yet the boxes
        // must stay blank, so it is the editing that clears them and not a different number.
        QTest::keyClick(number, Qt::Key_End);
        QTest::keyClick(number, Qt::Key_Backspace);
        QTest::keyClick(number, Qt::Key_1);
        QCOMPARE(c<QLineEdit>("lblAvail")->text(), QString());
        QCOMPARE(c<QLineEdit>("lblRoomType")->text(), QString());
    }
    c<QComboBox>("cmbAvail")->setCurrentIndex(3);
    act(action);

    QCOMPARE(f->dialogs->asked.size(), 0u);
    // The rooms come in order of number, 99, 100, 101, so index 2 is room 101.
    QCOMPARE(f->server().roomDetails().at(2), stored);
    QCOMPARE(c<QLineEdit>("lblRoomType")->text(), type);
    QCOMPARE(c<QLineEdit>("lblAvail")->text(), availability);
}

void tst_roomadmin_rooms::deleteRoomAsksNothing()
{
    onTab(2);
    c<QLineEdit>("txtRoomNum")->setText(u"101"_s);
    click(c<QPushButton>("cmdDisplay"));
    click(c<QPushButton>("cmdDel1"));
    QCOMPARE(f->dialogs->asked.size(), 0u);
    QCOMPARE(f->server().RoomStatus(101), qint16(-999));
    QCOMPARE(f->count(u"Rooms"_s), 6);
    for (const char *box : {"txtRoomNum", "lblRoomType", "lblAvail"})
        QCOMPARE(c<QLineEdit>(box)->text(), QString());
}

void tst_roomadmin_rooms::roomHeldByAStayIsKept_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<qint16>("status"); // of the stay holding room 99
    // The reservation number is known only once the test has made the stay, so the text keeps %1
    // until then. A null text marks the paid stay, which no longer holds its room, so the delete
    // goes through.
    QTest::addColumn<QString>("refusal"); // %1: the stay; none: done
    const QString notDeleted = u"The room was not deleted, because room 99 is held by reservation %1."_s;
    const QString notRetyped = u"The type was not changed, because room 99 is held by reservation %1."_s;
    QTest::newRow("delete, booked") << u"cmdDel1"_s << qint16(0) << notDeleted;
    QTest::newRow("delete, checked in") << u"cmdDel1"_s << qint16(1) << notDeleted;
    QTest::newRow("delete, paid") << u"cmdDel1"_s << qint16(2) << QString();
    QTest::newRow("range delete") << u"cmdMultDel"_s << qint16(0)
                                  << u"No rooms were deleted, because room 99 is held by reservation %1."_s;
    QTest::newRow("retype") << u"cmdType"_s << qint16(1) << notRetyped;
    QTest::newRow("retype with availability") << u"cmdBoth"_s << qint16(0) << notRetyped;
    QTest::newRow("range modify") << u"cmdMod"_s << qint16(0)
                                  << u"No rooms were changed, because room 99 is held by reservation %1."_s;
}

// A booked stay never loses its room, nor the type it booked.
void tst_roomadmin_rooms::roomHeldByAStayIsKept()
{
    QFETCH(QString, action);
    QFETCH(qint16, status);
    QFETCH(QString, refusal);
    const qint32 held = f->addStay(f->addCustomer(u"Ann"_s, u"Guest"_s), QDate(2025, 6, 1), 3, {99}, status);
    // Room 99 alone, or 99 to 101, into the first type, Single.
    c<QLineEdit>("txtRoomNum")->setText(u"99"_s);
    c<QComboBox>("cmbAvail")->setCurrentIndex(3);
    c<QLineEdit>("Text1")->setText(u"99"_s);
    c<QLineEdit>("Text2")->setText(u"101"_s);
    // Both answers are queued for every row, though only the range delete asks for a button and
    // only the range modify asks for text. The single-room actions ask nothing.
    f->dialogs->answers.push_back(Toolkit::Ok);
    f->dialogs->typed.push_back(u"0"_s);

    act(action);

    if (refusal.isEmpty()) {
        QCOMPARE(f->dialogs->asked.size(), 0u);
        QCOMPARE(f->server().RoomStatus(99), qint16(-999));
        return;
    }
    // The range actions put their question before refusing, so the refusal is the last message and
    // not always the first.
    QCOMPARE(f->dialogs->messages().last(), refusal.arg(held));
    QCOMPARE(f->dialogs->asked.back().style, 48);
    QCOMPARE(f->server().typeFromRoom(99), twin);
    // The code is still 0 although 3 was picked, so "cmdBoth" must not apply the availability
    // alone when the type is refused. Room 100 is free, but it has to survive the range delete
    // because one held room stops the whole range.
    QCOMPARE(f->server().RoomStatus(99), qint16(0));
    QCOMPARE(f->server().RoomStatus(100), qint16(0));
    QCOMPARE(f->count(u"Rooms"_s), 7);
}

void tst_roomadmin_rooms::refusedRoomNumbers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");
    // Eight actions with four texts each give 32 rows. 32768 is one above the highest 16-bit
    // number; the others are empty, a word and a fraction.
    for (const char *action : {"cmdSearch", "cmdMultAdd", "cmdMod", "cmdMultDel", "cmdAvail", "cmdType", "cmdBoth",
                               "cmdDel1"})
        for (const QString &typed : {QString(), u"ten"_s, u"100.5"_s, u"32768"_s})
            QTest::addRow("%s, '%s'", action, qPrintable(typed)) << QString::fromLatin1(action) << typed;
}

// Every action on a room number that is no whole 16-bit number warns, asks
// nothing more and changes nothing.
void tst_roomadmin_rooms::refusedRoomNumbers()
{
    QFETCH(QString, action);
    QFETCH(QString, typed);
    const Rooms before = f->server().roomDetails();
    // The range's other end, and everything else an action needs, is fine.
    c<QLineEdit>("Text1")->setText(typed);
    c<QLineEdit>("Text2")->setText(u"200"_s);
    // The same bad text goes into the range box and the single-room box, so one test body serves
    // the actions of both tabs.
    c<QLineEdit>("txtRoomNum")->setText(typed);
    c<QComboBox>("cmbAvail")->setCurrentIndex(2);
    c<QListWidget>("List1")->addItem(u"left from before"_s);
    act(action);

    QCOMPARE(f->dialogs->messages(), QStringList{u"You must enter an appropriate room number."_s});
    QCOMPARE(f->dialogs->asked.size(), 1u);
    QCOMPARE(f->dialogs->asked[0].title, u"Entry error"_s);
    QCOMPARE(f->server().roomDetails(), before);
    // The old line has to survive, so the number must be checked before an action clears or
    // refreshes the list.
    QCOMPARE(lines(), QStringList{u"left from before"_s});
    QCOMPARE(c<QLineEdit>("txtRoomNum")->text(), typed);
}

void tst_roomadmin_rooms::noAvailabilityPicked_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("availability") << u"cmdAvail"_s;
    QTest::newRow("both") << u"cmdBoth"_s;
}

void tst_roomadmin_rooms::noAvailabilityPicked()
{
    QFETCH(QString, action);
    const Rooms before = f->server().roomDetails();
    c<QLineEdit>("txtRoomNum")->setText(u"101"_s);
    // Makes Twin the type to apply. If "cmdBoth" changed the type before noticing the missing
    // availability, room 101 would turn from Single to Twin and the comparison below would fail.
    click(c<QLabel>("lblNewType"));
    act(action);
    QCOMPARE(f->dialogs->messages(), QStringList{u"You must choose the new availability from the list first."_s});
    QCOMPARE(f->server().roomDetails(), before);
}

void tst_roomadmin_rooms::noCurrentType_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("action");
    for (const char *action : {"cmdMultAdd", "cmdType", "cmdBoth"})
        for (const char *situation : {"no types", "deleted", "new type cancelled"})
            QTest::addRow("%s, %s", situation, action) << QString::fromLatin1(situation) << QString::fromLatin1(action);
    // These three are tried only without types. When types exist, a label click picks one, and the
    // range modify falls back to the first, as the rows of modify() show.
    QTest::newRow("no types, cmdMod") << u"no types"_s << u"cmdMod"_s;
    QTest::newRow("no types, lblEditType") << u"no types"_s << u"lblEditType"_s;
    QTest::newRow("no types, lblNewType") << u"no types"_s << u"lblNewType"_s;
}

// Without a current type, the actions that give rooms one say so and change
// nothing; a type label click makes one current again.
void tst_roomadmin_rooms::noCurrentType()
{
    QFETCH(QString, situation);
    QFETCH(QString, action);
    if (situation == u"no types"_s) {
        for (qint32 id : f->server().allTypes()) {
            QVERIFY(f->server().setType(id));
            f->server().deleteType();
        }
        // The types were deleted directly on the server, so the screen still shows the old ones.
        // It has to be destroyed and loaded again to start without any.
        Module1::destroyScreens();
        open();
    } else if (situation == u"deleted"_s) {
        auto *cmb = c<QComboBox>("cmbRoomType");
        cmb->setCurrentIndex(0);
        Q_EMIT cmb->activated(0);
        f->dialogs->answers.push_back(Toolkit::Ok);
        click(c<QPushButton>("cmdDelete"));
    } else {
        f->dialogs->typed.push_back(u"Penthouse"_s);
        click(c<QPushButton>("cmdAdd"));
        click(c<QPushButton>("cmdCancel"));
    }
    QCOMPARE(f->count(u"RoomTypes"_s), situation == u"no types"_s ? 0 : situation == u"deleted"_s ? 2 : 3);
    const Rooms before = f->server().roomDetails();
    // Deleting or adding a type above has recorded its own dialogs, and the counts below start
    // from zero.
    f->dialogs->asked.clear();
    // Rooms 300 and 301 are free, room 101 exists and an availability is picked, so the missing
    // type is the only possible reason for a refusal.
    c<QLineEdit>("Text1")->setText(u"300"_s);
    c<QLineEdit>("Text2")->setText(u"301"_s);
    c<QLineEdit>("txtRoomNum")->setText(u"101"_s);
    c<QComboBox>("cmbAvail")->setCurrentIndex(4);
    act(action);

    QCOMPARE(f->dialogs->asked.size(), 1u);
    QCOMPARE(f->dialogs->asked[0].title, u"No room type"_s);
    QCOMPARE(f->dialogs->asked[0].text,
             situation == u"no types"_s
                 ? u"There are no room types yet. Add one on the Room Types tab first."_s
                 : u"No room type is chosen. Choose one on the Room Types tab, or click the type name, first."_s);
    QCOMPARE(f->server().roomDetails(), before);
    QCOMPARE(c<QLabel>("lblEditType")->text(), QString());
    if (situation == u"no types"_s)
        return;

    click(c<QLabel>("lblEditType"));
    const bool deleted = situation == u"deleted"_s;
    // With no current type, a click goes to the first one that exists: Twin once Single is
    // deleted, otherwise Single.
    QCOMPARE(c<QLabel>("lblNewType")->text(), deleted ? u"Twin"_s : u"Single"_s);
    f->dialogs->answers.push_back(Toolkit::Yes);
    act(action);
    // The refusal from before is still recorded. Creating rooms adds its question and makes two;
    // the single-room actions ask nothing and leave one.
    QCOMPARE(f->dialogs->asked.size(), action == u"cmdMultAdd"_s ? 2u : 1u);
    QCOMPARE(f->server().typeFromRoom(action == u"cmdMultAdd"_s ? 300 : 101), qint32(deleted ? twin : single));
}

// A new hotel set up without the mouse: a type with its price, a range of
// rooms of it, and one room's housekeeping status.
void tst_roomadmin_rooms::newHotelFromTheKeyboard()
{
    // Ends the fixture made by init() before the next one is built. The assignment alone would
    // construct the new fixture while the old one still existed. The new hotel has no types and no
    // rooms.
    cleanup();
    f = std::make_unique<ClientFixture>();
    frmMain &m = Screen<frmMain>::get();
    m.show();
    m.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m));
    // A button's mnemonic presses it the way a click is shown: a moment later.
    const auto press = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
        // Gives the delayed click time to take effect, because the next step reads the focus or
        // the data that the click changes.
        QTest::qWait(150);
    };
    press(Qt::Key_A);
    s = Screen<frmRoomAdmin>::loaded();
    QVERIFY(s && s->isVisible());
    s->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s));
    // Asks for the focused widget at every call, since the keys sent in between move the focus. A
    // stored pointer would send text to the wrong box.
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto type = [&](const QString &text) { QTest::keyClicks(focused(), text); };
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(focused(), k, mods); };

    f->dialogs->typed.push_back(u"Double"_s);
    press(Qt::Key_N);
    QCOMPARE(focused(), c<QWidget>("txtDetails"));
    type(u"Two beds"_s);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), c<QWidget>("txtPrice"));
    type(u"89.95"_s);
    press(Qt::Key_S);
    QCOMPARE(f->count(u"RoomTypes"_s), 1);
    // Prices are stored as whole numbers in units of 1/10000, so 89.95 becomes 899500.
    QCOMPARE(f->sql(u"select Price from RoomTypes"_s).toLongLong(), 899500);

    key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(c<QTabWidget>("SSTab1")->currentIndex(), 1);
    // Alt+S saved the type on the first tab, but on this one it moves the focus to the start of
    // the range. A mnemonic means what the visible tab gives it, so the tab has to be changed
    // first.
    key(Qt::Key_S, Qt::AltModifier);
    QCOMPARE(focused(), c<QWidget>("Text1"));
    type(u"201"_s);
    key(Qt::Key_Tab);
    type(u"204"_s);
    f->dialogs->answers.push_back(Toolkit::Yes);
    press(Qt::Key_A);
    QCOMPARE(lines().size(), 4);

    key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(c<QTabWidget>("SSTab1")->currentIndex(), 2);
    press(Qt::Key_N);
    type(u"203"_s);
    // Return in the number box shows the room, just as a click on "cmdDisplay" does.
    key(Qt::Key_Return);
    QCOMPARE(c<QLineEdit>("lblRoomType")->text(), u"Double"_s);
    press(Qt::Key_A);
    QCOMPARE(focused(), c<QWidget>("cmbAvail"));
    // Jumps to the last availability in the list, code 4, which the checks below find stored and
    // shown as "Off market".
    key(Qt::Key_End);
    press(Qt::Key_C);
    QCOMPARE(f->server().RoomStatus(203), qint16(4));
    QCOMPARE(c<QLineEdit>("lblAvail")->text(), u"Off market"_s);

    key(Qt::Key_Tab, Qt::ControlModifier);
    press(Qt::Key_R);
    QVERIFY(m.isVisible());
    QVERIFY(!Screen<frmRoomAdmin>::loaded());
    QCOMPARE(f->dialogs->messages(), QStringList{u"Are you sure you wish to create rooms from\n201 to 204 of type Double?"_s});
}

// The class is declared in a source file, so the moc output has to be included after it; without
// that the slots could not be found and run.
OSTREL_TEST_MAIN(tst_roomadmin_rooms)
#include "tst_roomadmin_rooms.moc"
