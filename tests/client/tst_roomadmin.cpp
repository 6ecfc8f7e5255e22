/*
 * Drives the room administration screen with real widgets and scripted answers, then checks the
 * controls, the stored rows and the questions that were asked. init seeds two room types and opens
 * the screen, so a test begins in browse mode with an empty question log. The tests pick a type
 * with choose or press buttons, then compare the mode from editing and the list from entries with
 * what storedName and storedPrice read from the database. Answers to a question must be queued in
 * f->dialogs before the click that raises it. The later tests cover the keyboard, accessible names
 * and layout.
 */
#include "ClientFixture.h"
#include "frmMain.h"
#include "Limits.h"
#include "TypeEntry.h"
#include "frmRoomAdmin.h"

#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QScopeGuard>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QAbstractItemView>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

// The room administration screen as a whole, and its "Room Types" tab.
class tst_roomadmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Run by Qt Test after each row, and once by hand in the layout test, which rebuilds the
    // screen at another font size.
    void cleanup();

    void loadListsTypesAndStartsBrowsing();
    void modes_data();
    void modes();
    void addNewThenCancelOrSave_data();
    void addNewThenCancelOrSave();
    void addNewWithoutName();
    void savePrice_data();
    void savePrice();
    void chooseAndSaveKeepsEverything_data();
    void chooseAndSaveKeepsEverything();
    void changeName_data();
    void changeName();
    void deleteKeepsTheRooms();
    void returnAndClose();
    void choosingFromTheKeyboard();
    void thePickedTypeIsHeard();
    void typingKeepsToTheColumns();
    void keyboardAndNames_data();
    void keyboardAndNames();
    void layoutSurvivesALargerFont_data();
    void layoutSurvivesALargerFont();

private:
    void open();
    void choose(int index);
    // The mode of "Room Types", checked on every control the mode sets.
    bool editing() const;
    QStringList entries() const;
    QString storedName(qint32 id) const;
    qint64 storedPrice(qint32 id) const;

    // Looks the control up on the screen s points to at that moment, so s must be set. A pointer
    // obtained before the screen is closed and opened again belongs to the old window.
    template <class T>
    T *c(const char *name) const { return ctl<T>(s, name); }

    // Holds the server and the scripted dialogs the tests look into. The screen pointer below does
    // not own its window: cleanup only clears it.
    std::unique_ptr<ClientFixture> f;
    frmRoomAdmin *s = nullptr;
    // Both ids are read back from the server, never assumed, because the list entries and the SQL
    // checks are built from them.
    qint32 single = 0; // $60, rooms 101..103
    qint32 twin = 0;   // $12.3456, "Two beds", no rooms
};

void tst_roomadmin::init()
{
    f = std::make_unique<ClientFixture>();
    single = f->addType(u"Single"_s, 101, 103);
    // Amounts are counted in ten-thousandths of a dollar: 600000 / 10000 is $60, and the 123456
    // below is $12.3456, which has more decimals than cents can show.
    f->server().changeInfo(u"Single"_s, QString(), Currency::fromTenThousandths(600000));
    twin = f->server().newType(u"Twin"_s, u"Two beds"_s, Currency::fromTenThousandths(123456));
    // Comes last, because the tests expect the list to hold both types as soon as the screen is
    // up.
    open();
}

void tst_roomadmin::cleanup()
{
    // Cleared before the fixture goes, so that no stale screen pointer outlives it.
    s = nullptr;
    f.reset();
}

void tst_roomadmin::open()
{
    s = openRoomAdmin();
    // A failed check returns from this helper only. When init is the caller, Qt Test sees the
    // failure and skips the test function.
    QVERIFY(s && s->isVisible());
    QVERIFY(!Screen<frmMain>::get().isVisible());
    // Empties the question log, so asked.at(0) in a test is the first question the test itself
    // raised and a size of 0 means it raised none.
    f->dialogs->asked.clear();
}

// Picks an entry as the clerk would, by its position in the list: 0 is Single and 1 is Twin while
// the seeded types stand.
void tst_roomadmin::choose(int index)
{
    auto *cmb = c<QComboBox>("cmbRoomType");
    // setCurrentIndex alone does not send activated, which Qt keeps for choices made by the user,
    // so the signal is sent by hand afterwards. It goes out even if the index was already current.
    cmb->setCurrentIndex(index);
    Q_EMIT cmb->activated(index);
}

