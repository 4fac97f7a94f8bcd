// Test fixture for the fight: a running battle with no waves coming, where a test places its own
// monsters and builds its tanks as the build panel would.
#pragma once
#include "battle/Bullet.h"
#include "battle/Monster.h"
#include "battle/MonsterTable.h"
#include "battle/Person.h"
#include "battle/Tank.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "tests/battle/BattleFixture.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class CombatFixture : public Battle {
  protected:
    // A battle of `pass` that runs at once: the banner is taken away before it can start the
    // count-down, so no wave comes out unless the test asks for it.
    void openField(int pass = 2) {
        start(pass);
        step(kLayerFrame);
        ASSERT_TRUE(layer());
        layer()->removeChildByName("OkTip");
        layer()->resumeGame();
    }
    // A monster of `type` standing on `floor` at x, as if it had come out of its hole and walked there.
    Monster* placeMonster(int type, int floor, float x) {
        auto m = Monster::createMonster(type, floor);
        const auto& spawn = game::kConveyTargets[static_cast<size_t>(floor - 1)];
        m->setPosition(spawn.x, spawn.y);
        m->convey();
        m->stopAllActions();
        m->conveyFinish();
        m->setPosition(x, spawn.y - game::kConveyDrop);
        layer()->mMonsters.push_back(m);
        layer()->addChild(m);
        return m.get();
    }
    // Builds on `slot` the tank of build-panel case `boxCase`, as OK in the panel does.
    Tank* buildTank(int slot, int boxCase) {
        layer()->mSelectIndex = slot;
        layer()->mTankBoxIndex = boxCase;
        layer()->createTank();
        int type = slot % 2 == 1 ? boxCase + 3 : boxCase;
        return layer()->getChildByName<Tank>("Tank-" + std::to_string(type));
    }
    // A bullet of `type` in flight at `at`, as a tank would have fired it.
    Bullet* fireBullet(int type, mf::Vec2 at) {
        auto b = Bullet::createBullet(type);
        b->setPosition(at);
        layer()->addChild(b);
        layer()->mBullets.push_back(b);
        return b.get();
    }
    // Takes a defender off the field as its fall does.
    void fell(int index) {
        Person* p = person(index);
        p->setPersonMaxHp(0);
        p->setState();
        p->removeFromParent();
    }
    // The layer's children built from an animated node file whose sprite "Boom" shows `prefix` pictures.
    int explosions(const std::string& prefix) const {
        int n = 0;
        for (auto& child : layer()->getChildren())
            if (auto* boom = child->getChildByName<mf::Sprite>("Boom"))
                n += boom->getPicture().rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Texts of the damage numbers floating on the layer.
    std::vector<std::string> damageNumbers() const {
        std::vector<std::string> texts;
        for (auto& holder : layer()->getChildren())
            for (auto& child : holder->getChildren())
                if (auto* label = dynamic_cast<mf::Label*>(child.get()))
                    if (label->getFontName() == "gamelayer/hurtnumber.fnt")
                        texts.push_back(label->getString());
        return texts;
    }
    // Sprites on the layer showing that picture.
    std::vector<mf::Sprite*> sprites(const std::string& picture) const {
        std::vector<mf::Sprite*> found;
        for (auto& child : layer()->getChildren())
            if (auto* s = dynamic_cast<mf::Sprite*>(child.get()))
                if (s->getPicture() == picture) found.push_back(s);
        return found;
    }
    Person* person(int index) const { return layer()->mPersons[static_cast<size_t>(index)].get(); }
    static void storeInt(const std::string& key, int value) {
        mf::KeyValueStore::getInstance().setInt(key, value);
    }
    static int storedDiamonds() { return mf::KeyValueStore::getInstance().getInt("DiamondAmount", -1); }
    static std::string animation(const mf::Node* node) {
        nlohmann::json fields;
        node->dumpFields(fields);
        return fields.value(std::string(dynamic_cast<const Tank*>(node) ? "mTankAction" : "mMonsterAction"),
                            std::string());
    }
};
