#pragma once

#include "engine/Menu.h"

// Asks whether to leave the game.
class GameExitLayer : public engine::Layer {
public:
    static GameExitLayer* create() { return engine::create<GameExitLayer>(); }

    bool init() override;
    void onExit() override;

private:
    void ButtonCallback(engine::MenuItem* sender);
};
