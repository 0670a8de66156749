#pragma once

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "skeleton/SkeletonAnimation.h"

// What every screen is built from. Each `add` function returns what it made and placed.
namespace ui {

using Callback = engine::MenuItem::Callback;

// Where a child goes in its parent. A bare position converts to it: addSprite(panel, path, size.at(0.5f, 0.2f)).
struct Place {
    Place(engine::Vec2 at, int zOrder = 0, int childTag = engine::kNoTag) : position(at), z(zOrder), tag(childTag) {}
    Place(float x, float y) : position(x, y) {}

    engine::Vec2 position;
    int z = 0;
    int tag = engine::kNoTag;
};

// The point at these shares of a node's content size, or of the window.
engine::Vec2 at(const engine::Node* node, float shareX, float shareY);
engine::Vec2 centreOf(const engine::Node* node);
engine::Vec2 inWindow(float shareX, float shareY);
engine::Vec2 windowCentre();
engine::Size imageSize(const std::string& path);

template <class T>
T* add(engine::Node* parent, T* child, const Place& place) {
    if (child)
        child->setPosition(place.position);
    return parent->addChild(child, place.z, place.tag);
}

template <class T>
T* anchored(T* node, engine::Vec2 anchor) {
    node->setAnchorPoint(anchor);
    return node;
}

// ---- Scenes and images.

constexpr const char* kBackgroundImage = "global/global_img_bg.webp";
constexpr const char* kCloseImage = "global/global_btn_x.webp";
constexpr const char* kYesImage = "global/global_btn_yes_0.webp";
constexpr const char* kNoImage = "global/global_btn_no_0.webp";

// A scene that holds the layer, scaled by the game's extra scale.
engine::Scene* sceneWith(engine::Node* layer, int tag = engine::kNoTag);
// Undoes the game's extra scale, for what must cover the window.
void counterScale(engine::Node* node);

engine::Sprite* addSprite(engine::Node* parent, const std::string& path, const Place& place);
// An image of the lettered set, in the player's language.
engine::Sprite* lettered(const std::string& name);
// The standard stretching panel.
engine::NineSlice* addPanel(engine::Node* parent, engine::Size size, const Place& place);
// A bar that fills from the left, empty at first.
engine::ProgressTimer* addBar(engine::Node* parent, const std::string& path, const Place& place);
// The grey wheel that turns while the player waits.
engine::Sprite* addSpinner(engine::Node* parent, const Place& place);

const engine::Shader* greyShader();
// Takes the colour out of a sprite and tints it grey. Any other node is only tinted.
void greyOut(engine::Node* image);

// ---- Buttons.

void playClick();

// Binds a screen's button handler: ui::handler(this, &shopLayer::ButtonCallback).
template <class Self, class Owner, class Sender>
Callback handler(Self* self, void (Owner::*method)(Sender*)) {
    return [self, method](engine::MenuItem* item) { (self->*method)(item); };
}

// A menu item whose pressed image is a grey copy of its normal one; `id` is its user data.
engine::MenuItem* button(engine::Sprite* image, int id, Callback callback);
engine::MenuItem* button(const std::string& path, int id, Callback callback);
// An invisible one.
engine::MenuItem* touchArea(engine::Size size, int id, Callback callback);

// Puts the item alone in a menu. The place, with its z-order and tag, is the menu's: the item's parent.
engine::MenuItem* addItem(engine::Node* parent, engine::MenuItem* item, const Place& place);
engine::MenuItem* addButton(engine::Node* parent, const std::string& path, int id, Callback callback,
                            const Place& place);
engine::MenuItem* addButton(engine::Node* parent, engine::Sprite* image, int id, Callback callback, const Place& place);

engine::Menu* addRow(engine::Node* parent, const std::vector<engine::MenuItem*>& items, float gap, const Place& place);
engine::Menu* addColumn(engine::Node* parent, const std::vector<engine::MenuItem*>& items, float gap,
                        const Place& place);

// The pulsing mark of a reward that waits: two sprites, both with the place's tag.
void addRedDot(engine::Node* button, const Place& place);

// Enabled and white, or disabled and grey. A null item is skipped.
void setAvailable(engine::MenuItem* item, bool available);

// ---- Dimmers: window-sized black veils, centred on the place, that swallow every touch.

constexpr int kDimmerAlpha = 120;

engine::Menu* addDimmer(engine::Node* parent, const Place& place = windowCentre(), int alpha = kDimmerAlpha);
// Two on top of each other, as modal popups use.
void addDoubleDimmer(engine::Node* parent, const Place& place = windowCentre());

// ---- Labels.

// Sheets for addDigits.
constexpr const char* kBrickDigits = "number/number_text_stagenum.webp";
constexpr const char* kSmallDigits = "number/number_text_scorenum_a.webp";
constexpr const char* kLargeDigits = "number/number_text_scorenum_b.webp";

// White "Arial", anchored at its centre, with centred lines.
engine::TextLabel* addText(engine::Node* parent, const std::string& text, float size, const Place& place);
// Lowers the font size a point at a time until the label is no wider than this.
engine::TextLabel* shrinkToFit(engine::TextLabel* label, float maxWidth);
// A number from a sheet of the ten digits.
engine::AtlasLabel* addDigits(engine::Node* parent, const std::string& sheet, int value, engine::Vec2 anchor,
                              const Place& place);
// Shows the number in any kind of label. A null label is skipped.
void setNumber(engine::Label* label, int value);

// ---- Skeletal animations. `skeleton` is the path of the pair of files without ".json" and ".atlas".

engine::SkeletonAnimation* animation(const std::string& skeleton, const std::string& name, bool loop);
void preloadAnimation(const std::string& skeleton);
engine::SkeletonAnimation* addLoop(engine::Node* parent, const std::string& skeleton, const std::string& name,
                                   const Place& place);
// Plays once, removes itself and then calls `done`.
engine::SkeletonAnimation* playOnce(engine::Node* parent, const std::string& skeleton, const std::string& name,
                                    const Place& place, std::function<void()> done = {});

} // namespace ui
