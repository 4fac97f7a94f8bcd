#include "engine/platform/HeldKeys.h"

#include <algorithm>

namespace mf {

namespace {
bool isKey(const PlatformEvent& e) {
    return e.kind == PlatformEvent::Kind::Key;
}
} // namespace

void HeldKeys::take(std::vector<PlatformEvent>& handed, bool holding, bool takesKeys, double now,
                    std::vector<PlatformEvent>& out) {
    const auto keys = static_cast<size_t>(std::count_if(handed.begin(), handed.end(), isKey));
    while (mHanded.size() < keys)
        mHanded.push_back(now);
    if (holding && takesKeys && keys > 0) mHeld = true;
    if (!mHeld) {
        out.insert(out.end(), handed.begin(), handed.end());
        handed.clear();
        mHanded.clear();
        return;
    }
    if (!holding && mDelay < 0) mDelay = now - mHanded.front();
    std::vector<PlatformEvent> kept;
    for (const PlatformEvent& e : handed) {
        const bool due = isKey(e) && kept.empty() && !holding && mHanded.front() + mDelay <= now;
        if (!isKey(e) || due) {
            out.push_back(e);
            if (due) mHanded.pop_front();
        } else {
            kept.push_back(e);
        }
    }
    handed.swap(kept);
    if (mHanded.empty() && !holding) {
        mHeld = false;
        mDelay = -1;
    }
}

} // namespace mf
