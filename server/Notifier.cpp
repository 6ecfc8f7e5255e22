#include "Notifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QtDebug>

namespace {

Notifier::Handler &installed()
{
    static Notifier::Handler handler;
    return handler;
}

void showByDefault(const QString &text, const QString &title)
{
    // A box needs a widget application; a headless caller (a test, a tool)
    // still gets the text.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
        box.exec();
    } else {
        qWarning().noquote() << title + QStringLiteral(": ") + text;
    }
}

} // namespace

QString Notifier::applicationTitle()
{
    return QStringLiteral("Ostrel");
}

void Notifier::setHandler(Handler handler)
{
    installed() = std::move(handler);
}

void Notifier::message(const QString &text)
{
    // A copy, so that a handler may replace itself while it runs.
    const Handler handler = installed();
    if (handler)
        handler(text, applicationTitle());
    else
        showByDefault(text, applicationTitle());
}
