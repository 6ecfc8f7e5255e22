/*
 * Checks Currency, which holds an amount as a 64-bit count of ten-thousandths. Amounts are shown
 * rounded to cents by toString() and in full by toPlainString(), and parse() reads text back or
 * returns nothing when it cannot do so exactly. Arithmetic is expected to be exact or to throw.
 */
#include "Currency.h"

#include <QtTest>
#include <limits>

class TestCurrency : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void format_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("plain");
        QTest::newRow("zero") << qint64(0) << "$0.00" << "0";
        QTest::newRow("grouping") << qint64(12345000) << "$1,234.50" << "1234.5";
        // 129.995 lies exactly between two cents and goes up to 130.00; one unit less, 129.9949,
        // goes down to 129.99.
        QTest::newRow("half cent rounds up") << qint64(1299950) << "$130.00" << "129.995";
        QTest::newRow("below half rounds down") << qint64(1299949) << "$129.99" << "129.9949";
        QTest::newRow("negative") << qint64(-30000) << "-$3.00" << "-3";
        // Rounded to cents this is zero, and zero is shown without a minus sign. The plain form
        // keeps both sign and value.
        QTest::newRow("negative tiny") << qint64(-1) << "$0.00" << "-0.0001";
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "-$922,337,203,685,477.58"
                                << "-922337203685477.5808";
    }

    void format()
    {
        QFETCH(qint64, units);
        QFETCH(QString, shown);
        QFETCH(QString, plain);
        const Currency c = Currency::fromTenThousandths(units);
        QCOMPARE(c.toString(), shown);
        QCOMPARE(c.toPlainString(), plain);
        // The plain form must lead back to the same amount. The lowest value is left out: its
        // magnitude is one more than the largest positive qint64.
        if (units != std::numeric_limits<qint64>::min())
            QCOMPARE(Currency::parse(plain), c);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("units"); // -1: refused
        QTest::newRow("currency form") << "$1,234.50" << qint64(12345000);
        QTest::newRow("plain") << "12" << qint64(120000);
        QTest::newRow("four decimals") << "-0.3333" << qint64(-3333);
        QTest::newRow("only decimals") << ".5" << qint64(5000);
        QTest::newRow("spaces") << "  $ 80.00 " << qint64(800000);
        // More than four decimals cannot be held, so the text is refused and not rounded.
        QTest::newRow("five decimals") << "1.00001" << qint64(-1);
        QTest::newRow("bad grouping") << "1,23" << qint64(-1);
        QTest::newRow("letters") << "ten" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("just a dot") << "." << qint64(-1);
        // Times 10000 this is 9223372036854780000, just past the 64-bit maximum of
        // 9223372036854775807.
        QTest::newRow("beyond 64 bits") << "922337203685478" << qint64(-1);
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(qint64, units);
        const auto c = Currency::parse(text);
        // As -1 stands for a refusal, the amount -0.0001 cannot be a row here; the round trip in
        // format() covers it.
        QCOMPARE(c.has_value(), units != -1);
        if (c)
            QCOMPARE(c->tenThousandths(), units);
    }

    void arithmeticIsExactOrThrows()
    {
        const Currency cent = Currency::fromTenThousandths(100);
        Currency sum;
        // Ten cents added one by one must make exactly 0.10, where binary floating point would
        // drift.
        for (int i = 0; i < 10; ++i)
            sum += cent;
        QCOMPARE(sum, Currency::fromTenThousandths(1000));
        QCOMPARE((cent * 3).tenThousandths(), 300);
        const Currency top = Currency::fromTenThousandths(std::numeric_limits<qint64>::max());
        // Going past the maximum must throw, as a wrapped sum would turn a huge price into a
        // negative one.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, top + cent);
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, top * 2);
    }
};

QTEST_GUILESS_MAIN(TestCurrency)
#include "tst_currency.moc"
