#pragma once

#include "quillon_export.h"

#include <QString>
#include <functional>

// The library's one message to the user goes through here, so that the data
// server works without widgets and a caller decides how messages appear:
// the handler when one is set, else the default, which a program replaces
// with its own way (a message box); the library's own default writes a
// warning.
namespace Notifier {

// Shown as the title of the library's messages.
QUILLON_EXPORT QString applicationTitle();

using Handler = std::function<void(const QString &text, const QString &title)>;

// Replaces the handler; an empty one leaves messages to the default.
QUILLON_EXPORT void setHandler(Handler handler);
// Replaces the default; an empty one restores the library's own.
QUILLON_EXPORT void setDefault(Handler handler);
QUILLON_EXPORT void message(const QString &text);

} // namespace Notifier
