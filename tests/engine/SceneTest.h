/*
 * Gives engine tests a director that runs an empty scene, and drives it in frames of 1/60 s. The
 * director is a single shared instance, so TearDown() resets it before the next test. Touches are
 * posted to it and followed by a frame, so their effects can be checked as soon as touch()
 * returns.
 */
#pragma once

#include "engine/Director.h"
#include "engine/Menu.h"

#include <gmock/gmock.h>

// An empty running scene, and the means to drive it.
class SceneTest : public testing::Test {
protected:
    void SetUp() override {
        director.replaceScene(engine::Scene::create());
        step();
    }
    void TearDown() override { director.reset(); }

    engine::Scene* scene() { return director.getRunningScene(); }
    engine::Node* addNode(engine::Node* parent = nullptr) {
        return (parent ? parent : scene())->addChild(engine::Node::create());
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            director.tick(1.0f / 60);
    }
    void touch(engine::TouchPhase phase, engine::Vec2 at, int finger = 0) {
        director.postTouch(phase, finger, at);
        step();
    }
    // Takes two frames, one for each phase.
    void tap(engine::Vec2 at, int finger = 0) {
        touch(engine::TouchPhase::Began, at, finger);
        touch(engine::TouchPhase::Ended, at, finger);
    }

    engine::Director& director = *engine::Director::getInstance();
};
