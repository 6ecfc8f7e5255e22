/*
 * Works the room rack and the day lists mostly by key presses, as a clerk would, and checks the
 * cursor, the window of days, the texts read aloud and the stays on the server. Before each test
 * init sets up two room types and four stays, one for each state the rack must tell apart, with
 * dates counted from today. Dialogs are answered from queues in the fixture, filled before the key
 * that raises them. Menus are handled by a callback queued before the key that opens them. Printed
 * and exported output is checked through the preview and through files in temporary directories.
 */
#include "ClientFixture.h"
#include "Payment.h"
#include "Preview.h"
#include "RackModel.h"
#include "frmAudit.h"
#include "frmCharges.h"
#include "frmCheckin.h"
#include "frmStay.h"
#include "frmDayLists.h"
#include "frmRack.h"
#include "frmReserv.h"

#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The locale is fixed so that the expected text does not vary with the machine's settings. There
// is no year, as in the sentence of a cell; the column headings do have one.
QString longDay(const QDate &d)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(d, u"dddd d MMMM"_s);
}

// Chooses the action named `name` of the menu that opens next, as the
// clerk does: it is the one Enter there presses.
void chooseFromMenu(const QString &name)
{
    // Queued before the menu exists: the key press that opens it does not return until the menu is
    // closed, so the callback has to run inside the menu's own event loop. The name is captured by
    // value because the callback runs after this function has returned.
    QTimer::singleShot(0, [name] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *active = menu->activeAction();
        QVERIFY(active);
        QCOMPARE(active->objectName(), name);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

} // namespace

// The room rack and the day's lists, by keyboard.
class tst_rack : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ClientFixture> f;
    frmRack *rack = nullptr;
    qint32 single = 0, twin = 0;
    // Reservation numbers of the four stays made in init, named after the state each is in.
    qint32 booked = 0, inHouse = 0, paid = 0, leaving = 0;
    // Read once, when the test object is made. Stays and expected texts are counted from it, so no
    // test depends on a fixed calendar date.
    const QDate today = QDate::currentDate();

    // Reached through the rack, so it can be used only while rack points to a loaded screen.
    RackModel &model() { return rack->model(); }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&rack->view(), Qt::Key(k), m); }
    // The room and the night under the cursor, as "room+days from today".
    QString here()
    {
        // A negative count already brings its minus sign, so a plus is added only from zero up:
        // room 201 reads "201+0" today and "201-1" yesterday.
        return u"%1%2%3"_s.arg(rack->currentRoom())
            .arg(today.daysTo(rack->currentDate()) < 0 ? u""_s : u"+"_s)
            .arg(today.daysTo(rack->currentDate()));
    }
    // Asks the accessibility interface of the view and not the model, so it checks what a screen
    // reader is given. Row and column are those of the model; a missing cell gives an empty
    // string, which then fails the comparison.
    QString cellHeard(int row, int column)
    {
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(&rack->view());
        QAccessibleInterface *cell = view->tableInterface()->cellAt(row, column);
        return cell ? cell->text(QAccessible::Name) : QString();
    }

