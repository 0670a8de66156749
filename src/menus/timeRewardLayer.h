#pragma once

#include "engine/Layer.h"

class timeRewardLayer : public engine::Layer {
public:
    static timeRewardLayer* createwithMainReward();
    static timeRewardLayer* createwithResultReward(bool flag);
    static void saveRewardTime();
    static void loadRewardTime();
    bool destroyPopupLayer();
};
