/*
 * Finds the main menu or the turn-based game if it exists now, and switches back to the menu.
 */
#include "core/RunningScreens.h"

#include "core/hGameControl.h"
#include "engine/Director.h"
#include "game/KorvaneGame.h"
#include "menus/MainMenuScene.h"

MainMenuScene* runningMainMenu() {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || control().m_nGameKind != eGameKind_MainMenu)
        return nullptr;
    return scene->getChildByTag<MainMenuScene>(eTag_MainMenuLayer);
}

KorvaneGame* existingGame() {
    return KorvaneGame::isInstance() ? KorvaneGame::getInstance() : nullptr;
}

// The director is given the new scene first; the turn-based game is destroyed only after that.
void leaveForMainMenu() {
    engine::Director::getInstance()->replaceScene(MainMenuScene::scene(eTab_Stage));
    KorvaneGame::destroyInstance();
}
