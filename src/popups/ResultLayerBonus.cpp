// The bonus gauge fills across games, a point at a time, and pays rubies when it is half full and when it is full.

#include "popups/ResultLayer.h"

#include "core/LocalisedArt.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/ParticleSystem.h"
#include "popups/ResultLayout.h"
#include "popups/Shared.h"

#include <fmt/core.h>

using namespace engine;
using namespace popups;
using namespace result;

namespace {

struct GaugeMark {
    int points;
    int rubies;
    int iconTag;
    int boardTag;
    float boardStartX; // of the window: the board grows out of its icon
    int takeButton;
    int videoButton;
};

// By _itemGaugeEffect.
constexpr GaugeMark kMarks[] = {
    {50, 5, kTagHalfIcon, kTagHalfBoard, 0.5f, ResultLayer::eButton_TakeHalf, ResultLayer::eButton_VideoHalf},
    {100, 10, kTagFullIcon, kTagFullBoard, 0.75f, ResultLayer::eButton_TakeFull, ResultLayer::eButton_VideoFull},
};
constexpr const GaugeMark& kHalf = kMarks[eItemGauge_Half];
constexpr const GaugeMark& kFull = kMarks[eItemGauge_Full];

constexpr int kClassicScorePerPoint = 10;
constexpr int kLastPayingClassicScore = 490;
constexpr int kHighestSlowCount = 200; // a higher score is counted in tens
constexpr int kBall100ScorePerPoint = 1500;

constexpr int kZGauge = 2;

// One more point on a gauge of `points`, which empties as it fills; the mark that the point reaches, if any.
std::optional<_itemGaugeEffect> stepGauge(int& points) {
    const int reached = points + 1;
    points = reached < kFull.points ? reached : 0;
    if (reached == kHalf.points)
        return eItemGauge_Half;
    if (reached >= kFull.points)
        return eItemGauge_Full;
    return std::nullopt;
}

// One frame of a count-up: the next value shown, and whether reaching it earns a point.
struct CountStep {
    int count;
    bool earns;
};

// Small scores count one by one, large ones in tens until the last ten.
CountStep classicStep(int current, int target) {
    const bool inTens = target > kHighestSlowCount && target - current > 10;
    const int count = current + (inTens ? 10 : 1);
    return {count, count % kClassicScorePerPoint == 0 && count <= kLastPayingClassicScore};
}

CountStep ball100Step(int current, int target) {
    const int count = current + (current + 250 <= target ? 250 : 10);
    return {count, count % kBall100ScorePerPoint == 0};
}

int pointsOnTheWay(int target, CountStep (*step)(int, int)) {
    int points = 0;
    for (int count = 0; count < target;) {
        const CountStep next = step(count, target);
        count = next.count;
        points += next.earns;
    }
    return points;
}

// Grey until it is reached. The cross and the count take the icon's tint and opacity.
Node* addRewardIcon(Node* panel, const GaugeMark& mark, Vec2 foot) {
    Sprite* icon = Sprite::create("game/result/result_img_ruby.webp");
    ui::add(panel, icon, {foot + Vec2{0, icon->getContentSize().height / 2}, 0, mark.iconTag});
    const Vec2 cross = ui::at(icon, 0.4f, 0.435f);
    ui::addSprite(icon, "game/game_img_xmark.webp", {cross, 0, mark.iconTag + 1});
    ui::addDigits(icon, ui::kBrickDigits, mark.rubies, kAnchorLeft, {cross + Vec2{9, 0}, 0, mark.iconTag + 2});

    icon->setCascadeColorEnabled(true);
    icon->setCascadeOpacityEnabled(true);
    icon->setColor(kGrey);
    icon->setOpacity(0);
    icon->runAction(act::fadeIn(0.2f));
    return icon;
}

Node* addReachedStamp(Node* icon) {
    const float width = icon->getContentSize().width;
    return ui::addSprite(icon, "game/result/result_text_get.webp", {-0.5f * width, 0.95f * width});
}

} // namespace

int result::classicBonusPoints(int score) {
    return pointsOnTheWay(score, classicStep);
}

int result::ball100BonusPoints(int score) {
    return pointsOnTheWay(score, ball100Step);
}

