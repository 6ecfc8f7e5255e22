#pragma once

#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// What every screen shares: Enter presses the screen's obvious button, a
// focused button answers Enter too, and the activate handler runs each time
// the program shows the screen.
class ScreenBase : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenBase(QWidget *parent = nullptr);

    // Holds a box of several lines to maxLength characters as they are
    // typed or pasted, as a one-line box's maximum length does: what goes
    // past it is dropped at once, not refused when saved.
    static void capLength(QPlainTextEdit *box, int maxLength);

protected:
    // A button that Enter presses from the screen's text boxes and lists of
    // choices; none when null.
    void setDefaultButton(QPushButton *button);
    QPushButton *defaultButton() const { return m_default; }
    // A button with the screen's look: Enter presses it when it has focus.
    QPushButton *makeButton(const QString &objectName, const QString &caption);
    // A label with a mnemonic that moves focus to `buddy`; a screen reader
    // names the buddy by it.
    QLabel *makeCaption(const QString &caption, QWidget *buddy);
    // A box that shows a value the clerk does not type (a number the
    // database gave, say): read-only and drawn fixed, wide enough for a
    // 32-bit number. Caption it with makeCaption(), so that a screen reader
    // announces the caption as its name and the shown text as its value.
    QLineEdit *makeValueField(const QString &objectName);
    // Fixes the value of a box in place (read-only, drawn like a value field,
    // still reachable by Tab and readable at full contrast) or frees it for
    // typing again. For values that must not change, rather than disabling.
    static void setFixed(QLineEdit *box, bool fixed);
    // Makes a key that works on `control` discoverable, for example
    // "F3 searches by last name.": a screen reader hears it after the tool
    // tip (so set that first), and hintLine() shows it while the control
    // has focus.
    void setKeyHint(QWidget *control, const QString &hint);
    // The line, meant for the foot of the screen, that shows the focused
    // control's key hint. Made on first use; place it in the layout.
    QLabel *hintLine();

    // The activate handler.
    virtual void activated() {}

    // Key hints follow focus through here: a screen that filters events of
    // its own passes the rest on to this one.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QPushButton> m_default;
    QLabel *m_hintLine = nullptr;
    QHash<const QObject *, QString> m_hints;
};
