/*
 * Shows the prompt to rate the game over a dimmed screen, with an ad in place of the banner for as
 * long as it is up. Both buttons remove the layer, and its exit hides that ad again.
 */
#include "menus/ReviewLayer.h"

#include "core/ReviewCounter.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "ui/Ui.h"

using namespace engine;

namespace {

enum ButtonId { kClose = 0, kRate = 1 };

constexpr int kNeverAskAgain = review::kAdDue;

} // namespace

bool ReviewLayer::init() {
    if (!Layer::init())
        return false;
    // The second prompt jumps straight to kNeverAskAgain; other counts up to that value go up by
    // one, and higher ones stay as they are.
    if (const int count = control().m_nReviewCount; count <= kNeverAskAgain)
        control().setReviewCount(count == review::kSecondPrompt ? kNeverAskAgain : count + 1);
    bridge().JniMessage(eJni_AdBannerHide);
    bridge().JniMessage(eJni_AdMidShow);

    const auto lowered = [](float shareX, float shareY, float by) {
        return ui::inWindow(shareX, shareY) - Vec2{0, by};
    };
    ui::addDoubleDimmer(this);
    ui::addPanel(this, {580, 380}, lowered(0.5f, 1.0f / 3, 65));
    ui::shrinkToFit(ui::addText(this, control().getNationWord(eNationWord_review), 34, lowered(0.5f, 0.35f, 15)), 530);

    const auto handler = ui::handler(this, &ReviewLayer::ButtonCallback);
    ui::addButton(this, ui::kYesImage, kRate, handler, lowered(0.5f, 0.22f, 15));
    ui::addButton(this, ui::kCloseImage, kClose, handler, lowered(0.9f, 0.43f, 15));
    return true;
}

// Hiding the ad here covers every way the layer can leave the stage, not just its own buttons.
void ReviewLayer::onExit() {
    Layer::onExit();
    bridge().JniMessage(eJni_AdMidHide);
}

void ReviewLayer::ButtonCallback(MenuItem* sender) {
    ui::playClick();
    if (sender->getUserData() == kRate) {
        bridge().JniMessage(eJni_StorePage);
        // Replaces the count that init stored, so a player who went to rate isn't prompted again.
        control().setReviewCount(kNeverAskAgain);
    }
    removeFromParent();
}
