// The battle layer's set-up, map and HUD, hole animation, pause/resume and tear-down.
#include "battle/GameLayer.h"

#include "app/NodeBuilders.h"
#include "battle/BattleLayout.h"
#include "battle/Bullet.h"
#include "battle/Monster.h"
#include "battle/MonsterTable.h"
#include "battle/Person.h"
#include "battle/PersonTable.h"
#include "battle/Tank.h"
#include "battle/TankSkill.h"
#include "battle/TankTable.h"
#include "battle/WaveTable.h"
#include "data/GameData.h"
#include "data/GameTables.h"
#include "data/Numbered.h"
#include "data/Sounds.h"
#include "data/Texts.h"
#include "engine/anim/AnimatedNode.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

#include <nlohmann/json.hpp>

#include <string>

using namespace game;
using nodes::addSprite;

// Builds a battle's starting state and its standing scene, and holds the battle still or lets it
// go on. The static loaders do their work before a layer is built; init() then sets the counters
// and calls createMapSprite(), which reads them to place the map, labels, holes, defenders and
// cursor. Nodes that later steps use often are kept as members and others are found again by name,
// so names must match across the battle code. mGameRunning starts false, and update() does nothing
// until it is raised.
GameLayer::GameLayer() : mCasePositions(kCasePositions), mTankBoxPositions(kTankBoxPositions) {}

bool GameLayer::init() {
    if (!Layer::init()) return false;
    mVisibleSize = mf::Director::getInstance().getVisibleSize();
    mVisibleOrigin = mf::Director::getInstance().getVisibleOrigin();
    GameData* data = GameData::getInstance();
    // createMapSprite() below reads these: the pass picks the map and the wave total, mSelectIndex
    // places the cursor, and mCutDownNum is the first number shown, so they have to be set before
    // it.
    mGameRunning = false;
    mProductMonsterAmount = 0;
    mCutDownNum = 3;
    mNowWellen = 1;
    mNowSelectPass = data->getNowSelectPass();
    mSelectIndex = 0;
    mTankBoxIndex = 0;
    // The skill singleton outlives a battle: one left during a skill's effect must not block this one.
    TankSkill::getInstance()->setSkillState(false);
    TankSkill::getInstance()->mSkillAction = nullptr; // the last battle's effect, gone with its layer
    // A battle left without passing onExit (the game killed on the victory box) must not refuse this
    // battle's gift.
    data->setReceivedDiamondState(false);
    createMapSprite();
    for (int t = 0; t < kTankTypes; ++t)
        mTankSpeedList[t] = data->getTankSpeed(t);
    resetEggs();
    scheduleUpdate();
    return true;
}

// Three pictures serve the passes in turn: 1 gives map-1, 2 gives map-2, 3 gives map-0 and 4 is
// back at map-1.
std::string GameLayer::mapPicture(int pass) {
    return numbered("gamelayer/map/map-%d.jpg", pass % 3);
}

namespace {
// Named once because both loadPicturesAhead() and createMapSprite() use them; a picture changed in
// only one of the two would no longer be ready when the layer is built.
constexpr const char* kHeartPicture = "gamelayer/heart.png";
constexpr const char* kBloodBarPicture = "gamelayer/heroblood-0.png";
constexpr const char* kBloodPicture = "gamelayer/heroblood-1.png";
constexpr const char* kSelectCasePicture = "gamelayer/selectcase-0.png";
constexpr const char* kWordBgPicture = "gamelayer/wordbg.png";
constexpr const char* kOkTipPicture = "gamelayer/oktip.png";
constexpr const char* kPropFont = "propnum.fnt";
constexpr const char* kWellenFont = "gamelayer/wellen-number.fnt";
constexpr const char* kCutDownFont = "gamelayer/cutdown-number.fnt";
} // namespace

void GameLayer::loadPicturesAhead(int pass) {
    auto& cache = mf::TextureCache::getInstance();
    cache.addImageDeferred(mapPicture(pass)); // the biggest first
    // Only frame 0 of each hole is asked for here, the one createMapSprite() builds with;
    // holeAction() sets the later ones.
    for (const char* file : {kHeartPicture, kBloodBarPicture, kBloodPicture, kSelectCasePicture,
                             kWordBgPicture, kOkTipPicture, kConverHolePictures[0], kCreateHolePictures[0]})
        cache.addImageDeferred(file);
    for (const PersonInfo& info : kPersons)
        cache.addImageDeferred(info.picture);
    // What the fight shows first once tanks fire: their bullets, the damage numbers and the first kills'
    // diamonds (each came in mid-fight, in the frame that first showed it).
    for (const TankInfo& tank : kTanks)
        cache.addImageDeferred(tank.bulletPicture);
    cache.addImageDeferred(kDiamondTipPicture);
    for (const char* font : {kPropFont, kWellenFont, kCutDownFont, kHurtNumberFont})
        mf::Label::loadBitmapFontAhead(font);
}

