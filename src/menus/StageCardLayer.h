#pragma once

#include "core/GameTypes.h"
#include "engine/Menu.h"

// One numbered tile of a stage table, drawn centred on its position. It shows the stage's record as it was when the
// card was made, and a tap starts the stage unless it is locked.
class StageCardLayer : public engine::Layer {
public:
    // Put the cards' images into the frame cache, and take them out again.
    static void addFrames();
    static void removeFrames();

    static StageCardLayer* createWithStageInfo(int stage, _tabKind tab);
    bool initWihtStarNumber(int stage, _tabKind tab);

private:
    void addNumber(engine::Node* card) const;
    void addRewardIcon(engine::Node* card) const;
    void MenuCallback(engine::MenuItem* sender);

    _tabKind m_nTab = eTab_Stage;
    int m_nStage = 1;
    // Locked, open, or the stars of a cleared stage.
    int m_nState = 0;
};
