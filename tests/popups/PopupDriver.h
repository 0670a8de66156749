/*
 * Gives the popup tests a launched game with a saved player, and shortcuts to the states in which
 * popups appear. A test either plays a game through, or calls start and then endWith to put a
 * result popup on the board without playing. Real-time games take the place of the board and bring
 * up their own popups. Ads and videos are imitated through the bridge's flags and posted messages.
 */
#pragma once

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "drive/TurnGame.h"
#include "game/Board.h"
#include "game/KorvaneGame.h"
#include "livegame/GameScene.h"
#include "livegame/exam_gameListener.h"
#include "popups/NoticeLayer.h"
#include "popups/PauseLayer.h"
#include "popups/ResultLayer.h"
#include "popups/Shared.h"

#include <gmock/gmock.h>

// A returning player, with the means to reach every popup.
class PopupDriver : public drive::Driver {
public:
    static constexpr int kRubies = 1000;
    static constexpr const char* kClose = "global_btn_x";
    static constexpr const char* kClaim = "playtime_rewards_bt";
    static constexpr const char* kYes = "global_btn_yes";

    explicit PopupDriver(int stagesCleared = 3) : PopupDriver(playerAt(stagesCleared)) {}
    explicit PopupDriver(drive::Options options) : Driver(std::move(options)) {
        skipIntro();
        wait(0.2f);
    }

    static drive::Options playerAt(int stagesCleared) {
        return {.player = drive::Player{.stagesCleared = stagesCleared, .rubies = kRubies}};
    }

    static KorvaneGame& board() { return *KorvaneGame::getInstance(); }
    // Checks for a board before reading it, so it can be polled in menus and between games.
    static bool isReady() { return KorvaneGame::isInstance() && board().m_nGameOrder == eGameOrder_Ready; }
    ResultLayer* result() const { return find<ResultLayer>(); }

    // A failed ASSERT returns only from this function: the failure is recorded, but the calling
    // test goes on.
    void awaitTurn() { ASSERT_TRUE(waitUntil(isReady)); }

    void start(_gameKind kind, int stage = 1) { drive::startGame(*this, kind, stage); }

    LiveGame::GameScene* startRealTime(int stage) {
        // The turn-based board goes first, so isReady is false while the real-time scene is up.
        KorvaneGame::destroyInstance();
        control().m_nGameKind = eGameKind_Nonstop;
        show(LiveGame::GameScene::createScene(LiveGame::GameMode::Real, stage, std::make_shared<exam_gameListener>()));
        wait(4);
        return find<LiveGame::GameScene>();
    }

    // Ends the game with this popup, without playing for it.
    void endWith(ResultLayer* popup) {
        // Needs a turn-based board. The single step lets the popup come alive before the test goes
        // on.
        board().addChild(popup, board::kZResult, eTag_ResultLayer);
        board().setGameOrder(eGameOrder_End);
        step();
    }

    void enableAds() {
        bridge().m_bAdsDisabled = false;
        bridge().m_bRewardAdReady = true;
    }

    void finishVideo() {
        postInt('d');
        // Time for the reward to arrive. A test that needs the moment before that posts the
        // message itself.
        wait(0.6f);
    }

    void playToTheEnd() {
        awaitTurn();
        ASSERT_TRUE(drive::playToTheEnd(*this));
    }

    // Recalls every volley before it has hit anything.
    void playToLose() {
        // Without a game under way the loop would end at once and look like a loss.
        awaitTurn();
        while (drive::awaitTurn(*this)) {
            drive::shoot(*this, 78);
            if (waitUntil([this] { return findButton(board::kButtonRecall).has_value(); }, 1))
                tap(findButton(board::kButtonRecall)->position);
        }
    }

    // What the save files hold, rather than what the game remembers.
    int rubiesAfterRestart() {
        // Values read from control() after this call come from the files too.
        restart();
        return control().m_nRuby;
    }
};
