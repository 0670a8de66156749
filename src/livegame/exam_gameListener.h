/*
 * Declares the listener that the real-time game calls through the GameSceneListener interface,
 * with its questions, notices and popup requests as overrides. Those with an empty body are
 * accepted and have no effect here. Popup requests return at once; the player's choice comes later
 * through the callables that answer() builds.
 */
#pragma once

#include "livegame/GameSceneListener.h"

#include <functional>

namespace engine {
class Node;
}

// Joins the real-time game to this application's player data, sounds, popups and main menu.
class exam_gameListener : public LiveGame::GameSceneListener {
public:
    void Audio_PlayEff(int number) override;
    // The game's analytics events are dropped.
    void Jni_FireBaseEvent(const std::string&, const LiveGame::EventParameters&) override {}
    void Jni_AdMid(bool show) override;
    void Jni_ToastMessage(const std::string& text) override;

    // Returns the real-time game's index of the language, not the application's.
    int Main_GetLanguage() override;
    engine::Vec2 Main_GetScale() override;
    bool Main_UseGold(int price) override;
    int Main_GetStageSize() override;
    int Main_GetStar(int stageIndex) override;
    int Main_GetRewardPresentScore() override;
    // The result popup records the stars and the bonus points itself.
    void Main_SetStar(int, int) override {}
    void Main_AddRewardPresentScore(int) override {}
    void Main_ShowInterstitialAd() override;

    void Game_init() override;
    void Game_init2() override {}
    std::string Game_GetBallImage(int damage) override;
    float Game_GetBallDoubleRaduis() override;
    int Game_GetBallKind() override;
    std::vector<std::string> Game_GetSpine_StarGuage() override;

    // The argument has no influence on which menu tab opens.
    void ChangeScene_Main(bool afterResult) override;

    void Popup_Message_YesNo(const std::string& text) override;
    void Popup_Shop() override;
    void Popup_Shop_Ball() override;
    void Popup_Continue(int price, int count, int stars) override;
    void Popup_Pause() override;
    // The list is read by position and must reach at least as far as kValueStage and kValueStars.
    void Popup_GameResult(const std::vector<int>& values) override;
    void onKeyReleased_callback() override;

    void ReceiveMessage(signed char*) {}
    void setPausePopup();

private:
    std::function<void()> answer(int index);
    // Shows nothing when the game scene has no parent. A popup that the back key should reach
    // needs a tag that onKeyReleased_callback looks up.
    void showPopup(engine::Node* popup, int tag);
};
