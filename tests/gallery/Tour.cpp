/*
 * Keeps one game running for the tour and photographs its screens. The launches build on each
 * other: launchToMenu calls launchToIntro, which calls launch, where a new Driver replaces the one
 * in m_game. The look functions wait, count a screen, and save it if there is a folder. A launch
 * must come first, since game() dereferences an optional that is empty until then.
 */
#include "Tour.h"

#include "menus/MainMenuScene.h"
#include "util/AgreeLayer.h"

#include <fmt/core.h>

namespace gallery {
namespace {

constexpr int kRubies = 1280;
// Indexed by the value of Edition, so the order must follow the enum: Premium is 3 and gives
// "-premium".
constexpr const char* kEditionSuffixes[] = {"", "-ads", "-no-ads", "-premium"};

// What a phone's store and ad service would have told the game.
void equip(Edition edition) {
    bridge().m_bAdsDisabled = false;
    bridge().m_bRewardAdReady = true;
    bridge().m_strInappPrice = {"$0.99",  "$4.99", "$9.99", "$19.99", "$49.99",
                                "$99.99", "$2.99", "$5.99", "$12.99", "$3.99"};
    control().m_bNoAds = edition == Edition::NoAds;
    control().m_nVipState = edition == Edition::Premium ? eVipState_Active : eVipState_None;
}

} // namespace

Tour::Tour(desktop::Settings settings, std::string folder)
    : m_settings(std::move(settings)), m_strFolder(std::move(folder)) {}

drive::Options Tour::newPlayer() const {
    drive::Options options;
    options.settings = m_settings;
    return options;
}

drive::Options Tour::playerAt(int stagesCleared) const {
    drive::Options options = newPlayer();
    options.player.emplace();
    options.player->stagesCleared = stagesCleared;
    // Whole division: 250 stages give 2 live stages, and 99 give none.
    options.player->liveStagesCleared = stagesCleared / 100;
    options.player->rubies = kRubies;
    return options;
}

drive::Driver& Tour::launch(drive::Options options) {
    // emplace destroys the previous Driver first, so references from earlier launches dangle.
    return m_game.emplace(std::move(options));
}

drive::Driver& Tour::launchToIntro(drive::Options options) {
    launch(std::move(options)).step(5);
    if (game().find<AgreeLayer>()) {
        game().tap({80, 715});
        game().tap({80, 625});
        game().tapButton("OkButton");
    }
    return game();
}

drive::Driver& Tour::launchToMenu(drive::Options options, Edition edition) {
    launchToIntro(std::move(options)).skipIntro();
    if (edition != Edition::Desktop) {
        equip(edition);
        // Shown anew after equip, so that the menu is built from the edition's state.
        game().show(MainMenuScene::scene(eTab_Stage));
    }
    game().wait(0.3f);
    return game();
}

void Tour::look(const std::string& name, float seconds) {
    game().wait(seconds);
    ++m_nScreens;
    if (!m_strFolder.empty())
        game().shot(fmt::format("{}/{}.png", m_strFolder, name));
}

void Tour::look(const std::string& name, Edition edition, float seconds) {
    look(name + kEditionSuffixes[static_cast<int>(edition)], seconds);
}

} // namespace gallery
