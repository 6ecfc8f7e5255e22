/*
 * Checks the text conversions and the dialog wrappers of Toolkit against fixed tables. Each slot
 * whose name ends in _data fills a table, and the slot of the same name without the ending runs
 * once for each of its rows. The dialog tests open real modal boxes, and the call that opens one
 * returns only after the box has closed, so whenModal has to be called first: it leaves a timer
 * that answers the box from inside the box's own event loop. The last test goes through
 * ClientFixture instead, whose dialogs object keeps what Toolkit::msgBox asked for.
 */
#include "ClientFixture.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

class tst_toolkit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toDate_data();
    void toDate();
    void toWhole_data();
    void toWhole();
    void toWholeNumber_data();
    void toWholeNumber();
    void dateAndCurrencyText();
    void messageBoxStyles_data();
    void messageBoxStyles();
    void inputBox();
    void untitledMessageTakesProgramTitle();
};

void tst_toolkit::toDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: not a date

    QTest::newRow("m/d/yyyy") << u"3/5/2025"_s << QDate(2025, 3, 5);
    QTest::newRow("leading zeros") << u"03/05/2025"_s << QDate(2025, 3, 5);
    QTest::newRow("blanks around") << u"  12/31/2024 "_s << QDate(2024, 12, 31);
    // The window for two-digit years turns between 29 and 30: 29 reads as 2029 and 30 as 1930. A
    // shift of the window by even one year breaks one of these two rows.
    QTest::newRow("two-digit year, this century") << u"1/2/29"_s << QDate(2029, 1, 2);
    QTest::newRow("two-digit year, last century") << u"1/2/30"_s << QDate(1930, 1, 2);
    QTest::newRow("iso") << u"2025-03-05"_s << QDate(2025, 3, 5);
    QTest::newRow("leap day") << u"2/29/2024"_s << QDate(2024, 2, 29);
    // 2025 has no February 29, and the text is refused rather than carried over to March 1.
    QTest::newRow("no leap day") << u"2/29/2025"_s << QDate();
    // 31 cannot be a month, and the reader must not swap the parts to make the date fit.
    QTest::newRow("day/month order") << u"31/12/2024"_s << QDate();
    QTest::newRow("three-digit year") << u"1/2/202"_s << QDate();
    QTest::newRow("no year") << u"3/5"_s << QDate();
    QTest::newRow("words") << u"tomorrow"_s << QDate();
    QTest::newRow("empty") << QString() << QDate();
}

void tst_toolkit::toDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(Toolkit::isDate(text), expected.isValid());
    // An empty result becomes the invalid QDate here, so that the refused rows can be compared in
    // the same way as the others.
    QCOMPARE(Toolkit::toDate(text).value_or(QDate()), expected);
}

