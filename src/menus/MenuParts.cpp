/*
 * Holds small helpers for the menus: two that decorate a node, one that tells whether offers are
 * shown, and two that leave the menu for another scene.
 */
#include "menus/MenuParts.h"

#include "core/LocalisedArt.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "game/KorvaneGame.h"
#include "util/MoreManager.h"
#include "util/MoreScene.h"

using namespace engine;

namespace menus {

Sprite* addCaption(Node* parent, const std::string& name, const ui::Place& place) {
    return ui::add(parent, languageWithSprite_16("mainmenu/caption_" + name), place);
}

void addWaitWheel(Node* button, float scale, const ui::Place& place) {
    Sprite* wheel = ui::addSprite(button, "211206_subscribe/main_loading.webp", place);
    wheel->setScale(scale);
    wheel->runAction(act::forever(act::rotateBy(1, 360)));
}

bool showsOffers() {
    return !control().m_bNoAds && !bridge().m_bAdsDisabled;
}

void openMoreGames() {
    if (!MoreManager::getInstance()->isMoreViewOk()) {
        bridge().JniMessage(eJni_MoreGames);
    } else if (Scene* page = MoreScene::scene()) {
        Director::getInstance()->replaceScene(page);
        // Sent only when our own page takes over the screen. If no page could be made, the menu
        // and its banner stay.
        bridge().JniMessage(eJni_AdBannerHide);
    }
}

void startTurnBasedGame(_gameKind kind) {
    control().m_nGameKind = kind;
    // The previous game goes before the new scene is created, and the kind is stored before both,
    // so the new game starts from it.
    KorvaneGame::destroyInstance();
    Director::getInstance()->replaceScene(KorvaneGame::createScene());
}

} // namespace menus
