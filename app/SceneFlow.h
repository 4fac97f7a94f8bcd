// Every change of screen in the game, one operation per hand-over. Screens call these and never
// replace scenes or swap layers themselves, so the rules of a hand-over hold in one place:
// - a screen that has started a hand-over takes no further keys (its keyboard goes off at once, so a
//   second key delivered in the same frame no longer reaches it);
// - one scene replacement per frame: while one is waiting to take over, a second request is dropped
//   (the first key the player pressed decides);
// - a start scene whose loading ends while it is not the running scene does nothing.
// To add a hand-over: one operation here with its one-line row comment, built from swapLayer() for a
// menu inside the start scene or from replaceScene() in SceneFlow.cpp for a scene of its own.
#pragma once
#include "engine/core/Layer.h"

#include <string>

class StartScene;
class GameScene;

class SceneFlow {
  public:
    SceneFlow() = delete;

    // (start), launch finished -> start scene: run it as the first scene.
    static void runFirstScene();
    // (start), another copy of the game holds the store -> the store-in-use screen, keyboard on; its
    // OK or Back ends the game.
    static void runStoreInUse();
    // start scene being built -> main menu ("EnterStartSceneState" 0) or pass selection, keyboard off.
    static void openFirstMenu(StartScene& scene);
    // start scene, all preloaded textures arrived -> the same menu, now usable; state back to 0.
    static void finishLoading(StartScene& scene);
    // Not a hand-over: the first menu the player can see (loading screen and opening picture gone)
    // says once per run, with a tip, that progress is kept in memory only.
    static void noticeProgressNotKept(mf::Layer& menu);
    // main menu, OK on the exit box's confirm button -> the application ends.
    static void quitGame(mf::Layer& from);
    // a menu, Back towards the main menu -> main menu; its keyboard comes on after its opening picture.
    static void toMainMenu(mf::Layer& from);
    // main menu, OK on the start button; pass selection, Back -> tank factory, keyboard on.
    static void toFactory(mf::Layer& from);
    // tank factory, OK on the start item; recommend screen, Back -> pass selection, keyboard on.
    static void toPassSelection(mf::Layer& from);
    // pass selection, OK on a pass that may be entered -> "NowSelectPass" stored, recommend screen,
    // keyboard on.
    static void toRecommendScreen(mf::Layer& from, int pass);
    // recommend screen, OK on the start item -> a new battle scene.
    static void enterBattle(mf::Layer& from);
    // battle scene, 101 frames after it started -> battle layer, keyboard on, loading screen removed.
    static void showBattleLayer(GameScene& scene);
    // battle, leave to the menus -> "EnterStartSceneState" 1 and a new start scene (pass selection).
    static void leaveBattle(mf::Layer& from);
    // battle, restart box confirmed -> a new battle scene on the same pass.
    static void restartBattle(mf::Layer& from);

    // The layer swap inside the start scene: name the new layer, add it to the current layer's parent,
    // switch its keyboard on unless the row leaves that out, remove the current layer. False when the
    // new layer could not be built or the current one has no parent (nothing changes then).
    enum class Keyboard { On, LeftOff };
    static bool swapLayer(mf::Layer& current, mf::Ref<mf::Layer> next, const std::string& name,
                          Keyboard keyboard);
};
