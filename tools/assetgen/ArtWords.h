// The words drawn into pictures, one table per language with the same keys; tank and prop names come
// from the game's own text tables.
#pragma once
#include <array>
#include <string>

namespace ag {

struct ArtWords {
    std::string code; // the language's code, as the game names it
    // Dialogs.
    std::string boxTitle, sure, cancel, victory, defeat;
    std::array<std::array<std::string, 2>, 2> gameOverButtons; // by box kind, left and right
    std::string teachTitle, teachLine, teachSkill, teachFree;
    std::array<std::string, 2> teachButtons;
    std::string loading;
    // Menus.
    std::string title, subtitle; // the game's name, big, and under it
    std::array<std::string, 3> menuItems;
    std::string helpTitle;
    std::array<std::string, 8> helpLines;
    std::string factoryTitle, hurt, speed, choosePass, unlockTag, upgradeTag;
    std::string upgradeTitle, upgradeCost, upgrade, close;
    std::string passTitle, recommendTitle, own, threeUses, buy, startBattle, recommendHint;
    // Battle.
    std::string buildHint, skillHint, holdCastle, lastWave, buildTank, power, interval, price, built;
    std::array<std::string, 6> tankNames;
    std::array<std::string, 2> propNames;
};

// The tables, the game's first language first.
const std::array<ArtWords, 2>& artWords();

} // namespace ag
