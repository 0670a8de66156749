#pragma once

#include "engine/Layer.h"

class MoreScene : public engine::Layer {
public:
    static engine::Scene* scene();
};
