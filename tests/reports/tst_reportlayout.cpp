#include "Currency.h"
#include "FakeSource.h"
#include "ReportLayout.h"

#include <QDate>
#include <QtTest>

using namespace Report;
using namespace Qt::StringLiterals;

namespace {

const qreal Eps = 1e-6;

const Section &sectionOf(const Definition &d, const QString &name)
{
    for (const Section &s : d.sections)
        if (s.name == name)
            return s;
    qFatal("no section %s", qPrintable(name));
}

QString textOf(const Page &p, const QString &control, qreal top = -1)
{
    for (const PageItem &i : p.items)
        if (i.control == control && (top < 0 || i.place.top() >= top - Eps))
            return i.text;
    return u"<none>"_s;
}

FakeSource guests(qint64 n)
{
    FakeSource s;
    s.cols = {u"FirstName"_s, u"LastName"_s, u"StreetAddress"_s, u"City"_s, u"Province"_s,
              u"BusPhone"_s, u"NumberOfReservations"_s};
    for (qint64 i = 0; i < n; ++i)
        s.data.push_back({u"row %1"_s.arg(i), u"Last"_s, u""_s, u""_s, u""_s, u""_s, 2});
    return s;
}

// Rooms in groups of the given sizes, numbered from 100 on.
FakeSource rooms(const QList<int> &sizes)
{
    FakeSource s;
    s.cols = {u"TypeName"_s, u"Price"_s, u"TypeDetails"_s, u"RoomNumber"_s, u"Counter"_s};
    s.groupCols = {u"TypeName"_s, u"Price"_s, u"TypeDetails"_s};
    int number = 100;
    for (int g = 0; g < sizes.size(); ++g) {
        const QVariant price = QVariant::fromValue(Currency::fromTenThousandths(1000000 * (g + 1)));
        s.grouped.push_back({{u"Type %1"_s.arg(g), price, u"details"_s}, sizes[g]});
        for (int r = 0; r < sizes[g]; ++r)
            s.data.push_back({u"Type %1"_s.arg(g), price, u"details"_s, number++, 1});
    }
    return s;
}

// What holds on every page of any report: the page header at the top (after
// the report header on page 1), bands stacked without gaps or overlap and
// clear of the page footer, and the footer at the bottom saying "n of N".
void checkFrame(Layout &layout, const Definition &d)
{
    const qreal footerTop = layout.paper().height() - d.margins.bottom()
                            - d.section(SectionKind::PageFooter)->height;
    for (int n = 1; n <= layout.pageCount(); ++n) {
        const Page p = layout.page(n);
        QCOMPARE(p.count, layout.pageCount());
        size_t i = 0;
        if (n == 1) {
            QCOMPARE(p.bands.at(i).kind, SectionKind::ReportHeader);
            QCOMPARE(p.bands.at(i).top, d.margins.top());
            ++i;
        }
        QCOMPARE(p.bands.at(i).kind, SectionKind::PageHeader);
        QCOMPARE(p.bands.back().kind, SectionKind::PageFooter);
        QVERIFY(qAbs(p.bands.back().top - footerTop) < Eps);
        for (size_t b = 0; b + 2 < p.bands.size(); ++b) {
            const qreal bottom = p.bands[b].top + sectionOf(d, p.bands[b].section).height;
            QVERIFY2(qAbs(bottom - p.bands[b + 1].top) < Eps, qPrintable(u"gap on page %1"_s.arg(n)));
            QVERIFY2(bottom <= footerTop + Eps, qPrintable(u"page %1 overflows"_s.arg(n)));
        }
        QCOMPARE(textOf(p, d.section(SectionKind::PageFooter)->controls[0].name),
                 u"%1 of %2"_s.arg(n).arg(layout.pageCount()));
    }
}

} // namespace

class tst_reportlayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flatReportPages_data();
    void flatReportPages();
    void pagesAreFilledOnDemand();
    void groupedReportPages_data();
    void groupedReportPages();
    void bandTallerThanAPage();
    void displayText_data();
    void displayText();
};

