/*
 * Checks how a library message reaches the user: in a box once showAsBoxes has run, or through a
 * handler set in its place. The box blocks its caller, so showAndClose has a timer find it, record
 * it and press OK, then returns what was recorded. The handler outlasts a call, so the test that
 * sets one takes it away again.
 */
#include "LibraryMessages.h"
#include "Notifier.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// The library's messages in the program, which shows them as boxes.
class TestNotifier : public QObject
{
    Q_OBJECT

private:
    struct Shown
    {
        QString title, text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::Critical;
    };

    // Shows the message and closes the box it opens, recording it; a box
    // that never appears leaves the list empty.
    static QList<Shown> showAndClose(const QString &text)
    {
        QList<Shown> shown;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&shown] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown.append({box->windowTitle(), box->text(), box->standardButtons(), box->icon()});
                box->button(QMessageBox::Ok)->click();
            }
        });
        poll.start();
        // Returns once the box is closed, the timer running in the box's own event loop. With a
        // handler no such loop runs, and the list stays empty.
        Notifier::message(text);
        return shown;
    }

private Q_SLOTS:
    void initTestCase() { LibraryMessages::showAsBoxes(); }
    void defaultShowsBox();
    void handlerReplacesBox();
};

void TestNotifier::defaultShowsBox()
{
    const QList<Shown> shown = showAndClose(QStringLiteral("record not found"));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Ostrel"));
    QCOMPARE(shown[0].text, QStringLiteral("record not found"));
    QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(shown[0].icon, QMessageBox::NoIcon);
}

void TestNotifier::handlerReplacesBox()
{
    QStringList got;
    Notifier::setHandler([&got](const QString &text, const QString &title) { got << title << text; });
    QVERIFY(showAndClose(QStringLiteral("hello")).isEmpty());
    QCOMPARE(got, (QStringList{QStringLiteral("Ostrel"), QStringLiteral("hello")}));

    // The handler refers to the local got, so it must go before the test ends.
    Notifier::setHandler({});
    QCOMPARE(showAndClose(QStringLiteral("again")).size(), 1);
    QCOMPARE(got.size(), 2);
}

QTEST_MAIN(TestNotifier)
#include "tst_notifier.moc"
