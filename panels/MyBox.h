// The dialog-box facility every screen shares: confirm boxes, floating tips, the game-over and
// use-skill boxes, the last-wave banner, and the focused button of whichever box is open.
#pragma once
#include "data/BoxTexts.h" // the kinds the builders take
#include "engine/core/Node.h"
#include "engine/render/Words.h"

class MyBox {
  public:
    static constexpr int kEggCount = 3;

    // Held by the engine's owner of process-wide objects; a reset of it starts a fresh one.
    static MyBox* getInstance();

    // Focused button of the open box: 0 left (confirm), 1 right (cancel). Every box builder resets it.
    int mBtnIndex = 0;
    // Kind of the last game-over box: kGameOverVictory or kGameOverDefeat.
    int mGameOverBoxType = 0;
    // Selected egg of the victory box's egg row, 0..2.
    int mEggCaseIndex = 0;
    // Egg n not yet opened; the battle sets all three again at its start.
    bool mEggState[kEggCount] = {true, true, true};
    // Text of the last tip built.
    mf::Words mTipText;

    // Confirm box of a kind in data/BoxTexts.h (kBoxExit, ...) added to the layer at z 100; nothing for
    // an unknown kind or an argument that names no tank (kBoxUnlock) or prop (kBoxBuy).
    mf::Node* getBox(mf::Node* layer, int kind, int b, int c);
    // Adds the kind's text label to the box; false (and no label) when the kind has no text.
    bool getBoxText(mf::Node* box, int kind, int b, int c);
    // Button pictures for mBtnIndex, only on a node that has both "LeftBtn" and "RightBtn".
    void setBtnState(mf::Node* node);

    // Floating tip of a kind in data/BoxTexts.h (kTipMaxLevel, ...) at z 150; it rises 150 px in 1 s
    // and removes itself. The same kind shown again restarts the one tip with the new text; a number
    // that is no kind (8, unknown) shows nothing.
    mf::Node* getTip(mf::Node* layer, int kind, int a, int b, int c);
    // Builds mTipText; false (mTipText untouched) when the kind has no text.
    bool setTipText(int kind, int a, int b, int c);
    // Removes the layer's tip of that kind, if it is there.
    void setTipAction(mf::Node* layer, int kind);

    // Victory (kGameOverVictory) or defeat (kGameOverDefeat) box at z 5; nothing for another kind.
    mf::Node* getGameOverBox(mf::Node* layer, int kind);
    void getGameOverBoxText(mf::Node* box, int kind);
    // Focus on the buttons: hides the egg marker, moves the highlight "BtnBg" to the focused button.
    void setGameOverBoxBtnState(mf::Node* node);
    // Focus on the egg row: moves "EggCase" to the selected egg; the victory box hides "BtnBg".
    void setGameOverBoxCaseState(mf::Node* node);
    // Takes egg n: removes "Egg-n", hides "EggPrice-n" and marks the egg opened.
    void openEgg(mf::Node* node, int n, int ignored);

    // The first-pass skill teaching box at z 5.
    mf::Node* getUseSkillBox(mf::Node* layer);
    void setUseSkillBoxBtnState(mf::Node* node);

    // The last-wave banner at z 0; it rises 150 px in 2 s and removes itself.
    mf::Node* getGameTip(mf::Node* layer);
    void setGameTipAction(mf::Node* layer);
};
