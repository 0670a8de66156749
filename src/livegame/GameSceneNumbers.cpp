#include "livegame/GameScene.h"
#include "livegame/Resources.h"

#include <algorithm>
#include <cmath>

// A durability number keeps the place that its kind gives it while it fits there. Where it would come so near the
// number of a neighbouring block, beside it or diagonally, that the two read as one, or would run off the board, it is
// first drawn towards the middle of its own cell and then shrunk, no more than it has to be.
namespace LiveGame {

using namespace engine;

// One number on the board, in points at scale 1 and at the place of its kind unless said otherwise.
struct GameScene::PlacedNumber {
    Node* node = nullptr;
    Vec2 local;      // in its block
    float atX = 0;   // on the board
    float home = 0;  // the x it may be drawn towards
    float left = 0;  // from its x to the left end of its widest possible ink
    float right = 0; // and to the right end
    float reach = 0; // from its x to either end of its images, outline and all: what the board's edge must not cut
    float y = 0;
    float down = 0; // from its y to the foot of its ink
    float up = 0;   // and to the top
    float x = 0;    // where it is drawn
    float scale = 1;
};

namespace {

using Placed = GameScene::PlacedNumber;

float lowest(const Placed& number) {
    return number.y - number.down;
}

// Calls visit(left, right, across) for every two numbers whose ink comes nearer than `apart` in height, so that they
// could be read as one, side by side or diagonally; left and right by the x that `place` gives (in either order when
// it is the same), and `across` the room that their ink needs between them sideways at scale 1, less for those at
// different heights. Sorts the numbers by height.
template <class Visit>
void forEachNear(std::vector<Placed>& numbers, float Placed::*place, float apart, Visit visit) {
    std::ranges::sort(numbers, {}, lowest);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const float top = numbers[i].y + numbers[i].up;
        for (std::size_t j = i + 1; j < numbers.size() && lowest(numbers[j]) < top + apart; ++j) {
            const float between = std::max(0.0f, lowest(numbers[j]) - top);
            const float across = std::sqrt(apart * apart - between * between);
            Placed &a = numbers[i], &b = numbers[j];
            if (b.*place < a.*place)
                visit(b, a, across);
            else
                visit(a, b, across);
        }
    }
}

// Whether the ink of the two would stand at least `apart` times the scale from each other, were both drawn at this
// scale where they stand: sideways, upwards or, where both leave room, corner to corner.
bool standApart(const Placed& a, const Placed& b, float scale, float apart) {
    const Placed &left = a.x <= b.x ? a : b, &right = a.x <= b.x ? b : a;
    const Placed &low = a.y <= b.y ? a : b, &high = a.y <= b.y ? b : a;
    const float across = right.x - left.x - scale * (left.right + right.left);
    const float upwards = high.y - low.y - scale * (low.up + high.down);
    const float wanted = apart * scale;
    if (across >= wanted || upwards >= wanted)
        return true;
    return across > 0 && upwards > 0 && across * across + upwards * upwards >= wanted * wanted;
}

// The largest scale, at most 1, at which the two stand apart. Shrinking both only ever widens the room between them,
// so the scales that leave enough room are those below one bound.
float scaleApart(const Placed& a, const Placed& b, float apart) {
    if (standApart(a, b, 1, apart))
        return 1;
    float enough = 0, tooLarge = 1;
    for (int halving = 0; halving < 24; ++halving) {
        const float scale = (enough + tooLarge) / 2;
        (standApart(a, b, scale, apart) ? enough : tooLarge) = scale;
    }
    return enough;
}

float direction(const Placed& number) {
    return number.home > number.atX ? 1.0f : number.home < number.atX ? -1.0f : 0.0f;
}

// How far a number has to be drawn inwards to clear the board's edge behind it.
float edgeNeed(const Placed& number, float boardLeft, float boardRight) {
    const float dir = direction(number);
    if (dir > 0)
        return boardLeft - (number.atX - number.reach);
    if (dir < 0)
        return number.atX + number.reach - boardRight;
    return 0;
}

// Each number moves only towards its home, and so away from the neighbours on one side: a pair that is too close is
// pulled apart by those of the two that can move away from the other, sharing the distance.
void shiftNumbers(std::vector<Placed>& numbers, float boardLeft, float boardRight, float apart) {
    for (Placed& number : numbers)
        number.x = edgeNeed(number, boardLeft, boardRight);
    forEachNear(numbers, &Placed::atX, apart, [](Placed& a, Placed& b, float across) {
        const float shortfall = a.right + b.left + across - (b.atX - a.atX);
        const bool aMoves = direction(a)<0, bMoves = direction(b)> 0;
        if (shortfall <= 0 || !(aMoves || bMoves) || a.atX == b.atX)
            return;
        const float share = shortfall / (aMoves && bMoves ? 2.0f : 1.0f);
        if (aMoves)
            a.x = std::max(a.x, share);
        if (bMoves)
            b.x = std::max(b.x, share);
    });
    // Until here x held how far each has to move.
    for (Placed& number : numbers)
        number.x = number.atX + direction(number) * std::clamp(number.x, 0.0f, std::abs(number.home - number.atX));
}

// Two numbers too close for their places shrink by the same factor, which leaves twice the gap between two digits at
// that factor between their ink, sideways, diagonally or upwards; a number takes the smallest factor of its pairs and
// of the board's edges.
void shrinkNumbers(std::vector<Placed>& numbers, float boardLeft, float boardRight, float apart) {
    for (Placed& number : numbers) {
        if (number.x - number.reach < boardLeft && number.reach > 0)
            number.scale = std::min(number.scale, (number.x - boardLeft) / number.reach);
        if (number.x + number.reach > boardRight && number.reach > 0)
            number.scale = std::min(number.scale, (boardRight - number.x) / number.reach);
    }
    forEachNear(numbers, &Placed::x, apart, [apart](Placed& a, Placed& b, float) {
        const float factor = scaleApart(a, b, apart);
        a.scale = std::min(a.scale, factor);
        b.scale = std::min(b.scale, factor);
    });
}

} // namespace

