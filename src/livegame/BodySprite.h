#pragma once

#include "engine/PhysicsSprite.h"
#include "livegame/BlockKind.h"

namespace LiveGame {

struct BallData {
    int m_nId = 0;
    // The share of the ball count that this flight carries.
    int m_nDamage = 0;
    // A ball starts on the bottom line, so meeting it counts as landing only after it has touched something.
    bool m_bTouched = false;
    bool m_bLanded = false;
    bool m_bWarp = false;
    // Seconds since the launch, or since the last hit on a breakable block.
    float m_fIdleTime = 0;
    int m_nShownDamage = -1;
    // What the body was made with; a ball that no longer matches the player's choice is rebuilt.
    float m_fRadius = 0;
    int m_nShape = 0;
};

struct BlockData {
    // Of a multi-cell brick: its anchor, a cell of its lowest row.
    Cell m_vCell;
    BlockKind m_nKind = BlockKind::Empty;
    int m_nHp = 0;
    // Hits wait here for the next refresh, since no body may be destroyed inside a physics step.
    int m_nPendingDamage = 0;
    bool m_bTriggered = false;
    int m_nItemCharge = 0;
    int m_nTriggeredDescents = 0;
    // The colour step on show; -1 before the first, and for kinds that have one image only.
    int m_nColorIndex = -1;
};

// A sprite that owns the record to which its body's user data points.
template <class Record>
class BodySprite : public engine::PhysicsSprite {
public:
    explicit BodySprite(const Record& record) : m_data(record) {}

    Record m_data;
};

using BallSprite = BodySprite<BallData>;
using BlockSprite = BodySprite<BlockData>;

// A copy of the children of a layer that holds nothing but Ts.
template <class T>
std::vector<T*> childrenOf(const engine::Node& layer) {
    std::vector<T*> children;
    children.reserve(layer.getChildren().size());
    for (const auto& child : layer.getChildren())
        children.push_back(static_cast<T*>(child.get()));
    return children;
}

} // namespace LiveGame
