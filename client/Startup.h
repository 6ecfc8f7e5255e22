#pragma once

#include "Backups.h"

// What the program does as it starts.
namespace Startup {

// Shows the main menu, with its first-start hint when the hotel has no room
// type yet (a database not created yet, or one nobody has set up), and then,
// once the menu is up, makes the day's first backup of the database. A
// backup that fails is told to the clerk once, and work goes on without it.
void begin(const Backups::Clock &clock = {});

} // namespace Startup
