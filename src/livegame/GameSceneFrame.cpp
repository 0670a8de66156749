#include "engine/Director.h"
#include "livegame/GameScene.h"
#include "livegame/Resources.h"
#include "ui/Ui.h"

#include <box2d/b2_world.h>

namespace LiveGame {

using namespace engine;

namespace {

constexpr int kVelocityIterations = 7;
constexpr int kPositionIterations = 3;

} // namespace

void GameScene::update(float seconds) {
    ReceiveUpdate();
    const bool changed = !m_vecRefreshBalls.empty() || !m_vecRefreshCells.empty();
    Refresh_BlockList();
    if (m_bStarted)
        m_fPlayTime += seconds / m_fTimeScale;

    if (m_bShooting) {
        StepStream(seconds);
        AdvanceClocks(seconds);
    } else {
        // Only the turning blocks move yet.
        Refresh_BallList();
        m_fTimeScale = 1;
        Director::getInstance()->getScheduler().setTimeScale(m_fTimeScale);
        m_pWorld->Step(m_fStep, 1, 1);
        // A step a frame needs nothing in between; and the stream's first frame starts from here.
        KeepBodyPoses();
    }

    const bool idle = m_bShooting || m_pEffectLayer->getChildrenCount() == 0;
    if (std::exchange(m_bEffectIdle, idle) != idle || changed)
        Refresh();

    if (m_pEffectLayer->getChildrenCount() == 0 && m_pScoreLayer->getChildrenCount() == 0 && CheckGameClear())
        RunGameAction(GameAction::GameResult, {kResultCleared});
    if (!m_bStarted && m_bEffectIdle && !m_bEnded)
        PlayStartBanner();
}

void GameScene::ReceiveUpdate() {
    while (!m_vecDeferredWork.empty()) {
        const Callback work = std::move(m_vecDeferredWork.front());
        m_vecDeferredWork.pop_front();
        work();
    }
}

void GameScene::StepStream(float seconds) {
    m_fStepTime += seconds;
    while (m_fStepTime >= m_fStep) {
        LaunchStep();
        Refresh_BallList();
        KeepBodyPoses();
        m_pWorld->Step(m_fStep, kVelocityIterations, kPositionIterations);
        LandStrayBalls();
        if (!m_pMetaInfo->m_bCatchUpSteps)
            break;
        m_fStepTime -= m_fStep;
    }
    ShowBodiesBetweenSteps(std::min(m_fStepTime / m_fStep, 1.0f));
}

// The walls and the descent bar move only when they are placed, so they are always drawn where they are.
void GameScene::KeepBodyPoses() {
    for (const Node* layer : {m_pBallLayer, m_pBlockLayer})
        for (const auto& child : layer->getChildren())
            static_cast<PhysicsSprite&>(*child.get()).keepPose();
}

void GameScene::ShowBodiesBetweenSteps(float share) {
    for (const Node* layer : {m_pBallLayer, m_pBlockLayer})
        for (const auto& child : layer->getChildren())
            static_cast<PhysicsSprite&>(*child.get()).setDrawnShare(share);
}

void GameScene::AdvanceClocks(float seconds) {
    m_fDescentTime += AdvanceItemClocks(seconds);
    if (m_fDescentTime >= m_fDescentInterval) {
        m_fDescentTime -= m_fDescentInterval;
        CalcDownBlockTime();
        DownBlock();
    }

    m_fCollectTime += seconds;
    if (m_fCollectTime >= m_pMetaInfo->m_fCollectInterval) {
        m_fCollectTime -= m_pMetaInfo->m_fCollectInterval;
        RunGameAction(GameAction::CollectBalls);
    }
}

// Returns the time that passes for the descent: none during a freeze, and only the rest of a frame in which an item
// ends.
float GameScene::AdvanceItemClocks(float seconds) {
    for (int item = 0; item < kItemCount; ++item) {
        float& clock = m_vecItemTime[item];
        if (clock <= 0)
            continue;
        clock -= seconds;
        if (clock <= 0) {
            seconds = -std::exchange(clock, 0);
            EndItem(item);
        } else if (item == kItemFreeze) {
            seconds = 0;
        }
    }
    return seconds;
}

void GameScene::EndItem(int item) {
    if (item == kItemFreeze)
        FreezeBlock(false);
    else if (item != kItemThunder)
        QueueAllBalls();
}

// The banner is heard but not seen: its length is the wait before the first touch.
void GameScene::PlayStartBanner() {
    const auto start = [this] { m_bStarted = m_bFirstTouch = true; };
    ui::playOnce(m_pEffectLayer, kUiSkeleton, "start" + GetArtSuffix(), {ui::windowCentre(), kEffectZ, kTagBanner},
                 start)
        ->setVisible(false);
    m_pListener->Audio_PlayEff(kSoundStart);
}

} // namespace LiveGame
