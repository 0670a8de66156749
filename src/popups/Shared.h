#pragma once

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "ui/Ui.h"

// What the result, pause and notice popups have in common.
namespace popups {

inline hGameControl& control() {
    return *hGameControl::getInstance();
}

inline hNetworkMessage& bridge() {
    return *hNetworkMessage::getInstance();
}

void playSound(const std::string& path);
void callIfSet(const std::function<void()>& callback);

// An image with words on it, in the player's language.
engine::Sprite* wordArt(const std::string& name);
engine::MenuItem* claimButton(int id, ui::Callback callback);

// Shows an interstitial when one is due, and returns the seconds to leave it for covering the screen.
float showDueInterstitial();
// Also drops the turn-based game, if there is one.
void leaveForMainMenu();

// Seconds from the showing of a reward to its first firework.
constexpr float kFirstFireworkDelay = 0.7f;
// Sets one off somewhere on the layer, and returns the seconds until the next.
float launchFirework(engine::Node* layer, int tag);

} // namespace popups
