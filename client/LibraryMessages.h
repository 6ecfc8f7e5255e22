#pragma once

// How the library's own messages (Notifier) appear in the program while no
// screen has taken them: a modal box with the text, the title and OK.
namespace LibraryMessages {

void showAsBoxes();

} // namespace LibraryMessages