// Takes Save as the measure of the mode and demands that the other controls agree with it. The Qt
// Test macros return without a value and cannot be used in a function returning bool, so a
// mismatch ends the whole run through qFatal.
bool tst_roomadmin::editing() const
{
    const bool edit = c<QPushButton>("cmdSave")->isEnabled();
    for (const char *name : {"txtDetails", "txtPrice", "cmdChange", "cmdDelete"})
        if (c<QWidget>(name)->isEnabled() != edit)
            qFatal("%s is out of step with Save", name);
    // These work the other way round: they are enabled while browsing and locked while editing.
    for (const char *name : {"cmbRoomType", "cmdAdd", "cmdReturn"})
        if (c<QWidget>(name)->isEnabled() == edit)
            qFatal("%s is out of step with Save", name);
    // Tab 0 holds the type being edited and is not checked; only the two room tabs are locked.
    auto *tabs = c<QTabWidget>("SSTab1");
    if (tabs->isTabEnabled(1) == edit || tabs->isTabEnabled(2) == edit)
        qFatal("the room tabs are out of step with Save");
    // Cancel stays enabled in both modes, and the tests do press it while browsing.
    if (!c<QPushButton>("cmdCancel")->isEnabled())
        qFatal("Cancel is disabled");
    // Browse mode must also empty both boxes, so text of the last type cannot linger after a save,
    // a cancel or a delete.
    if (!edit && (!c<QPlainTextEdit>("txtDetails")->toPlainText().isEmpty() || !c<QLineEdit>("txtPrice")->text().isEmpty()))
        qFatal("browse mode left text in the boxes");
    return edit;
}

// Returns the list as shown, each entry being the id, two spaces and the name.
QStringList tst_roomadmin::entries() const
{
    QStringList out;
    auto *cmb = c<QComboBox>("cmbRoomType");
    for (int i = 0; i < cmb->count(); ++i)
        out << cmb->itemText(i);
    return out;
}

// Reads the table rather than the screen, to tell a name that was saved from one that is only
// displayed. A deleted type gives an empty string, which the delete test relies on.
QString tst_roomadmin::storedName(qint32 id) const
{
    return f->sql(u"select TypeName from RoomTypes where TypeID = %1"_s.arg(id)).toString();
}

// The raw stored number in ten-thousandths, so $60 comes back as 600000 and no rounding can hide
// in the comparison.
qint64 tst_roomadmin::storedPrice(qint32 id) const
{
    return f->sql(u"select Price from RoomTypes where TypeID = %1"_s.arg(id)).toLongLong();
}

void tst_roomadmin::loadListsTypesAndStartsBrowsing()
{
    QCOMPARE(s->windowTitle(), u"Room Administration"_s);
    auto *tabs = c<QTabWidget>("SSTab1");
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), u"Room Types"_s);
    QCOMPARE(tabs->tabText(1), u"Wide Setup"_s);
    QCOMPARE(tabs->tabText(2), u"Individual"_s);
    QCOMPARE(tabs->currentIndex(), 0);

    QCOMPARE(entries(), (QStringList{QString::number(single) + u"  Single"_s, QString::number(twin) + u"  Twin"_s}));
    // Nothing is picked on the list after loading, yet the labels on the other tabs already name
    // the first type as the current one.
    QCOMPARE(c<QComboBox>("cmbRoomType")->currentIndex(), -1);
    QCOMPARE(c<QLabel>("lblEditType")->text(), u"Single"_s);
    QCOMPARE(c<QLabel>("lblNewType")->text(), u"Single"_s);
    // The position in this box is also the code availname takes, so the order of the five names
    // matters. Codes just outside the range, 5 and -1, must give an empty name.
    auto *avail = c<QComboBox>("cmbAvail");
    QCOMPARE(avail->currentIndex(), -1);
    const QStringList names{u"Empty, clean"_s, u"Occupied, clean"_s, u"Occupied, dirty"_s, u"Empty, dirty"_s,
                            u"Off market"_s};
    QCOMPARE(avail->count(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(avail->itemText(i), names[i]);
        QCOMPARE(frmRoomAdmin::availname(qint16(i)), names[i]);
    }
    QCOMPARE(frmRoomAdmin::availname(5), QString());
    QCOMPARE(frmRoomAdmin::availname(-1), QString());
    QVERIFY(!editing());
    QCOMPARE(f->dialogs->asked.size(), 0u);
}

// Each row is a series of steps run in order from browse mode, with the mode expected after the
// last one. A refused save or a refused delete has to leave the type in edit mode.
void tst_roomadmin::modes_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("edit");

    QTest::newRow("choose") << QStringList{u"choose"_s} << true;
    QTest::newRow("choose, save") << QStringList{u"choose"_s, u"save"_s} << false;
    QTest::newRow("choose, bad price, save") << QStringList{u"choose"_s, u"bad price"_s, u"save"_s} << true;
    QTest::newRow("choose, cancel") << QStringList{u"choose"_s, u"cancel"_s} << false;
    QTest::newRow("choose, change name") << QStringList{u"choose"_s, u"change name"_s} << true;
    QTest::newRow("choose, delete refused") << QStringList{u"choose"_s, u"delete: cancel"_s} << true;
    QTest::newRow("choose, delete") << QStringList{u"choose"_s, u"delete: ok"_s} << false;
    QTest::newRow("add new") << QStringList{u"add"_s} << true;
    QTest::newRow("add new, cancel") << QStringList{u"add"_s, u"cancel"_s} << false;
    QTest::newRow("cancel while browsing") << QStringList{u"cancel"_s} << false;
}

