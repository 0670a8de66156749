#pragma once

#include "engine/Geometry.h"
#include "livegame/BlockKind.h"
#include "livegame/TemplateSingleton.h"

#include <array>
#include <string>
#include <vector>

namespace LiveGame {

// What the four buttons below the field sell.
enum Item { kItemThunder, kItemFreeze, kItemPlusBalls1, kItemPlusBalls2, kItemCount };

// The tuning of the real-time game. Times are seconds, lengths points and prices rubies.
class MetaInfo : public TemplateSingleton<MetaInfo> {
public:
    MetaInfo();

    // ---- Switches for development.

    bool m_bDebugDraw = false;
    // Runs through the stages until the target is reached.
    bool m_bDebugStageSkip = false;
    int m_nDebugTargetStage = 10000;
    // Shows the board's total durability in place of the rows still to come.
    bool m_bRemainShowsHp = false;
    // Draws durabilities in a layer of their own, as digit images or as text; "raised" lines them all up.
    bool m_bNumberLayer = false;
    bool m_bNumberLayerText = false;
    bool m_bNumberLayerRaised = false;

    // ---- The board.

    engine::Size m_sizeCell{65, 65};
    engine::Size m_sizeField{720, 909};
    float m_fRowOffset = -1;
    // The bottom-left corner of cell (0, 0).
    engine::Vec2 m_vOrigin{2.5f, 152 - m_fRowOffset* m_sizeCell.height};
    // By brickIndex: the factor on a map's durability, and the cells covered besides the anchor.
    std::vector<int> m_vecBrickHpScale;
    std::vector<std::vector<Cell>> m_vecBrickCells;

    // ---- The descent. Both tables go by the lowest occupied row.

    std::vector<float> m_vecDownInterval = std::vector<float>(16, 4.0f);
    std::vector<float> m_vecDownMoveTime = std::vector<float>(16, 0.8f);
    // 0 none; then in, out and in-out of: quadratic, cubic, exponential, back, elastic, bounce.
    int m_nDownEase = 0;
    // A touched item goes at this descent.
    int m_nItemDescentLife = 2;

    // ---- Balls.

    int m_nStepsPerSecond = 40;
    bool m_bCatchUpSteps = true;
    // Physics steps between two launches.
    int m_nShotInterval = 1;
    // At most this many balls fly; each stands for its share of the ball count.
    int m_nDamageDivisor = 50;
    float m_fBallSpeed = 40; // metres a second
    float m_fBallGravityScale = 0;
    bool m_bConstantSpeed = true;
    float m_fCollectInterval = 0.1f;
    // A ball that hits nothing breakable for this long is called home. The flattest shot is back in under 15.
    float m_fBallIdleLimit = 20;
    float m_fAimMargin = engine::kPi / 32;
    // A direction within this angle of an axis may be nudged off it once the scene's timer reaches the time.
    float m_fAngleFixTime = 30;
    float m_fRevisionSin = std::sin(engine::kPi / 128);
    float m_fRevisionCos = std::cos(engine::kPi / 128);

    // ---- Damage and items.

    int m_nBombDamage = 9999;
    // A laser's charge for each point of damage that passes through it.
    float m_fItemDamageFactor = 2;
    std::array<int, kItemCount> m_vecItemPrice{100, 100, 100, 300};
    std::array<float, kItemCount> m_vecItemDuration{1, 12, 8, 16};
    float m_fThunderHpRate = 0.5f;
    int m_nThunderDamage = 15;
    int m_nItemBonusDamage2 = 4;
    int m_nItemBonusDamage3 = 8;
    std::vector<int> m_vecContinuePrice{200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100};

    // ---- Score and rewards.

    std::vector<int> m_vecRowScore;
    int m_nStarScorePerBlock = 95;
    // Each star's share of the stage's star score.
    std::vector<float> m_vecStarRatio{0, 0.6f, 1};
    // Bonus points: for each star, for clearing stage 1 the first time, for any first clear, and a spare.
    std::vector<int> m_vecStageReward{1, 10, 5, 9};

    // ---- Looks.

    // 1: colours follow the strongest block on the board; 0: they cycle with the durability.
    int m_nColorMode = 1;
    int m_nColorLowHp = 6;
    bool m_bHitFlash = true;
    float m_fFlashTime = 0.1f;
    float m_fFlashScale = 1.5f;
    float m_fBlockFadeInTime = 0.25f;
    float m_fScorePopTime = 1;
    std::array<int, 2> m_arrShardCount{5, 8};
    float m_fShardDelayMin = 0;
    float m_fShardDelayMax = 0.1f;
    float m_fShardTime = 0.5f;
    float m_fBonusBallSpeed = 800; // points a second
    float m_fBonusLabelTime = 2;
    float m_fBonusFlyTime = 0.5f;
    float m_fGaugeTime = 0.3f;
    float m_fWarningTime = 2;
    float m_fWarningDelay = 0;
    // Between asking for an interstitial and leaving the scene.
    float m_fResultDelay = 0.4f;

    // The tip of each of the first stages; 0 is none.
    std::vector<int> m_vecTutorialPage{2, 2, 2, 0, 0, 0, 8, 8, 0, 0, 9, 9, 10, 10, 11, 11, 12, 12, 12, 13, 13, 13, 3};
    std::vector<std::string> m_vecLanguageKey;
};

} // namespace LiveGame
