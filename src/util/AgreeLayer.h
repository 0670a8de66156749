#pragma once

#include "engine/Layer.h"

class AgreeLayer : public engine::Layer {
public:
    static engine::Scene* scene();
};
