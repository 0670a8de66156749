/*
 * Fills a game's rules with the defaults of the current game kind and lays another record's values
 * over them.
 */
#include "core/mapRuleInfo.h"

#include "core/hGameControl.h"

namespace {

constexpr int kStageBalls = 10;
constexpr int kStageDurability = 1000;

} // namespace

mapRuleInfo mapRuleInfo::create() {
    mapRuleInfo rules;
    rules.init();
    return rules;
}

bool mapRuleInfo::init() {
    *this = {};
    // Other kinds keep the defaults from the header.
    if (control().m_nGameKind == eGameKind_Stage) {
        m_nBallNum = kStageBalls;
        m_nDurability = kStageDurability;
    }
    return true;
}

void mapRuleInfo::setMapInfo(const mapRuleInfo& other) {
    // A record with 5 balls and kKeep elsewhere changes the ball count alone.
    for (const auto field : {&mapRuleInfo::m_nBallNum, &mapRuleInfo::m_nDurability, &mapRuleInfo::m_nDurabilityStep,
                             &mapRuleInfo::m_nDescent})
        if (other.*field != kKeep)
            this->*field = other.*field;
}
