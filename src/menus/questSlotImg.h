#pragma once

#include "core/GameTypes.h"
#include "engine/Node.h"

class MYGauge;

// One row of the quest popup, drawn centred on its position: the quest's name, its progress and its reward button.
class questSlotImg : public engine::Node {
public:
    static questSlotImg* createSlotImg(tQuestTabKind tab, int index);
    bool initSlotImg(tQuestTabKind tab, int index);

private:
    const tQuestInfo& quest() const;
    void rebuild();
    void addHeading();
    void addGauge();
    void addRewardButton();
    void addTakenVeil();
    void claim();

    tQuestTabKind m_nTab = eQuestTab_Daily;
    int m_nIndex = 0;
    engine::Node* m_pSlotBg = nullptr;
    MYGauge* m_pGauge = nullptr;
};
