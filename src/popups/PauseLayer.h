#pragma once

#include "engine/Layer.h"

class PauseLayer : public engine::Layer {
public:
    static PauseLayer* create();
    static PauseLayer* createWithPauseLayer(std::function<void()> mainMenu, std::function<void()> restart,
                                            std::function<void()> resume);
    void backKeyEventCallback();
};