void tst_reportlayout::flatReportPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("perPage"); // detail bands on each page

    // 19 guests fill page 1 under the title, 20 fill the others; the report
    // footer goes where it fits whole.
    QTest::newRow("no rows") << 0 << QList<int>{0};
    QTest::newRow("one row") << 1 << QList<int>{1};
    QTest::newRow("footer just fits") << 18 << QList<int>{18};
    QTest::newRow("footer moves on") << 19 << QList<int>{19, 0};
    QTest::newRow("two pages") << 38 << QList<int>{19, 19};
    QTest::newRow("second page full") << 39 << QList<int>{19, 20, 0};
    QTest::newRow("five pages") << 95 << QList<int>{19, 20, 20, 20, 16};
}

void tst_reportlayout::flatReportPages()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, perPage);
    const Definition d = rptGuests();
    FakeSource source = guests(rows);
    Layout layout(d, source);
    QCOMPARE(layout.pageCount(), perPage.size());
    checkFrame(layout, d);

    qint64 next = 0;
    int footers = 0;
    for (int n = 1; n <= layout.pageCount(); ++n) {
        const Page p = layout.page(n);
        int details = 0;
        for (const PageBand &b : p.bands) {
            if (b.kind == SectionKind::Detail) {
                QCOMPARE(footers, 0);
                QCOMPARE(b.row, next++);
                ++details;
                QCOMPARE(textOf(p, u"Text1"_s, b.top), u"row %1"_s.arg(b.row));
            }
            if (b.kind == SectionKind::ReportFooter) {
                ++footers;
                QCOMPARE(n, layout.pageCount());
                QCOMPARE(textOf(p, u"Function1"_s), QString::number(2 * rows));
                QCOMPARE(textOf(p, u"Label6"_s), u"End of Report"_s);
            }
        }
        QCOMPARE(details, perPage[n - 1]);
    }
    QCOMPARE(next, qint64(rows));
    QCOMPARE(footers, 1);
}

// Pages come from the counts alone; a page reads just its own rows.
void tst_reportlayout::pagesAreFilledOnDemand()
{
    FakeSource source = guests(990);
    Layout layout(rptGuests(), source);
    QCOMPARE(source.fetches, 0);
    QCOMPARE(layout.pageCount(), 50);
    const Page p = layout.page(37);
    QCOMPARE(source.fetches, 1);
    QCOMPARE(source.fetched, 20);
    QCOMPARE(textOf(p, u"Text1"_s), u"row %1"_s.arg(19 + 35 * 20));
    QCOMPARE(textOf(p, u"Label7"_s), u"37 of 50"_s);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, layout.page(51));
}

void tst_reportlayout::groupedReportPages_data()
{
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<int>("pages");

    QTest::newRow("one type of three rooms") << QList<int>{3} << 1;
    QTest::newRow("two types") << QList<int>{3, 1} << 1;
    // 26 rooms fill page 1 below the group header: the footer moves on.
    QTest::newRow("footer of a full page") << QList<int>{26} << 2;
    // 25 rooms and their footer leave too little for the next header.
    QTest::newRow("header moves on") << QList<int>{25, 2} << 2;
    QTest::newRow("a type over pages") << QList<int>{70, 5} << 3;
    // The next header would fit at the foot of page 1, its first room not.
    QTest::newRow("header keeps its first room") << QList<int>{23, 2} << 2;
}

