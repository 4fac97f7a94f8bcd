// The shared key table and marker pulse.
#include "app/RemoteKeys.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<mf::KeyCode, Click>, 12> kKeyTable = {{
    {mf::KeyCode::Back, Click::Back},
    {mf::KeyCode::Return, Click::Back},
    {mf::KeyCode::LeftArrow, Click::Left},
    {mf::KeyCode::DpadLeft, Click::Left},
    {mf::KeyCode::RightArrow, Click::Right},
    {mf::KeyCode::DpadRight, Click::Right},
    {mf::KeyCode::UpArrow, Click::Up},
    {mf::KeyCode::DpadUp, Click::Up},
    {mf::KeyCode::DownArrow, Click::Down},
    {mf::KeyCode::DpadDown, Click::Down},
    {mf::KeyCode::DpadCenter, Click::Enter},
    {mf::KeyCode::Enter, Click::Enter},
}};
} // namespace

Click clickForKey(mf::KeyCode code) {
    for (auto& [k, click] : kKeyTable)
        if (k == code) return click;
    return Click::None;
}

void pulseMarker(mf::Node* marker, float highScale) {
    if (!marker) return;
    marker->setScale(marker->getScale() == 1.0f ? highScale : 1.0f);
}
