#pragma once

#include "engine/Layer.h"

// Waits, for however long, while the Java side collects consent, and then goes on to the intro. Takes no input.
class GdprScene : public engine::Layer {
public:
    static engine::Scene* scene();
    // This scene when consent has to be collected, else the intro. A player without ads is never asked.
    static engine::Scene* sceneOrIntro();

    bool init() override;

private:
    void viewLoading();
    void sceneChange();
};