private Q_SLOTS:
    // As seen today: 102 is booked for tonight and tomorrow; 201 and 103 are one stay, from
    // yesterday until the day after tomorrow; 101 is free, since its paid stay ended three days
    // ago; 202 is still occupied but due to leave today.
    void init()
    {
        f = std::make_unique<ClientFixture>();
        // Twin after Single by name though its rooms come first.
        twin = f->addType(u"Twin"_s, 101, 103);
        single = f->addType(u"Single"_s, 201, 202);
        const qint32 smith = f->addCustomer(u"Ann"_s, u"Smith"_s);
        const qint32 jones = f->addCustomer(u"Bob"_s, u"Jones"_s);
        booked = f->addStay(smith, today, 2, {102});
        // Rooms are given out of order on purpose of the lists below, which are expected to show
        // "103 201".
        inHouse = f->addStay(jones, today.addDays(-1), 3, {201, 103}, 1);
        paid = f->addStay(jones, today.addDays(-5), 2, {101}, 2);
        leaving = f->addStay(smith, today.addDays(-2), 2, {202}, 1);
        // Gives room 103 the state that its row heading is expected to show as "Occupied, clean".
        f->server().changeAV(103, 1);
        rack = openFromMenu<frmRack>("cmdRack");
        QVERIFY(rack && rack->isVisible());
    }
    void cleanup()
    {
        rack = nullptr;
        f.reset();
    }

    void opensOnTodayGroupedByType()
    {
        QVERIFY(!Screen<frmMain>::get().isVisible());
        QCOMPARE(model().from(), today);
        QVERIFY(model().days() >= frmRack::MinDays);
        QStringList rows;
        // Headings are rows of the model too and have no room, so roomAt is read only for the
        // other rows.
        for (int r = 0; r < model().rowCount(); ++r)
            rows << (model().isHeading(r) ? model().cellSentence(r, 0) : QString::number(model().roomAt(r)->number));
        QCOMPARE(rows, QStringList({u"Single (2 rooms)"_s, u"201"_s, u"202"_s, u"Twin (3 rooms)"_s, u"101"_s,
                                    u"102"_s, u"103"_s}));
        // The first room, on today.
        QCOMPARE(here(), u"201+0"_s);
        QCOMPARE(rack->view().focusWidget(), &rack->view());
        // Headings count as rows: Single is 0, its rooms 1 and 2, Twin is 3, and its rooms 4 to 6,
        // so row 6 is room 103.
        QCOMPARE(model().headerData(6, Qt::Vertical).toString(), u"103  Occupied, clean"_s);
    }

    void aScreenReaderHearsEachCell()
    {
        // Column 0 is today. Rows are looked up by room number, because headings and the order of
        // the types shift them.
        const int r201 = model().rowOfRoom(201), r102 = model().rowOfRoom(102), r101 = model().rowOfRoom(101);
        QCOMPARE(cellHeard(r201, 0),
                 u"Room 201, Single, %1: Jones, reservation %2, checked in"_s.arg(longDay(today)).arg(inHouse));
        // Column 1 is the second and last night of a two-night stay that begins today.
        QCOMPARE(cellHeard(r102, 1),
                 u"Room 102, Twin, %1: Smith, reservation %2, booked"_s.arg(longDay(today.addDays(1))).arg(booked));
        // The night of departure is free again.
        QCOMPARE(cellHeard(r102, 2), u"Room 102, Twin, %1: free"_s.arg(longDay(today.addDays(2))));
        // The paid stay in this room covered the nights five and four days ago, so today is free
        // again.
        QCOMPARE(cellHeard(r101, 0), u"Room 101, Twin, %1: free"_s.arg(longDay(today)));
        // What the bar shows: the letter of its status, the name, the number.
        QCOMPARE(model().data(model().index(r201, 0)).toString(), u"I Jones %1"_s.arg(inHouse));
        QCOMPARE(model().data(model().index(r102, 0)).toString(), u"B Smith %1"_s.arg(booked));
        QCOMPARE(model().headerData(0, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                 QLocale(QLocale::English, QLocale::UnitedStates).toString(today, u"dddd d MMMM yyyy"_s));
    }

    // Each row starts on room 201, today, with the window beginning today. "expected" is in the
    // form given by here(), and "shift" tells a move of the window apart from a move of the cursor
    // inside it.
    void keys_data()
    {
        QTest::addColumn<QList<int>>("keys"); // key codes, a modifier or'd in
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("shift");       // days the window moved
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("down") << QList<int>{Qt::Key_Down} << u"202+0"_s << 0;
        QTest::newRow("down past a heading") << QList<int>{Qt::Key_Down, Qt::Key_Down} << u"101+0"_s << 0;
        QTest::newRow("up past a heading") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << u"202+0"_s << 0;
        QTest::newRow("up from the first room stays") << QList<int>{Qt::Key_Up} << u"201+0"_s << 0;
        QTest::newRow("right") << QList<int>{Qt::Key_Right, Qt::Key_Right} << u"201+2"_s << 0;
        // The cursor is already in the first column, so the window has to go back a day for it to
        // reach yesterday.
        QTest::newRow("left off the window moves it a day") << QList<int>{Qt::Key_Left} << u"201-1"_s << -1;
        QTest::newRow("ctrl+right: a week") << QList<int>{Qt::Key_Right | ctrl} << u"201+7"_s << 7;
        QTest::newRow("ctrl+left: a week back") << QList<int>{Qt::Key_Left | ctrl} << u"201-7"_s << -7;
        // Goes to eight days from today in a window that starts at seven. Home must bring back
        // both the cursor and the window, hence a shift of 0.
        QTest::newRow("home: today") << QList<int>{Qt::Key_Right | ctrl, Qt::Key_Right, Qt::Key_Home}
                                     << u"201+0"_s << 0;
        QTest::newRow("page down: the last room") << QList<int>{Qt::Key_PageDown} << u"103+0"_s << 0;
    }

    void keys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, expected);
        QFETCH(int, shift);
        // Undoes the "or" of the table: the modifier bits lie above the key codes, so the mask
        // splits the number without loss.
        for (int k : keys)
            key(k & ~int(Qt::KeyboardModifierMask), Qt::KeyboardModifiers(k & int(Qt::KeyboardModifierMask)));
        QCOMPARE(here(), expected);
        QCOMPARE(model().from(), today.addDays(shift));
        QCOMPARE(ctl<QLineEdit>(rack, "txtFrom")->text(), Toolkit::dateText(today.addDays(shift)));
    }

    void goesToARoomOrADate()
    {
        // A digit starts the question with itself typed.
        f->dialogs->typed = {u"102"_s};
        // The dialog opens with the digit already in it, while the queued "102" is what gets
        // entered, so the cursor ends on 102.
        QTest::keyClicks(&rack->view(), u"1"_s);
        QCOMPARE(f->dialogs->asked.back().defaultText, u"1"_s);
        QCOMPARE(here(), u"102+0"_s);
        // The same question takes a date as well as a room number. The window then begins at that
        // date, and the cursor stays in its room.
        const QDate far = today.addDays(100);
        f->dialogs->typed = {Toolkit::dateText(far)};
        key(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(rack->currentDate(), far);
        QCOMPARE(rack->currentRoom(), qint16(102));
        QCOMPARE(model().from(), far);
        // An unknown room gives a message and leaves the cursor where it was.
        f->dialogs->typed = {u"999"_s};
        key(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(f->dialogs->messages().back(), u"There is no room 999."_s);
        QCOMPARE(rack->currentRoom(), qint16(102));
    }

    void readsOnlyTheRoomsShown()
    {
        // Enough rooms that most are out of sight.
        f->addType(u"Zeta"_s, 1000, 1400);
        // The rack was opened in init, before the new rooms were added. Hiding and showing it
        // makes it take them in.
        rack->hide();
        rack->show();
        // lineAt is null for a room whose stays have not been read, so this counts the rows that
        // are held.
        int held = 0;
        for (int r = 0; r < model().rowCount(); ++r)
            held += model().lineAt(r) != nullptr;
        // A range and not an exact number, since how many rows are in sight depends on the
        // window's size. There are 406 rooms in all, so fewer than 100 means that most were left
        // unread.
        QVERIFY2(held > 5 && held < 100, qPrintable(QString::number(held)));
        QVERIFY(model().lineAt(model().rowOfRoom(1400)) == nullptr);
        f->dialogs->typed = {u"1400"_s};
        key(Qt::Key_G, Qt::ControlModifier);
        QVERIFY(model().lineAt(model().rowOfRoom(1400)) != nullptr);
        // The lines held follow the view: once the rack has jumped to the far end, the first
        // room's line is no longer kept.
        QVERIFY(model().lineAt(model().rowOfRoom(201)) == nullptr);
    }

    // "chosenAlready" marks the action that is active when the menu opens, so that Enter twice is
    // enough. The others must be reached with Down.
    void enterOnAStayOpensIt_data()
    {
        QTest::addColumn<qint16>("room");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("chosenAlready");
        QTest::newRow("booked: check in") << qint16(102) << u"actCheckIn"_s << true;
        QTest::newRow("checked in: check out") << qint16(201) << u"actCheckOut"_s << true;
        QTest::newRow("paid: its receipt") << qint16(101) << u"actReceipt"_s << true;
        QTest::newRow("its audit trail") << qint16(101) << u"actTrail"_s << false;
        QTest::newRow("charges") << qint16(201) << u"actCharges"_s << false;
        QTest::newRow("changes to the stay") << qint16(102) << u"actStay"_s << false;
    }

    void enterOnAStayOpensIt()
    {
        QFETCH(qint16, room);
        QFETCH(QString, action);
        QFETCH(bool, chosenAlready);
        QVERIFY(rack->goToRoom(room));
        // The paid stay lies in the past; on today's date room 101 is free, and Enter would start
        // a booking instead.
        if (room == 101)
            rack->goToDate(today.addDays(-5));
        // Emptied so that the receipt case can compare the whole list of messages.
        f->dialogs->asked.clear();
        if (chosenAlready) {
            chooseFromMenu(action);
        } else {
            // Down the menu to it, as the clerk goes.
            QTimer::singleShot(0, [action] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                while (menu->activeAction()->objectName() != action)
                    QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            });
        }
        // Opens the menu. The callback queued above makes its choice before this returns, so the
        // outcome can be checked straight away.
        key(Qt::Key_Return);
        // The receipt and the audit trail leave the rack in view; the other actions hide it and
        // show their own screen.
        if (action == u"actReceipt"_s) {
            // Asked over the rack; the fixture's Esc prints and saves nothing.
            QCOMPARE(f->dialogs->messages(),
                     QStringList{u"Print the guest's receipt for reservation %1?"_s.arg(paid)});
            QVERIFY(rack->isVisible());
        } else if (action == u"actTrail"_s) {
            frmAudit *trail = Screen<frmAudit>::loaded();
            QVERIFY(trail && trail->isVisible());
            QCOMPARE(ctl<QLineEdit>(trail, "txtReservation")->text(), QString::number(paid));
            QVERIFY(rack->isVisible());
        } else if (action == u"actCharges"_s || action == u"actStay"_s) {
            // Both branches are cast to QWidget because the conditional operator needs one common
            // type, and the two screens are different classes.
            QWidget *opened = action == u"actCharges"_s ? static_cast<QWidget *>(Screen<frmCharges>::loaded())
                                                        : static_cast<QWidget *>(Screen<frmStay>::loaded());
            QVERIFY(opened && opened->isVisible());
            QVERIFY(!rack->isVisible());
        } else if (action == u"actCheckIn"_s) {
            QVERIFY(!rack->isVisible());
            frmCheckin *in = Screen<frmCheckin>::loaded();
            QVERIFY(in && in->isVisible());
            QCOMPARE(ctl<QLineEdit>(in, "txtReservNo")->text(), QString::number(booked));
            QCOMPARE(ctl<QLineEdit>(in, "txtLastName")->text(), u"Smith"_s);
        } else {
            QVERIFY(!rack->isVisible());
            frmOut *out = Screen<frmOut>::loaded();
            QVERIFY(out && out->isVisible());
            // The bill of the stay is shown, ready for Paid.
            QVERIFY(ctl<QPushButton>(out, "cmdPaid")->isEnabled());
            // One row for each of the stay's two rooms, 103 and 201; no charges were added.
            QVERIFY(ctl<QTableWidget>(out, "fg1")->rowCount() == 2);
        }
    }

    void nightsAndMovesByKeyboard()
    {
        // findRes makes the booking the server's current reservation, which the calls after it
        // read. The result is arrival in days from today, nights and rooms: "0+3 in 102" arrives
        // today for three nights. It reads the server, so a change seen only on the rack would not
        // pass.
        const auto stay = [this] {
            f->server().findRes(booked);
            QStringList rooms;
            for (qint16 r : f->server().resRooms())
                rooms << QString::number(r);
            return u"%1+%2 in %3"_s.arg(today.daysTo(f->server().resDate())).arg(f->server().resLength())
                .arg(rooms.join(u','));
        };
        QVERIFY(rack->goToRoom(102));
        key(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(stay(), u"0+3 in 102"_s);
        // Column 2 is the third night, which was free before the stay was lengthened.
        QVERIFY(model().stayAt(model().rowOfRoom(102), 2));
        // Twice, from three nights down to one, the shortest stay allowed.
        key(Qt::Key_Left, Qt::ShiftModifier);
        key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(stay(), u"0+1 in 102"_s);
        // Not shorter than a night: refused, with the reason.
        const auto before = f->dialogs->messages().size();
        key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(stay(), u"0+1 in 102"_s);
        QCOMPARE(f->dialogs->messages().size(), before + 1);

        // Cut, then pasted in a room taken on its night: refused.
        key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(model().marked(), booked);
        // Down from 102 is 103, where Jones stays until the day after tomorrow, so tonight is
        // taken.
        key(Qt::Key_Down);
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(stay(), u"0+1 in 102"_s);
        // The refusal adds one message and keeps the mark: the paste in room 101 below works
        // without cutting again.
        QCOMPARE(f->dialogs->messages().size(), before + 2);
        // Pasted in a free room: it moves there.
        key(Qt::Key_Up);
        // The second step up, from 102 to 101. The cursor is still on today, so the move changes
        // the room and not the arrival.
        key(Qt::Key_Up);
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(stay(), u"0+1 in 101"_s);
        // A paste that succeeds clears the mark, so the stay has to be cut again for the next
        // move.
        QCOMPARE(model().marked(), 0);
        QVERIFY(model().stayAt(model().rowOfRoom(101), 0));
        // Pasted on a later night of its own room: the arrival moves there.
        key(Qt::Key_X, Qt::ControlModifier);
        // Two steps right put the cursor two days ahead, and the night pasted on becomes the
        // arrival: "2+1 in 101".
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(stay(), u"2+1 in 101"_s);
        QVERIFY(!model().stayAt(model().rowOfRoom(101), 0));
    }

    // The guest screen comes up first, while the reservation screen behind it is already loaded
    // with the date and the room type of the cell, here two days from today and a Twin.
    void enterOnAFreeNightStartsABooking()
    {
        QVERIFY(rack->goToRoom(101));
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        key(Qt::Key_Return);
        QVERIFY(!rack->isVisible());
        QVERIFY(Screen<frmGuest>::loaded() && Screen<frmGuest>::loaded()->isVisible());
        frmReserv *reserv = Screen<frmReserv>::loaded();
        QVERIFY(reserv);
        QCOMPARE(ctl<QLineEdit>(reserv, "txtDate")->text(), Toolkit::dateText(today.addDays(2)));
        QCOMPARE(ctl<QComboBox>(reserv, "cmbRoomTypes")->currentText(), u"%1  Twin"_s.arg(twin));
    }

    void printsTheWindow()
    {
        click(ctl<QPushButton>(rack, "cmdPrint"));
        auto *preview = rack->findChild<Report::Preview *>();
        QVERIFY(preview && preview->isVisible());
        QStringList texts;
        for (const Report::PageItem &item : preview->shownPage().items)
            texts << item.text;
        // The no-break space keeps the status letter and the number on one line, with the name
        // below. On screen the same bar reads letter, name, number.
        QVERIFY2(texts.contains(u"I\u00a0%1\nJones"_s.arg(inHouse)), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(u"B\u00a0%1\nSmith"_s.arg(booked)));
        QVERIFY(texts.contains(u"Single"_s));
        QTemporaryDir dir;
        preview->exportPdf(dir.filePath(u"rack.pdf"_s));
        // A rough check that pages were written; the contents of the PDF are not read here.
        QVERIFY(QFileInfo(dir.filePath(u"rack.pdf"_s)).size() > 1000);
        preview->exportCsv(dir.filePath(u"rack.csv"_s));
        QFile csv(dir.filePath(u"rack.csv"_s));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // Only the start of the heading line is compared: after the three room columns come the
        // days in ISO form, beginning with today.
        QVERIFY(csv.readLine().startsWith((u"Room,Type,Housekeeping,"_s + today.toString(Qt::ISODate)).toUtf8()));
        // It goes with the rack.
        const QPointer<Report::Preview> watched(preview);
        click(ctl<QPushButton>(rack, "cmdReturn"));
        // Deletion put off with deleteLater needs these events to be delivered. The QPointer turns
        // null when the preview is really destroyed, which is what is checked next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watched);
    }

    // Goes through arrivals, departures and guests in house with Ctrl+Tab, then prints and exports
    // the last of them and checks a guest out from it. In the table, column 0 is the name, 1 the
    // rooms, 4 the nights, 5 the status and 6 the reservation.
    void dayListsOpenCheckInAndOut()
    {
        click(ctl<QPushButton>(rack, "cmdLists"));
        frmDayLists *lists = Screen<frmDayLists>::loaded();
        QVERIFY(lists && lists->isVisible());
        auto *table = ctl<QTableWidget>(lists, "lstDay");
        QCOMPARE(lists->list(), DayList::Arrivals);
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 0)->text(), u"Smith, Ann"_s);
        QCOMPARE(table->item(0, 1)->text(), u"102"_s);
        QCOMPARE(table->item(0, 5)->text(), u"booked"_s);
        // Ctrl+Tab goes on to the departures.
        QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(lists->list(), DayList::Departures);
        // Only the stay in room 202 ends today; the one in 201 and 103 has two more nights.
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 6)->text(), QString::number(leaving));
        QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(lists->list(), DayList::InHouse);
        // The guest who is to leave today still counts as in house, since that stay has not been
        // paid.
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 1)->text(), u"103 201"_s);
        QCOMPARE(table->item(0, 4)->text(), u"3"_s);

        click(ctl<QPushButton>(lists, "cmdPrint"));
        auto *preview = lists->findChild<Report::Preview *>();
        QVERIFY(preview);
        QStringList texts;
        for (const Report::PageItem &item : preview->shownPage().items)
            texts << item.text;
        QVERIFY(texts.contains(u"In house, %1"_s.arg(QLocale(QLocale::English, QLocale::UnitedStates)
                                                         .toString(today, u"dddd d MMMM yyyy"_s))));
        QVERIFY(texts.contains(u"Jones"_s));
        QTemporaryDir dir;
        preview->exportCsv(dir.filePath(u"list.csv"_s));
        QFile csv(dir.filePath(u"list.csv"_s));
        // Text mode turns \r\n into \n on reading, so splitting at \n leaves no stray \r at the
        // end of a line.
        QVERIFY(csv.open(QIODevice::ReadOnly | QIODevice::Text));
        // The heading and the first row only. Unlike the table, the export has last and first name
        // in separate columns, and dates in ISO form.
        QCOMPARE(QString::fromUtf8(csv.readAll()).split(u'\n').mid(0, 2),
                 QStringList({u"Last name,First name,Rooms,Arrival,Departure,Nights,Status,Reservation"_s,
                              u"Jones,Bob,103 201,%1,%2,3,checked in,%3"_s.arg(today.addDays(-1).toString(Qt::ISODate),
                                                                            today.addDays(2).toString(Qt::ISODate))
                                  .arg(inHouse)}));
        preview->close();

        // Focus goes back to the table after the preview is closed, and Enter then acts on its
        // current row, the stay of Jones.
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Return);
        frmOut *out = Screen<frmOut>::loaded();
        QVERIFY(out && out->isVisible());
        QCOMPARE(ctl<QLineEdit>(out, "txtResNum")->text(), QString::number(inHouse));
        QVERIFY(ctl<QPushButton>(out, "cmdPaid")->isEnabled());
    }

    // A stay paid on a day is listed as checked out that day; Enter on it,
    // or its menu, offers its receipt again, and the list stays.
    void checkedOutListOffersTheReceiptAgain()
    {
        const QDate yesterday = today.addDays(-1);
        // The last date is the day of payment: the list for yesterday and the "Date paid" on the
        // receipt both depend on it.
        QVERIFY(Desk::pay(f->server(), leaving, today, yesterday).ok());
        click(ctl<QPushButton>(rack, "cmdLists"));
        frmDayLists *lists = Screen<frmDayLists>::loaded();
        auto *table = ctl<QTableWidget>(lists, "lstDay");
        auto *day = ctl<QLineEdit>(lists, "txtDay");
        day->setText(Toolkit::dateText(yesterday));
        // Enter in the box makes the list take the day typed; setting the text alone is not relied
        // on.
        QTest::keyClick(day, Qt::Key_Return);
        // Back from the first list to the last.
        QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(lists->list(), DayList::Paid);
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 0)->text(), u"Smith, Ann"_s);
        QCOMPARE(table->item(0, 5)->text(), u"paid"_s);
        QCOMPARE(table->item(0, 6)->text(), QString::number(leaving));
        auto *receipt = ctl<QPushButton>(lists, "cmdReceipt");
        QCOMPARE(accessibleName(receipt), u"Receipt..."_s);
        QVERIFY(receipt->isEnabled());
        // Receipt and Open trade places here: a paid stay has a receipt to give but is no longer
        // there to check in or out.
        QVERIFY(!ctl<QPushButton>(lists, "cmdOpen")->isEnabled());

        const QTemporaryDir dir;
        const QString pdf = dir.filePath(u"receipt.pdf"_s);
        f->dialogs->asked.clear();
        f->dialogs->answers = {Toolkit::No}; // not printed: saved as PDF
        f->dialogs->typed = {pdf};
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Return);
        // The print question, answered No, and then the one for the file name, whose suggested
        // path is checked below.
        QCOMPARE(f->dialogs->asked.size(), 2u);
        QCOMPARE(f->dialogs->asked[0].text, u"Print the guest's receipt for reservation %1?"_s.arg(leaving));
        QCOMPARE(f->dialogs->asked[1].defaultText, QDir::home().filePath(u"receipt-%1.pdf"_s.arg(leaving)));
        // The stay chosen, and the day it was paid, not today.
        QProcess text;
        // The text is extracted by a separate program because it cannot be searched for reliably
        // in the raw bytes of a PDF. The "-" sends it to standard output.
        text.start(u"pdftotext"_s, {pdf, u"-"_s});
        QVERIFY2(text.waitForFinished(30000), "pdftotext (tools/deps installs it) did not run");
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(u"Reservation number: %1"_s.arg(leaving)), qPrintable(printed));
        QVERIFY2(printed.contains(u"Date paid: %1"_s.arg(Toolkit::dateText(yesterday))), qPrintable(printed));
        QVERIFY(lists->isVisible());
        QCOMPARE(lists->list(), DayList::Paid);

        // The row's menu has it too, chosen already; Esc there prints nothing.
        f->dialogs->asked.clear();
        // Queued before the Menu key, for the reason given at chooseFromMenu. No answer is queued,
        // so the print question is dismissed and no second one follows.
        chooseFromMenu(u"actReceipt"_s);
        QTest::keyClick(table, Qt::Key_Menu);
        QCOMPARE(f->dialogs->messages(), QStringList{u"Print the guest's receipt for reservation %1?"_s.arg(leaving)});

        // The other lists offer none.
        QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);
        // Ctrl+Tab wraps round from the last list to the first.
        QCOMPARE(lists->list(), DayList::Arrivals);
        QVERIFY(!receipt->isEnabled());
    }

    void fitsAtLargerFont_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("1.6x") << 1.6;
    }

    void fitsAtLargerFont()
    {
        QFETCH(qreal, scale);
        // The rack from init was laid out in the normal font. It is closed and its deletion
        // carried out, so that the one opened after scaledFont is built in the larger font.
        click(ctl<QPushButton>(rack, "cmdReturn"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto restore = scaledFont(scale);
        rack = openFromMenu<frmRack>("cmdRack");
        // Grows the window to the size it asks for and keeps any larger size it already has.
        rack->resize(rack->sizeHint().expandedTo(rack->size()));
        QVERIFY(rack->goToRoom(102));
        QCOMPARE(firstOverlap({ctl<QWidget>(rack, "txtFrom"), ctl<QWidget>(rack, "cmdToday"),
                               ctl<QWidget>(rack, "cmdGoTo"), ctl<QWidget>(rack, "cmdPrint"),
                               ctl<QWidget>(rack, "cmdLists"), ctl<QWidget>(rack, "cmdReturn")}),
                 QString());
        // A room's number and state are not cut short.
        auto *rows = rack->view().verticalHeader();
        // 32767 is the largest number a signed 16-bit room number can have, so a heading of that
        // width has space for any room in this state.
        QVERIFY(rows->width() >= rows->fontMetrics().horizontalAdvance(u"32767  Occupied, dirty"_s));
        QVERIFY(saveScreenshot(rack, u"rack"_s, scale));
        click(ctl<QPushButton>(rack, "cmdLists"));
        frmDayLists *lists = Screen<frmDayLists>::loaded();
        lists->showList(DayList::InHouse);
        QCoreApplication::processEvents();
        QVERIFY(ctl<QPushButton>(lists, "cmdOpen")->width() >= ctl<QPushButton>(lists, "cmdOpen")->sizeHint().width());
        QVERIFY(saveScreenshot(lists, u"daylists"_s, scale));
        // Paid today, so that the list of paid stays has a row for today and is measured with its
        // Receipt button in use.
        QVERIFY(Desk::pay(f->server(), leaving, today, today).ok());
        lists->showList(DayList::Paid);
        QCoreApplication::processEvents();
        QCOMPARE(firstOverlap({ctl<QWidget>(lists, "cmdOpen"), ctl<QWidget>(lists, "cmdReceipt"),
                               ctl<QWidget>(lists, "cmdPrint"), ctl<QWidget>(lists, "cmdRack"),
                               ctl<QWidget>(lists, "cmdReturn")}),
                 QString());
        QVERIFY(saveScreenshot(lists, u"daylists-paid"_s, scale));
    }
};

OSTREL_TEST_MAIN(tst_rack)
#include "tst_rack.moc"
