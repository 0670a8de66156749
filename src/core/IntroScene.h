#pragma once

#include "engine/Layer.h"

// Shows the logo, waits a while for the cloud sync and moves on to the first real screen.
class IntroScene : public engine::Layer {
public:
    static engine::Scene* scene();
    bool init() override;

private:
    void timer(float seconds);

    int m_nTicks = 0;
};
