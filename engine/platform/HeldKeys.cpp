/*
 * Splits the waiting events at each call: what may go moves to the output, held keys stay in the
 * caller's vector. Their arrival times sit in mHanded in the same order, so the caller must pass
 * the leftovers back first.
 */
#include "engine/platform/HeldKeys.h"

#include <algorithm>

namespace mf {

namespace {
bool isKey(const PlatformEvent& e) {
    return e.kind == PlatformEvent::Kind::Key;
}
// The longest pause kept between two held keys as they go on: longer than a quick player's presses.
constexpr double kLongestPause = 0.5;
} // namespace

void HeldKeys::take(std::vector<PlatformEvent>& handed, bool holding, bool takesKeys, double now,
                    std::vector<PlatformEvent>& out) {
    const auto keys = static_cast<size_t>(std::count_if(handed.begin(), handed.end(), isKey));
    // Only keys new since the last call get this time.
    while (mHanded.size() < keys)
        mHanded.push_back(now);
    if (holding && takesKeys && keys > 0) mHeld = true;
    if (!mHeld) {
        out.insert(out.end(), handed.begin(), handed.end());
        handed.clear();
        mHanded.clear();
        return;
    }
    std::vector<PlatformEvent> kept;
    for (const PlatformEvent& e : handed) {
        bool due = false;
        // A key still kept blocks those behind it, so none overtakes.
        if (isKey(e) && kept.empty() && !holding && takesKeys) {
            // Keys handed over at 1.0 and 3.0, the first gone at 5.0: the second is due at 5.5,
            // not 7.0.
            const double pause = std::min(mHanded.front() - mLastHanded, kLongestPause);
            due = mLastGone < 0 || mLastGone + pause <= now;
        }
        if (!isKey(e) || due) {
            out.push_back(e);
            if (!due) continue;
            mLastGone = now;
            mLastHanded = mHanded.front();
            mHanded.pop_front();
        } else {
            kept.push_back(e);
        }
    }
    handed.swap(kept);
    if (mHanded.empty() && !holding) {
        mHeld = false;
        mLastGone = -1;
    }
}

} // namespace mf
