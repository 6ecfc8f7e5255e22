#include "Notifier.h"

#include <QtDebug>

namespace {

Notifier::Handler &installed()
{
    static Notifier::Handler handler;
    return handler;
}

Notifier::Handler &programDefault()
{
    static Notifier::Handler handler;
    return handler;
}

// A caller without a way of its own (a test, a tool) still gets the text.
void warn(const QString &text, const QString &title)
{
    qWarning().noquote() << title + QStringLiteral(": ") + text;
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

void Notifier::setDefault(Handler handler)
{
    programDefault() = std::move(handler);
}

void Notifier::message(const QString &text)
{
    // A copy, so that a handler may replace itself while it runs.
    Handler handler = installed();
    if (!handler)
        handler = programDefault();
    if (handler)
        handler(text, applicationTitle());
    else
        warn(text, applicationTitle());
}
