/*
 * Builds the dotted lines of a shot and hides the dots that lie where no ball centre could be.
 * Each line's init lays its dots out once through addDots, from the bottom up, and the line itself
 * starts hidden. After a move clipToBoard lets each dot judge its own world position, so moving or
 * turning the line needs no new layout.
 */
#include "game/guidelineLayer.h"

#include "core/hGameControl.h"
#include "engine/Director.h"
#include "game/Board.h"
#include "game/GameArt.h"
#include "game/KorvaneGame.h"
#include "ui/Ui.h"

using namespace engine;
using namespace board;

namespace {

constexpr int kTagFirstMainDot = 100;
// The sixth dot of the main line, since tags count up from 100. At a spacing of 60 it stands 60 +
// 5 * 60 = 360 above the start, at 30 it stands at 180.
constexpr int kTagReferenceDot = 105;
constexpr int kTagFirstSmallDot = 500;

constexpr float kLeftEdge = kFirstCell.x - kCellSize / 2;
// Mirrors the left edge, so the cells must stay centred within kWidth.
constexpr float kRightEdge = kWidth - kLeftEdge;
// A game that is squeezed vertically has its ceiling lower in the window.
constexpr float kSqueezedScale = 0.9f;
constexpr float kSqueezedCeilingDrop = 34;

float dotSpacing() {
    return KorvaneGame::getInstance()->getBallSize() != 0 ? 30 : 60;
}

} // namespace

guidePoint* guidePoint::createwithPointKind(_pointKind kind) {
    return createWith(&guidePoint::initwithPointKind, kind);
}

bool guidePoint::initwithPointKind(_pointKind /*kind*/) {
    setContentSize(addChild(Sprite::create(kGuideDotImage))->getContentSize());
    return true;
}

void guidePoint::clipToBoard(Size ball) {
    const Vec2 at = convertToWorldSpace({});
    const bool squeezed = control().m_vScale.y < kSqueezedScale;
    const float top = kCeilingY - ball.height / 4 - (squeezed ? kSqueezedCeilingDrop : 0);
    setVisible(at.x >= kLeftEdge + ball.width / 4 && at.x <= kRightEdge - ball.width / 4 && at.y <= top);
}

void DottedLine::addDots(_pointKind kind, float shareOfWindow, float firstY, int firstTag) {
    const Size size{ui::imageSize(skinned("game_img_guildline")).width, winSize().height * shareOfWindow};
    setContentSize(size);
    setIgnoreAnchorPointForPosition(false);
    // The line turns about its bottom centre, where its dots begin.
    setAnchorPoint(kAnchorBottom);
    setVisible(false);

    int tag = firstTag;
    for (float y = firstY; y < size.height; y += dotSpacing())
        ui::add(this, guidePoint::createwithPointKind(kind), {{size.width / 2, y}, 0, tag++});
}

void DottedLine::clipToBoard(const Node* ball) {
    for (Node* dot : getChildren()) {
        if (ball)
            static_cast<guidePoint*>(dot)->clipToBoard(ball->getContentSize());
        else
            dot->setVisible(false);
    }
}

bool guidelineLayer::init() {
    addDots(ePoint_Main, 0.9f, dotSpacing(), kTagFirstMainDot);
    return true;
}

Vec2 guidelineLayer::getGuideLinePoint() const {
    return getChildByTag(kTagReferenceDot)->convertToWorldSpace({});
}

bool smallGuidelineLayer::init() {
    addDots(ePoint_Small, 0.45f, 0, kTagFirstSmallDot);
    return true;
}