// Edit mode locks the room tabs and the way out; every way out of it leads
// back to browse mode.
void tst_roomadmin::modes()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, edit);

    for (const QString &step : steps) {
        // A step is matched by its exact text, apart from the delete steps. Text that matches no
        // branch does nothing, so a new kind of step needs its own branch here.
        if (step == u"choose"_s) {
            choose(1);
        } else if (step == u"save"_s) {
            click(c<QPushButton>("cmdSave"));
        } else if (step == u"bad price"_s) {
            c<QLineEdit>("txtPrice")->setText(u"cheap"_s);
        } else if (step == u"cancel"_s) {
            click(c<QPushButton>("cmdCancel"));
        } else if (step == u"change name"_s) {
            // Queued before the click, because the question is raised and answered while the click
            // is still being handled.
            f->dialogs->typed.push_back(u"Twin deluxe"_s);
            click(c<QPushButton>("cmdChange"));
        } else if (step.startsWith(u"delete"_s)) {
            // The end of the step's text selects the button: "delete: ok" confirms, anything else
            // refuses.
            f->dialogs->answers.push_back(step.endsWith(u"ok"_s) ? Toolkit::Ok : Toolkit::Cancel);
            click(c<QPushButton>("cmdDelete"));
        } else if (step == u"add"_s) {
            f->dialogs->typed.push_back(u"Suite"_s);
            click(c<QPushButton>("cmdAdd"));
        }
    }
    QCOMPARE(editing(), edit);

    // The room tabs cannot be reached from the keyboard while editing.
    auto *tabs = c<QTabWidget>("SSTab1");
    // Ctrl+Tab moves to the next enabled tab. While browsing that is tab 1; while editing both
    // others are disabled, so the index stays 0.
    QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), edit ? 0 : 1);
}

void tst_roomadmin::addNewThenCancelOrSave_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("cancel") << false;
    QTest::newRow("save") << true;
}

// Add New stores the row as soon as the name is given, before Save. Cancel therefore has to remove
// the row again, while Save fills in its details and price.
void tst_roomadmin::addNewThenCancelOrSave()
{
    QFETCH(bool, save);
    f->dialogs->typed.push_back(u"Suite"_s);
    click(c<QPushButton>("cmdAdd"));

    const ScriptedDialogs::Asked asked = f->dialogs->asked.at(0);
    QVERIFY(asked.input);
    QCOMPARE(asked.text, u"What is the name of the new room type?"_s);
    QCOMPARE(asked.title, u"New room type"_s);
    QCOMPARE(asked.defaultText, QString());

    // The screen does not hand back the new id, so the highest one in the table is taken to be the
    // type just added.
    const qint32 suite = f->sql(u"select max(TypeID) from RoomTypes"_s).toInt();
    const QString entry = QString::number(suite) + u"  Suite"_s;
    QCOMPARE(storedName(suite), u"Suite"_s);
    QCOMPARE(entries().last(), entry);
    QCOMPARE(c<QComboBox>("cmbRoomType")->currentText(), entry);
    QCOMPARE(c<QLabel>("lblEditType")->text(), u"Suite"_s);
    // A type without a price yet shows an empty box, not $0.00, so Save would be refused until a
    // price is typed.
    QCOMPARE(c<QLineEdit>("txtPrice")->text(), QString());
    QVERIFY(editing());

    if (!save) {
        click(c<QPushButton>("cmdCancel"));
        // Back to the two seeded types, both in the table and on the list.
        QCOMPARE(f->count(u"RoomTypes"_s), 2);
        QVERIFY(!entries().contains(entry));
        QCOMPARE(entries().size(), 2);
        QVERIFY(!editing());
        return;
    }
    c<QPlainTextEdit>("txtDetails")->setPlainText(u"Sea view\nTwo rooms"_s);
    // The dollar sign and the thousands comma must be accepted as typed: 1250.75 times 10000 is
    // the 12507500 expected below.
    c<QLineEdit>("txtPrice")->setText(u"$1,250.75"_s);
    click(c<QPushButton>("cmdSave"));
    QVERIFY(!editing());
    // Cancel while browsing deletes nothing.
    click(c<QPushButton>("cmdCancel"));
    QCOMPARE(f->count(u"RoomTypes"_s), 3);
    QCOMPARE(entries().last(), entry);
    QCOMPARE(storedPrice(suite), 12507500);
    QCOMPARE(f->sql(u"select TypeDetails from RoomTypes where TypeID = %1"_s.arg(suite)).toString(),
             u"Sea view\nTwo rooms"_s);
    QCOMPARE(f->dialogs->messages(), QStringList());
}

