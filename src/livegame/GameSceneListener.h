#pragma once

#include "engine/Geometry.h"

#include <string>
#include <utility>
#include <vector>

namespace LiveGame {

class GameScene;

using EventParameters = std::vector<std::pair<std::string, std::string>>;

// What the buttons of each popup hand to GameScene::ResumePopupCallback.
enum PauseAnswer { kPauseHome, kPauseRetry, kPauseResume, kPauseAskToExit };
enum QuestionAnswer { kQuestionYes, kQuestionNo };
enum ShopAnswer { kShopClosed };
enum ContinueAnswer { kContinueAccept, kContinueGiveUp };
enum ResultAnswer { kResultRetry, kResultNext, kResultHome };

// Positions in the list that Popup_GameResult receives.
enum ResultValue { kValueResult, kValueLastStage, kValueStage, kValueStars, kValueBonusBefore, kValueBonusAfter };

// All that the real-time game asks of the application around it. The scenes of one run share one listener.
class GameSceneListener {
public:
    virtual ~GameSceneListener() = default;

    // The newest scene of the run; null before the first and after the last.
    virtual void SetGameScene(GameScene* scene) { m_pGameScene = scene; }
    virtual GameScene* GetGameScene() { return m_pGameScene; }

    virtual void Audio_PlayEff(int number) = 0;
    virtual void Jni_FireBaseEvent(const std::string& name, const EventParameters& parameters) = 0;
    virtual void Jni_AdMid(bool show) = 0;
    virtual void Jni_ToastMessage(const std::string& text) = 0;

    // An index into MetaInfo::m_vecLanguageKey.
    virtual int Main_GetLanguage() = 0;
    virtual engine::Vec2 Main_GetScale() = 0;
    // True when the price has been paid and saved.
    virtual bool Main_UseGold(int price) = 0;
    virtual int Main_GetStageSize() = 0;
    // Stages count from 0 in these two. No stars marks a stage that is open but not yet cleared.
    virtual int Main_GetStar(int stageIndex) = 0;
    virtual void Main_SetStar(int stageIndex, int stars) = 0;
    virtual int Main_GetRewardPresentScore() = 0;
    virtual void Main_AddRewardPresentScore(int points) = 0;
    virtual void Main_ShowInterstitialAd() = 0;

    // During a scene's set-up, and when its entry transition has ended.
    virtual void Game_init() = 0;
    virtual void Game_init2() = 0;
    virtual std::string Game_GetBallImage(int damage) = 0;
    // The ball's diameter in points.
    virtual float Game_GetBallDoubleRaduis() = 0;
    // The shape of the ball's body, 0 to 7.
    virtual int Game_GetBallKind() = 0;
    // Skeleton file, atlas file and animation name of a star of the stage gauge.
    virtual std::vector<std::string> Game_GetSpine_StarGuage() = 0;

    virtual void ChangeScene_Main(bool afterResult) = 0;

    // The scene has paused itself and waits for one of the answers above.
    virtual void Popup_Message_YesNo(const std::string& text) = 0;
    virtual void Popup_Shop() = 0;
    virtual void Popup_Shop_Ball() = 0;
    virtual void Popup_Continue(int price, int count, int stars) = 0;
    virtual void Popup_Pause() = 0;
    virtual void Popup_GameResult(const std::vector<int>& values) = 0;
    // The back key while a popup is open.
    virtual void onKeyReleased_callback() = 0;

protected:
    GameScene* m_pGameScene = nullptr;
};

} // namespace LiveGame
