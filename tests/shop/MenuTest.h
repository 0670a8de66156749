/*
 * Launches the game as a player with five cleared stages and 300 rubies and takes it past the
 * intro, so that a test body starts with the menu up.
 */
#pragma once

#include "core/hGameControl.h"
#include "drive/Driver.h"

#include <gtest/gtest.h>

#include <algorithm>

// A returning player in the main menu.
class MenuTest : public testing::Test {
protected:
    static constexpr int kRubies = 300;
    static constexpr std::int64_t kHour = 3600;
    static constexpr const char* kCloseButton = "global_btn_x";

    MenuTest() { enterMenu(); }

    void restartAfter(std::int64_t seconds) {
        game.moveClock(seconds);
        game.restart();
        enterMenu();
    }

    void startClassic() {
        game.tapButton("mode_classic");
        game.wait(3);
    }

    static drive::Options returningPlayer() {
        drive::Options options;
        options.player.emplace();
        options.player->stagesCleared = 5;
        options.player->rubies = kRubies;
        return options;
    }

    // Built before the constructor body runs, which enterMenu relies on; returningPlayer is static
    // because the fixture is still incomplete here.
    drive::Driver game{returningPlayer()};

private:
    void enterMenu() {
        game.skipIntro();
        game.wait(1);
    }
};
