#pragma once

#include <string>

// The assets that more than one part of the scene uses.
namespace LiveGame {

constexpr const char* kEffectSkeleton = "LiveRes/spine/effect";
constexpr const char* kUiSkeleton = "LiveRes/spine/ui";
constexpr const char* kWarpSkeleton = "LiveRes/spine/warp";
constexpr const char* kScoreFont = "LiveRes/fonts/num_middle.fnt";
constexpr const char* kSystemFont = "Arial";
constexpr float kBonusFontSize = 30;
// The host is asked for a ball's image by its damage; higher damages bring no further image.
constexpr int kBallImageCount = 7;
// A coloured block has this many images, from weak to strong.
constexpr int kColorSteps = 9;

inline std::string imagePath(const std::string& name) {
    return "LiveRes/image/" + name + ".webp";
}

inline std::string hudImage(const std::string& name) {
    return imagePath("01_ingame/" + name);
}

// The numbers that GameSceneListener::Audio_PlayEff takes.
enum Sound {
    kSoundHit = 1,
    kSoundBonusBall = 2,
    kSoundBomb = 3,
    kSoundLaser = 4,
    kSoundClick = 5,
    kSoundWarning = 6,
    kSoundThunder = 7,
    kSoundStart = 10,
    kSoundItem = 13,
};

// Of the children of the effect layer and the score layer.
enum EffectTag {
    kTagFallingBall = 11,
    kTagFallenBall = 12,
    kTagDebris = 14,
    kTagBonusLabel = 15,
    kTagRowBlast = 17,
    kTagColumnBlast = 18,
    kTagCrossBlast = 19,
    kTagSquareBlast = 20,
    kTagBanner = 25,
    kTagThunder = 30,
    kTagFreeze = 31,
    kTagPower1 = 33,
    kTagPower2 = 34,
};

constexpr int kEffectZ = 100;
// Of the action that carries a block or the ceiling bar down.
constexpr int kGlideTag = 100;

} // namespace LiveGame
