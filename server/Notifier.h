#pragma once

#include "quillon_export.h"

#include <QString>
#include <functional>

// The library's one message to the user goes through here, so that the data
// server works without widgets and a caller decides how messages appear.
// The default shows a modal Qt message box with an OK button when a
// QApplication runs, and writes a warning otherwise.
namespace Notifier {

// Shown as the title of the library's messages.
QUILLON_EXPORT QString applicationTitle();

using Handler = std::function<void(const QString &text, const QString &title)>;

// Replaces the handler; an empty one restores the default.
QUILLON_EXPORT void setHandler(Handler handler);
QUILLON_EXPORT void message(const QString &text);

} // namespace Notifier
