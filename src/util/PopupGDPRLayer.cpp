/*
 * Sends eJni_AdMidHide when built, asks for the privacy options in init, and then leaves its
 * parent.
 */
#include "util/PopupGDPRLayer.h"

#include "core/hNetworkMessage.h"
#include "util/GdprManager.h"

namespace {

constexpr float kLifeSeconds = 0.1f;

} // namespace

PopupGDPRLayer::PopupGDPRLayer() {
    bridge().JniMessage(eJni_AdMidHide);
}

PopupGDPRLayer* PopupGDPRLayer::create() {
    return engine::create<PopupGDPRLayer>();
}

bool PopupGDPRLayer::init() {
    viewPopupGDPR();
    return true;
}

void PopupGDPRLayer::viewPopupGDPR() {
    GdprManager::getInstance()->showPrivacyOptions();
    // Removal waits for a timer, since init runs before the layer has a parent.
    scheduleOnce(&PopupGDPRLayer::removeMySelf, kLifeSeconds);
}

void PopupGDPRLayer::removeMySelf() {
    removeFromParent();
}
