/*
 * Holds small steps that several popups take: running an optional callback, making a claim button,
 * putting up an ad and setting off fireworks.
 */
#include "popups/Shared.h"

#include "core/LocalisedArt.h"
#include "core/hGameControl.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "game/KorvaneGame.h"

using namespace engine;

namespace popups {

void callIfSet(const std::function<void()>& callback) {
    if (callback)
        callback();
}

MenuItem* claimButton(int id, ui::Callback callback) {
    return ui::button(ui::lettered("reward_playtime/playtime_rewards_bt"), id, std::move(callback));
}

// The check comes first, so a caller with no ad due gets 0 and need not wait.
float showDueInterstitial() {
    if (!control().isFullAd())
        return 0;
    control().viewFullAd();
    return 0.4f;
}

float launchFirework(Node* layer, int tag) {
    constexpr std::array kSkins{"green", "purple", "red", "yellow"};
    constexpr float kMargin = 100;
    constexpr int kZFirework = 10;

    // The skin is picked afresh for each burst. On a layer 720 wide, the margin keeps x between
    // 100 and 620.
    const char* skin = kSkins[random::between(0, kSkins.size() - 1)];
    const float x = random::real(kMargin, layer->getContentSize().width - kMargin);
    const float y = random::real(kMargin, layer->getContentSize().height - kMargin);
    ui::playOnce(layer, "210708_updata/ui_effect", "firecracker", {{x, y}, kZFirework, tag})->setSkin(skin);
    return random::real(0.01f, 0.3f);
}

} // namespace popups
