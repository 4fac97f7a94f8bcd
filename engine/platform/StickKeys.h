// An analog stick as direction keys: a push past about half way is one press and release of that
// direction; the stick must come back under about a quarter before the next one counts. A held stick
// never repeats.
#pragma once
#include "engine/core/KeyCode.h"

#include <optional>

namespace mf {

class StickKeys {
  public:
    // Stick values run from -32768 to 32767 as SDL gives them; y grows downwards.
    static constexpr int kPushed = 16384, kCentred = 8192;
    enum class Axis { X, Y };
    // The direction key a new position of one axis gives, if it gives one.
    std::optional<KeyCode> move(Axis axis, int value);

  private:
    bool mArmed[2] = {true, true};
};

} // namespace mf
