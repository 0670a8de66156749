#pragma once

#include "core/GameTypes.h"
#include "engine/Layer.h"

class questLayer : public engine::Layer {
public:
    static questLayer* createWithQuestLayer(tQuestTabKind tab, engine::Node* questButton);
    void backKeyEvent();
    void resetSubInfo();
};
