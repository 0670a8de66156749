#include "menus/ReviewLayer.h"

#include "core/ReviewCounter.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "menus/MenuParts.h"

using namespace engine;

namespace {

enum ButtonId { kClose = 0, kRate = 1 };

constexpr int kNeverAskAgain = review::kAdDue;

void setReviewCount(int count) {
    hGameControl* control = hGameControl::getInstance();
    control->m_nReviewCount = count;
    control->gameData_Save(eSaveKind_ReviewCount, count, 0);
}

} // namespace

bool ReviewLayer::init() {
    if (!Layer::init())
        return false;
    hGameControl* control = hGameControl::getInstance();
    if (const int count = control->m_nReviewCount; count <= kNeverAskAgain)
        setReviewCount(count == review::kSecondPrompt ? kNeverAskAgain : count + 1);
    menus::sendCommand(eJni_AdBannerHide);
    menus::sendCommand(eJni_AdMidShow);

    const auto lowered = [](float shareX, float shareY, float by) {
        return ui::inWindow(shareX, shareY) - Vec2{0, by};
    };
    ui::addDoubleDimmer(this);
    ui::addPanel(this, {580, 380}, lowered(0.5f, 1.0f / 3, 65));
    ui::shrinkToFit(ui::addText(this, control->getNationWord(eNationWord_review), 34, lowered(0.5f, 0.35f, 15)), 530);

    const auto handler = ui::handler(this, &ReviewLayer::ButtonCallback);
    ui::addButton(this, "global/global_btn_yes_0.webp", kRate, handler, lowered(0.5f, 0.22f, 15));
    ui::addButton(this, "global/global_btn_x.webp", kClose, handler, lowered(0.9f, 0.43f, 15));
    return true;
}

void ReviewLayer::onExit() {
    Layer::onExit();
    menus::sendCommand(eJni_AdMidHide);
}

void ReviewLayer::ButtonCallback(MenuItem* sender) {
    ui::playClick();
    if (sender->getUserData() == kRate) {
        menus::sendCommand(eJni_StorePage);
        setReviewCount(kNeverAskAgain);
    }
    removeFromParent();
}
