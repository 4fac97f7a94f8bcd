// Tank skills: the use the battle input asks for (paid by a prop, else diamonds), the 1-s effect
// timer, and the landing on every monster or every defender.
#include "app/NodeBuilders.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/Person.h"
#include "battle/TankSkill.h"
#include "data/GameData.h"
#include "data/GameTables.h"
#include "data/Numbered.h"
#include "data/Sounds.h"

#include <array>
#include <string>

using namespace game;

namespace {

constexpr float kSkillSeconds = 1.0f;
constexpr int kSkillDamage = 250;
constexpr int kSkillHeal = 100;
constexpr int kSkillHealCap = 300;
// What each skill does when it lands, by skill number.
enum class SkillEffect { Damage, Freeze, Shield, Heal };
constexpr std::array<SkillEffect, kTankTypes> kSkillEffects = {SkillEffect::Damage, SkillEffect::Damage,
                                                               SkillEffect::Damage, SkillEffect::Freeze,
                                                               SkillEffect::Shield, SkillEffect::Heal};

} // namespace

void GameLayer::requestTankSkill(int skill) {
    if (skill < 0 || skill >= kTankTypes) return;
    if (!mTankTypeBuilt[skill]) {
        // Asked for even while another skill plays: the player learns which tank to build.
        showBuildFirstTip(skill);
        return;
    }
    TankSkill* skills = TankSkill::getInstance();
    if (skills->getSkillState()) { // one skill at a time; asking again costs nothing
        playSound(Sound::SkillRefused);
        return;
    }
    GameData* data = GameData::getInstance();
    {
        GameData::Transaction readAndWrite; // the prop counted is the prop used
        const int props = data->getPropAmount(skill);
        if (props >= 1) {
            data->setPropAmount(skill, props - 1);
        } else if (!spendDiamonds(kTankPrice[static_cast<size_t>(skill)])) {
            return;
        }
    }
    skills->setSkillState(true);
    skills->createTankSkill(this, skill);
    useTankSkill(skill);
}

void GameLayer::useTankSkill(int skill) {
    mSkillIndex = skill;
    playSound(Sound::SkillCast, skill);
    scheduleOnce("useTankSkillFinish", kSkillSeconds, [this](float dt) { useTankSkillFinish(dt); });
    GameData* data = GameData::getInstance();
    for (int i = 0; i < kTankTypes; ++i)
        nodes::setNumberText(this, numbered(kPropLabel, i), data->getPropAmount(i));
}

void GameLayer::useTankSkillFinish(float) {
    mSkillLanding = true;
    TankSkill::getInstance()->setSkillState(false);
    removeChildByName("SkillNode");
}

void GameLayer::landTankSkill() {
    if (mSkillIndex < 0 || mSkillIndex >= kTankTypes) return;
    playSound(Sound::SkillLands, mSkillIndex);
    switch (kSkillEffects[static_cast<size_t>(mSkillIndex)]) {
    case SkillEffect::Damage:
        // Index walk: only the visited monster can die and leave, so none is passed over.
        for (size_t i = 0; i < mMonsters.size();) {
            Monster* m = mMonsters[i].get();
            m->setMonsterHp(kSkillDamage);
            if (m->getMonsterHp() < 0) {
                killMonster(m);
                continue;
            }
            ++i;
        }
        mTargetMonster = nullptr;
        break;
    case SkillEffect::Freeze:
        for (auto& m : mMonsters)
            if (!m->getIcedState()) m->setIceState();
        break;
    case SkillEffect::Shield:
        for (auto& p : mPersons)
            if (!p->getShieldState()) p->setShieldState();
        break;
    case SkillEffect::Heal:
        for (auto& p : mPersons) {
            p->addPersonHp(kSkillHeal);
            if (p->getPersonHp() >= kSkillHealCap) p->setPersonMaxHp(kSkillHealCap);
        }
        break;
    }
}
