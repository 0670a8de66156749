#pragma once

#include "core/GameTypes.h"
#include "ui/Ui.h"

// What the main menu and the layers around it share.
namespace menus {

constexpr engine::Color3 kMessageColour{255, 255, 200};
constexpr const char* kBottomBarImage = "mainmenu/mainmenu_img_bottombg.webp";

// The words for a picture that all languages share.
engine::Sprite* addCaption(engine::Node* parent, const std::string& name, const ui::Place& place);
// The wheel that turns on a button while its answer is awaited.
void addWaitWheel(engine::Node* button, float scale, const ui::Place& place);
// Whether the player is offered rewarded ads and other games.
bool showsOffers();
// Opens our own page when it is ready, else asks the Java side for its own.
void openMoreGames();
void startTurnBasedGame(_gameKind kind);

} // namespace menus