void tst_roomadmin::addNewWithoutName()
{
    // An empty answer and a cancelled box both come back empty.
    click(c<QPushButton>("cmdAdd"));
    // Still the two seeded types: a named Add New would already have stored a third row at this
    // point.
    QCOMPARE(f->count(u"RoomTypes"_s), 2);
    QCOMPARE(entries().size(), 2);
    QVERIFY(!editing());
}

// Pairs the typed text with the amount it should store. -1 can stand for a refusal because
// negative prices are themselves refused and so never stored.
void tst_roomadmin::savePrice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("stored"); // -1: refused with the warning

    QTest::newRow("a word") << u"cheap"_s << qint64(-1);
    // An empty box is refused rather than read as zero, while a typed 0 in the next row is a valid
    // price.
    QTest::newRow("empty") << QString() << qint64(-1);
    QTest::newRow("zero") << u"0"_s << qint64(0);
    QTest::newRow("plain") << u"85.5"_s << qint64(855000);
    QTest::newRow("as the screen shows it") << u"$1,234.50"_s << qint64(12345000);
    QTest::newRow("negative") << u"-5"_s << qint64(-1);
    QTest::newRow("negative, as shown") << u"-$5.00"_s << qint64(-1);
    // The largest qint64 is 9223372036854775807, which in ten-thousandths is this amount. The next
    // row is one ten-thousandth more and must be refused, not wrapped round.
    QTest::newRow("the largest amount") << u"922337203685477.5807"_s << std::numeric_limits<qint64>::max();
    QTest::newRow("beyond the largest amount") << u"922337203685477.5808"_s << qint64(-1);
    // Five decimals do not fit in ten-thousandths, so the text is refused instead of being rounded
    // to 1.2346.
    QTest::newRow("finer than an amount holds") << u"1.23456"_s << qint64(-1);
}

void tst_roomadmin::savePrice()
{
    QFETCH(QString, typed);
    QFETCH(qint64, stored);
    // Single starts at 600000, the value a refused save must leave in the table.
    choose(0);
    c<QLineEdit>("txtPrice")->setText(typed);
    click(c<QPushButton>("cmdSave"));

    if (stored >= 0) {
        QCOMPARE(f->dialogs->asked.size(), 0u);
        QCOMPARE(storedPrice(single), stored);
        QVERIFY(!editing());
        return;
    }
    QCOMPARE(f->dialogs->messages(), QStringList{u"Must enter a valid price"_s});
    QCOMPARE(f->dialogs->asked[0].title, u"Data entry error"_s);
    QCOMPARE(f->dialogs->asked[0].style, Toolkit::OkOnly | Toolkit::Exclamation);
    QCOMPARE(storedPrice(single), 600000);
    QVERIFY(editing());
    // The rejected text stays in the box, so the clerk can correct it instead of starting over.
    QCOMPARE(c<QLineEdit>("txtPrice")->text(), typed);
}

// Pairs a stored price with its text on the screen. At least two decimals are shown and more only
// when needed: 12345000 gives $1,234.50, while 5 gives $0.0005 rather than a rounded $0.00.
void tst_roomadmin::chooseAndSaveKeepsEverything_data()
{
    QTest::addColumn<qint64>("price");
    QTest::addColumn<QString>("shown");
    QTest::newRow("four decimals") << qint64(123456) << u"$12.3456"_s;
    QTest::newRow("whole") << qint64(12345000) << u"$1,234.50"_s;
    QTest::newRow("below a cent") << qint64(5) << u"$0.0005"_s;
    QTest::newRow("zero") << qint64(0) << u"$0.00"_s;
}

// Looking at a type and saving it stores what was there: the price box
// shows every decimal the price holds.
void tst_roomadmin::chooseAndSaveKeepsEverything()
{
    QFETCH(qint64, price);
    QFETCH(QString, shown);
    // setType makes Twin the server's current type, which changePrice then acts on. The screen is
    // already open by now, so the box must show the price as it stands when the type is chosen,
    // not as it was at loading.
    QVERIFY(f->server().setType(twin));
    f->server().changePrice(Currency::fromTenThousandths(price));

    choose(1);
    QCOMPARE(c<QLineEdit>("txtPrice")->text(), shown);
    QCOMPARE(c<QPlainTextEdit>("txtDetails")->toPlainText(), u"Two beds"_s);
    click(c<QPushButton>("cmdSave"));
    // No question at all also means that the text the screen produced was accepted as a valid
    // price on the way back.
    QCOMPARE(f->dialogs->asked.size(), 0u);
    QCOMPARE(storedPrice(twin), price);
    QCOMPARE(storedName(twin), u"Twin"_s);
    QCOMPARE(f->sql(u"select TypeDetails from RoomTypes where TypeID = %1"_s.arg(twin)).toString(), u"Two beds"_s);
}