// Parts run through the monsters, then the tanks, then one last part for the sounds. With 10
// monsters and 6 tanks, say, parts 0 to 9 are monsters, 10 to 15 tanks and 16 the sounds; a
// negative part loads nothing.
void GameLayer::loadFightFilesAhead(int part) {
    // A part a frame: the files parsed all at once held one loading frame for some 20 ms in a browser.
    const int monsters = static_cast<int>(kMonsterStats.size()), tanks = static_cast<int>(kTanks.size());
    if (part >= 0 && part < monsters) {
        const MonsterStats& stats = kMonsterStats[static_cast<size_t>(part)];
        mf::AnimatedNodeLoader::loadAhead(stats.file);
        mf::AnimatedNodeLoader::loadAhead(stats.boomFile);
    } else if (part >= monsters && part < monsters + tanks) {
        const TankInfo& tank = kTanks[static_cast<size_t>(part - monsters)];
        mf::AnimatedNodeLoader::loadAhead(tank.file);
        mf::AnimatedNodeLoader::loadAhead(tank.skillEffect);
    } else if (part == monsters + tanks) {
        for (Sound sound : {Sound::Shot, Sound::BulletHit, Sound::MonsterExplosion, Sound::BossExplosion,
                            Sound::DiamondArrives, Sound::DefenderHit, Sound::BossArrives, Sound::SkillCast,
                            Sound::SkillLands})
            loadSoundAhead(sound);
    }
}

void GameLayer::createMapSprite() {
    GameData* data = GameData::getInstance();
    addSprite(this, mapPicture(mNowSelectPass), kMapPosition);

    for (int i = 0; i < kTankTypes; ++i) {
        float x = kSkillBarX + kSkillBarStep * i;
        nodes::addSystemLabel(this, mf::Words::number(kTankPrice[i]), "Arial", 20, mf::Color3B::black(),
                              {x, kSkillPriceY});
        nodes::addNumberLabel(this, kPropFont, data->getPropAmount(i),
                              {i < 3 ? x + kPropCounterShift : x, kPropCounterY}, numbered(kPropLabel, i));
    }

    addSprite(this, kHeartPicture, kHeartPosition, {}, 1);
    addSprite(this, kBloodBarPicture, kBloodBarPosition, {}, 1);
    auto blood = mf::ProgressTimer::create(mf::Sprite::create(kBloodPicture));
    blood->setType(mf::ProgressTimer::Type::Bar);
    // Midpoint x 0 with change rate {1, 0} ties the blood to its left end and shrinks it along x
    // only, at full height whatever the percentage.
    blood->setMidpoint({0, 0});
    blood->setBarChangeRate({1, 0});
    blood->setPosition(kBloodBarPosition);
    blood->setPercentage(100);
    addChild(blood, 1, "HeroBlood");
    mHeroBloodNode = blood;

    for (int j = 0; j < 3; ++j) {
        if (j < 2)
            mConverHoleNodes[j] =
                addSprite(this, kConverHolePictures[0], kConverHoles[j], numbered("ConverHole-%d", j));
        mCreateHoleNodes[j] =
            addSprite(this, kCreateHolePictures[0], kCreateHoles[j], numbered("CreateHole-%d", j));
    }
    // holeAction() does not look at mGameRunning and pauseGame() leaves this timer alone, so the
    // holes do not depend on the fight running.
    schedule("holeAction", kHoleSeconds, [this](float dt) { holeAction(dt); });

    // At a visible height of 720 this is 72 - 13 = 59.
    float labelY = mVisibleSize.height / 10 - 13;
    nodes::addBitmapLabel(this, kWellenFont, wellenText(), {kWellenLabelX, labelY}, "WellenLabel");
    nodes::addNumberLabel(this, kWellenFont, data->getDiamondAmount(), {kDiamondLabelX, labelY},
                          "DiamondLabel");

    addSprite(this, kSelectCasePicture, mCasePositions[mSelectIndex], "SelectCase");
    setSelectCase();

    // The label doubles as a mark: myUpdate() finds it by name, and while it exists monster
    // production has not been scheduled yet.
    nodes::addNumberLabel(this, kCutDownFont, mCutDownNum, kCutDownPosition, "CutDownLabel", 1);

    // Monster floor f is matched to mPersons[f - 1], so defenders have to be pushed in the order
    // of kPersons and must keep it.
    for (int k = 0; k < kPersonCount; ++k) {
        const PersonInfo& info = kPersons[k];
        auto person = Person::createPerson(k);
        if (!person) continue;
        person->setPosition(info.x, info.y);
        addChild(person, 0, numbered("Person-%d", k));
        mPersons.push_back(person);
        addPersonWord(k);
    }

    addSprite(this, kOkTipPicture, kOkTipStart, "OkTip");
    playSound(Sound::WaveBanner);
    okTipMove();
}

// Wave 2 of a pass with 5 waves reads "2/5".
std::string GameLayer::wellenText() const {
    return std::to_string(mNowWellen) + "/" + std::to_string(waveCount(mNowSelectPass));
}

