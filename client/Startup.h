#pragma once

#include "Backups.h"

// What the program does as it starts.
namespace Startup {

// Shows the main menu, with its first-start hint when the hotel has no room
// type yet (a database not created yet, or one nobody has set up), and then,
// once the menu is up, makes the day's first backup of the database on a
// thread and a connection of its own, so that the clerk can work meanwhile;
// the copy is a reader, which never holds up another desk. A backup that
// fails is told to the clerk once, when the screens are next idle, and work
// goes on without it.
void begin(const Backups::Clock &clock = {});

// True while the day's backup is being made.
bool backingUp();
// Waits for the day's backup to end, as the program does before it ends;
// a failure not told yet is told when the screens are next idle.
void finish();

} // namespace Startup