void tst_roomadmin::changeName_data()
{
    QTest::addColumn<QString>("answer"); // empty: nothing typed, or the box cancelled
    QTest::addColumn<bool>("save");
    // The same name is expected in all three places once editing has ended, whichever button ended
    // it.
    QTest::addColumn<QString>("name");   // in the list, the file and the type labels afterwards

    QTest::newRow("renamed, saved") << u"Twin deluxe"_s << true << u"Twin deluxe"_s;
    QTest::newRow("renamed, cancelled") << u"Twin deluxe"_s << false << u"Twin"_s;
    QTest::newRow("no answer, saved") << QString() << true << u"Twin"_s;
}

void tst_roomadmin::changeName()
{
    QFETCH(QString, answer);
    QFETCH(bool, save);
    QFETCH(QString, name);
    choose(1);
    // The empty answer is queued too, so the row without an answer goes through the same path as
    // the others.
    f->dialogs->typed.push_back(answer);
    click(c<QPushButton>("cmdChange"));

    const ScriptedDialogs::Asked asked = f->dialogs->asked.at(0);
    QCOMPARE(asked.text, u"What is the name of the new room type?"_s);
    QCOMPARE(asked.title, u"New room type"_s);
    // The box opens with the present name filled in, unlike Add New, where it opens empty.
    QCOMPARE(asked.defaultText, u"Twin"_s);
    // Until it is saved, the new name is only on the list.
    QCOMPARE(entries().at(1), QString::number(twin) + u"  "_s + (answer.isEmpty() ? u"Twin"_s : answer));
    QCOMPARE(storedName(twin), u"Twin"_s);
    QCOMPARE(c<QLabel>("lblEditType")->text(), u"Twin"_s);
    QVERIFY(editing());

    // Save writes the pending name to the table; Cancel has to put the old name back on the list,
    // which already shows the new one.
    click(c<QPushButton>(save ? "cmdSave" : "cmdCancel"));
    QVERIFY(!editing());
    QCOMPARE(entries().at(1), QString::number(twin) + u"  "_s + name);
    QCOMPARE(storedName(twin), name);
    QCOMPARE(c<QLabel>("lblEditType")->text(), name);
    QCOMPARE(c<QLabel>("lblNewType")->text(), name);
    // Renaming must not touch the price: it is still the 123456 set in init.
    QCOMPARE(storedPrice(twin), 123456);
}

void tst_roomadmin::deleteKeepsTheRooms()
{
    choose(0);
    // Used up in order: the first click on Delete gets Cancel and changes nothing, the second gets
    // Ok.
    f->dialogs->answers = {Toolkit::Cancel, Toolkit::Ok};
    click(c<QPushButton>("cmdDelete"));
    QCOMPARE(f->count(u"RoomTypes"_s), 2);
    QVERIFY(editing());

    click(c<QPushButton>("cmdDelete"));
    // Entry 1 is the second question, since the refused one is entry 0.
    const ScriptedDialogs::Asked asked = f->dialogs->asked.at(1);
    QCOMPARE(asked.text, u"Are you sure you want to delete this room type?\nRooms may be left untyped as a result"_s);
    QCOMPARE(asked.style, Toolkit::OkCancel);
    QCOMPARE(asked.title, u"Delete prompt"_s);

    QCOMPARE(storedName(single), QString());
    QCOMPARE(f->count(u"RoomTypes"_s), 1);
    QCOMPARE(entries(), QStringList{QString::number(twin) + u"  Twin"_s});
    QCOMPARE(c<QComboBox>("cmbRoomType")->currentIndex(), -1);
    // Rooms 101 to 103 keep the id of the deleted type. Deleting a type neither removes its rooms
    // nor rewrites their rows, so the count stays 3.
    QCOMPARE(f->sql(u"select count(*) from Rooms where RoomType = %1"_s.arg(single)).toInt(), 3);
    QVERIFY(!editing());
    // No type is current until another is chosen.
    QCOMPARE(c<QLabel>("lblEditType")->text(), QString());
    QCOMPARE(c<QLabel>("lblNewType")->text(), QString());
}

// Return, and the window's close that stands for it, leave only while no
// type is being edited.
void tst_roomadmin::returnAndClose()
{
    choose(0);
    s->close();
    QVERIFY(s->isVisible());
    QCOMPARE(f->dialogs->messages(), QStringList{u"Save or cancel the room type being edited first."_s});
    // Ends the editing that held the window open, so the next part starts from browse mode.
    click(c<QPushButton>("cmdCancel"));

    // Modify with no type chosen edits the first type until the list is
    // refreshed, which returns to browsing.
    c<QComboBox>("cmbRoomType")->setCurrentIndex(-1);
    c<QTabWidget>("SSTab1")->setCurrentIndex(1);
    c<QLineEdit>("Text1")->setText(u"101"_s);
    c<QLineEdit>("Text2")->setText(u"103"_s);
    click(c<QPushButton>("cmdMod"));
    // Return is enabled only while browsing, so this shows that Modify did not leave the screen in
    // edit mode.
    QVERIFY(c<QPushButton>("cmdReturn")->isEnabled());

    s->close();
    QVERIFY(Screen<frmMain>::get().isVisible());
    QVERIFY(!Screen<frmRoomAdmin>::loaded());
    // Qt carries out a deferred delete only from an event loop, and none runs here. Sending the
    // events by hand destroys the old window before another one is opened; s must not be used
    // until open sets it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Opened again, it is loaded afresh: a type added meanwhile is listed.
    f->server().newType(u"Suite"_s, QString(), Currency());
    open();
    // The two seeded types and the Suite just added.
    QCOMPARE(entries().size(), 3);
    click(c<QPushButton>("cmdReturn"));
    QVERIFY(Screen<frmMain>::get().isVisible());
    QVERIFY(!Screen<frmRoomAdmin>::loaded());
}