// k must be a valid index of kPersons, as it is used unchecked. Bubble and line are looked up
// separately by name, so a call while they are still shown adds no second pair; clearPersonWord()
// removes them by the same names.
void GameLayer::addPersonWord(int k) {
    const PersonInfo& info = kPersons[static_cast<size_t>(k)];
    const mf::Vec2 bubble{info.x + kWordOffsetX, info.y};
    const std::string bgName = numbered("WordBg-%d", k);
    if (!getChildByName(bgName)) addSprite(this, kWordBgPicture, bubble, bgName);
    const std::string lineName = numbered("WordLabel-%d", k);
    if (!getChildByName(lineName))
        nodes::addSystemLabel(this, game::words(game::defenderLine(k)), "Arial", 12, mf::Color3B::black(),
                              bubble, lineName);
}

// Each hole has a counter of its own that moves on before the picture is set: frame 0 is shown
// from the build, so the first tick shows frame 1, and after kHoleFrames - 1 it wraps to 0. A hole
// that has left the layer is skipped and its counter stands still.
void GameLayer::holeAction(float) {
    for (int i = 0; i < 3; ++i) {
        if (i < 2) {
            if (auto* hole = visibleChild(mConverHoleNodes[i])) {
                mConverHoleFrame[i] = (mConverHoleFrame[i] + 1) % kHoleFrames;
                hole->setTexture(kConverHolePictures[static_cast<size_t>(mConverHoleFrame[i])]);
            }
        }
        if (auto* hole = visibleChild(mCreateHoleNodes[i])) {
            mCreateHoleFrame[i] = (mCreateHoleFrame[i] + 1) % kHoleFrames;
            hole->setTexture(kCreateHolePictures[static_cast<size_t>(mCreateHoleFrame[i])]);
        }
    }
}

// Dropping the flag stops the steps in update(), but not what the nodes run by themselves, so each
// monster is paused as well.
void GameLayer::pauseGame() {
    mGameRunning = false;
    for (auto& m : mMonsters)
        m->pause();
}

// The flag is a bool, not a count of pauses, so a single call sets update() going again however
// often pauseGame() was called before.
void GameLayer::resumeGame() {
    for (auto& m : mMonsters)
        m->resume();
    mGameRunning = true;
}

void GameLayer::onExit() {
    Layer::onExit();
    GameData::getInstance()->setReceivedDiamondState(false);
}

// Writes the layer's state under the member names. Lists of live objects go in as their sizes and
// the target as a bool, so the dump holds no pointers.
void GameLayer::dumpFields(nlohmann::json& f) const {
    auto points = [](auto& arr) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& p : arr)
            a.push_back({p.x, p.y});
        return a;
    };
    f["mPayLock"] = mPayLock;
    f["mVisibleSize"] = {mVisibleSize.width, mVisibleSize.height};
    f["mVisibleOrigin"] = {mVisibleOrigin.x, mVisibleOrigin.y};
    f["mConverHoleFrame"] = mConverHoleFrame;
    f["mCreateHoleFrame"] = mCreateHoleFrame;
    f["mCasePositions"] = points(mCasePositions);
    f["mSlotBuilt"] = mSlotBuilt;
    f["mSlotTankType"] = mSlotTankType;
    f["mTankTypeBuilt"] = mTankTypeBuilt;
    f["mTankBoxPositions"] = points(mTankBoxPositions);
    f["mTankSpeedList"] = mTankSpeedList;
    f["mGameRunning"] = mGameRunning;
    f["mCutDownNum"] = mCutDownNum;
    f["mNowWellen"] = mNowWellen;
    f["mMaxMonsterAmount"] = mMaxMonsterAmount;
    f["mRandomProduct"] = mRandomProduct;
    f["mProductMonsterAmount"] = mProductMonsterAmount;
    f["mNowSelectPass"] = mNowSelectPass;
    f["mSelectIndex"] = mSelectIndex;
    f["mTankBoxIndex"] = mTankBoxIndex;
    f["mMonsters"] = mMonsters.size();
    f["mPersons"] = mPersons.size();
    f["mBullets"] = mBullets.size();
    f["mRemoveBullets"] = mRemoveBullets.size();
    nlohmann::json hits = nlohmann::json::array();
    for (auto& [d, dmg] : mPersonHits)
        hits.push_back({d, dmg});
    f["mPersonHits"] = hits;
    f["mTempMonsterTypeLists"] = mTempMonsterTypeLists;
    f["mHaveBoss"] = mHaveBoss;
    f["mTargetMonster"] = mTargetMonster != nullptr;
    f["mSkillLanding"] = mSkillLanding;
    f["mSkillIndex"] = mSkillIndex;
    f["mPayType"] = mPayType;
    f["mGameOverFocus"] = mGameOverFocus;
    f["mIsWin"] = mIsWin;
    f["mExitFromGameOver"] = mExitFromGameOver;
    f["mCaseMoveDone"] = mCaseMoveDone;
    f["mCreateTankDone"] = mCreateTankDone;
    f["mBurstCount"] = mBurstCount;
    f["mBurstRunning"] = mBurstRunning;
}
