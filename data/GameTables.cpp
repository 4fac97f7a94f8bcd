#include "data/GameTables.h"
