/*
 * Carries the real-time game's requests over to this application: questions about language,
 * stages, gold and balls go to control() or bridge(), sounds to sound(), and popups are built from
 * the application's own layers. Popups are added next to the game scene under the same parent and
 * are found there again by tag when the back key is released. A popup's buttons hold callables
 * made by answer(), which hand an index back to the scene through ResumePopupCallback. Game_init
 * ties the running stage to control() and enters the callback that pauses the game from the
 * background.
 */
#include "livegame/exam_gameListener.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Director.h"
#include "livegame/GameScene.h"
#include "livegame/Resources.h"
#include "menus/MainMenuScene.h"
#include "menus/shopLayer.h"
#include "popups/NoticeLayer.h"
#include "popups/PauseLayer.h"
#include "popups/ResultLayer.h"

using namespace LiveGame;

namespace {

// The real-time game's index of each of the application's languages.
constexpr int kLanguages[] = {1, 0, 2, 4, 7, 14, 10, 5, 8, 3, 6, 13, 9, 11, 15, 12};

// One star is enough to count as cleared; only zero stars is a failure.
_gameResult resultFor(int stars) {
    return stars == 0 ? eGameResult_Fail : eGameResult_Clear;
}

// Null when the scene is not on screen.
engine::Node* findPopup(const GameScene* scene, int tag) {
    // showPopup adds popups to the scene's parent, so the search runs there and not among the
    // scene's own children.
    return scene && scene->getParent() ? scene->getParent()->getChildByTag(tag) : nullptr;
}

// The game core forgets the callback once it has run, so the callback enters itself again.
void pauseOnBackground(const engine::WeakRef<GameScene>& scene) {
    // The assignment replaces the whole list, so entering again does not pile up callbacks. The
    // capture is a weak reference, which lets the callback outlast the scene without keeping it
    // alive.
    control().m_vecPauseCallback = {[scene] {
        // With the scene gone the callback returns before entering itself again, which ends the
        // chain.
        if (!scene)
            return;
        pauseOnBackground(scene);
        // With a popup open, asking for the pause would act as the back key.
        if (!scene->IsPaused())
            scene->ShowPopupPause();
    }};
}

} // namespace

void exam_gameListener::Audio_PlayEff(int number) {
    // The hit and the laser have sounds of their own in the application; other numbers pick a
    // numbered effect.
    if (number == kSoundHit)
        sound().playBlockCreshSound();
    else if (number == kSoundLaser)
        sound().playDamageBlockSound();
    else
        sound().Sound_Effect(sfx::numbered(number));
}

void exam_gameListener::Jni_AdMid(bool show) {
    bridge().JniMessage(show ? eJni_AdMidShow : eJni_AdMidHide);
}

void exam_gameListener::Jni_ToastMessage(const std::string& text) {
    bridge().setToastMsg(text);
}

int exam_gameListener::Main_GetLanguage() {
    const int language = bridge().m_nLanguage;
    // The application's language is the position in the table, so language 3 becomes 4 and
    // language 5 becomes 14. A value outside 0 to 15, such as -1 or 16, takes the entry for
    // English instead of reading past the table.
    return kLanguages[language >= 0 && language < std::ssize(kLanguages) ? language : eLanguage_English];
}

engine::Vec2 exam_gameListener::Main_GetScale() {
    return control().m_vScale;
}

bool exam_gameListener::Main_UseGold(int price) {
    // What the real-time game calls gold is paid in the application's rubies; the result tells the
    // game whether the payment went through.
    return control().spendRuby(price);
}

int exam_gameListener::Main_GetStageSize() {
    return control().getMaxStage(eTab_Nonstop);
}

int exam_gameListener::Main_GetStar(int stageIndex) {
    // The game counts stages from 0 and control() from 1, so index 0 asks for stage 1.
    return control().getStageState(stageIndex + 1, eTab_Nonstop);
}

int exam_gameListener::Main_GetRewardPresentScore() {
    return control().m_nBonusPoint;
}

void exam_gameListener::Main_ShowInterstitialAd() {
    // Either the no-ads flag or an active VIP state is enough to suppress the ad.
    if (!control().m_bNoAds && !control().isVipActive())
        bridge().JniMessage(eJni_Interstitial);
}

// Needs m_pGameScene to be set already, since the stage is read from it without a check.
void exam_gameListener::Game_init() {
    // The game core's events and the result popup go by this number.
    control().m_nStage = m_pGameScene->GetStage();
    pauseOnBackground(m_pGameScene);
}

