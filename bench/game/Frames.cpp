// Frames of a volley, with and without drawing.

#include "Benchmarks.h"
#include "FullStages.h"
#include "Play.h"
#include "RawGl.h"

#include <fmt/core.h>

namespace bench {
namespace {

// Measures what a frame of a volley costs, first without drawing and then with it, and hands the
// report ratios with a limit for each. In both cases FullStages plays the volley and passes every
// frame on as a function to call, and the code here reads its clocks around that call. Runs that
// are compared take turns round by round, so a drift in the machine's speed weighs on both. Frames
// from before the balls are out are played but not sampled.
constexpr int kRounds = 16;
constexpr int kDrawnRounds = 4;
constexpr int kWarmUpFramesPerPicture = 5;
constexpr int kReferenceFramesPerRound = 100;

const char* nameOf(Game game) {
    return game == Game::TurnBased ? "turn-based" : "real-time";
}

// A sample is the mean frame of one volley.
struct FrameCost {
    void addVolley(FullStages& stages, Game game, int balls, int round) {
        Samples wholeFrames;
        Samples steps;
        stages.playVolley(
            game, balls, round, crowd, [](const auto& playFrame) { playFrame(); },
            [&](const auto& playFrame) {
                // physicsTime() is a running total, so the difference across the call is this
                // frame's share: 120 ms before and 123 ms after make 3 ms.
                const double physicsBefore = physicsTime();
                const Stopwatch watch;
                playFrame();
                wholeFrames.add(watch.elapsed());
                steps.add(physicsTime() - physicsBefore);
            });
        // Each volley adds one mean, so the medians reported later are taken over 16 volleys, not
        // over their thousands of single frames.
        whole.add(wholeFrames.mean());
        physics.add(steps.mean());
    }

    Samples whole;
    Samples physics;
    Crowd crowd;
};

struct DrawingCost {
    void add(const std::function<void()>& drawFrame) {
        // Processor time adds up the threads: two that are busy for 3 ms each count as 6 ms, so it
        // can exceed the elapsed time.
        const double processorBefore = processorTime();
        const Stopwatch watch;
        drawFrame();
        elapsed.add(watch.elapsed());
        processor.add(processorTime() - processorBefore);
    }

    std::string describe() const {
        return fmt::format("median {:.2f} ms, p99 {:.2f} ms, worst {:.1f} ms; all threads' processor time: median "
                           "{:.2f} ms, p99 {:.2f} ms",
                           elapsed.median(), elapsed.percentile(99), elapsed.percentile(100), processor.median(),
                           processor.percentile(99));
    }

    Samples elapsed;
    Samples processor;
};

void compareWithPhysics(Report& report, FullStages& stages, Game game, double mostTimes) {
    FrameCost hundred;
    FrameCost thousand;
    for (int round = 0; round < kRounds; ++round) {
        hundred.addVolley(stages, game, 100, round);
        thousand.addVolley(stages, game, 1000, round);
    }
    report.addRatio({fmt::format("{} frame, 100 balls", nameOf(game)), hundred.whole.median(), "b2World::Step",
                     hundred.physics.median()},
                    mostTimes);
    report.addDetail(hundred.crowd.describe());
    report.addRatio({fmt::format("{} frame, 1,000 balls", nameOf(game)), thousand.whole.median(), "100 balls",
                     hundred.whole.median()},
                    2);
    report.addDetail(thousand.crowd.describe());
}

void compareWithRawGl(Report& report, FullStages& stages, Game game, Devices& devices, RawGl& rawGl) {
    DrawingCost figure;
    DrawingCost reference;
    Crowd crowd;
    Samples drawCalls;
    const auto playAndDraw = [&](const std::function<void()>& playFrame) {
        playFrame();
        devices.draw();
    };
    int unmeasuredFrames = 0;
    const auto warmUp = [&](const std::function<void()>& playFrame) {
        // The increment comes first, so the 5th, 10th and 15th warm-up frames are drawn and those
        // between are merely played. The counter lives outside the loop and runs on from one
        // volley to the next.
        ++unmeasuredFrames % kWarmUpFramesPerPicture == 0 ? playAndDraw(playFrame) : playFrame();
    };
    for (int round = 0; round < kDrawnRounds; ++round) {
        rawGl.whileCurrent([&] {
            for (int frame = 0; frame < kReferenceFramesPerRound; ++frame)
                reference.add([&] { rawGl.draw(); });
        });
        stages.playVolley(game, 100, round, crowd, warmUp, [&](const auto& playFrame) {
            figure.add([&] { playAndDraw(playFrame); });
            // Read after add() has returned, so that asking for the count is not part of the
            // frame's time.
            drawCalls.add(devices.drawCalls());
        });
    }
    report.addRatio({fmt::format("{} frame drawn, p99", nameOf(game)), figure.elapsed.percentile(99),
                     "one draw call, median", reference.elapsed.median()},
                    4);
    report.addDetail(fmt::format("{}; {:.0f} draw calls", crowd.describe(), drawCalls.mean()));
    report.addDetail("game:      " + figure.describe());
    report.addDetail("reference: " + reference.describe());
}

} // namespace

void measureFrames(Report& report) {
    // Must stand before the stages: locals are destroyed in reverse order, so the sound device
    // outlasts the game that uses it.
    const SilentSound sound;
    FullStages stages;
    compareWithPhysics(report, stages, Game::TurnBased, 2);
    compareWithPhysics(report, stages, Game::RealTime, 3);
}

void measureDrawing(Report& report) {
    Devices devices;
    RawGl rawGl;
    FullStages stages;
    for (const Game game : {Game::TurnBased, Game::RealTime})
        compareWithRawGl(report, stages, game, devices, rawGl);
}

} // namespace bench