// Choosing a type locks the list, so the arrow keys open it rather than
// choose the next entry at once; the wheel chooses nothing.
void tst_roomadmin::choosingFromTheKeyboard()
{
    auto *cmb = c<QComboBox>("cmbRoomType");
    // Keyboard focus is only given within the active window, so the test waits for activation
    // before sending keys.
    s->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s));
    cmb->setFocus();
    // One notch downwards, sent straight to the list while it has the focus. The index must stay
    // at -1.
    QWheelEvent wheel(QPointF(5, 5), cmb->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(cmb, &wheel);
    QCOMPARE(cmb->currentIndex(), -1);

    // The first Down only opens the popup, so nothing is chosen and the screen is still browsing.
    QTest::keyClick(cmb, Qt::Key_Down);
    QVERIFY(cmb->view()->isVisible());
    QVERIFY(!editing());
    // With nothing picked, the first Down in the popup goes to Single and the second to Twin;
    // Return then chooses it.
    QTest::keyClick(cmb->view(), Qt::Key_Down);
    QTest::keyClick(cmb->view(), Qt::Key_Down);
    QTest::keyClick(cmb->view(), Qt::Key_Return);
    QVERIFY(editing());
    QCOMPARE(c<QLabel>("lblEditType")->text(), u"Twin"_s);
    QCOMPARE(c<QLineEdit>("txtPrice")->text(), u"$12.3456"_s);
    // The list is disabled once editing starts and cannot keep the focus, which has to land in
    // Details.
    QCOMPARE(QApplication::focusWidget(), c<QWidget>("txtDetails"));
}

// Whatever picks the type, the screen or the clerk, a screen reader hears
// the entry shown and none when none is.
void tst_roomadmin::thePickedTypeIsHeard()
{
    auto *cmb = c<QComboBox>("cmbRoomType");
    // With nothing picked, a single empty string is expected; with an entry picked, its text is
    // expected twice.
    QCOMPARE(pickedAsHeard(cmb), QStringList{QString()});
    choose(1);
    QCOMPARE(pickedAsHeard(cmb), (QStringList{entries()[1], entries()[1]}));
    click(c<QPushButton>("cmdCancel"));
    // The expected value is built from what the list shows after Cancel, so the check holds
    // whether or not the entry stays picked.
    const QStringList shown = cmb->currentIndex() < 0 ? QStringList{QString()}
                                                      : QStringList{cmb->currentText(), cmb->currentText()};
    QCOMPARE(pickedAsHeard(cmb), shown);
    f->dialogs->typed.push_back(u"Family"_s);
    click(c<QPushButton>("cmdAdd"));
    QCOMPARE(cmb->currentText(), entries().last());
    QVERIFY(entries().last().endsWith(u"  Family"_s));
    QCOMPARE(pickedAsHeard(cmb), (QStringList{entries().last(), entries().last()}));
}

