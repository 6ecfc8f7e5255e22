#pragma once

// The failure every operation of the library throws, as its database layer
// raises it.
#include "db/DbError.h"
