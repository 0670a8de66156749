// What changing the scene costs, in time and in memory.

#include "Benchmarks.h"
#include "Measure.h"
#include "Play.h"
#include "core/IntroScene.h"
#include "core/hGameControl.h"
#include "drive/TurnGame.h"
#include "game/KorvaneGame.h"
#include "livegame/GameScene.h"
#include "menus/MainMenuScene.h"
#include "util/AgreeLayer.h"
#include "util/GdprScene.h"

#include <fmt/core.h>

namespace bench {
namespace {

constexpr int kFarStage = 16000;
constexpr int kLaunches = 6;
constexpr int kOpeningsPerLaunch = 20;

constexpr int kEarlyChanges = 50;
constexpr int kLateChanges = 500;
constexpr int kPicturesPerLook = 3;

// From asking for the menu until it has been drawn with its stage table, which comes a frame after the rest.
void timeOpenings(Devices& devices, int stage, Samples& times) {
    drive::Driver driver(playerAt(stage));
    driver.skipIntro();
    for (int opening = 0; opening < kOpeningsPerLaunch; ++opening) {
        const Stopwatch watch;
        driver.show(MainMenuScene::scene(eTab_Stage));
        driver.step(2);
        devices.draw();
        times.add(watch.elapsed());
        if (!driver.findButton("stageunlockbg_0", stage))
            throw std::runtime_error("the menu does not show the next stage");
    }
}

// Goes round the scenes, with other stages on every lap, and plays and draws a little of each.
class RoundTrip {
public:
    RoundTrip() { m_driver.skipIntro(); }

    void changeSceneUntil(int changes) {
        for (; m_nChanges < changes; ++m_nChanges) {
            m_vecStops[m_nChanges % m_vecStops.size()]();
            m_driver.clearRecords();
        }
    }

    std::size_t stopCount() const { return m_vecStops.size(); }

private:
    int stage() const { return 1 + m_nChanges * 37 % 600; }

    void look(float seconds) {
        for (int picture = 0; picture < kPicturesPerLook; ++picture) {
            m_driver.wait(seconds / kPicturesPerLook);
            m_devices.draw();
        }
    }

    void show(engine::Scene* scene) {
        m_driver.show(scene);
        KorvaneGame::destroyInstance();
        look(0.3f);
    }

    void showMenu(_tabKind tab, const char* popupButton) {
        control().m_nTabKind = tab;
        show(MainMenuScene::scene(tab));
        m_driver.tapButton(popupButton);
        look(0.5f);
    }

    void playTurnBased(_gameKind kind) {
        drive::startGame(m_driver, kind, stage());
        drive::shoot(m_driver, 35);
        look(2);
    }

    void playAndPause() {
        playTurnBased(eGameKind_Stage);
        m_driver.back();
        look(0.3f);
    }

    void playRealTime() {
        startRealTime(m_driver, stage());
        m_driver.tap(sweepingFinger(m_nChanges));
        look(3);
    }

    void showResult() {
        startRealTime(m_driver, stage()).RunGameAction(LiveGame::GameAction::GameResult, {1});
        look(3);
    }

    void awaitOpponent() {
        control().m_nGameKind = eGameKind_Multiplay;
        m_driver.show(KorvaneGame::createScene());
        look(0.3f);
    }

    Devices m_devices;
    drive::Driver m_driver{playerAt(1000)};
    int m_nChanges = 0;
    // Each changes the scene once. Their number divides 450, so both readings are taken in the same kind of scene.
    std::vector<std::function<void()>> m_vecStops{
        [this] { show(AgreeLayer::scene()); },
        [this] { show(GdprScene::scene()); },
        [this] { show(IntroScene::scene()); },
        [this] { showMenu(eTab_Stage, "mode_shop"); },
        [this] { playAndPause(); },
        [this] { playTurnBased(eGameKind_Classic); },
        [this] { playTurnBased(eGameKind_Ball100); },
        [this] { showMenu(eTab_TodayMission, "main_bt_quest"); },
        [this] { playTurnBased(eGameKind_Today); },
        [this] { playTurnBased(eGameKind_TodayClassic); },
        [this] { showMenu(eTab_Nonstop, "mode_ball"); },
        [this] { awaitOpponent(); },
        [this] { showMenu(eTab_Stage, "btn_option"); },
        [this] { playRealTime(); },
        [this] { showResult(); },
    };
};

} // namespace

void measureMenu(Report& report) {
    Devices devices;
    Samples first;
    Samples far;
    for (int launch = 0; launch < kLaunches; ++launch) {
        timeOpenings(devices, 1, first);
        timeOpenings(devices, kFarStage, far);
    }
    report.addRatio({"menu opened and drawn at stage 16,000", far.median(), "at stage 1", first.median()}, 1.5);
}

void measureSceneChanges(Report& report) {
    RoundTrip trip;
    trip.changeSceneUntil(kEarlyChanges);
    const double early = residentMegabytes();
    trip.changeSceneUntil(kLateChanges);
    report.addRatio({"memory after 500 scene changes", residentMegabytes(), "after 50", early, "MB"}, 1.05);
    report.addDetail(fmt::format("resident size; laps of {} scenes, each played and drawn", trip.stopCount()));
}

} // namespace bench
