/*
 * Moves the score bar and lights or dims the stars as the bar passes their ratios. initData sets
 * the target and rebuilds the stars, and setCount turns a score into a percentage for moveBar.
 * While the bar moves, checkStar runs on a timer and followBar compares each star with the bar as
 * drawn, so stars react to the animation and not to the score itself.
 */
#include "game/StageTimePannelLayer.h"

#include "ui/Ui.h"

using namespace engine;

namespace {

// The three star tags must stay consecutive, as addStars computes them as kTagStar1 + i.
enum Tag { kTagBurst = 500, kTagDimStar = 700, kTagStar1, kTagStar2, kTagStar3 };
enum StarAction { kLighting = 1, kUnlighting };

constexpr float kUnlitScale = 5;
constexpr int kHalfVisible = 126;
// 70 / 100.0f is not quite 0.7f.
constexpr float kRatioTolerance = 1e-6f;

} // namespace

bool StageTimePannelLayer::init() {
    m_barSize = ui::addSprite(this, "game/game_img_stagegaugebg.webp", Vec2{})->getContentSize();
    m_pGauge = ui::addBar(this, "game/game_img_stagegauge.webp", Vec2{});
    return true;
}

void StageTimePannelLayer::initData(int target) {
    m_nTarget = target;
    addStars();
    setStar(kTagStar1, true);
    moveBar(percentageOf(0), 0.3f);
    // What is left on the bar belongs to the last game and earns nothing.
    if (target > 0)
        removeCheckTimer();
}

void StageTimePannelLayer::addStars() {
    for (const int tag : {kTagBurst, kTagDimStar, kTagStar1, kTagStar2, kTagStar3})
        removeChildrenByTag(tag);

    const float ratios[] = {0, m_fStar2Ratio, m_fStar3Ratio};
    for (int i = 0; i < 3; ++i) {
        // Positions are relative to the bar's centre, so a ratio of 0.7 lies 0.2 of the width to
        // its right.
        m_vStarPos[i] = m_barSize.at(ratios[i] - 0.5f, 1.2f);
        const Vec2 position = m_vStarPos[i] + Vec2(i == 0 ? 5 : 0, -16);
        ui::addSprite(this, "game/game_img_stardisable.webp", {position, 0, kTagDimStar});
        Sprite* lit = ui::addSprite(this, "game/game_img_starenable.webp", {position, i == 0 ? 1 : 0, kTagStar1 + i});
        lit->setOpacity(0);
        lit->setScale(kUnlitScale);
    }
}

void StageTimePannelLayer::setStar(int tag, bool light) {
    Node* star = getChildByTag(tag);
    if (!star)
        return;
    star->stopAllActions();
    if (light) {
        star->setScale(1);
        // The action tags tell followBar which way a star is changing, which its opacity alone
        // can't show.
        star->runAction(act::fadeIn(0.8f), kLighting);
        ui::playOnce(this, "spine/star", "star", {star->getPosition(), 0, kTagBurst});
    } else {
        star->runAction(act::together(act::scaleTo(0.5f, kUnlitScale), act::fadeOut(0.5f)), kUnlighting);
    }
}

void StageTimePannelLayer::setCount(int count) {
    moveBar(percentageOf(count), 0.2f);
}

void StageTimePannelLayer::resetStar_Zero() {
    initData(m_nTarget);
    // Replaces the move begun by initData, so the bar empties even with a target of 0, where
    // percentageOf would give 100.
    moveBar(0, 1);
    removeCheckTimer();
}

float StageTimePannelLayer::percentageOf(int count) const {
    // Multiplying by 100.0 keeps a large count from overflowing an int. A count of 350 with a
    // target of 500 gives 70.
    return m_nTarget > 0 ? static_cast<float>(count * 100.0 / m_nTarget) : 100;
}

void StageTimePannelLayer::moveBar(float percentage, float seconds) {
    // Actions run before timers, so the timer would never see the end of the move.
    const auto arrive = [this] {
        checkStar();
        removeCheckTimer();
    };
    // Also drops the callback of an unfinished move, which would otherwise stop the timer in the
    // middle of the new one.
    m_pGauge->stopAllActions();
    m_pGauge->runAction(act::sequence(act::progressFromTo(seconds, std::trunc(m_pGauge->getPercentage()), percentage),
                                      act::call(arrive)));
    schedule(&StageTimePannelLayer::checkStar);
}

void StageTimePannelLayer::checkStar() {
    followBar(kTagStar2, m_fStar2Ratio);
    followBar(kTagStar3, m_fStar3Ratio);
}

void StageTimePannelLayer::followBar(int tag, float ratio) {
    const Node* star = getChildByTag(tag);
    if (!star)
        return;
    const bool earned = m_pGauge->getPercentage() / 100 >= ratio - kRatioTolerance;
    // A star that has just begun to light still has opacity 0 but counts as lit, and one that is
    // fading out counts as unlit. Without this, the timer would restart the animation on each
    // call.
    const bool lit =
        star->hasActionWithTag(kLighting) || (star->getOpacity() > 0 && !star->hasActionWithTag(kUnlighting));
    if (earned != lit)
        setStar(tag, earned);
}

void StageTimePannelLayer::removeCheckTimer() {
    unschedule(&StageTimePannelLayer::checkStar);
}

int StageTimePannelLayer::getEnableStar() const {
    const auto counts = [this](int tag) {
        const Node* star = getChildByTag(tag);
        return star && star->getOpacity() >= kHalfVisible;
    };
    // The first star is not tested, so the result is at least 1. A newly earned star takes about
    // 0.4 of its 0.8 seconds of fading in before it counts.
    if (counts(kTagStar3))
        return 3;
    return counts(kTagStar2) ? 2 : 1;
}
