/*
 * Freezes the scene while a popup is open and lets it go on once an answer is chosen. Opening a
 * popup first pauses what runs, then stores one callback for each answer in m_vecPopupCallback,
 * and only then asks the listener to show it. ResumePopupCallback runs the callback at the index
 * it is given. The scene stays paused until one of those callbacks reaches OnResume, directly or
 * through QuitStage or ResumeAfterShopping.
 */
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "livegame/GameScene.h"
#include "livegame/Resources.h"
#include "livegame/TextManager.h"

namespace LiveGame {

using namespace engine;

namespace {

// Adds to what earlier pauses collected instead of replacing it, so that a second OnPause before
// the resume loses none of the first one's targets.
void append(PausedNodes& list, const PausedNodes& more) {
    list.insert(list.end(), more.begin(), more.end());
}

} // namespace

// Stops all that runs now, so that a popup opened afterwards moves alone. One OnResume undoes any number of these.
void GameScene::OnPause() {
    Scheduler& scheduler = Director::getInstance()->getScheduler();
    append(m_vecPausedActionTargets, scheduler.pauseAllActions());
    append(m_setPausedTargets, scheduler.pauseAllTimers());
    control().resume();
    bridge().resume();
}

void GameScene::OnResume() {
    // The exchange empties both lists, so a further OnResume without a pause in between resumes
    // nothing.
    Scheduler::resumeActions(std::exchange(m_vecPausedActionTargets, {}));
    Scheduler::resumeTimers(std::exchange(m_setPausedTargets, {}));
}

// Every shop has the ball tab, the one inside the continue offer too.
void GameScene::ResumeAfterShopping() {
    OnResume();
    SetBallData(-1, -1);
    Refresh();
}

void GameScene::ResumePopupCallback(int index) {
    if (index < 0 || index >= std::ssize(m_vecPopupCallback))
        return;
    // Emptied first, since an answer may open the next popup.
    const auto answers = std::exchange(m_vecPopupCallback, {});
    answers[index]();
}

void GameScene::ShowPopupPause() {
    OnClick_Pause(nullptr);
}

void GameScene::OnClick_Pause(Ref*) {
    if (IsPaused())
        return m_pListener->onKeyReleased_callback();
    if (m_bEnded || !m_bStarted)
        return;

    m_pListener->Audio_PlayEff(kSoundClick);
    OnPause();
    m_pListener->Jni_AdMid(true);
    // Whatever the answer does, the Jni_AdMid(true) above is taken back first.
    const auto hidingAd = [this](Callback answer) -> Callback {
        return [this, answer = std::move(answer)] {
            m_pListener->Jni_AdMid(false);
            answer();
        };
    };
    // By answer index: 0 leaves, 1 retries, 2 goes on and 3 asks once more before leaving.
    m_vecPopupCallback = {
        hidingAd([this] { QuitStage(fbEventName::Game_Exit, GameAction::GoMain, 0); }),
        hidingAd([this] { QuitStage(fbEventName::Game_Retry_Menu, GameAction::Retry, 0); }),
        hidingAd([this] { OnResume(); }),
        hidingAd([this] { AskToExit(); }),
    };
    m_pListener->Popup_Pause();
}

// Runs as an answer itself, so the list is empty and the scene still paused: it refills the list
// and needs no OnPause.
void GameScene::AskToExit() {
    m_vecPopupCallback = {[this] { QuitStage(fbEventName::Game_Exit, GameAction::GoMain, 1); }, [this] { OnResume(); }};
    m_pListener->Popup_Message_YesNo(TextManager::getInstance()->GetText(GlobalTextList::ExitConfirm));
}

void GameScene::QuitStage(fbEventName event, GameAction action, int argument) {
    SendFireBaseEvent(event, GetFireBaseStageMode(), GetFireBaseStageNum(), m_strStartTime);
    OnResume();
    RunGameAction(action, {argument});
}

void GameScene::OnClick_BallSelect(Ref*) {
    if (IsPaused() || m_bEnded)
        return;
    OnPause();
    m_vecPopupCallback = {[this] { ResumeAfterShopping(); }};
    m_pListener->Popup_Shop_Ball();
}

} // namespace LiveGame
