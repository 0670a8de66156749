#include "engine/Files.h"
#include "engine/ImageFile.h"
#include "livegame/GameScene.h"
#include "livegame/Resources.h"

#include <algorithm>

// A durability number keeps the place that its kind gives it while it fits there. Where it would come so near the
// number of a neighbouring block that the two read as one, or would run off the board, it is first drawn towards the
// middle of its own cell and then shrunk, no more than it has to be.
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
    float low = 0, high = 0;
    float x = 0; // where it is drawn
    float scale = 1;
};

namespace {

using Placed = GameScene::PlacedNumber;

// The clear columns and rows at the four sides of a digit's face. The face is what is at least half as bright as the
// brightest pixel: the dark outline around it reads as the board behind.
struct Margins {
    int left = 0, right = 0, bottom = 0, top = 0;
};

int brightness(const Image& image, int x, int y) {
    const std::uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return std::max({pixel[0], pixel[1], pixel[2]});
}

// Nothing for an image without a face.
std::optional<Margins> marginsOf(const Image& image) {
    int brightest = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            brightest = std::max(brightest, brightness(image, x, y));
    if (brightest == 0)
        return std::nullopt;
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (2 * brightness(image, x, y) < brightest)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return Margins{left, image.width - 1 - right, image.height - 1 - bottom, top};
}

// Calls visit(left, right) for every two numbers whose ink shares a height, so that they could be read as one; left
// and right by the x that `place` gives. The numbers are sorted by height first.
template <class Visit>
void forEachSideBySide(std::vector<Placed>& numbers, float Placed::*place, Visit visit) {
    std::ranges::sort(numbers, {}, &Placed::low);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        for (std::size_t j = i + 1; j < numbers.size() && numbers[j].low < numbers[i].high; ++j) {
            Placed &a = numbers[i], &b = numbers[j];
            if (a.*place < b.*place)
                visit(a, b);
            else if (b.*place < a.*place)
                visit(b, a);
        }
    }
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
    forEachSideBySide(numbers, &Placed::atX, [apart](Placed& a, Placed& b) {
        const float shortfall = a.right + b.left + apart - (b.atX - a.atX);
        const bool aMoves = direction(a)<0, bMoves = direction(b)> 0;
        if (shortfall <= 0 || !(aMoves || bMoves))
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
// that factor; a number takes the smallest factor of its pairs and of the board's edges.
void shrinkNumbers(std::vector<Placed>& numbers, float boardLeft, float boardRight, float apart) {
    for (Placed& number : numbers) {
        if (number.x - number.reach < boardLeft && number.reach > 0)
            number.scale = std::min(number.scale, (number.x - boardLeft) / number.reach);
        if (number.x + number.reach > boardRight && number.reach > 0)
            number.scale = std::min(number.scale, (boardRight - number.x) / number.reach);
    }
    forEachSideBySide(numbers, &Placed::x, [apart](Placed& a, Placed& b) {
        const float factor = (b.x - a.x) / (a.right + b.left + apart);
        a.scale = std::min(a.scale, factor);
        b.scale = std::min(b.scale, factor);
    });
}

} // namespace

void GameScene::MeasureDigits() {
    DigitInk& ink = m_digitInk;
    ink = {};
    std::vector<Margins> found;
    for (std::size_t digit = 0; digit < m_vecDigitTexture.size(); ++digit) {
        const auto file = files::read(imagePath("bricks/num_block_" + std::to_string(digit)));
        const auto image = file ? image::decode(*file) : std::nullopt;
        const auto margins = image ? marginsOf(*image) : std::nullopt;
        if (!margins)
            continue;
        ink.box = {static_cast<float>(image->width), static_cast<float>(image->height)};
        found.push_back(*margins);
    }
    if (found.empty())
        return;
    const auto least = [&](int Margins::*side) { return static_cast<float>(std::ranges::min(found, {}, side).*side); };
    ink.left = least(&Margins::left);
    ink.right = least(&Margins::right);
    ink.bottom = least(&Margins::bottom);
    ink.top = least(&Margins::top);
    // Any digit may follow any other, so the average pair stands as far apart as the average margins add up to.
    float sum = 0;
    for (const Margins& margins : found)
        sum += static_cast<float>(margins.left + margins.right);
    ink.gap = sum / static_cast<float>(found.size());
}

std::vector<GameScene::PlacedNumber> GameScene::GetPlacedNumbers() const {
    std::vector<PlacedNumber> numbers;
    const DigitInk& ink = m_digitInk;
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
        number.low = at.y - ink.box.height / 2 + ink.bottom;
        number.high = at.y + ink.box.height / 2 - ink.top;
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