void tst_toolkit::toWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    // toWhole reads this column only where fits16 is true, so the -1 of the other rows is never
    // compared.
    QTest::addColumn<int>("int16"); // -1 stands for no result where noted
    QTest::addColumn<bool>("fits16");
    QTest::addColumn<bool>("fits32");

    QTest::newRow("plain") << u"12"_s << true << 12 << true << true;
    QTest::newRow("blanks") << u" 7 "_s << true << 7 << true << true;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where rounding away from zero
    // would give 3 and 4.
    QTest::newRow("half rounds to even, down") << u"2.5"_s << true << 2 << true << true;
    QTest::newRow("half rounds to even, up") << u"3.5"_s << true << 4 << true << true;
    QTest::newRow("fraction below half") << u"0.4"_s << true << 0 << true << true;
    QTest::newRow("negative") << u"-3"_s << true << -3 << true << true;
    QTest::newRow("16-bit top") << u"32767"_s << true << 32767 << true << true;
    // The range counts for the rounded value: 32767.5 goes to the even 32768, one past the top,
    // although cutting off the fraction would have left 32767. It still fits 32 bits.
    QTest::newRow("rounds past 16-bit top") << u"32767.5"_s << true << -1 << false << true;
    QTest::newRow("past 16-bit top") << u"32768"_s << true << -1 << false << true;
    QTest::newRow("16-bit bottom") << u"-32768"_s << true << -32768 << true << true;
    QTest::newRow("past 16-bit bottom") << u"-32769"_s << true << -1 << false << true;
    // One past the 32-bit top. The text remains a number for isNumber, while both conversions give
    // nothing.
    QTest::newRow("past 32-bit top") << u"2147483648"_s << true << -1 << false << false;
    QTest::newRow("grouped") << u"1,000"_s << true << 1000 << true << true;
    QTest::newRow("exponent") << u"1e3"_s << true << 1000 << true << true;
    // 1e999 is beyond the range of a double, so it is no number at all, unlike 2147483648 above,
    // which is a number that merely does not fit.
    QTest::newRow("huge exponent") << u"1e999"_s << false << -1 << false << false;
    QTest::newRow("infinity") << u"inf"_s << false << -1 << false << false;
    QTest::newRow("words") << u"two"_s << false << -1 << false << false;
    QTest::newRow("trailing letters") << u"3x"_s << false << -1 << false << false;
    QTest::newRow("empty") << QString() << false << -1 << false << false;
}

void tst_toolkit::toWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(int, int16);
    QFETCH(bool, fits16);
    QFETCH(bool, fits32);

    QCOMPARE(Toolkit::isNumber(text), number);
    const auto v16 = Toolkit::toInt16(text);
    QCOMPARE(v16.has_value(), fits16);
    // The value may be read only where there is one. QCOMPARE leaves the test when it fails, so at
    // this point v16 is known to hold a value exactly when fits16 is true.
    if (fits16)
        QCOMPARE(int(*v16), int16);
    QCOMPARE(Toolkit::toInt32(text).has_value(), fits32);
}

void tst_toolkit::toWholeNumber_data()
{
    QTest::addColumn<QString>("text");
    // A QVariant made without a value is invalid, which tells a refused text from one that reads
    // as 0.
    QTest::addColumn<QVariant>("expected"); // null: refused

    const qint64 top = std::numeric_limits<qint64>::max();
    const qint64 bottom = std::numeric_limits<qint64>::min();
    QTest::newRow("digits") << u"12"_s << QVariant(qint64(12));
    QTest::newRow("blanks around") << u" 7 "_s << QVariant(qint64(7));
    QTest::newRow("leading zeros") << u"007"_s << QVariant(qint64(7));
    QTest::newRow("minus") << u"-3"_s << QVariant(qint64(-3));
    QTest::newRow("plus") << u"+3"_s << QVariant(qint64(3));
    QTest::newRow("qint64 top") << u"9223372036854775807"_s << QVariant(top);
    QTest::newRow("qint64 bottom") << u"-9223372036854775808"_s << QVariant(bottom);
    // A number too large is held at the limit instead of being refused: 9223372036854775808 gives
    // 9223372036854775807. This differs from toInt16 and toInt32, which give no result for a
    // number out of range.
    QTest::newRow("past the top reads as the top") << u"9223372036854775808"_s << QVariant(top);
    QTest::newRow("far past the bottom reads as the bottom") << u"-99999999999999999999999"_s << QVariant(bottom);
    // This reader takes a sign and digits, with blanks around them. The forms 1e3, 2.5 and 1,000,
    // which toInt16 accepts in the table above, are refused here.
    QTest::newRow("exponent") << u"1e3"_s << QVariant();
    QTest::newRow("fraction") << u"2.5"_s << QVariant();
    // The value would be whole, but the form of the text decides, so the point alone is enough to
    // refuse it.
    QTest::newRow("whole with a point") << u"2."_s << QVariant();
    QTest::newRow("grouped") << u"1,000"_s << QVariant();
    QTest::newRow("blank inside") << u"1 000"_s << QVariant();
    QTest::newRow("hexadecimal") << u"0x10"_s << QVariant();
    // QChar::isDigit is true for these characters too, so a check built on it would let them
    // through.
    QTest::newRow("other digits") << u"\u0661\u0662"_s << QVariant(); // Arabic-Indic 12
    QTest::newRow("sign alone") << u"-"_s << QVariant();
    QTest::newRow("two signs") << u"--1"_s << QVariant();
    QTest::newRow("empty") << QString() << QVariant();
}

