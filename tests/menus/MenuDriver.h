#pragma once

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "drive/Driver.h"
#include "menus/MainMenuScene.h"

#include <gmock/gmock.h>

// A game that stands in its main menu.
class MenuDriver : public drive::Driver {
public:
    static constexpr engine::Vec2 kStageTab{147, 815};
    static constexpr engine::Vec2 kTodayTab{360, 815};
    static constexpr engine::Vec2 kLiveTab{574, 815};
    static constexpr int kAllTabsOpen = 200; // stages cleared

    explicit MenuDriver(int stagesCleared = 3) : MenuDriver(playerAt(stagesCleared)) {}
    explicit MenuDriver(drive::Options options) : Driver(std::move(options)) {
        skipIntro();
        wait(0.2f);
    }

    static drive::Options playerAt(int stagesCleared) {
        drive::Options options{.player = drive::Player{.stagesCleared = stagesCleared}};
        options.settings.matchServer = drive::kAbsentServer;
        return options;
    }

    MainMenuScene* menu() const { return find<MainMenuScene>(); }

    // Most of the player's state is read only when the menu is built.
    void reopen() {
        show(MainMenuScene::scene(eTab_Stage));
        wait(0.2f);
    }

    // The stages whose cards a tap would reach.
    std::vector<int> reachableStages() const {
        std::vector<int> stages;
        for (const drive::Button& button : buttons()) {
            if (button.image.find("stageunlockbg") != std::string::npos)
                stages.push_back(button.userData);
        }
        return stages;
    }
};
