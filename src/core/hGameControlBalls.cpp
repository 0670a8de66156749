/*
 * Derives a ball's size, image paths and real-time shape code from its kind number by splitting
 * the kind into a size group and a shape. The per-kind tables are filled once, and the lookups
 * that use them pass the kind through knownKind first, so a bad index reads the default ball's
 * entry. Ownership is worked out from the player's fields instead.
 */
#include "core/hGameControl.h"

#include <fmt/core.h>

#include <algorithm>

namespace {

struct BallShape {
    const char* name;
    // Not unique: pentagon and star share 3, so a code cannot be turned back into a shape.
    int nonstopCode;
};

// A ball's kind is its size group times the number of shapes, plus its shape.
constexpr BallShape kShapes[] = {{"circle", 0},   {"triangle", 2}, {"diamond", 6}, {"javelin", 7},
                                 {"pentagon", 3}, {"star", 3},     {"flower", 0}};
constexpr int kShapeCount = std::ssize(kShapes);
constexpr int kSmallestSize = 20;
constexpr int kSizeStep = 4;

// Must stay a single digit, as getBallName overwrites exactly one character.
constexpr int kLastVariant = 5;
constexpr int kBallPrice = 300;

template <class Entry>
constexpr auto byKind(Entry entry) {
    std::array<decltype(entry(0)), kBallKindCount> table{};
    for (int kind = 0; kind < kBallKindCount; ++kind)
        table[kind] = entry(kind);
    return table;
}

// Kind 8, for example, gives 20 + 4 * (8 / 7) = 24.
constexpr auto g_nBallSize = byKind([](int kind) { return kSmallestSize + kSizeStep * (kind / kShapeCount); });

std::string imagePath(int kind, const char* variant) {
    return fmt::format("game/ball/ball_img_{}{}_0_{}.webp", kShapes[kind % kShapeCount].name, g_nBallSize[kind],
                       variant);
}

const auto ballKind_Name1 = byKind([](int kind) { return imagePath(kind, "1"); });
const auto ballKind_Name1_Glow = byKind([](int kind) { return imagePath(kind, "out"); });

int knownKind(int kind) {
    return kind >= 0 && kind < kBallKindCount ? kind : kDefaultBallKind;
}

} // namespace

std::string hGameControl::getBallName(int kind, int variant) const {
    std::string path = ballKind_Name1[knownKind(kind)];
    // The character before the extension is the variant digit: variant 3 turns "circle20_0_1.webp"
    // into "circle20_0_3.webp".
    path[path.find('.') - 1] = static_cast<char>('0' + std::clamp(variant, 0, kLastVariant));
    return path;
}

std::string hGameControl::getBallGlowName(int kind, int) const {
    return ballKind_Name1_Glow[knownKind(kind)];
}

int hGameControl::getBallSize(int kind) const {
    return g_nBallSize[knownKind(kind)];
}

int hGameControl::getBallPrice(int) const {
    return kBallPrice;
}

_ballState hGameControl::getHaveGotBallState(int kind) const {
    // Tested first, so the ball in use never shows as merely owned.
    if (kind == m_nBallKind)
        return eBallState_InUse;
    return std::ranges::find(m_pGotBallArray, kind) != m_pGotBallArray.end() ? eBallState_Owned : eBallState_NotOwned;
}

int hGameControl::getNonStopBall() const {
    return kShapes[knownKind(m_nBallKind) % kShapeCount].nonstopCode;
}
