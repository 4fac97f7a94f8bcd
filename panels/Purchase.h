// The one way the game sells: the price and the goods in one transaction, or neither, and the
// not-enough-diamonds tip when the price is refused. The factory, the recommend screen and the battle's
// boxes all buy through it.
#pragma once
#include <functional>

namespace mf {
class Node;
}

// Charges `price` diamonds and then applies `goods`, both inside one store transaction (a kill in
// between leaves both or neither). With too few diamonds it charges nothing, applies nothing, shows the
// not-enough-diamonds tip on `tipLayer` (none without a layer) and returns false.
bool purchase(mf::Node* tipLayer, int price, const std::function<void()>& goods);
