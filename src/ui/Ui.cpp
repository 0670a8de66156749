/*
 * Makes the nodes a screen is built from and hangs them on a parent. A typical function creates
 * its node and passes it to `add`, which sets the position and hands z-order and tag to the
 * parent. Buttons take one step more: `button` builds the item and stores its id as user data,
 * then `addItem` wraps it in a menu of its own. The game's extra scale is shared state:
 * `sceneWith` applies it to a layer, and `counterScale` cancels it for a node below.
 */
#include "ui/Ui.h"

#include "core/LocalisedArt.h"
#include "core/hGameControl.h"
#include "core/hSound.h"
#include "engine/Director.h"

using namespace engine;

namespace ui {

Vec2 at(const Node* node, float shareX, float shareY) {
    return node->getContentSize().at(shareX, shareY);
}

Vec2 centreOf(const Node* node) {
    return node->getContentSize().centre();
}

Vec2 inWindow(float shareX, float shareY) {
    return winSize().at(shareX, shareY);
}

Vec2 windowCentre() {
    return winSize().centre();
}

// A texture that does not load gives a zero size, so a caller that divides by the result must
// check it first.
Size imageSize(const std::string& path) {
    const Texture* texture = Texture::load(path);
    return texture ? texture->getSize() : Size{};
}

// The layer is scaled only once the scene has taken it; the scene is returned either way.
Scene* sceneWith(Node* layer, int tag) {
    Scene* scene = Scene::create();
    if (scene->addChild(layer, 0, tag))
        layer->setScale(control().m_vScale);
    return scene;
}

// With an extra scale of (1.25, 1) the node gets (0.8, 1), and the two multiply to 1. That holds
// only while the nodes between this one and the scaled layer are unscaled, and neither part of the
// extra scale may be 0.
void counterScale(Node* node) {
    const Vec2 scale = control().m_vScale;
    node->setScale({1 / scale.x, 1 / scale.y});
}

Sprite* addSprite(Node* parent, const std::string& path, const Place& place) {
    return add(parent, Sprite::create(path), place);
}

Sprite* lettered(const std::string& name) {
    return languageWithSprite_11_addhi(kLetteredArt, name);
}

NineSlice* addPanel(Node* parent, Size size, const Place& place) {
    NineSlice* panel = NineSlice::create("global/global_img_ninepatch.webp", {0, 0, 90, 90}, {18, 18, 12, 12});
    panel->setContentSize(size);
    return add(parent, panel, place);
}

ProgressTimer* addBar(Node* parent, const std::string& path, const Place& place) {
    return add(parent, ProgressTimer::createBar(Sprite::create(path)), place);
}

Sprite* addSpinner(Node* parent, const Place& place) {
    Sprite* spinner = addSprite(parent, "game/game_img_loading.webp", place);
    spinner->setColor(kGrey);
    // Twelve steps of 30 degrees make a full turn, so the wheel goes round once in 1.2 seconds
    // until it is removed.
    spinner->runAction(act::forever(act::rotateBy(0.1f, -30)));
    return spinner;
}

const Shader* greyShader() {
    return Shader::load("raw/vertex.vsh", "raw/gray.fsh");
}

void greyOut(Node* image) {
    image->setColor(kGrey);
    if (auto* sprite = dynamic_cast<Sprite*>(image))
        sprite->setShader(greyShader());
}

void playClick() {
    sound().Sound_Effect(sfx::kClick);
}

// The pressed copy shares only the sprite frame, so a tint, shader or child given to `image` does
// not show while the button is held. The image must not be null, as its frame is read at once.
MenuItem* button(Sprite* image, int id, Callback callback) {
    Sprite* pressed = Sprite::createWithSpriteFrame(image->getSpriteFrame());
    pressed->setColor(kGrey);
    MenuItem* item = MenuItem::create(image, pressed, std::move(callback));
    item->setUserData(id);
    return item;
}

MenuItem* button(const std::string& path, int id, Callback callback) {
    return button(Sprite::create(path), id, std::move(callback));
}

MenuItem* touchArea(Size size, int id, Callback callback) {
    MenuItem* item = MenuItem::create(LayerColor::create({0, 0, 0, 0}, size), nullptr, std::move(callback));
    item->setUserData(id);
    return item;
}

// What comes back is the item, not its menu. To move the button or take it away whole, work on the
// item's parent.
MenuItem* addItem(Node* parent, MenuItem* item, const Place& place) {
    add(parent, Menu::createWithItem(item), place);
    return item;
}

MenuItem* addButton(Node* parent, const std::string& path, int id, Callback callback, const Place& place) {
    return addItem(parent, button(path, id, std::move(callback)), place);
}

MenuItem* addButton(Node* parent, Sprite* image, int id, Callback callback, const Place& place) {
    return addItem(parent, button(image, id, std::move(callback)), place);
}

Menu* addRow(Node* parent, const std::vector<MenuItem*>& items, float gap, const Place& place) {
    Menu* menu = Menu::create(items);
    menu->alignItemsHorizontally(gap);
    return add(parent, menu, place);
}

Menu* addColumn(Node* parent, const std::vector<MenuItem*>& items, float gap, const Place& place) {
    Menu* menu = Menu::create(items);
    menu->alignItemsVertically(gap);
    return add(parent, menu, place);
}

void addRedDot(Node* button, const Place& place) {
    const std::string image = "220112_quest/quest_spot.webp";
    addSprite(button, image, place)->setOpacity(200);
    // The zero-length step puts scale and opacity back. Without it, each later round would start
    // already swollen and invisible, and the pulse would show once.
    addSprite(button, image, place)
        ->runAction(act::forever(act::sequence(act::together(act::scaleTo(1, 2.5f), act::fadeOut(1)),
                                               act::together(act::scaleTo(0, 1), act::fadeIn(0)), act::delay(0.5f))));
}

void setAvailable(MenuItem* item, bool available) {
    if (!item)
        return;
    item->setEnabled(available);
    item->setColor(available ? kWhite : kGrey);
}

// The veil has no callback: it is a menu item just so that its menu takes the touches. Alpha must
// lie within 0 to 255, since the cast wraps and 256 would give a clear veil.
Menu* addDimmer(Node* parent, const Place& place, int alpha) {
    MenuItem* veil = MenuItem::create(LayerColor::create({0, 0, 0, static_cast<std::uint8_t>(alpha)}));
    counterScale(veil);
    return add(parent, Menu::createWithItem(veil), place);
}

// One veil of alpha 120 lets 135/255 of the light through, about 53%; two leave about 28%. Both
// menus carry the place's tag.
void addDoubleDimmer(Node* parent, const Place& place) {
    addDimmer(parent, place);
    addDimmer(parent, place);
}

TextLabel* addText(Node* parent, const std::string& text, float size, const Place& place) {
    return add(parent, TextLabel::create(text, {.size = size, .align = TextAlign::Centre}), place);
}

TextLabel* shrinkToFit(TextLabel* label, float maxWidth) {
    // The width is read again after each change of size. The loop also ends at a size of 1 or
    // less, so a very long text can still come out wider than `maxWidth`.
    while (label->getContentSize().width > maxWidth && label->getStyle().size > 1)
        label->setFontSize(label->getStyle().size - 1);
    return label;
}

AtlasLabel* addDigits(Node* parent, const std::string& sheet, int value, Vec2 anchor, const Place& place) {
    const Size size = imageSize(sheet);
    // The cell width is a whole number: a sheet 305 wide gives cells of 30. The first cell stands
    // for '0' and there are ten of them, so the value must not be negative.
    AtlasLabel* label = AtlasLabel::create(std::to_string(value), sheet, static_cast<int>(size.width) / 10,
                                           static_cast<int>(size.height), '0');
    return add(parent, anchored(label, anchor), place);
}

void setNumber(Label* label, int value) {
    if (label)
        label->setString(std::to_string(value));
}

SkeletonAnimation* animation(const std::string& skeleton, const std::string& name, bool loop) {
    SkeletonAnimation* node = SkeletonAnimation::create(skeleton + ".json", skeleton + ".atlas");
    node->setAnimation(name, loop);
    return node;
}

void preloadAnimation(const std::string& skeleton) {
    SkeletonAnimation::preload(skeleton + ".json", skeleton + ".atlas");
}

SkeletonAnimation* addLoop(Node* parent, const std::string& skeleton, const std::string& name, const Place& place) {
    return add(parent, animation(skeleton, name, true), place);
}

// The node takes itself away at the end, so the returned pointer is for immediate set-up, such as
// choosing a skin, and must not be kept beyond the animation. Removal comes before `done`, so the
// callback no longer finds this node under the parent.
SkeletonAnimation* playOnce(Node* parent, const std::string& skeleton, const std::string& name, const Place& place,
                            std::function<void()> done) {
    SkeletonAnimation* node = add(parent, animation(skeleton, name, false), place);
    node->setCompleteListener([node, done = std::move(done)] {
        node->removeFromParent();
        if (done)
            done();
    });
    return node;
}

} // namespace ui
