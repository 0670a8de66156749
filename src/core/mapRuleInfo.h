#pragma once

// The rules of one game.
struct mapRuleInfo {
    // A field with this value leaves its counterpart alone in setMapInfo.
    static constexpr int kKeep = -1;

    // A record with the defaults of the current game kind.
    static mapRuleInfo create();
    static mapRuleInfo createwithMapRuleInfo(int balls, int durability, int step, int descent) {
        return {balls, durability, step, descent};
    }

    // Sets the defaults of the current game kind.
    bool init();
    void setMapInfo(const mapRuleInfo& other);

    int m_nBallNum = 1;
    int m_nDurability = 1;     // of map cells that give none
    int m_nDurabilityStep = 1; // added per map row
    int m_nDescent = 1;        // rows per turn
};