void GameScene::MeasureDigits() {
    m_digitInk =
        ui::measureDigitFiles([](int digit) { return imagePath("bricks/num_block_" + std::to_string(digit)); });
}

std::vector<GameScene::PlacedNumber> GameScene::GetPlacedNumbers() const {
    std::vector<PlacedNumber> numbers;
    const ui::DigitInk& ink = m_digitInk;
    for (BlockSprite* block : GetBlockSprites()) {
        Node* node = block->getChildByTag(kNumberTag);
        const BlockKind kind = block->m_data.m_nKind;
        if (!node || !block->isVisible() || isTurning(kind))
            continue;
        const auto digits =
            std::ranges::count_if(node->getChildren(), [](const auto& child) { return child->isVisible(); });
        if (digits == 0)
            continue;
        PlacedNumber& number = numbers.emplace_back();
        number.node = node;
        number.local = GetNumberPos(*block);
        const Vec2 origin = GetBlockPos(block->m_data.m_vCell) - block->getAnchorPointInPoints();
        const Vec2 at = origin + number.local;
        number.atX = at.x;
        const bool triangle = isBetween(kind, BlockKind::TriangleB, BlockKind::TriangleA);
        number.home = triangle ? origin.x + block->getContentSize().width / 2 : at.x;
        const float half = static_cast<float>(digits) * ink.box.width / 2;
        number.left = half - ink.left;
        number.right = half - ink.right;
        number.reach = half;
        number.y = at.y;
        number.down = ink.box.height / 2 - ink.bottom;
        number.up = ink.box.height / 2 - ink.top;
    }
    return numbers;
}

void GameScene::FitBlockNumbers() {
    if (m_pNumberLayer)
        return;
    std::vector<PlacedNumber> numbers = GetPlacedNumbers();
    const float boardLeft = GetBlockPos({0, 0}).x;
    const float boardRight = boardLeft + kColumns * m_pMetaInfo->m_sizeCell.width;
    const float apart = 2 * m_digitInk.gap;
    shiftNumbers(numbers, boardLeft, boardRight, apart);
    shrinkNumbers(numbers, boardLeft, boardRight, apart);
    for (const PlacedNumber& number : numbers) {
        number.node->setPosition(number.local + Vec2(number.x - number.atX, 0));
        number.node->setScale(number.scale);
    }
}

} // namespace LiveGame
