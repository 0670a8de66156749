#pragma once

#include "engine/Geometry.h"

// The measures, tags and z-orders that the parts of the turn-based game share. Lengths are design pixels.
namespace board {

constexpr float kCellSize = 78;
constexpr engine::Vec2 kFirstCell{48, 219};
constexpr float kWidth = 720;
constexpr float kCentreX = 360;
constexpr float kFloorY = 180;
constexpr float kCeilingY = 1046;
constexpr float kMiddleY = 613;
constexpr engine::Vec2 kScreenCentre{360, 640};
// The lowest point of a waiting ball.
constexpr float kLaunchY = 185;

// Top, left and right, in the order of their tags.
constexpr engine::Vec2 kFramePositions[] = {{kCentreX, kCeilingY}, {4, kMiddleY}, {716, kMiddleY}};

constexpr int kMaxFlyingBalls = 100;
// Metres a second, as the sum of the two axes' speeds.
constexpr float kBallSpeed = 60;

// The colour levels of bricks run from 0 to this.
constexpr int kStrongestColour = 10;

// The 100-balls game draws its map from 0 to this.
constexpr int kLastDrawn100BallMap = 10;

// Rubies.
constexpr int kItemPrice = 100;
constexpr int kUndoPrice = 100;
constexpr int kRecallPrice = 200;

constexpr const char* kPointDigits = "number/number_text_blockcreshpoint.webp";
constexpr const char* kGuideDotImage = "game/game_img_guildline_0.webp";

// The tag of a ball is its state.
enum BallTag {
    kBallOut = 0, // of this volley
    kBallWaiting = 4,
    kBallHome = 5,
    kBallWon = 6,      // from an item, on its way to the launch point
    kBallFlying = 400, // plus the number of balls that were still to be fired
};

enum Tag {
    kTagTopWall = 1,
    kTagLeftWall = 2,
    kTagRightWall = 3,
    kTagBrick = 100,
    kTagItem1Badge = 108,
    kTagItem2Badge = 109,
    kTagBestScore = 110,
    kTagTurn = 111,
    kTagScore = 112,
    kTagBallCount = 114,
    kTagCoolDown = 115,
    kTagStarGauge = 118,
    kTagGhostBall = 120,
    kTagCurtain = 122,
    kTagWarning = 131,
    kTagItemCopy = 132,
    kTagSpeedBadge = 133,
    kTagJoyStickBar = 135,
    kTagJoyStickTrack = 136,
    kTagGlow = 140,
    kTagStageNumber = 141,
    kTagRecallBadge = 142,
    kTagFirstWallFlash = 143, // and the two that follow
    kTagBonusAnimation = 146,
    kTagUndoAnimation = 147,
    kTagStartAnimation = 148,
    kTagHitAnimation = 177,
    kTagFloor = 350,
    kTagBackground = 602,
    kTagRowsLeft = 605,
    kTagAdLabel = 607,
    kTagMedalProgress = 608,
    kTagMedal = 609,
};

enum ZOrder {
    kZBoard = 0,
    kZPieces = 1,
    kZOverPieces = 2,
    kZWonBalls = 3,
    kZButtons = 4,
    kZSpeedBadge = 6,
    kZJoyStick = 8,
    kZCurtain = 100,
    kZStartAnimation = 101,
    kZUndoAnimation = 103,
    kZPause = 200,
    kZResult = 201,
    kZMatchNotice = 202,
    kZReview = 203,
    kZShop = 204,
};

// The user data of the HUD's buttons.
enum Button {
    kButtonRecall = 5,
    kButtonUndo = 6,
    kButtonBallChange = 7,
    kButtonPause = 9,
    kButtonItem1 = 10,
    kButtonItem2 = 11,
    kButtonAdItem = 13,
    kButtonFreeAdItem = 14,
};

constexpr bool isWallTag(int tag) {
    return tag >= kTagTopWall && tag <= kTagRightWall;
}

} // namespace board
