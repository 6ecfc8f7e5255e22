/*
 * Drives the audit screen through its own widgets over a small hotel whose trail is known, and
 * reads the outcome back from the grid, the message list or the exported file. init builds that
 * hotel anew for each run with four Desk calls, and each of them leaves one row in the trail. The
 * expected lists, the row count and the number of CSV lines all follow from those calls and their
 * order, so a change in init has to be carried into them. The tests call showReservation(0) to see
 * the whole trail, except the one in which check-out opens the screen.
 */
#include "ClientFixture.h"
#include "Customers.h"
#include "RoomRanges.h"
#include "RoomTypes.h"
#include "frmAudit.h"
#include "frmOut.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

// The audit trail screen: newest first, filtered by keyboard, exported as
// CSV, and opened on one stay from check-out.
class tst_trailscreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ClientFixture>();
        cServ &s = f->server();
        const qint32 type = Desk::addType(s, u"Double"_s).type;
        Desk::addRooms(s, type, 101, 102);
        Cust c;
        c.lName(u"Smith"_s);
        guest = Desk::addCustomer(s, c).number;
        // Only 102 is marked, with code 3, which the trail writes as "Empty, dirty". The room
        // filter thus has a row about one room to find besides the row that added both.
        Desk::setAvailability(s, 102, 3);
        // Added by the fixture and not by a Desk call, so it leaves no row in the trail.
        stay = f->addStay(guest, QDate(2025, 3, 1), 3, {101}, 1);
        // The screen is not owned by the test. The pointer has to be fetched again whenever the
        // screen is unloaded.
        a = &Screen<frmAudit>::get();
    }
    void cleanup() { f.reset(); }

    void listsNewestFirst()
    {
        a->showReservation(0);
        // Columns are counted from 0 in the order of the CSV heading in exportsCsv: 1 is the desk,
        // 2 the action, 5 the rooms and 6 what changed.
        QCOMPARE(column(2), (QStringList{u"Set housekeeping"_s, u"Add customer"_s, u"Add rooms"_s, u"Add room type"_s}));
        QCOMPARE(column(1).front(), AuditTrail::thisDesk());
        QCOMPARE(column(5).front(), u"102"_s);
        QCOMPARE(column(6).front(), u"Room 102: Empty, clean -> Empty, dirty"_s);
        QCOMPARE(ctl<QLabel>(a, "lblCount")->text(), u"4 rows, newest first."_s);
        // The desks the trail names are offered.
        QVERIFY(ctl<QComboBox>(a, "cmbDesk")->findText(AuditTrail::thisDesk()) > 0);
    }

    void filtersByKeyboard_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("actions");
        // The row "Add rooms" covers 101 to 102, so a search for 102 has to find it as well as the
        // change to 102 alone.
        QTest::newRow("room") << "txtRoom" << "102" << QStringList{u"Set housekeeping"_s, u"Add rooms"_s};
        // init adds one customer to a new hotel, and the row relies on that customer getting
        // number 1.
        QTest::newRow("customer") << "txtCustomer" << "1" << QStringList{u"Add customer"_s};
        QTest::newRow("from tomorrow") << "txtFrom" << Toolkit::dateText(QDate::currentDate().addDays(1))
                                       << QStringList{};
        QTest::newRow("to today") << "txtTo" << Toolkit::dateText(QDate::currentDate())
                                  << QStringList{u"Set housekeeping"_s, u"Add customer"_s, u"Add rooms"_s,
                                                 u"Add room type"_s};
    }

    void filtersByKeyboard()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, actions);
        a->showReservation(0);
        auto *e = ctl<QLineEdit>(a, box.toLatin1().constData());
        e->setFocus();
        QTest::keyClicks(e, typed);
        // Return in the box has to start the search by itself; cmdShow is not clicked here.
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(column(2), actions);
        QCOMPARE(f->dialogs->asked.size(), 0u);
    }

    void refusesWhatIsNoNumberOrDate()
    {
        a->showReservation(0);
        ctl<QLineEdit>(a, "txtFrom")->setText(u"yesterday"_s);
        click(ctl<QPushButton>(a, "cmdShow"));
        QCOMPARE(f->dialogs->messages(), QStringList{u"The From date must be a date, as mm/dd/yyyy."_s});
    }

    void exportsCsv()
    {
        a->showReservation(0);
        const QString file = QFileInfo(f->path()).absolutePath() + u"/trail.csv"_s;
        // The answer to the question for a file name. It has to be in place before the click,
        // because the export asks during it.
        f->dialogs->typed = {file};
        click(ctl<QPushButton>(a, "cmdExport"));
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // One heading and four rows. SkipEmptyParts drops the empty piece that a line break at the
        // end would leave.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], u"When (UTC),Desk,Action,Reservation,Customer,Rooms,What changed"_s);
        // Only the end is compared, since the line starts with the time and the desk. Reservation
        // and customer are empty, hence the three commas in a row, and the last field is quoted
        // because it contains a comma.
        QVERIFY2(lines[1].endsWith(u",Set housekeeping,,,102,\"Room 102: Empty, clean -> Empty, dirty\""_s),
                 qPrintable(lines[1]));
    }

    // From check-out, the trail of the stay whose bill is shown.
    void opensFromCheckOut()
    {
        frmOut &o = Screen<frmOut>::get();
        o.show();
        ctl<QLineEdit>(&o, "txtResNum")->setText(QString::number(stay));
        ctl<QLineEdit>(&o, "txtDate")->setText(u"3/4/2025"_s);
        click(ctl<QPushButton>(&o, "Command2"));
        click(ctl<QPushButton>(&o, "cmdTrail"));
        QVERIFY(a->isVisible());
        QCOMPARE(ctl<QLineEdit>(a, "txtReservation")->text(), QString::number(stay));
        QCOMPARE(column(2), QStringList{}); // written past the desk actions
    }

    void layoutSurvivesALargerFont_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("normal") << 1.0;
        QTest::newRow("large font") << 1.6;
    }

    void layoutSurvivesALargerFont()
    {
        QFETCH(qreal, scale);
        const auto restore = scaledFont(scale);
        // The screen is dropped and made again under the scaled font, so that its layout is worked
        // out with that font from the start.
        Screen<frmAudit>::unload();
        a = &Screen<frmAudit>::get();
        a->showReservation(0);
        a->adjustSize();
        QCoreApplication::processEvents();
        QList<QWidget *> parts;
        // Widgets deeper down lie inside their parents and would count as overlapping them, so
        // only direct children are compared.
        for (QWidget *w : a->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !w->objectName().isEmpty())
                parts << w;
        QCOMPARE(firstOverlap(parts), QString());
        QVERIFY(saveScreenshot(a, u"frmAudit"_s, scale));
    }

private:
    // item() gives null for a cell that was never set, so the screen must put an item into every
    // row of the column asked for, even where the text is blank.
    QStringList column(int c) const
    {
        auto *g = ctl<QTableWidget>(a, "grdTrail");
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->item(r, c)->text();
        return out;
    }

    std::unique_ptr<ClientFixture> f;
    frmAudit *a = nullptr;
    qint32 guest = 0, stay = 0;
};

OSTREL_TEST_MAIN(tst_trailscreen)
#include "tst_trailscreen.moc"
