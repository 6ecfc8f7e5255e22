#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QLabel;

// What every screen shares: Enter presses the screen's obvious button, a
// focused button answers Enter too, and the activate handler runs each time
// the program shows the screen.
class ScreenBase : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenBase(QWidget *parent = nullptr);

protected:
    // A button that Enter presses from the screen's text boxes and lists of
    // choices; none when null.
    void setDefaultButton(QPushButton *button);
    QPushButton *defaultButton() const { return m_default; }
    // A button with the screen's look: Enter presses it when it has focus.
    QPushButton *makeButton(const QString &objectName, const QString &caption);
    // A label with a mnemonic that moves focus to `buddy`.
    QLabel *makeCaption(const QString &caption, QWidget *buddy);

    // The activate handler.
    virtual void activated() {}

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QPushButton> m_default;
};
