/*
 * Checks actions, easings, timers and scene fades by counting what happens in a known number of
 * 1/60 s frames. The expected values follow from durations divided by frame length, so a change to
 * the step in SceneTest changes them too. Several tests alter the scene or the scheduler from
 * inside a callback, to pin down what still runs in that frame and what waits for the next.
 */
#include "SceneTest.h"

using namespace engine;
using testing::ElementsAre;

namespace {

using Timing = SceneTest;

TEST_F(Timing, ASequenceRunsEachStepOnceEvenWhenAFrameSpansSeveral) {
    Node* node = addNode();
    std::vector<float> seen;
    const auto note = [&] { return act::call([&] { seen.push_back(node->getPosition().x); }); };
    // The first two moves take 0.002 s together, so both fit in the first frame of about 0.0167 s,
    // and the notes between them must still see 10 and then 15. The whole sequence takes 0.102 s,
    // well within the eleven frames run.
    node->runAction(act::sequence(act::moveTo(0.001f, {10, 0}), note(), act::moveBy(0.001f, {5, 0}), note(),
                                  act::repeat(act::sequence(act::moveBy(0.05f, {1, 0}), note()), 2)));
    step();
    EXPECT_THAT(seen, ElementsAre(10, 15));
    step(10);
    EXPECT_THAT(seen, ElementsAre(10, 15, testing::FloatEq(16), testing::FloatEq(17)));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(Timing, EveryEasingIsSmoothAndLandsOnItsTarget) {
    for (const Easing& easing :
         {ease::in(2), ease::out(2), ease::inOut(2), ease::circleIn(), ease::circleOut(), ease::quarticOut(),
          ease::exponentialOut(), ease::backOut(), ease::bounceOut(), ease::elasticOut(), ease::elasticInOut()}) {
        EXPECT_NEAR(easing(0), 0, 1e-5);
        EXPECT_NEAR(easing(1), 1, 1e-5);
        // The bound keeps t + 0.001 below 1. A change of more than 0.05 within a thousandth of the
        // time counts as a jump.
        for (float t = 0; t < 0.998f; t += 0.001f)
            ASSERT_NEAR(easing(t), easing(t + 0.001f), 0.05);
    }
}

TEST_F(Timing, EndlessActionsKeepTheirPeriodAndInstantOnesDoNotHangTheFrame) {
    int rounds = 0;
    int instantRounds = 0;
    // A round lasts 1.5 frames, so 600 frames, or 10 s, hold 400 rounds. This needs the time left
    // over in a frame to carry into the next round: if it were dropped, each round would take two
    // frames and only 300 would fit.
    addNode()->runAction(act::forever(act::sequence(act::delay(0.025f), act::call([&] { ++rounds; }))));
    // An action without duration could repeat endlessly within one frame, so it is expected to run
    // once a frame.
    addNode()->runAction(act::forever(act::call([&] { ++instantRounds; })));
    step(600);
    EXPECT_EQ(rounds, 400);
    EXPECT_EQ(instantRounds, 600);
}

TEST_F(Timing, ACallbackMayRemoveItsNodeItsAncestorOrTheScene) {
    const std::vector<std::function<void(Node*)>> removals{
        [](Node* node) { node->removeFromParent(); },
        [](Node* node) { node->getParent()->removeFromParent(); },
        [this](Node*) { scene()->removeAllChildren(); },
        [this](Node*) { director.replaceScene(Scene::create()); },
    };
    for (const auto& remove : removals) {
        for (const bool byTimer : {false, true}) {
            // The node is a grandchild of the scene, so that removing its parent is a different
            // case from clearing the scene. The weak reference shows when the node is destroyed.
            const WeakRef<Node> node = addNode(addNode());
            int calls = 0;
            const auto callback = [&] {
                remove(node);
                ASSERT_TRUE(node) << "a removed node lives to the end of the frame";
                ++calls;
            };
            if (byTimer)
                node->schedule("timer", [&](float) { callback(); });
            else
                node->runAction(act::forever(act::call(callback)));
            step(3);
            // Three frames with one call show that removal also ends the endless action or the
            // timer.
            EXPECT_EQ(calls, 1);
            EXPECT_FALSE(node);
        }
    }
}

TEST_F(Timing, WhatACallbackCancelsDoesNotRunAndWhatItStartsWaitsAFrame) {
    Node* first = addNode();
    Node* second = addNode();
    std::vector<std::string> calls;
    const auto note = [&](const char* name) { return [&calls, name] { calls.emplace_back(name); }; };
    // The first node's callback cancels its own sequence and both jobs of the second node before
    // they have had their turn. The action it starts must not run in the same frame, hence the
    // empty list after one step and a single "started" after three.
    first->runAction(act::sequence(act::call([&] {
                                       first->stopAllActions();
                                       second->stopAllActions();
                                       second->unschedule("timer");
                                       first->runAction(act::call(note("started")));
                                   }),
                                   act::call(note("rest of the sequence"))));
    second->runAction(act::call(note("other action")));
    second->schedule("timer", [&](float) { calls.emplace_back("timer"); });
    step();
    EXPECT_THAT(calls, ElementsAre());
    step(2);
    EXPECT_THAT(calls, ElementsAre("started"));
}

TEST_F(Timing, TimersFollowTheTimeScaleAndStandWhileTheDirectorIsPaused) {
    struct Counter : Node {
        void tick() { ++ticks; }
        // The timer renews itself from within its own callback. The first two calls ask for
        // another 0.05 s and the third for 100 s, far beyond the test, so the count stays at 3.
        void again(float) { scheduleOnce(&Counter::again, ++chained < 3 ? 0.05f : 100); }
        int ticks = 0;
        int chained = 0;
    };
    auto* counter = scene()->addChild(create<Counter>());
    counter->schedule(&Counter::tick, 0.1f);
    // Scheduling the same method again must not add a second timer, or one second would give 20
    // ticks instead of 10.
    counter->schedule(&Counter::tick, 0.1f);
    counter->scheduleOnce(&Counter::again, 0.05f);
    step(60);
    EXPECT_EQ(counter->ticks, 10);
    EXPECT_EQ(counter->chained, 3);

    // Sixty frames now count as 2.5 s and add 25 ticks to the first 10. The sixty paused frames
    // add none.
    director.getScheduler().setTimeScale(2.5f);
    step(60);
    director.pause();
    step(60);
    EXPECT_EQ(counter->ticks, 35);
}

TEST_F(Timing, PausingEverythingSparesWhatComesLaterAndSurvivesDeadNodes) {
    Node* old = addNode();
    Node* doomed = addNode();
    int ticks = 0;
    old->runAction(act::moveTo(0.1f, {6, 0}));
    old->schedule("timer", [&](float) { ++ticks; });
    doomed->runAction(act::delay(1));
    // The returned lists name the nodes that were paused. The popup comes later and so keeps
    // moving, while the doomed node dies with its entry still in the list, which resuming must
    // tolerate.
    const PausedNodes actions = director.getScheduler().pauseAllActions();
    const PausedNodes timers = director.getScheduler().pauseAllTimers();

    Node* popup = addNode();
    popup->runAction(act::moveTo(0.1f, {6, 0}));
    doomed->removeFromParent();
    step(10);
    EXPECT_EQ(popup->getPosition().x, 6);
    EXPECT_EQ(old->getPosition().x, 0);
    EXPECT_EQ(ticks, 0);

    Scheduler::resumeActions(actions);
    Scheduler::resumeTimers(timers);
    step(10);
    EXPECT_EQ(old->getPosition().x, 6);
    // A timer without an interval ticks once a frame, so the ten frames spent paused are not made
    // up for.
    EXPECT_EQ(ticks, 10);
}

TEST_F(Timing, AFadeSwapsTheScenesHalfWayAndReportsItsEnd) {
    struct Watcher : Node {
        void onEnterTransitionDidFinish() override { shown = true; }
        bool shown = false;
    };
    const WeakRef<Scene> old = scene();
    Scene* next = Scene::create();
    const auto* watcher = next->addChild(create<Watcher>());
    // The fade lasts 12 frames and swaps scenes after 6. The checks fall after 4, 8 and 13 frames:
    // before the swap, between swap and end, and past the end.
    director.replaceScene(next, 0.2f);
    step(4);
    EXPECT_EQ(scene(), old);
    step(4);
    EXPECT_FALSE(old);
    EXPECT_FALSE(watcher->shown);
    step(5);
    EXPECT_TRUE(watcher->shown);
}

} // namespace
