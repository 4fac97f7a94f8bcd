// What every menu screen shows in the same place: the diamond counter.
#pragma once
#include "engine/core/Node.h"

namespace menus {

// The diamond icon and the "DiamondLabel" counter in the top right corner.
void addDiamondCounter(mf::Node* parent);

} // namespace menus