// The name box of Add New and the Details box take no more than their
// columns hold while the clerk types, so Save is never refused for length.
void tst_roomadmin::typingKeepsToTheColumns()
{
    s->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s));
    // The real question box, typed into as the clerk types.
    auto scripted = Toolkit::setDialogs(std::make_unique<Toolkit::QtDialogs>());
    // Covers an early return from a failed check. Once the dialogs have been handed back further
    // down, scripted is empty and the guard does nothing.
    const auto putBack = qScopeGuard([&] {
        if (scripted)
            Toolkit::setDialogs(std::move(scripted));
    });
    // -1 until the name box has been answered. This makes the timer type into the first input box
    // only; a later box is noted in otherBoxes and closed.
    qsizetype typedInBox = -1;
    QStringList otherBoxes;
    QTimer answer;
    // The click on Add New does not return while its modal box is open. The timer fires inside the
    // box's own event loop and is the only thing that can answer it.
    connect(&answer, &QTimer::timeout, [&] {
        QWidget *open = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QInputDialog *>(open); box && typedInBox < 0) {
            auto *line = box->findChild<QLineEdit *>();
            // Ten characters too many, sent as key presses because a length limit has to be felt
            // while typing. What the box kept is read before it is accepted.
            QTest::keyClicks(line, QString(Limits::TypeName.maxLength + 10, u'n'));
            typedInBox = line->text().size();
            box->accept();
        } else if (open) {
            // A refusal, say: noted and closed, so the test goes on.
            otherBoxes << open->windowTitle();
            open->close();
        }
    });
    // Has to be running before the click, which blocks until the box is closed.
    answer.start(10);
    click(c<QPushButton>("cmdAdd"));
    answer.stop();
    QCOMPARE(typedInBox, qsizetype(Limits::TypeName.maxLength));
    QCOMPARE(otherBoxes, QStringList());
    QVERIFY(editing());
    QCOMPARE(TypeEntry::read(entries().last()).name, QString(Limits::TypeName.maxLength, u'n'));

    auto *details = c<QPlainTextEdit>("txtDetails");
    details->setFocus();
    // Leaves room for five characters. "Sea view, " has ten and is typed at the start, so only
    // "Sea v" may go in; the rest is refused and must not push the end of the text out.
    QTest::keyClicks(details, QString(Limits::TypeDetails.maxLength - 5, u'd'));
    QTest::keyClick(details, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(details, u"Sea view, "_s);
    QCOMPARE(details->toPlainText().size(), Limits::TypeDetails.maxLength);
    QVERIFY(details->toPlainText().startsWith(u"Sea v"_s));
    // The box is full now, so typing changes nothing more.
    QTest::keyClicks(details, u"more"_s);
    QCOMPARE(details->toPlainText().size(), Limits::TypeDetails.maxLength);
    // A new type has no price, and an empty price would be refused for a reason unrelated to
    // length.
    c<QLineEdit>("txtPrice")->setText(u"80"_s);
    // Put back before Save, so a refusal is logged in f->dialogs and fails the check below. With
    // the timer stopped, a real message box would wait for ever.
    Toolkit::setDialogs(std::move(scripted));
    click(c<QPushButton>("cmdSave"));
    QVERIFY2(f->dialogs->asked.empty(), qPrintable(f->dialogs->messages().join(u'\n')));
    QVERIFY(!editing());
    const qint32 id = TypeEntry::read(entries().last()).id;
    QCOMPARE(f->sql(u"select length(TypeDetails) from RoomTypes where TypeID = %1"_s.arg(id)).toInt(),
             Limits::TypeDetails.maxLength);
    QCOMPARE(storedName(id), QString(Limits::TypeName.maxLength, u'n'));
}

void tst_roomadmin::keyboardAndNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // Uses the control's object name both as the row's tag and as the key for finding the control.
    const auto row = [](const char *control, const QString &name) {
        QTest::newRow(control) << QString::fromLatin1(control) << name;
    };
    row("cmbRoomType", u"Type Name:"_s);
    row("txtDetails", u"Details:"_s);
    row("txtPrice", u"Price per day:"_s);
    row("cmdCancel", u"Cancel"_s);
    row("cmdAdd", u"Add New"_s);
    row("cmdSave", u"Save"_s);
    row("cmdChange", u"Change Name"_s);
    row("cmdDelete", u"Delete"_s);
    row("cmdReturn", u"Return"_s);
    row("Text1", u"Starting point:"_s);
    row("cmdSearch", u"Search"_s);
    row("Text2", u"Ending point:"_s);
    row("cmdMultAdd", u"Add"_s);
    row("cmdMod", u"Modify"_s);
    row("cmdMultDel", u"Delete"_s);
    // A label that shows a value is announced as its caption followed by that value.
    row("lblEditType", u"Current room type: Single"_s);
    row("List1", u"Rooms found"_s);
    row("txtRoomNum", u"Room number:"_s);
    row("cmdDisplay", u"Display Info"_s);
    row("lblRoomType", u"Room Type:"_s);
    row("lblAvail", u"Availability:"_s);
    row("cmbAvail", u"New Avail:"_s);
    row("lblNewType", u"Current room type: Single"_s);
    row("cmdAvail", u"Change Availability"_s);
    row("cmdType", u"Change Room Type"_s);
    row("cmdBoth", u"Change Both"_s);
    row("cmdDel1", u"Delete Room"_s);
}

// Every control is announced by its caption, and reached from the keyboard:
// Ctrl+Tab to its tab, then its mnemonic or Tab.
void tst_roomadmin::keyboardAndNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    // The temporary byte array lives until the end of this statement, long enough for the lookup
    // by name.
    QWidget *w = c<QWidget>(control.toLatin1().constData());
    QCOMPARE(accessibleName(w), name);

    auto *tabs = c<QTabWidget>("SSTab1");
    s->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s));
    tabs->setFocus();
    // Ctrl+Tab goes to whichever widget has the focus, page after page, until the page holding the
    // control is in front. This needs browse mode, in which the room tabs are enabled.
    while (!tabs->currentWidget()->isAncestorOf(w))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(w->isVisible());
    // The limit of 40 presses ends the loop when the control is not in the Tab order, and the
    // check below then fails.
    for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != w; ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // A disabled control cannot take the focus, so for Save and the others locked while browsing
    // only the name and the visibility are checked. An enabled label in the table must be
    // reachable like a button.
    if (w->isEnabled())
        QCOMPARE(QApplication::focusWidget(), w);
}

