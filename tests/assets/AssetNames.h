// Every asset name the game can ask for: each format with every number it is used with.
#pragma once
#include "data/Numbered.h"

#include <string>
#include <vector>

namespace assets_test {

// A format with up to two "%d" and the numbers they take. With `same`, both take the same number
// ("csb/enemy%d/%d.csb" with 4 gives "csb/enemy4/4.csb"); otherwise the second runs over its own range.
struct NameFormat {
    const char* format;
    // Both ends are included, and the default 0 to 0 is a single number. A format without "%d"
    // ignores the range.
    int from = 0, to = 0;
    // When set, the second range below is not read.
    bool same = false;
    // The default range is empty, so a format with two "%d", `same` false and no second range
    // gives no names at all. Giving 0, 0 makes it one number: "passlayer/passbg-%d_%d.png" with 1
    // to 6 runs from passbg-1_0 to passbg-6_0.
    int from2 = 0, to2 = -1;
};

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// asset tree tests choose files by the suffix of these names, so a new row is checked as a
// picture, frame list, font or node file according to its ending.
inline const std::vector<NameFormat>& nameFormats() {
    // Values fill the fields in the order they are declared, so a row with a second range must
    // spell out `false` for `same` first.
    static const std::vector<NameFormat> formats = {
        // Battle.
        {"gamelayer/map/map-%d.jpg", 0, 2},
        {"gamelayer/heart.png"},
        {"gamelayer/heroblood-%d.png", 0, 1},
        {"gamelayer/hole/converhole-%d.png", 0, 2},
        {"gamelayer/hole/createhole-%d.png", 0, 2},
        {"gamelayer/selectcase-%d.png", 0, 1},
        {"gamelayer/okbuild.png"},
        {"gamelayer/okskill-%d.png", 0, 1},
        {"gamelayer/person-%d.png", 0, 2},
        {"gamelayer/wordbg.png"},
        {"gamelayer/shield.png"},
        {"gamelayer/diamond.png"},
        {"gamelayer/skill-%d.png", 0, 5},
        {"gamelayer/oktip.png"},
        {"gamelayer/lastwellentip.png"},
        {"tankbullet/bullet-%d.png", 0, 5},
        {"gamelayer/tankbox/bg.png"},
        {"gamelayer/tankbox/tank-%d.png", 0, 5},
        {"gamelayer/tankbox/builded.png"},
        {"gamelayer/tankbox/lock.png"},
        {"gamelayer/tankbox/case.png"},
        {"csb/ray-%d.png", 0, 1},
        // Boxes and tips.
        {"box/boxbg.png"},
        {"box/surebtn-%d.png", 0, 1},
        {"box/cancelbtn-%d.png", 0, 1},
        {"gameover/box-%d.png", 0, 1},
        {"gameover/box-%d-btn-%d.png", 0, 1, false, 0, 1},
        {"gameover/button-%d-btn-%d.png", 0, 1, false, 0, 1},
        {"useskillbox/useskillbox.png"},
        {"useskillbox/btn-%d.png", 0, 1},
        {"useskillbox/button-%d.png", 0, 1},
        // Loading and menus.
        {"loadbg_%d.jpg", 0, 0},
        {"loadtip.png"},
        {"zq_sp.jpg"},
        {"diamondicon.png"},
        {"mainlayer/bg_%d.jpg", 0, 0},
        {"mainlayer/button.png"},
        {"mainlayer/arrow-%d.png", 1, 2},
        {"mainlayer/text-%d.png", 0, 2},
        {"mainlayer/helpbg_%d.png", 0, 0},
        {"factorylayer/bg.jpg"},
        {"factorylayer/case-%d.png", 0, 1},
        {"factorylayer/unlock.png"},
        {"factorylayer/uplevel.png"},
        {"factorylayer/lock.png"},
        {"factorylayer/star.png"},
        {"factorylayer/floor-%d.png", 1, 3},
        {"factorylayer/tank-%d.png", 0, 5},
        {"factorylayer/uplevelbg.png"},
        {"passlayer/passbg.jpg"},
        {"passlayer/passbg-%d_%d.png", 1, 6, false, 0, 0},
        {"passlayer/arrow-%d.png", 0, 1},
        {"passlayer/maparrow.png"},
        {"passlayer/selectcase.png"},
        {"passlayer/lock.png"},
        {"passlayer/star.png"},
        {"recommendlayer/bg_%d.jpg", 0, 0},
        {"recommendlayer/selectcase.png"},
        // Bitmap fonts.
        {"gamelayer/wellen-number.fnt"},
        {"gamelayer/cutdown-number.fnt"},
        {"gamelayer/hurtnumber.fnt"},
        {"propnum.fnt"},
        {"gamelayer/tankbox/property-number.fnt"},
        {"passlayer/pass-number.fnt"},
        // Atlases and animated node files (the preloaded base names, each as .png and .plist).
        {"csb/enemy%d/%d.png", 1, 9, true},
        {"csb/enemy%d/%d.plist", 1, 9, true},
        {"csb/enemy%d/%d.csb", 1, 9, true},
        {"csb/boss%d/%d.png", 1, 3, true},
        {"csb/boss%d/%d.plist", 1, 3, true},
        {"csb/boss%d/%d.csb", 1, 3, true},
        {"csb/tank%d/%d.png", 1, 6, true},
        {"csb/tank%d/%d.plist", 1, 6, true},
        {"csb/tank%d/%d.csb", 1, 6, true},
        {"csb/effect%d/%d.png", 1, 6, true},
        {"csb/effect%d/%d.plist", 1, 6, true},
        {"csb/effect%d/%d.csb", 1, 6, true},
        {"csb/boom%d/%d.png", 1, 3, true},
        {"csb/boom%d/%d.plist", 1, 3, true},
        {"csb/boom%d/%d.csb", 1, 3, true},
        // Music and the system font.
        {"music/enter.mp3"},
        {"music/fight.mp3"},
        {"fonts/system.ttc"},
    };
    return formats;
}

// Expands the table in row order into a new vector on each call. Repeated names are not removed.
inline std::vector<std::string> allAssetNames() {
    std::vector<std::string> names;
    for (const NameFormat& f : nameFormats()) {
        std::string fmt = f.format;
        size_t holes = 0;
        // Only the exact text "%d" counts, and the search resumes just after it. A padded form
        // such as "%02d" would count as no hole, and the format would be listed as it stands.
        for (size_t p = fmt.find("%d"); p != std::string::npos; p = fmt.find("%d", p + 2))
            ++holes;
        if (holes == 0) {
            names.push_back(fmt);
            continue;
        }
        // "gamelayer/skill-%d.png" with 0 to 5 gives six names; a range whose start lies above its
        // end gives none.
        for (int a = f.from; a <= f.to; ++a) {
            if (holes == 1) {
                names.push_back(numbered(f.format, a));
            } else if (f.same) {
                // One name per number, not every pair: "csb/boss%d/%d.png" with 1 to 3 gives
                // boss1/1, boss2/2 and boss3/3.
                names.push_back(numbered(f.format, a, a));
            } else {
                // Every pair of the two ranges: "gameover/box-%d-btn-%d.png" with 0 to 1 twice
                // gives four names, the second number changing fastest.
                for (int b = f.from2; b <= f.to2; ++b)
                    names.push_back(numbered(f.format, a, b));
            }
        }
    }
    return names;
}

// The length is tested first because the unsigned subtraction would wrap for a string shorter than
// the suffix, and compare would then throw std::out_of_range. Case matters, and an empty suffix
// matches any string.
inline bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace assets_test
