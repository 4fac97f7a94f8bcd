// The engine's key numbering: the codes every backend maps its input to.
#pragma once

namespace mf {

enum class KeyCode : int {
    None = 0,
    Back = 6,
    Return = 10,
    Menu = 18,
    LeftArrow = 26,
    RightArrow = 27,
    UpArrow = 28,
    DownArrow = 29,
    Digit0 = 76,
    Digit1 = 77,
    Digit2 = 78,
    Digit3 = 79,
    Digit4 = 80,
    Digit5 = 81,
    Digit6 = 82,
    Digit7 = 83,
    Digit8 = 84,
    Digit9 = 85,
    DpadLeft = 159,
    DpadRight = 160,
    DpadUp = 161,
    DpadDown = 162,
    DpadCenter = 163,
    Enter = 164,
    Play = 165,
};

inline int keyCodeValue(KeyCode k) {
    return static_cast<int>(k);
}

} // namespace mf
