// What the sound log says of a battle: a shot in the frame each bullet is made, an explosion in the
// frame of each kill, the jingle in the victory frame, and nothing at all with the effects at 0.
#include "battle/Bullet.h"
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
    // Every line at the effects' volume (the default) and at most one start of an effect per frame.
    std::set<std::pair<uint64_t, std::string>> seen;
    for (auto& l : lines()) {
        EXPECT_EQ(l.volume, mf::SoundEffects::getInstance().volume());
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
}

} // namespace
