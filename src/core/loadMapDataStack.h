#pragma once

// One cell of a map. The kind is as the file gives it, and may name no block.
struct loadMapDataStack {
    static loadMapDataStack createwithMapData(int kind, int durability) { return {kind, durability}; }

    int m_nBlockKind = 0;  // a _blockKind
    int m_nDurability = 0; // 0: derived from the game's mapRuleInfo

    bool operator==(const loadMapDataStack&) const = default;
};
