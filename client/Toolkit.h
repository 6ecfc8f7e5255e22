#pragma once

#include "Currency.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

// The few toolkit operations the screens are written against: message and
// input boxes with their numeric style codes, and the conversions of typed
// text. Screens call these rather than Qt directly so that behaviour stays
// the same whichever dialogs are plugged in.
namespace Toolkit {

// Message box style = one button set + one icon.
enum Style : int {
    OkOnly = 0,
    OkCancel = 1,
    YesNoCancel = 3,
    YesNo = 4,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};

// What a message box returns.
enum Answer : int {
    Ok = 1,
    Cancel = 2,
    Yes = 6,
    No = 7,
};

// Every modal question of the program passes through one of these, so that
// tests can answer them and read what was asked.
class Dialogs
{
public:
    virtual ~Dialogs();
    // `title` is already resolved (never empty); returns an Answer.
    virtual int message(const QString &text, int style, const QString &title) = 0;
    // The typed text, or the empty text on Cancel.
    virtual QString input(const QString &prompt, const QString &title,
                          const QString &defaultText) = 0;
    // The same, with a box that takes no more than maxLength characters
    // while the clerk types. By default the answer is cut to that length.
    virtual QString inputOfAtMost(const QString &prompt, const QString &title,
                                  const QString &defaultText, int maxLength);
    // One of `choices` (buttons, the first the default) as its index, or -1
    // for none (Esc). Unless overridden, asked as a Yes/No/Cancel message.
    virtual int choose(const QString &text, const QString &title, const QStringList &choices);
    // A file to write, offering `suggested`; empty when none was chosen.
    // Unless overridden, asked as an input box.
    virtual QString saveFile(const QString &title, const QString &suggested, const QString &filter);
};

// Real modal Qt dialogs over the active window.
class QtDialogs : public Dialogs
{
public:
    int message(const QString &text, int style, const QString &title) override;
    QString input(const QString &prompt, const QString &title,
                  const QString &defaultText) override;
    QString inputOfAtMost(const QString &prompt, const QString &title,
                          const QString &defaultText, int maxLength) override;
    int choose(const QString &text, const QString &title, const QStringList &choices) override;
    QString saveFile(const QString &title, const QString &suggested, const QString &filter) override;
};

Dialogs &dialogs();
// Installs `d` (a null pointer restores the Qt dialogs) and returns the
// previous one.
std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> d);

// The product's name, the title of every message that gives none (also of
// the failures the program catches), so a clerk never sees the file name.
QString programTitle();

int msgBox(const QString &text, int style = OkOnly, const QString &title = QString());
// A maxLength above 0 caps the box, as a text box of the screen is capped.
QString inputBox(const QString &prompt, const QString &title,
                 const QString &defaultText = QString(), int maxLength = 0);

// --- Conversions of typed text. Surrounding blanks are ignored.

bool isNumber(const QString &text);

// How a number box reads what was typed: ASCII digits with an optional
// leading sign, blanks around them ignored. Anything else (a fraction, an
// exponent, grouping, words, nothing) is nullopt, so that "1e3" is never
// taken as 1000. More digits than qint64 holds read as its nearest limit,
// so a range check refuses them as too large or too small.
std::optional<qint64> toWholeNumber(const QString &text);
bool isDate(const QString &text);

std::optional<double> toDouble(const QString &text);
// Rounded to the nearest whole number, halves to even, so that a
// fraction never fails (a number box reads with toWholeNumber instead); nullopt when the text is no number or the result
// does not fit.
std::optional<qint16> toInt16(const QString &text);
std::optional<qint32> toInt32(const QString &text);
// A number box's number that fits the type, read as toWholeNumber reads
// it; nullopt otherwise.
std::optional<qint16> wholeInt16(const QString &text);
std::optional<qint32> wholeInt32(const QString &text);
// Month/day/year, with or without leading zeros; a two-digit year falls in
// 1930..2029. Also takes yyyy-mm-dd.
std::optional<QDate> toDate(const QString &text);
std::optional<Currency> toCurrency(const QString &text);

// A text value of a find criterion: between single quotes, each quote in it
// written twice.
QString quoted(const QString &text);

// Month/day/year without leading zeros: 3/5/2025.
QString dateText(const QDate &d);
// The "currency" format: $1,234.50.
QString currencyText(const Currency &c);
// The same with every decimal the amount holds, at least two ($12.3456,
// $1,234.50), so that reading it back gives the amount unchanged.
QString currencyTextExact(const Currency &c);

} // namespace Toolkit
