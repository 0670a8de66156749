#pragma once

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "drive/Driver.h"

namespace gallery {

// What the player has bought, and whether the platform has ads at all.
enum class Edition { Desktop, Ads, NoAds, Premium };

// A walk through the game in one language.
class Tour {
public:
    // Without a folder no pictures are taken.
    Tour(desktop::Settings settings, std::string folder);

    drive::Options newPlayer() const;
    drive::Options playerAt(int stagesCleared) const;

    // Each of these ends the game that ran before.
    drive::Driver& launch(drive::Options options);
    // Also gets past the agreement, in the language that has one.
    drive::Driver& launchToIntro(drive::Options options);
    drive::Driver& launchToMenu(drive::Options options, Edition edition = Edition::Desktop);

    drive::Driver& game() { return *m_game; }
    // Lets the screen settle, and takes its picture.
    void look(const std::string& name, float seconds = 0.6f);
    // The same, with the edition in the name.
    void look(const std::string& name, Edition edition, float seconds = 0.6f);
    int screensSeen() const { return m_nScreens; }

private:
    desktop::Settings m_settings;
    std::string m_strFolder;
    std::optional<drive::Driver> m_game;
    int m_nScreens = 0;
};

void visitStart(Tour& tour);
void visitMenus(Tour& tour);
void visitShops(Tour& tour);
void visitNotices(Tour& tour);
void visitGames(Tour& tour);
void visitResults(Tour& tour);
void visitRealTime(Tour& tour);
void visitMatch(Tour& tour);

} // namespace gallery