void ResultLayer::delayScore() {
    schedule(&ResultLayer::updateScore);
}

void ResultLayer::updateScore() {
    if (m_nCurScore >= m_nTargetScore)
        return endCountUp(&ResultLayer::updateScore);

    const CountStep next = classicStep(m_nCurScore, m_nTargetScore);
    m_nCurScore = next.count;
    if (next.earns)
        addBounsPoint(1);
    showCount();
}

void ResultLayer::updateScore_100Ball() {
    if (m_nCurScore >= m_nTargetScore)
        return endCountUp(&ResultLayer::updateScore_100Ball);

    const CountStep next = ball100Step(m_nCurScore, m_nTargetScore);
    m_nCurScore = next.count;
    showCount();
    if (next.earns)
        addBounsPoint(1);
}

// The 100-ball screen has no best label.
void ResultLayer::showCount() {
    ui::setNumber(m_pPanel->getChildByTag<Label>(kTagScore), m_nCurScore);
    ui::setNumber(m_pPanel->getChildByTag<Label>(kTagBest), std::max(m_nCurScore, m_nBestScore));
}

void ResultLayer::endCountUp(const TimerKey& timer) {
    unschedule(timer);
    addBounsPoint(0);
}

void ResultLayer::addBonusGauge() {
    const Vec2 centre = onPanel(0.5f, 0.455f);
    m_pRewardBg = ui::addSprite(m_pPanel, "game/result/result_img_rewardbg.webp", centre);
    m_pGaugeTimer = ui::addBar(m_pPanel, "game/result/result_img_reward.webp", {centre, kZGauge, kTagBonusGauge});
    m_pGaugeTimer->setPercentage(m_nShownPoints);
    addWords("result/result_text_reward_2", 0.15f, 0.485f);
    setGetItem();
}

void ResultLayer::setGetItem() {
    m_pPanel->removeChildrenByTag(kTagHalfIcon);
    m_pPanel->removeChildrenByTag(kTagFullIcon);

    const Vec2 centre = m_pRewardBg->getPosition();
    Node* half = addRewardIcon(m_pPanel, kHalf, centre);
    addRewardIcon(m_pPanel, kFull, centre + Vec2{m_pRewardBg->getContentSize().width / 2, 0});
    if (m_nShownPoints >= kHalf.points) {
        half->setColor(kWhite);
        addReachedStamp(half);
    }
}

std::vector<int> ResultLayer::keepPoints(int points, std::vector<tOwedReward> alsoOwed) {
    m_nPointsToCome = points;
    if (points == 0 && alsoOwed.empty())
        return {};
    const std::size_t boardsFrom = alsoOwed.size();
    const int pointsBefore = control().m_nBonusPoint;
    for (int point = 0; point < points; ++point)
        if (const std::optional<_itemGaugeEffect> mark = stepGauge(control().m_nBonusPoint))
            alsoOwed.push_back({0, eOwed_Ruby, kMarks[*mark].rubies});
    // Points that are not on disk are not shown either, nor the boards that they would reach.
    std::vector<int> tokens =
        control().oweRewards(std::move(alsoOwed), {eSaveKind_BonusPoint, eSaveKind_ResultEarned}, [this, pointsBefore] {
            control().m_nBonusPoint = pointsBefore;
            m_nPointsToCome = 0;
        });
    m_dequeBoardsToCome.assign(tokens.begin() + std::ptrdiff_t(boardsFrom), tokens.end());
    tokens.resize(boardsFrom);
    return tokens;
}

// Shows the points one by one; after the last it wakes the buttons. A point that was shown already, because the
// screen was left first, is not shown again.
void ResultLayer::addBounsPoint(int points) {
    if (points == 0)
        return buttonCreateFun();

    if (m_nPointsToCome > 0)
        if (const std::optional<_itemGaugeEffect> mark = gainPoint())
            showMark(*mark);
    runAfter(0.05f, [this, points] { addBounsPoint(points - 1); });
}

