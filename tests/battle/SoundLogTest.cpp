// What the sound log says of a battle: a shot in the frame each bullet is made, an explosion in the
// frame of each kill, the levels of chatter and big moments, a refused skill and a boss heard, the
// jingle in the victory frame (the music held), and nothing at all with the effects at 0.
#include "battle/Bullet.h"
#include "engine/audio/Music.h"
#include "engine/audio/SoundEffects.h"
#include "tests/TempDir.h"
#include "tests/battle/CombatFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Line {
    uint64_t frame;
    std::string file;
    double volume;
};

class SoundLogTest : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        std::string error;
        ASSERT_TRUE(mf::SoundEffects::getInstance().openLog(logFile, error)) << error;
    }
    std::vector<Line> lines() const {
        std::vector<Line> out;
        std::ifstream in(logFile);
        Line l;
        while (in >> l.frame >> l.file >> l.volume)
            out.push_back(l);
        return out;
    }
    bool logged(uint64_t frame, const std::string& file) {
        if (mRead.empty()) mRead = lines();
        for (auto& l : mRead)
            if (l.frame == frame && l.file == file) return true;
        return false;
    }
    std::vector<Line> mRead;
    // Six tanks on the field and monsters coming on every floor, a boss now and then; notes each frame's
    // new bullets and kills.
    void sixTankBattle(int frames) {
        GameData::getInstance()->setDiamondAmount(1000);
        for (int type = 0; type < 6; ++type) // strong enough to kill often
            mf::KeyValueStore::getInstance().setInt("TankHurt-" + std::to_string(type), 60);
        openField(5);
        for (int slot = 0; slot < 6; ++slot)
            ASSERT_TRUE(buildTank(slot, slot / 2));
        std::set<Bullet*> known;
        for (int f = 0; f < frames; ++f) {
            if (f % 40 == 0) placeMonster(f % 400 == 0 ? 10 : 1 + (f / 40) % 9, 1 + (f / 40) % 3, 1000);
            std::vector<mf::Ref<Monster>> before = layer()->monsters();
            step();
            std::set<Bullet*> now;
            for (auto& b : layer()->mBullets) {
                now.insert(b.get());
                if (!known.count(b.get())) bullets.push_back({frame(), b->getTankBulletType()});
            }
            known.swap(now);
            for (auto& m : before)
                if (std::find(layer()->monsters().begin(), layer()->monsters().end(), m) ==
                        layer()->monsters().end() &&
                    m->getMonsterHp() < 0)
                    kills.push_back({frame(), m->getMonsterType() + 1});
        }
    }
    std::vector<std::pair<uint64_t, int>> bullets, kills; // frame and tank type, frame and monster type
    mf::test::TempDir tmp{"moatfall-sound"};
    std::string logFile = (tmp / "sound.log").string();
};

TEST_F(SoundLogTest, EveryBulletIsAShotAndEveryKillAnExplosionInItsFrame) {
    sixTankBattle(1200);
    ASSERT_GT(bullets.size(), 100u);
    ASSERT_GE(kills.size(), 5u);
    std::set<int> types;
    for (auto [frame, type] : bullets) {
        types.insert(type);
        EXPECT_TRUE(logged(frame, "sound/shot-" + std::to_string(type) + ".wav")) << "frame " << frame;
    }
    EXPECT_EQ(types.size(), 6u);
    bool boss = false;
    for (auto [frame, type] : kills) {
        boss |= type >= game::kFirstBossType;
        EXPECT_TRUE(logged(frame, type >= game::kFirstBossType ? "sound/explode-boss.wav"
                                                               : "sound/explode-monster.wav"))
            << "frame " << frame << " type " << type;
    }
    EXPECT_TRUE(boss);
    // The battle's chatter a fifth of the effects' volume (the default), the big moments at it, and at
    // most one start of an effect per frame.
    const double volume = mf::SoundEffects::getInstance().volume();
    std::set<std::pair<uint64_t, std::string>> seen;
    for (auto& l : lines()) {
        const bool chatter = l.file.rfind("sound/shot-", 0) == 0 || l.file == "sound/hit.wav" ||
                             l.file == "sound/explode-monster.wav";
        const bool big = l.file.rfind("sound/skill-", 0) == 0 || l.file == "sound/explode-boss.wav";
        if (chatter) {
            EXPECT_DOUBLE_EQ(l.volume, volume / 5) << l.file;
        }
        if (big) {
            EXPECT_DOUBLE_EQ(l.volume, volume) << l.file;
        }
        EXPECT_TRUE(seen.insert({l.frame, l.file}).second) << l.frame << " " << l.file;
    }
}

TEST_F(SoundLogTest, WithTheEffectsAtZeroNothingStarts) {
    mf::SoundEffects::getInstance().setVolume(0);
    sixTankBattle(400);
    ASSERT_FALSE(bullets.empty());
    EXPECT_TRUE(lines().empty());
}

TEST_F(SoundLogTest, TheVictoryJinglePlaysInTheFrameTheVictoryBoxOpens) {
    start(1);
    runToBattleStart();
    playOut(20000);
    ASSERT_TRUE(layer()->getChildByName("GameOverBox"));
    EXPECT_TRUE(logged(frame(), "sound/victory.wav"));
    EXPECT_FALSE(logged(frame() - 1, "sound/victory.wav"));
    // The jingle plays alone; the battle's music waits.
    EXPECT_TRUE(mf::music().held());
    EXPECT_EQ(mf::music().currentMusic(), "music/fight.mp3");
}

TEST_F(SoundLogTest, ASkillAskedForWhileAnotherPlaysIsRefusedAloud) {
    GameData::getInstance()->setDiamondAmount(1000);
    openField(5);
    ASSERT_TRUE(buildTank(0, 0));
    ASSERT_TRUE(buildTank(2, 1));
    layer()->requestTankSkill(0);
    EXPECT_TRUE(logged(frame(), "sound/skill-cast-0.wav"));
    step();
    layer()->requestTankSkill(1); // the other tank's, while the first plays: refused, and heard
    mRead.clear();
    EXPECT_TRUE(logged(frame(), "sound/skill-refused.wav"));
    EXPECT_FALSE(logged(frame(), "sound/skill-cast-1.wav"));
}

TEST_F(SoundLogTest, ABossIsHeardInTheFrameItComesOut) {
    start(1); // its last wave brings one
    runToBattleStart();
    const Monster* boss = nullptr;
    for (int f = 0; f < 20000 && !boss; ++f) {
        step();
        for (auto& m : layer()->monsters())
            if (m->getMonsterType() + 1 >= game::kFirstBossType) boss = m.get();
        if (!boss) killAll(); // the waves before it go as they come
    }
    ASSERT_TRUE(boss) << "no boss came out";
    EXPECT_TRUE(logged(frame(), "sound/boss-arrives.wav"));
    EXPECT_FALSE(logged(frame() - 1, "sound/boss-arrives.wav"));
}

} // namespace
