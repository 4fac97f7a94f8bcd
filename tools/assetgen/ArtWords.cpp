// The picture words in Chinese and in English. English words are as short as their buttons and tags.
#include "ArtWords.h"

#include "data/Texts.h"

namespace ag {

namespace {

// The names pictures share with the game's texts come from the game's table of the language.
ArtWords fromGame(ArtWords w) {
    // The table is chosen by w.code, so the code must already be set when this runs; any names
    // already in w are overwritten below, which is why the tables leave both name lists as {}.
    const mf::TextTable& t = game::textTable(w.code);
    // Tank indices count from 0 and are passed on unchanged: tankNames[0] comes from tankName(0)
    // and tankNames[5] from tankName(5). What tankName returns is used as an index into the text
    // table, and each text ends up as a std::string of its own.
    for (size_t i = 0; i < w.tankNames.size(); ++i)
        w.tankNames[i] = std::string(t.text(static_cast<size_t>(game::tankName(static_cast<int>(i)))));
    // Prop numbers start at 1 while the array starts at 0, hence the + 1: propNames[0] comes from
    // propName(1) and propNames[1] from propName(2). Dropping it would shift each name by one.
    for (size_t i = 0; i < w.propNames.size(); ++i)
        w.propNames[i] = std::string(t.text(static_cast<size_t>(game::propName(static_cast<int>(i) + 1))));
    // The parameter is taken by value, so the filled table is moved out to the caller and no
    // shared table is changed.
    return w;
}

} // namespace

// Hands out a reference to one table set that lives until the program ends, so callers may keep
// references into it. Index 0 is "zh" and index 1 is "en".
const std::array<ArtWords, 2>& artWords() {
    // Built once, on the first call, so the game's text tables must be usable by then, and a later
    // change in them doesn't show up here. Designated initialisers must follow the field order of
    // ArtWords, and a field left out silently stays empty. The same holds inside helpLines: a
    // forgotten comma joins two neighbouring literals into one line and leaves the last of the
    // eight empty, yet still compiles. In gameOverButtons the first index is the box kind and the
    // second the side, so [1][0] is "Revive" in the English table.
    static const std::array<ArtWords, 2> words = {
        fromGame(ArtWords{
            .code = "zh",
            .boxTitle = "提示",
            .sure = "确定",
            .cancel = "取消",
            .victory = "胜利!",
            .defeat = "失败",
            .gameOverButtons = {{{"领取钻石", "返回"}, {"复活", "放弃"}}},
            .teachTitle = "技能教学",
            .teachLine = "坦克可以释放强大的技能!",
            .teachSkill = "火焰风暴: 全屏僵尸受到重创",
            .teachFree = "这一次免费, 快来试试吧!",
            .teachButtons = {"使用技能", "以后再说"},
            .loading = "加载中, 请稍候...",
            .title = "护城河保卫战",
            .subtitle = "MOATFALL",
            .menuItems = {"开始游戏", "游戏帮助", "退出游戏"},
            .helpTitle = "游戏帮助",
            .helpLines = {"僵尸从三层城墙的洞口钻出, 一路冲向城堡!",
                          "守住国王、王子和公主, 三人全部倒下即失败。", "方向键: 移动选择框",
                          "OK键: 在空位建造坦克 / 使用坦克技能", "返回键: 暂停并退出战斗",
                          "消灭僵尸获得钻石, 钻石可建造、解锁和升级坦克。",
                          "每种坦克都有一个技能: 火焰、冰冻、护盾、治疗。", "按返回键关闭帮助"},
            .factoryTitle = "坦克工厂",
            .hurt = "伤害",
            .speed = "间隔",
            .choosePass = "选择关卡",
            .unlockTag = "解锁",
            .upgradeTag = "升级",
            .upgradeTitle = "坦克升级",
            .upgradeCost = "升级花费:",
            .upgrade = "升级",
            .close = "关闭",
            .passTitle = "选择关卡",
            .recommendTitle = "战前准备",
            .own = "拥有",
            .threeUses = "3次",
            .buy = "购买",
            .startBattle = "开始战斗",
            .recommendHint = "← → 选择道具    ↑ ↓ 开始战斗",
            .buildHint = "建造",
            .skillHint = "技能",
            .holdCastle = "守住城堡!",
            .lastWave = "最后一波!",
            .buildTank = "建造坦克",
            .power = "攻击力:",
            .interval = "攻击间隔:",
            .price = "价格:",
            .built = "已建造",
            .tankNames = {},
            .propNames = {},
        }),
        fromGame(ArtWords{
            .code = "en",
            .boxTitle = "Notice",
            .sure = "OK",
            .cancel = "Cancel",
            .victory = "Victory!",
            .defeat = "Defeat",
            .gameOverButtons = {{{"Claim", "Back"}, {"Revive", "Give Up"}}},
            .teachTitle = "Skill Time",
            .teachLine = "Tanks can fire mighty skills!",
            .teachSkill = "Meteor Storm: hits every zombie hard",
            .teachFree = "This one is free. Try it now!",
            .teachButtons = {"Use Skill", "Later"},
            .loading = "Loading, please wait...",
            .title = "MOATFALL",
            .subtitle = "DEFEND THE CASTLE",
            .menuItems = {"Play", "Help", "Quit"},
            .helpTitle = "How to Play",
            .helpLines = {"Zombies crawl out of holes on three floors and rush the castle!",
                          "Guard the King, Prince and Princess. If all three fall, you lose.",
                          "Arrows: move the marker", "OK: build a tank on a free slot / fire a tank's skill",
                          "Back: pause and leave the battle",
                          "Zombies drop diamonds: build, unlock and upgrade tanks with them.",
                          "Every tank has a skill: meteors, fire, blasts, frost, shields or healing.",
                          "Press Back to close"},
            .factoryTitle = "Tank Factory",
            .hurt = "Power",
            .speed = "Reload",
            .choosePass = "Choose a Level",
            .unlockTag = "Unlock",
            .upgradeTag = "Upgrade",
            .upgradeTitle = "Upgrade",
            .upgradeCost = "Cost:",
            .upgrade = "Upgrade",
            .close = "Close",
            .passTitle = "Choose a Level",
            .recommendTitle = "Get Ready",
            .own = "Owned",
            .threeUses = "x3",
            .buy = "Buy",
            .startBattle = "Fight!",
            .recommendHint = "← → choose a power-up   ↑ ↓ go to Fight!",
            .buildHint = "Build",
            .skillHint = "Skill",
            .holdCastle = "Hold the Castle!",
            .lastWave = "Final Wave!",
            .buildTank = "Build a Tank",
            .power = "Power:",
            .interval = "Reload:",
            .price = "Price:",
            .built = "Built",
            .tankNames = {},
            .propNames = {},
        }),
    };
    // Later calls come straight here with the same object. A third language needs the array size
    // raised here and in the header, since the size is part of the return type.
    return words;
}

} // namespace ag
