/*
 * Message, input and file questions are handed to one shared dialog object, made on first use
 * unless another was installed before, and typed text is turned into numbers, dates and amounts.
 * The conversions give nullopt for text they cannot read and leave telling the clerk to the
 * caller. Whole numbers come by two paths: one goes through double and rounds, the other walks the
 * digits and refuses a fraction. Both narrow only after a range check.
 */
#include "Toolkit.h"

#include "DeskResult.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace Toolkit {

Dialogs::~Dialogs() = default;

// The limit is applied after the answer is given, so a dialog class that overrides only input()
// still returns at most maxLength characters.
QString Dialogs::inputOfAtMost(const QString &prompt, const QString &title, const QString &defaultText,
                               int maxLength)
{
    return input(prompt, title, defaultText).left(maxLength);
}

int Dialogs::choose(const QString &text, const QString &title, const QStringList &choices)
{
    // Only Yes and No stand for choices, so a third one cannot be picked here; No with a single
    // choice counts as none.
    switch (message(text, YesNoCancel | Question, title)) {
    case Yes: return 0;
    case No: return choices.size() > 1 ? 1 : -1;
    default: return -1;
    }
}

QString Dialogs::saveFile(const QString &title, const QString &suggested, const QString &)
{
    return input(title, title, suggested);
}

namespace {

std::unique_ptr<Dialogs> &installed()
{
    static std::unique_ptr<Dialogs> d;
    return d;
}

QMessageBox::Icon iconFor(int style)
{
    // The icon codes are values, not single flags: 48 contains the bit of 32, so the masked part
    // is compared whole. YesNo | Question is 36, and 36 & 0x70 gives 32.
    switch (style & 0x70) {
    case Question: return QMessageBox::Question;
    case Exclamation: return QMessageBox::Warning;
    case Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

const QLocale &usLocale()
{
    // Fixed to US English, so that 1,234.5 reads the same whatever the machine's regional
    // settings.
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}

template <typename Int>
std::optional<Int> toWhole(const QString &text)
{
    const auto v = toDouble(text);
    if (!v)
        return std::nullopt;
    // nearbyint follows the default rounding mode: halves go to even.
    const double r = std::nearbyint(*v);
    // Checked after rounding and before the cast, as casting a double out of range is undefined:
    // for qint16, 32767.4 becomes 32767 and passes, 32767.5 becomes 32768 and is refused.
    if (r < double(std::numeric_limits<Int>::min()) || r > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(r);
}

} // namespace

int QtDialogs::message(const QString &text, int style, const QString &title)
{
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s);
    QMessageBox box(iconFor(style), title, shown, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Buttons in the order the style names them; the first is the default.
    QList<QMessageBox::StandardButton> buttons;
    // An unlisted button code falls back to OK alone, so the list is never empty and front() below
    // is valid.
    switch (style & 0x0f) {
    case OkCancel: buttons = {QMessageBox::Ok, QMessageBox::Cancel}; break;
    case YesNoCancel: buttons = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}; break;
    case YesNo: buttons = {QMessageBox::Yes, QMessageBox::No}; break;
    default: buttons = {QMessageBox::Ok}; break;
    }
    for (auto b : buttons)
        box.addButton(b);
    box.setDefaultButton(buttons.front());
    switch (box.exec()) {
    case QMessageBox::Cancel: return Cancel;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    case QMessageBox::Ok: return Ok;
    default:
        // Closed by the window manager: the box's escape answer.
        return buttons.contains(QMessageBox::Cancel) ? Cancel
               : buttons.contains(QMessageBox::No)   ? No
                                                     : Ok;
    }
}

QString QtDialogs::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    return inputOfAtMost(prompt, title, defaultText, 0);
}

QString QtDialogs::inputOfAtMost(const QString &prompt, const QString &title, const QString &defaultText,
                                 int maxLength)
{
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(defaultText);
    // QInputDialog has no length setting, so the cap goes on the line edit inside it.
    if (auto *line = box.findChild<QLineEdit *>(); line && maxLength > 0)
        line->setMaxLength(maxLength);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

int QtDialogs::choose(const QString &text, const QString &title, const QStringList &choices)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, QApplication::activeWindow());
    QList<QAbstractButton *> buttons;
    for (const QString &c : choices)
        buttons << box.addButton(c, QMessageBox::AcceptRole);
    // Cancel stays out of the list, so that choosing it or pressing Esc makes indexOf give -1.
    box.setEscapeButton(box.addButton(QMessageBox::Cancel));
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.front()));
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

QString QtDialogs::saveFile(const QString &title, const QString &suggested, const QString &filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggested, filter);
}

