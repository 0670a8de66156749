#pragma once

#include "engine/Menu.h"

// Asks the player to rate the game. Building it moves the review counter on, so each prompt point asks only once.
class ReviewLayer : public engine::Layer {
public:
    static ReviewLayer* create() { return engine::create<ReviewLayer>(); }

    bool init() override;
    void onExit() override;

private:
    void ButtonCallback(engine::MenuItem* sender);
};
