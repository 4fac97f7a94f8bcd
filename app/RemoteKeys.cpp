// The shared key table and marker pulse.
#include "app/RemoteKeys.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<int, Click>, 12> kKeyTable = {{
    {6, Click::Back},
    {10, Click::Back},
    {26, Click::Left},
    {159, Click::Left},
    {27, Click::Right},
    {160, Click::Right},
    {28, Click::Up},
    {161, Click::Up},
    {29, Click::Down},
    {162, Click::Down},
    {163, Click::Enter},
    {164, Click::Enter},
}};
} // namespace

Click clickForKey(mf::KeyCode code) {
    for (auto& [k, click] : kKeyTable)
        if (k == mf::keyCodeValue(code)) return click;
    return Click::None;
}

void pulseMarker(mf::Node* marker, float highScale) {
    if (!marker) return;
    marker->setScale(marker->getScale() == 1.0f ? highScale : 1.0f);
}
