#pragma once

#include "ui/Ui.h"

// What the result, pause and notice popups have in common.
namespace popups {

void callIfSet(const std::function<void()>& callback);

engine::MenuItem* claimButton(int id, ui::Callback callback);

// Shows an interstitial when one is due, and returns the seconds to leave it for covering the screen.
float showDueInterstitial();

// Seconds from the showing of a reward to its first firework.
constexpr float kFirstFireworkDelay = 0.7f;
// Sets one off somewhere on the layer, and returns the seconds until the next.
float launchFirework(engine::Node* layer, int tag);

} // namespace popups
