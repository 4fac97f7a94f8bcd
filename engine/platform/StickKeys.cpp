// The stick's two thresholds: past the first a direction key, under the second ready for the next.
#include "engine/platform/StickKeys.h"

#include <cstdlib>

namespace mf {

std::optional<KeyCode> StickKeys::move(Axis axis, int value) {
    bool& armed = mArmed[axis == Axis::X ? 0 : 1];
    if (std::abs(value) < kCentred) {
        armed = true;
        return std::nullopt;
    }
    if (!armed || std::abs(value) <= kPushed) return std::nullopt;
    armed = false;
    if (axis == Axis::X) return value < 0 ? KeyCode::DpadLeft : KeyCode::DpadRight;
    return value < 0 ? KeyCode::DpadUp : KeyCode::DpadDown;
}

} // namespace mf
