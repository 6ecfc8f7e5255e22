#pragma once

#include "Backups.h"

// What the program does as it starts, beyond showing the main menu.
namespace Startup {

// Shows the main menu, with its first-start hint when the hotel has no room
// type yet, and then, once the menu is up, makes the day's first backup of
// the database. A backup that fails is told to the clerk once, and work goes
// on without it.
void begin(const Backups::Clock &clock = {});

// True for a hotel with no room type: a database not created yet, or one
// nobody has set up.
bool hotelHasNoRooms();

// The day's first backup; see begin().
void backUp(const Backups::Clock &clock = {});

} // namespace Startup