std::string exam_gameListener::Game_GetBallImage(int damage) {
    return control().getBallName(control().m_nBallKind, damage);
}

float exam_gameListener::Game_GetBallDoubleRaduis() {
    return static_cast<float>(control().getNowBallSize());
}

int exam_gameListener::Game_GetBallKind() {
    return control().getNonStopBall();
}

std::vector<std::string> exam_gameListener::Game_GetSpine_StarGuage() {
    return {"spine/star.json", "spine/star.atlas", "star"};
}

void exam_gameListener::ChangeScene_Main(bool) {
    // The flag is ignored: with or without a result, the player returns to the nonstop tab.
    engine::Director::getInstance()->replaceScene(MainMenuScene::scene(eTab_Nonstop));
}

// Bound to the scene that asks, so a popup that outlives it answers nobody.
std::function<void()> exam_gameListener::answer(int index) {
    // Captures the scene and the index but not the listener, so the callable does not depend on
    // the listener's lifetime.
    return [scene = engine::WeakRef<GameScene>(m_pGameScene), index] {
        if (scene)
            scene->ResumePopupCallback(index);
    };
}

void exam_gameListener::showPopup(engine::Node* popup, int tag) {
    if (m_pGameScene && m_pGameScene->getParent())
        m_pGameScene->getParent()->addChild(popup, 0, tag);
}

void exam_gameListener::Popup_Message_YesNo(const std::string&) {
    // The game's text is ignored in favour of the application's own wording, and only the yes
    // button has an answer to send. Without a tag of its own, this popup is not among those that
    // onKeyReleased_callback looks for.
    showPopup(NoticeLayer::createWithNonStopNotice(eNotice_YesNo, eNationWord_giveupNowGame2, answer(kQuestionYes)),
              engine::kNoTag);
}

void exam_gameListener::Popup_Shop() {
    // Both shop variants share one tag and one answer, so the back key and the game treat them
    // alike whichever tab opens.
    showPopup(shopLayer::createWithNonstop_Shop(shopLayer::eShopTab_Ruby, answer(kShopClosed)), eTag_LiveShop);
}

void exam_gameListener::Popup_Shop_Ball() {
    showPopup(shopLayer::createWithNonstop_Shop(shopLayer::eShopTab_Ball, answer(kShopClosed)), eTag_LiveShop);
}

// The offer looks the price up itself, in a table that matches the game's.
void exam_gameListener::Popup_Continue(int, int count, int stars) {
    // Stored before the popup is created, so the count is in place when the popup is built.
    control().m_nContinueCount = count;
    showPopup(ResultLayer::createWithNostop_continue(stars, resultFor(stars), answer(kContinueAccept),
                                                     answer(kContinueGiveUp)),
              eTag_LiveResult);
}

void exam_gameListener::Popup_Pause() {
    showPopup(PauseLayer::createWithPauseLayer(answer(kPauseHome), answer(kPauseRetry), answer(kPauseResume)),
              eTag_LivePause);
}

void exam_gameListener::Popup_GameResult(const std::vector<int>& values) {
    // at() throws if the game sends a list too short to hold the stage or the stars. The stage is
    // stored before the popup is created, as the popup goes by it.
    control().m_nStage = values.at(kValueStage);
    const int stars = values.at(kValueStars);
    showPopup(ResultLayer::createWithNonstopStageMode(stars, resultFor(stars), answer(kResultRetry),
                                                      answer(kResultNext), answer(kResultHome)),
              eTag_LiveResult);
}

void exam_gameListener::onKeyReleased_callback() {
    // The first popup found takes the key, in the order shop, result, pause, so one press reaches
    // one popup at most. The shop is simply removed, while the other two run their own back
    // handling. A missing popup gives null, which passes through the cast to the next test.
    if (engine::Node* shop = findPopup(m_pGameScene, eTag_LiveShop))
        shop->removeFromParent();
    else if (auto* result = dynamic_cast<ResultLayer*>(findPopup(m_pGameScene, eTag_LiveResult)))
        result->backKeyCallback();
    else if (auto* pause = dynamic_cast<PauseLayer*>(findPopup(m_pGameScene, eTag_LivePause)))
        pause->backKeyEventCallback();
}

// Unlike the background callback, this does not ask IsPaused first, so the scene decides what the
// request means while a popup is open.
void exam_gameListener::setPausePopup() {
    if (m_pGameScene)
        m_pGameScene->ShowPopupPause();
}