void tst_roomadmin::layoutSurvivesALargerFont_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<qreal>("scale");
    // Each tab is measured at the normal font size and at 1.6 times that size.
    for (int tab : {0, 1, 2}) {
        QTest::addRow("tab %d", tab) << tab << 1.0;
        QTest::addRow("tab %d, large font", tab) << tab << 1.6;
    }
}

// Every control of every tab, at the designed places scaled to the font,
// is whole: inside its page, its caption or a line of text fits, and it is
// clear of its neighbours. Pictures go to $OSTREL_SCREENSHOTS when set.
void tst_roomadmin::layoutSurvivesALargerFont()
{
    QFETCH(int, tab);
    QFETCH(qreal, scale);
    // The scale must be in place before the screen is built. init has already opened one at the
    // normal size, so the fixture is torn down and set up again under the new font.
    const auto restore = scaledFont(scale);
    cleanup();
    init();

    // Pictured at work.
    f->server().newType(u"Deluxe ocean views"_s, QString(), Currency());
    f->server().RoomsAdd(201, 202);
    // Availability 2 is "Occupied, dirty" in the list availname gives.
    f->server().changeAV(102, 2);
    auto *tabs = c<QTabWidget>("SSTab1");
    if (tab == 0) {
        choose(1);
    } else if (tab == 1) {
        tabs->setCurrentIndex(1);
        c<QLineEdit>("Text1")->setText(u"100"_s);
        c<QLineEdit>("Text2")->setText(u"299"_s);
        click(c<QPushButton>("cmdSearch"));
        // The range 100 to 299 takes in rooms 101 to 103 from init and the 201 and 202 just added.
        QCOMPARE(c<QListWidget>("List1")->count(), 5);
    } else {
        tabs->setCurrentIndex(2);
        c<QLineEdit>("txtRoomNum")->setText(u"102"_s);
        click(c<QPushButton>("cmdDisplay"));
        c<QComboBox>("cmbAvail")->setCurrentIndex(1);
    }
    QCOMPARE(f->dialogs->asked.size(), 0u);
    // With a key hint showing at the foot.
    s->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s));
    c<QWidget>(tab == 0 ? "cmbRoomType" : tab == 1 ? "Text1" : "txtRoomNum")->setFocus();
    // On the first tab a type is being edited and its list is disabled, so the list cannot take
    // the focus and no hint is demanded.
    if (tab != 0)
        QVERIFY(!c<QLabel>("lblKeyHint")->text().isEmpty());
    QVERIFY(s->rect().contains(c<QLabel>("lblKeyHint")->geometry()));
    // Lets pending layout and paint work finish, so that the geometry read below is final.
    QCoreApplication::processEvents();

    QWidget *page = tabs->currentWidget();
    QVERIFY(s->rect().contains(tabs->geometry()));
    QList<QWidget *> parts;
    // Direct children only: geometry is relative to the parent, so the inner parts of a list or
    // text box cannot be compared with the page.
    for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(page))
            continue;
        parts << w;
        const QRect r = w->geometry();
        const QString what = w->objectName();
        QVERIFY2(page->rect().contains(r), qPrintable(what + u" lies outside"_s));
        const QFontMetrics fm = w->fontMetrics();
        // One line of text is the least height for a control no branch below handles, such as the
        // details box. Line1 is a bare rule without text and needs only 2 pixels. Buttons get 8 by
        // 4 pixels on top of their caption for the border.
        QSize need(0, fm.height());
        if (auto *b = qobject_cast<QPushButton *>(w))
            need = fm.size(Qt::TextShowMnemonic, b->text()) + QSize(8, 4);
        else if (auto *l = qobject_cast<QLabel *>(w))
            need = fm.size(Qt::TextShowMnemonic, l->text());
        else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))
            need = QSize(0, w->minimumSizeHint().height());
        else if (qobject_cast<QFrame *>(w) && w->objectName() == u"Line1"_s)
            need = QSize(0, 2);
        QVERIFY2(r.width() >= need.width() && r.height() >= need.height(),
                 qPrintable(u"%1 is squeezed: %2x%3 for %4x%5"_s.arg(what).arg(r.width()).arg(r.height())
                                .arg(need.width()).arg(need.height())));
    }
    // Only the visible parts were collected, so a hidden control may share a place with a shown
    // one.
    const QString overlap = firstOverlap(parts);
    QVERIFY2(overlap.isEmpty(), qPrintable(overlap));

    QVERIFY(saveScreenshot(s, u"frmRoomAdmin-%1"_s.arg(tab), scale));
}

OSTREL_TEST_MAIN(tst_roomadmin)
#include "tst_roomadmin.moc"