// One of the points to come, saved already. A mark that it reaches brings up the promise of its board.
std::optional<_itemGaugeEffect> ResultLayer::gainPoint() {
    --m_nPointsToCome;
    const std::optional<_itemGaugeEffect> mark = stepGauge(m_nShownPoints);
    m_pGaugeTimer->setPercentage(m_nShownPoints);
    if (mark && !m_dequeBoardsToCome.empty()) {
        m_arrBoardTokens[*mark].push_back(m_dequeBoardsToCome.front());
        m_dequeBoardsToCome.pop_front();
    }
    return mark;
}

void ResultLayer::showMark(_itemGaugeEffect mark) {
    itemGetEffect(mark);
    // A screen that is on its way out answers no button, so its board could never be taken.
    if (m_bBusy)
        payBoard(mark, true);
    else
        setRewardLayer(mark);
}

// Leaving does not wait for the count-up or the stars. Off the screen, the boards stay promised, and the next launch
// pays them.
void ResultLayer::addUncountedPoints(bool onScreen) {
    if (m_nPointsToCome == 0)
        return;
    if (m_nCurScore >= 0 && m_nCurScore < m_nTargetScore) {
        // The count-up then ends at its next frame.
        m_nCurScore = m_nTargetScore;
        showCount();
    }
    while (m_nPointsToCome > 0)
        if (const std::optional<_itemGaugeEffect> mark = gainPoint(); mark && onScreen)
            showMark(*mark);
}

void ResultLayer::payBoard(_itemGaugeEffect mark, bool onMainMenu) {
    if (std::vector<int>& tokens = m_arrBoardTokens[mark]; !tokens.empty()) {
        control().payReward(tokens.back(), onMainMenu);
        tokens.pop_back();
    }
}

void ResultLayer::itemGetEffect(_itemGaugeEffect mark) {
    Node* icon = m_pPanel->getChildByTag(kMarks[mark].iconTag);
    Node* stamp = addReachedStamp(icon);
    stamp->setOpacity(0);
    stamp->runAction(act::fadeIn(0.2f));

    Action lightUp = act::sequence(act::tintTo(0.05f, kWhite), act::jumpBy(0.2f, {}, 30, 1));
    if (mark == eItemGauge_Half)
        return icon->runAction(std::move(lightUp));
    icon->runAction(act::sequence(std::move(lightUp), act::call([this] { setGetItem(); })));

    auto* burst = ui::add(m_pPanel, ParticleSystem::create("effect/effect_plist_gaugeblow.plist"),
                          {m_pRewardBg->getPosition(), 1, kTagGaugeBurst});
    burst->setPositionVariance(ui::centreOf(m_pRewardBg));
    burst->setAutoRemoveOnFinish(true);
}

void ResultLayer::addBlocker() {
    if (!getChildByTag(kTagBlocker))
        ui::addDimmer(this, {ui::windowCentre(), kZReward, kTagBlocker});
}

void ResultLayer::setRewardLayer(_itemGaugeEffect reached) {
    const GaugeMark& mark = kMarks[reached];
    addBlocker();
    Node* board = ui::addSprite(this, "190709updata/resultreward/reward_board.webp",
                                {ui::inWindow(mark.boardStartX, 0.4f), kZReward, mark.boardTag});
    ui::addSprite(board, fmt::format("190709updata/resultreward/num_{}.webp", mark.rubies), ui::at(board, 0.5f, 0.52f));

    std::vector<MenuItem*> buttons{claimButton(mark.takeButton, buttonHandler())};
    if (bridge().m_bRewardAdReady && !control().m_bNoAds)
        buttons.push_back(ui::button(languageWithSprite_16("190709updata/resultreward/reward_ad"), mark.videoButton,
                                     buttonHandler()));
    ui::addColumn(board, buttons, 18, ui::at(board, 0.5f, 0.22f));

    board->setScale(0);
    board->runAction(act::together(act::scaleTo(0.3f, 1), act::moveTo(0.3f, ui::inWindow(0.5f, 0.39f))));
}

void ResultLayer::takeReward(_itemGaugeEffect mark) {
    removeChildByTag(kMarks[mark].boardTag);
    payBoard(mark, false);
    // A long count-up can pile up boards, and each must be taken before the screen is.
    if (!getChildByTag(kTagHalfBoard) && !getChildByTag(kTagFullBoard))
        removeChildrenByTag(kTagBlocker);
}
