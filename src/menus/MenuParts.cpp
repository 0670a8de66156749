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

Sprite* lettered(const std::string& name) {
    return languageWithSprite_11_addhi("210729_featured", name);
}

Sprite* addCaption(Node* parent, const std::string& name, const ui::Place& place) {
    return ui::add(parent, languageWithSprite_16("mainmenu/caption_" + name), place);
}

void addWaitWheel(Node* button, float scale, const ui::Place& place) {
    Sprite* wheel = ui::addSprite(button, "211206_subscribe/main_loading.webp", place);
    wheel->setScale(scale);
    wheel->runAction(act::forever(act::rotateBy(1, 360)));
}

void sendCommand(int code) {
    hNetworkMessage::getInstance()->JniMessage(code, 0);
}

bool showsOffers() {
    return !hGameControl::getInstance()->m_bNoAds && !hNetworkMessage::getInstance()->m_bAdsDisabled;
}

void openMoreGames() {
    if (!MoreManager::getInstance()->isMoreViewOk()) {
        sendCommand(eJni_MoreGames);
    } else if (Scene* page = MoreScene::scene()) {
        Director::getInstance()->replaceScene(page);
        sendCommand(eJni_AdBannerHide);
    }
}

void startTurnBasedGame(_gameKind kind) {
    hGameControl::getInstance()->m_nGameKind = kind;
    KorvaneGame::destroyInstance();
    Director::getInstance()->replaceScene(KorvaneGame::createScene());
}

Menu* addRow(Node* parent, const std::vector<MenuItem*>& items, float gap, const ui::Place& place) {
    Menu* menu = Menu::create(items);
    menu->alignItemsHorizontally(gap);
    return ui::add(parent, menu, place);
}

Menu* addColumn(Node* parent, const std::vector<MenuItem*>& items, float gap, const ui::Place& place) {
    Menu* menu = Menu::create(items);
    menu->alignItemsVertically(gap);
    return ui::add(parent, menu, place);
}

} // namespace menus
