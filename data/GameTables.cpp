// Compiles the shared game tables once, so that a mistake in them shows up even before any screen uses them.
#include "data/GameTables.h"
