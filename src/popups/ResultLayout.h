#pragma once

// What the source files of ResultLayer share.
namespace result {

enum Tag {
    // On the panel.
    kTagScore = 10,
    kTagBest = 11,
    kTagBonusGauge = 12,
    kTagGaugeBurst = 15,
    kTagHalfIcon = 16, // the next two tags are the icon's cross and count
    kTagFullIcon = 19, // likewise
    kTagTrophy = 26,
    kTagShareMenu = 27,
    kTagFirstStarSlot = 28,
    kTagCountdown = 34,
    kTagMainMenu = 45,

    // On the continue button and on the ruby panel.
    kTagPrice = 11,
    kTagRubyCount = 23,

    // On the layer.
    kTagShop = 24,
    kTagQuests = 25,
    kTagOfferPanel = 31,
    kTagEndPanel = 32,
    kTagRubyPanel = 33,
    kTagTimeReward = 35,
    kTagBlocker = 38,
    kTagHalfBoard = 39,
    kTagFullBoard = 40,
    kTagMilestone = 41,
    kTagClaimPanel = 42,
    kTagFirework = 43,
};

enum ZOrder { kZPanel = 1, kZRubyPanel, kZTimeReward, kZReward, kZPopup, kZQuests };

// Heights of buttons, as shares of the panel. The main button stands low when no ad button is under it.
constexpr float kLowMainBtnRatio = 0.222f;
constexpr float kUsualAdBtnRatio = 0.136f;
constexpr float kHighAdBtnRatio = 0.25f;
inline float g_fMainBtnRatio = 0.338f;
inline float g_fAdBtnRatio = kUsualAdBtnRatio;

// The bonus points that the count-up of a score earns on its way.
int classicBonusPoints(int score);
int ball100BonusPoints(int score);

constexpr const char* kScoreDigits = "number/number_text_resultnum.webp";
constexpr const char* kDailyPanel = "210805_todaymission/result/result_popup.webp";

} // namespace result