void tst_toolkit::toWholeNumber()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const auto v = Toolkit::toWholeNumber(text);
    QCOMPARE(v.has_value(), expected.isValid());
    if (v)
        QCOMPARE(*v, expected.toLongLong());
}

void tst_toolkit::dateAndCurrencyText()
{
    QCOMPARE(Toolkit::dateText(QDate(2025, 3, 5)), u"3/5/2025"_s);
    QCOMPARE(Toolkit::dateText(QDate(2024, 12, 31)), u"12/31/2024"_s);
    // What is written out reads back as the same day.
    QCOMPARE(Toolkit::toDate(Toolkit::dateText(QDate(2031, 7, 9))), QDate(2031, 7, 9));
    // Amounts are counted in ten-thousandths: 12345000 is 1234.5, written with a grouping comma
    // and two decimals.
    QCOMPARE(Toolkit::currencyText(Currency::fromTenThousandths(12345000)), u"$1,234.50"_s);
    QCOMPARE(Toolkit::toCurrency(u" $1,234.50 "_s), Currency::fromTenThousandths(12345000));
    QVERIFY(!Toolkit::toCurrency(u"twelve"_s));
    // Every decimal kept, and the extremes read back as themselves.
    for (const qint64 units : {qint64(-30000), qint64(5), std::numeric_limits<qint64>::min(),
                               std::numeric_limits<qint64>::max()}) {
        // -30000 is -3 and 5 is 0.0005, which a text with two decimals would lose. The lowest
        // qint64 has no positive counterpart, so code that negated it before writing the digits
        // would overflow.
        const Currency c = Currency::fromTenThousandths(units);
        QCOMPARE(Toolkit::toCurrency(Toolkit::currencyTextExact(c)), c);
    }
    // The minus sign goes before the dollar sign, and two decimals are written even where they are
    // zero. The next check shows all four where they are needed.
    QCOMPARE(Toolkit::currencyTextExact(Currency::fromTenThousandths(-30000)), u"-$3.00"_s);
    QCOMPARE(Toolkit::currencyTextExact(Currency::fromTenThousandths(std::numeric_limits<qint64>::min())),
             u"-$922,337,203,685,477.5808"_s);
}

// The real dialogs, answered by pressing one of their buttons.
static void whenModal(std::function<void(QWidget *)> act)
{
    // The timer repeats, because the box may not be open yet at the first tick; a tick without a
    // modal widget does nothing. It has no parent and disposes of itself after the first box, so
    // each box needs its own call to whenModal, made before the box is opened.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            // Stopped before act runs, so that act is called once. The deletion is put off with
            // deleteLater because the timer is still emitting its signal, and the running lambda
            // belongs to that connection.
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start(10);
}

void tst_toolkit::messageBoxStyles_data()
{
    // A style is the sum of a button part and an icon part. In the rows below 33 is 32 + 1, a
    // question with OK and Cancel; 51 is 48 + 3, a warning with Yes, No and Cancel; 36 is 32 + 4,
    // a question with Yes and No.
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");

    QTest::newRow("OK") << 0 << QStringList{u"OK"_s} << int(QMessageBox::NoIcon) << u"OK"_s << 1;
    QTest::newRow("OK and Cancel, question, Cancel") << 33 << QStringList{u"OK"_s, u"Cancel"_s}
                                                     << int(QMessageBox::Question) << u"Cancel"_s << 2;
    QTest::newRow("Yes No Cancel, warning, No") << 51 << QStringList{u"Yes"_s, u"No"_s, u"Cancel"_s}
                                                << int(QMessageBox::Warning) << u"No"_s << 7;
    QTest::newRow("Yes and No, question, Yes") << 36 << QStringList{u"Yes"_s, u"No"_s}
                                               << int(QMessageBox::Question) << u"Yes"_s << 6;
    QTest::newRow("OK, information") << 64 << QStringList{u"OK"_s} << int(QMessageBox::Information)
                                     << u"OK"_s << 1;
}

