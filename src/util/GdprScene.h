#pragma once

#include "engine/Layer.h"

class GdprScene : public engine::Layer {
public:
    static engine::Scene* scene();
};
