// Test fixture for the menu screens: a fresh store, the real start scene, keys sent as the remote sends
// them (pressed, then released in the same frame).
#pragma once
#include "app/StartScene.h"
#include "engine/io/Clock.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "tests/app/GameFixture.h"

#include <initializer_list>
#include <memory>
#include <string>

class MenuFixture : public GameFixture {
  protected:
    using Key = mf::KeyCode;

    // Every SetUp, also each case of a table run in one test, starts on a store of its own.
    void SetUp() override {
        GameFixture::SetUp();
        mCaseStore.reset();
        mCaseStore = std::make_unique<mf::test::TempStore>();
    }
    void TearDown() override {
        mf::Clock::unfix();
        GameFixture::TearDown();
    }
    // Starts the game on the given day of December; loading reports back at the end of the first frame.
    void startGame(int day = 23) {
        mf::Clock::fix({2026, 12, day, 10, 0});
        mf::Director::getInstance().runWithScene(StartScene::createScene());
        step(1);
    }
    void key(Key code) {
        mf::Director::getInstance().queueKey(code, true);
        mf::Director::getInstance().queueKey(code, false);
        step(1);
    }
    void keys(std::initializer_list<Key> codes) {
        for (Key k : codes)
            key(k);
    }
    // The fresh start's way into each screen.
    void toFactory() {
        startGame();
        key(Key::Enter);
    }
    void toPassSelection() {
        toFactory();
        keys({Key::LeftArrow, Key::Enter});
    }
    void toRecommend() {
        toPassSelection();
        key(Key::Enter);
    }

    mf::Scene* scene() const { return mf::Director::getInstance().getRunningScene(); }
    template <class T = mf::Layer> T* screen(const char* name) const {
        return scene() ? scene()->getChildByName<T>(name) : nullptr;
    }
    // The one menu layer in the scene (the loading screen is gone by then).
    mf::Node* menu() const {
        return scene() && scene()->getChildrenCount() == 1 ? scene()->getChildren().front().get() : nullptr;
    }
    std::string text(const mf::Node* parent, const std::string& name) const {
        auto* label = parent ? parent->getChildByName<mf::Label>(name) : nullptr;
        return label ? label->getString() : "<none>";
    }
    std::string picture(const mf::Node* parent, const std::string& name) const {
        auto* sprite = parent ? parent->getChildByName<mf::Sprite>(name) : nullptr;
        return sprite ? sprite->getPicture() : "<none>";
    }
    // The text of the tip of that name on the menu, or "<none>".
    std::string tip(const char* name) const {
        auto* node = menu() ? menu()->getChildByName(name) : nullptr;
        return text(node, "TipLabel");
    }
    // The text of a confirm box (its one label).
    static std::string boxText(const mf::Node* box) {
        for (auto& c : box->getChildren())
            if (auto* label = dynamic_cast<mf::Label*>(c.get())) return label->getString();
        return "<none>";
    }
    static std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }
    GameData* data() const { return GameData::getInstance(); }

  private:
    std::unique_ptr<mf::test::TempStore> mCaseStore;
};