Dialogs &dialogs()
{
    auto &d = installed();
    // Runs again after setDialogs() was given null, which is how the Qt dialogs come back.
    if (!d)
        d = std::make_unique<QtDialogs>();
    return *d;
}

// The caller owns what comes back. It is null if no dialog object was made yet, and handing that
// null back later restores the same state.
std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> d)
{
    auto previous = std::move(installed());
    installed() = std::move(d);
    return previous;
}

QString programTitle()
{
    return u"Ostrel"_s;
}

int msgBox(const QString &text, int style, const QString &title)
{
    return dialogs().message(text, style, title.isEmpty() ? programTitle() : title);
}

QString inputBox(const QString &prompt, const QString &title, const QString &defaultText, int maxLength)
{
    const QString shown = title.isEmpty() ? programTitle() : title;
    if (maxLength > 0)
        return dialogs().inputOfAtMost(prompt, shown, defaultText, maxLength);
    return dialogs().input(prompt, shown, defaultText);
}

std::optional<double> toDouble(const QString &text)
{
    bool ok = false;
    const double v = usLocale().toDouble(text.trimmed(), &ok);
    // The text may spell an infinity or a NaN, which Qt reads as a number; neither could be turned
    // into a whole number later.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool isNumber(const QString &text)
{
    return toDouble(text).has_value();
}

std::optional<qint64> toWholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    const bool negative = t.startsWith(u'-');
    const qsizetype first = negative || t.startsWith(u'+') ? 1 : 0;
    if (t.size() == first)
        return std::nullopt;
    // Built negative, where qint64 has the larger range.
    qint64 value = 0;
    bool saturated = false;
    for (qsizetype i = first; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // The division cuts toward zero, which gives the lowest value that can still take this
        // digit. At -922337203685477580 an 8 fits and reaches the qint64 minimum exactly; a 9
        // gives the bound -922337203685477579 and saturates. The loop goes on, so that a letter
        // further along still gives nullopt.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            saturated = true;
        else if (!saturated)
            value = value * 10 - digit;
    }
    if (saturated)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    // 9223372036854775808 without a minus ends on the minimum without saturating, and negating
    // that would overflow.
    if (!negative)
        return value == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -value;
    return value;
}

std::optional<qint16> toInt16(const QString &text)
{
    return toWhole<qint16>(text);
}

std::optional<qint32> toInt32(const QString &text)
{
    return toWhole<qint32>(text);
}

template <typename Int>
static std::optional<Int> fittingWhole(const QString &text)
{
    const auto v = toWholeNumber(text);
    // A saturated result lies outside 16 and 32 bits too, so overlong digits are refused here.
    if (!v || *v < std::numeric_limits<Int>::min() || *v > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(*v);
}

std::optional<qint16> wholeInt16(const QString &text)
{
    return fittingWhole<qint16>(text);
}

std::optional<qint32> wholeInt32(const QString &text)
{
    return fittingWhole<qint32>(text);
}

QString quoted(const QString &text)
{
    QString q = text;
    // Doubling keeps a quote in the text from ending the value: O'Neil becomes 'O''Neil'.
    q.replace(u"'"_s, u"''"_s);
    return u"'"_s + q + u"'"_s;
}

std::optional<QDate> toDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, u"M/d/yyyy"_s);
    if (!d.isValid()) {
        // Qt puts a two-digit year in the 1900s; a clerk means 1930..2029.
        d = QDate::fromString(t, u"M/d/yy"_s);
        // 3/5/25 is read as 1925 and moved to 2025, while 3/5/30 stays in 1930.
        if (d.isValid() && d.year() < 1930)
            d = d.addYears(100);
    }
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool isDate(const QString &text)
{
    return toDate(text).has_value();
}

std::optional<Currency> toCurrency(const QString &text)
{
    return Currency::parse(text.trimmed());
}

QString dateText(const QDate &d)
{
    return Desk::dateText(d);
}

QString currencyText(const Currency &c)
{
    return c.toString();
}

QString currencyTextExact(const Currency &c)
{
    const qint64 units = c.tenThousandths();
    // Unsigned, so that the lowest amount has a magnitude too.
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    // Padded to four digits, as a remainder of 5 means .0005; trailing zeros then go until two
    // decimals are left, so 5000 ends as 50.
    QString decimals = u"%1"_s.arg(qulonglong(magnitude % Currency::Scale), 4, 10, QChar(u'0'));
    while (decimals.size() > 2 && decimals.endsWith(u'0'))
        decimals.chop(1);
    return (units < 0 ? u"-$"_s : u"$"_s) + usLocale().toString(magnitude / Currency::Scale) + u'.' + decimals;
}

} // namespace Toolkit
