#pragma once

#include "engine/Application.h"

class AppDelegate : public engine::Application {
public:
    ~AppDelegate() override;

    engine::GlContextAttributes glContextAttributes() const override;
    void onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    void onScreenSizeChanged(int width, int height) override;
};

// The start hook: creates the delegate, in place of any earlier one. The host then calls its onLaunch.
engine::Application& startApplication();

// Ends the game on the engine thread: first the scenes, then the managers, then the messages that still wait. Nothing
// of the run remains, so the game can be started again in the same process.
void shutDownApplication();
