#pragma once

#include "engine/Layer.h"

class PopupGDPRLayer : public engine::Layer {
public:
    static PopupGDPRLayer* create();
};
