/*
 * Checks and translates the arguments on the calling thread, then posts a lambda holding its own
 * copies to the engine thread, so the managers are touched only there.
 */
#include "util/Natives.h"

#include "engine/Director.h"
#include "util/CrossManager.h"
#include "util/MoreManager.h"
#include "util/MoreScene.h"

using engine::Director;

namespace natives {

void NativeMoreSet(const std::string& osKey, const std::string& imageType, const std::string& country,
                   const std::string& appId, bool upright) {
    const VANT_OS os = osKey == "iOS_APPID" ? VANT_OS_IOS : VANT_OS_AOS;
    // An unknown word falls to the second value here and is turned away below: "jpg" becomes
    // VANT_IMGTYPE_WEBP, is not "webp", and nothing is posted.
    const VANT_IMGTYPE type = imageType == "png" ? VANT_IMGTYPE_PNG : VANT_IMGTYPE_WEBP;
    if ((os == VANT_OS_AOS && osKey != "AOS_PACKAGE") || (type == VANT_IMGTYPE_WEBP && imageType != "webp"))
        return;
    Director::getInstance()->runOnEngineThread([=] {
        // Comes before connect_cdn, so that the manager knows the places by the time it starts
        // loading.
        MoreManager::getInstance()->setPlacesOnScreen(&MoreScene::placesOnScreen);
        MoreManager::getInstance()->connect_cdn(os, type, upright ? VANT_SCREEN_COL : VANT_SCREEN_ROW, appId, country);
    });
}

void NativeInstallPackage(const std::string& package) {
    Director::getInstance()->runOnEngineThread([package] { MoreManager::getInstance()->setPackagename(package); });
}

void NativeCrossSet(const CrossKind& kind) {
    Director::getInstance()->runOnEngineThread([kind] {
        CrossManager::getInstance()->setCrossKind(kind.text1, kind.text2, kind.text3, kind.number1, kind.text4,
                                                  kind.text5, kind.number2);
    });
}

} // namespace natives
