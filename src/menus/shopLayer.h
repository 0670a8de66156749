#pragma once

#include "engine/Layer.h"

class shopLayer : public engine::Layer {
public:
    static shopLayer* createWithShop(int tab);
    static shopLayer* createWithNonstop_Shop(int tab, std::function<void()> closed);
    void refreshRubyPannel(float seconds);
};