void tst_reportlayout::groupedReportPages()
{
    QFETCH(QList<int>, sizes);
    QFETCH(int, pages);
    const Definition d = rptRooms();
    FakeSource source = rooms(sizes);
    Layout layout(d, source);
    QCOMPARE(layout.pageCount(), pages);
    checkFrame(layout, d);

    // The bands in print order, as "H0 D D D F0 ... R".
    QStringList printed, expected;
    for (int g = 0; g < sizes.size(); ++g) {
        expected << u"H%1"_s.arg(g);
        for (int r = 0; r < sizes[g]; ++r)
            expected << u"D"_s;
        expected << u"F%1=%2"_s.arg(g).arg(sizes[g]);
    }
    int total = 0;
    for (int s : sizes)
        total += s;
    expected << u"R=%1"_s.arg(total);

    // The group of each room line, by its row.
    QList<int> groupOfRow;
    for (int g = 0; g < sizes.size(); ++g)
        groupOfRow.append(QList<int>(sizes[g], g));

    int roomLines = 0;
    for (int n = 1; n <= layout.pageCount(); ++n) {
        const Page p = layout.page(n);
        // Every room line and count on a page stands under its group's
        // header on that page, repeated and marked where the group began
        // on an earlier page.
        qint64 headed = -1;
        for (const PageBand &b : p.bands) {
            switch (b.kind) {
            case SectionKind::GroupHeader:
                headed = b.row;
                if (b.continued) {
                    QVERIFY2(n > 1 && &b == &p.bands[1], "a repeated header opens its page");
                    QCOMPARE(textOf(p, u"Text1"_s, b.top), u"Type %1 (continued)"_s.arg(b.row));
                } else {
                    printed << u"H%1"_s.arg(b.row);
                    QCOMPARE(textOf(p, u"Text1"_s, b.top), u"Type %1"_s.arg(b.row));
                }
                QCOMPARE(textOf(p, u"Text2"_s, b.top), u"$%1.00"_s.arg(100 * (b.row + 1)));
                break;
            case SectionKind::Detail:
                printed << u"D"_s;
                ++roomLines;
                QCOMPARE(headed, qint64(groupOfRow[b.row]));
                QCOMPARE(textOf(p, u"Text4"_s, b.top), QString::number(100 + b.row));
                break;
            case SectionKind::GroupFooter:
                QCOMPARE(headed, b.row);
                printed << u"F%1=%2"_s.arg(b.row).arg(textOf(p, u"Function1"_s, b.top));
                break;
            case SectionKind::ReportFooter:
                printed << u"R=%1"_s.arg(textOf(p, u"Function2"_s));
                break;
            default:
                break;
            }
        }
        // No header is left at the foot of a page without its first room.
        QVERIFY(p.bands[p.bands.size() - 2].kind != SectionKind::GroupHeader);
    }
    QCOMPARE(printed, expected);
    QCOMPARE(roomLines, total);
}

// A band taller than the page is printed alone rather than never.
void tst_reportlayout::bandTallerThanAPage()
{
    Definition d = rptGuests();
    for (Section &s : d.sections)
        if (s.kind == SectionKind::Detail)
            s.height = 12;
    FakeSource source = guests(2);
    Layout layout(d, source);
    QCOMPARE(layout.pageCount(), 3);
    QCOMPARE(layout.page(2).bands.at(1).row, 1);
}

void tst_reportlayout::displayText_data()
{
    QTest::addColumn<qint64>("sum");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<bool>("money");
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    const QString cur = CurrencyFormat;
    const int sum = int(Aggregate::Sum), avg = int(Aggregate::Average), rows = int(Aggregate::RowCount);
    QTest::newRow("grand total") << qint64(12345000) << qint64(3) << true << sum << cur << u"$1,234.50"_s;
    QTest::newRow("sum of stays") << qint64(17) << qint64(9) << false << sum << QString() << u"17"_s;
    QTest::newRow("weighted average") << qint64(5000000) << qint64(4) << true << avg << cur << u"$125.00"_s;
    // One third of a cent: rounded only when shown.
    QTest::newRow("average rounds down") << qint64(10001) << qint64(3) << true << avg << cur << u"$0.33"_s;
    QTest::newRow("half a cent rounds up") << qint64(50) << qint64(1) << true << avg << cur << u"$0.01"_s;
    QTest::newRow("negative half cent") << qint64(-50) << qint64(1) << true << avg << cur << u"-$0.01"_s;
    QTest::newRow("average of nothing") << qint64(0) << qint64(0) << true << avg << cur << QString();
    QTest::newRow("row count") << qint64(0) << qint64(3) << false << rows << QString() << u"3"_s;
    QTest::newRow("beyond a double's precision") << qint64(9007199254740993) << qint64(1) << true << sum << cur
                                                 << u"$900,719,925,474.10"_s;
}

void tst_reportlayout::displayText()
{
    QFETCH(qint64, sum);
    QFETCH(qint64, count);
    QFETCH(bool, money);
    QFETCH(int, function);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(Layout::display(Total{sum, count, money}, Aggregate(function), format), text);
}

QTEST_GUILESS_MAIN(tst_reportlayout)
#include "tst_reportlayout.moc"