void tst_toolkit::messageBoxStyles()
{
    QFETCH(int, style);
    QFETCH(QStringList, buttons);
    QFETCH(int, icon);
    QFETCH(QString, press);
    QFETCH(int, answer);

    // Filled by the lambda while message() is still running and compared after it has returned. -1
    // is no icon value of QMessageBox, so a box that was never looked at cannot pass for one
    // without an icon.
    QStringList shownButtons;
    int shownIcon = -1;
    QString shownTitle, shownText;
    whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        shownIcon = box->icon();
        shownTitle = box->windowTitle();
        shownText = box->text();
        QAbstractButton *toPress = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            // The ampersand marks the shortcut letter and is not part of the label. text() returns
            // a copy, so taking it out leaves the button itself alone.
            shownButtons << b->text().remove(u'&');
            if (b->text().remove(u'&') == press)
                toPress = b;
        }
        QVERIFY(toPress);
        // The click closes the box, which lets message() below return the answer for that button.
        toPress->click();
    });
    Toolkit::QtDialogs real;
    QCOMPARE(real.message(u"first\r\nsecond"_s, style, u"Title"_s), answer);
    // Which buttons appear matters here and not the order in which the box lists them, so both
    // lists are sorted.
    shownButtons.sort();
    buttons.sort();
    QCOMPARE(shownButtons, buttons);
    QCOMPARE(shownIcon, icon);
    QCOMPARE(shownTitle, u"Title"_s);
    // The pair \r\n in the message has to arrive in the box as a single \n.
    QCOMPARE(shownText, u"first\nsecond"_s);
}

void tst_toolkit::inputBox()
{
    Toolkit::QtDialogs real;
    whenModal([](QWidget *w) {
        auto *box = qobject_cast<QInputDialog *>(w);
        QVERIFY(box);
        QCOMPARE(box->labelText(), u"Prompt"_s);
        QCOMPARE(box->textValue(), u"given"_s);
        // The text is changed from the given one, so that the result shows what the box held on
        // accepting and not the default handed in.
        box->setTextValue(u"typed"_s);
        box->accept();
    });
    QCOMPARE(real.input(u"Prompt"_s, u"Title"_s, u"given"_s), u"typed"_s);

    whenModal([](QWidget *w) {
        auto *box = qobject_cast<QInputDialog *>(w);
        QVERIFY(box);
        // Text is entered before the box is rejected, so the empty answer below can only come from
        // the rejection.
        box->setTextValue(u"typed"_s);
        box->reject();
    });
    QCOMPARE(real.input(u"Prompt"_s, u"Title"_s, QString()), QString());
}

void tst_toolkit::untitledMessageTakesProgramTitle()
{
    ClientFixture f;
    Toolkit::msgBox(u"hello"_s, 48);
    Toolkit::msgBox(u"again"_s, 0, u"Given"_s);
    // Checked first, because the lines below index both entries. No real box opens here, so
    // whenModal is not needed.
    QCOMPARE(f.dialogs->asked.size(), 2u);
    QCOMPARE(f.dialogs->asked[0].title, u"Ostrel"_s);
    QCOMPARE(f.dialogs->asked[0].style, 48);
    QCOMPARE(f.dialogs->asked[1].title, u"Given"_s);
}

OSTREL_TEST_MAIN(tst_toolkit)
#include "tst_toolkit.moc"
