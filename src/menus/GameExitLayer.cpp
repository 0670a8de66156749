/*
 * Builds the exit question and acts on its buttons: yes ends the application, no closes the
 * dialog, and more games closes it and opens that offer. While the dialog is up the banner ad
 * gives way to the middle ad, which is hidden again when the dialog goes.
 */
#include "menus/GameExitLayer.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "menus/MenuParts.h"

using namespace engine;

namespace {

enum ButtonId { kYes = 10, kNo = 11, kMoreGames = 12 };

} // namespace

bool GameExitLayer::init() {
    if (!Layer::init())
        return false;
    bridge().JniMessage(eJni_AdBannerHide);
    bridge().JniMessage(eJni_AdMidShow);
    bridge().JniMessage(eJni_ExitPopup);

    ui::addDoubleDimmer(this);
    Node* box = ui::addPanel(this, {640, 380}, ui::inWindow(0.5f, 0.25f));
    const std::string question = control().getNationWord(eNationWord_exit);
    // The panel is 640 wide, so a limit of 590 leaves 25 on each side however long the translated
    // question is.
    ui::shrinkToFit(ui::addText(box, question, 40, ui::at(box, 0.5f, 0.68f)), 590)->setColor(menus::kMessageColour);

    const auto handler = ui::handler(this, &GameExitLayer::ButtonCallback);
    MenuItem* yes = ui::button(ui::kYesImage, kYes, handler);
    MenuItem* no = ui::button(ui::kNoImage, kNo, handler);
    const Vec2 row = ui::at(box, 0.5f, 0.27f);
    // The third button takes up the space between the other two, hence a gap of 8 instead of 62.
    if (menus::showsOffers())
        ui::addRow(box, {no, ui::button(ui::lettered("etc/button_more"), kMoreGames, handler), yes}, 8, row);
    else
        ui::addRow(box, {no, yes}, 62, row);
    return true;
}

// Hides the ad here as well as in ButtonCallback, because the main menu's back key removes the
// dialog by its tag without any button being pressed.
void GameExitLayer::onExit() {
    Layer::onExit();
    bridge().JniMessage(eJni_AdMidHide);
}

void GameExitLayer::ButtonCallback(MenuItem* sender) {
    ui::playClick();
    if (sender->getUserData() == kYes)
        return Director::getInstance()->end();

    removeFromParent();
    bridge().JniMessage(eJni_AdMidHide);
    if (sender->getUserData() == kMoreGames)
        menus::openMoreGames();
}
