/*
 * Builds the more-games page from what MoreManager has loaded: a background, a grid of twelve app
 * icons in frames, and three buttons. init takes the shuffled icons and the decoration paths from
 * the manager, then adds the background, whose size sets the scale of the other art. A required
 * picture that is missing makes init return false. MoreManager's readiness check needs the places
 * that placesOnScreen computes, so the layout decides how large the pictures are decoded as well
 * as where they are drawn.
 */
#include "util/MoreScene.h"

#include "core/LocalisedArt.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "engine/ImageFile.h"
#include "menus/MainMenuScene.h"
#include "ui/Ui.h"

#include <algorithm>

using namespace engine;

// But for the columns, shares of the window.
struct MoreScene::Layout {
    int columns;
    float left;
    // Also the width of a cell, as rowStep is its height, so a frame fitted to its cell does not
    // reach into the next one.
    float columnStep;
    // From the bottom of the window to the lowest row; the band beneath belongs to the buttons.
    float gridBottom;
    float rowStep;
    float buttonBottom;
};

namespace {

constexpr Color3 kPressedTint{125, 147, 185};
constexpr int kInstalledOpacity = 75;
// In these languages the worded pictures are the downloaded ones. In the others they are built in,
// and the title and the install tags are added.
constexpr std::array kLanguagesWithDownloadedArt{eLanguage_English, eLanguage_SimplifiedChinese, eLanguage_Italian,
                                                 eLanguage_Hindi, eLanguage_Turkish};

// Null for an image that cannot be loaded.
Sprite* spriteOf(Texture* texture) {
    return texture ? Sprite::createWithTexture(texture) : nullptr;
}

// Decoded as the manager has prepared it.
Sprite* downloadedImage(const std::string& path, Size decoded) {
    // While the page is not ready, getIconlist leaves the paths empty, so this gives null and the
    // page is not built.
    return spriteOf(path.empty() || decoded.width <= 0 ? nullptr : Texture::load(path, decoded));
}

// The scale that draws a picture of this own size at `scale` of it, or smaller where it would pass its place; all in
// the units of its parent.
float scaleWithin(const Sprite* sprite, Size own, float scale, Size place) {
    // The divisor is the decoded width, not the picture's own. A picture 400 wide but decoded to
    // 200, at scale 0.5 and with room enough, is to be drawn 200 wide, so the result is 1.
    const Size drawn = image::fitted({own.width * scale, own.height * scale}, place);
    return drawn.width / sprite->getContentSize().width;
}

Sprite* builtInImage(const char* name) {
    Sprite* image = ui::lettered(name);
    // A sprite without a texture counts as missing, so callers need only test for null.
    return image->getTexture() ? image : nullptr;
}

MenuItem* tintedButton(Sprite* image, int id, ui::Callback callback) {
    MenuItem* item = ui::button(image, id, std::move(callback));
    item->getSelectedImage()->setColor(kPressedTint);
    return item;
}

void pulse(Node* node, float scale) {
    // The scales are absolute, so the node's resting scale has to be passed in: at 0.5 it swings
    // between 0.5 and 0.515.
    node->runAction(
        act::forever(act::sequence(act::scaleTo(0.35f, 1.03f * scale), act::delay(0.01f), act::scaleTo(0.35f, scale))));
}

void goToMainMenu() {
    Director::getInstance()->replaceScene(MainMenuScene::scene(eTab_Stage));
}

} // namespace

const MoreScene::Layout& MoreScene::layout() {
    // Twelve icons make two rows of six, which start at 0.25 and 0.535 of the height.
    static constexpr Layout kWide{6, 0.03f, 0.159f, 0.25f, 0.285f, 0.027f};
    // Four rows of three, which start at 0.164, 0.343, 0.522 and 0.701 of the height.
    static constexpr Layout kTall{3, 0.047f, 0.328f, 0.164f, 0.179f, 0.02f};
    return MoreManager::getInstance()->getScreen() == VANT_SCREEN_ROW ? kWide : kTall;
}

Size MoreScene::cell() {
    return {layout().columnStep * winSize().width, layout().rowStep * winSize().height};
}

// The buttons share the band under the grid, each at most half of it.
Size MoreScene::buttonPlace() {
    return {winSize().width / 2, layout().gridBottom * winSize().height};
}

MoreManager::ScreenPlaces MoreScene::placesOnScreen() {
    // Turns units of the window into pixels of the screen, in which the manager limits its
    // decoding.
    const Vec2 scale = control().m_vScale;
    const auto onScreen = [scale](Size size) { return Size{size.width * scale.x, size.height * scale.y}; };
    MoreManager::ScreenPlaces places;
    // The more, start and close buttons keep this place; the other three are replaced below.
    places.fill(onScreen(buttonPlace()));
    places[MoreManager::kBackground] = onScreen(winSize());
    // Within the icon, which the manager knows only once it has measured the frame.
    places[MoreManager::kGotit] = onScreen(winSize());
    places[MoreManager::kFrame] = onScreen(cell());
    return places;
}

Size MoreScene::cellOnScreen() {
    return placesOnScreen()[MoreManager::kFrame];
}

MoreScene::MoreScene() {
    bridge().JniMessage(eJni_AdMidHide);
    bridge().JniMessage(eJni_AdBannerHide);
}

Scene* MoreScene::scene() {
    MoreScene* page = engine::create<MoreScene>();
    // A caller has to expect null: without a page there is no scene.
    return page ? ui::sceneWith(page) : nullptr;
}

bool MoreScene::init() {
    enableKeys();
    m_bBuiltInArt = std::ranges::count(kLanguagesWithDownloadedArt, bridge().m_nLanguage) == 0;
    // Has to come before the pictures are added, as it supplies their paths. The order is random
    // at each call, so the result is kept: a tap finds its app by index in the same array.
    MoreManager::getInstance()->getIconlist(m_arrIconInfo, m_decorations);

    // Comes first because it sets m_fArtScale, which the icons and buttons use.
    if (!addBackground())
        return false;
    for (int i = 0; i < std::ssize(m_arrIconInfo); ++i)
        if (!addIcon(i))
            return false;
    return addButtons();
}

MoreScene::Art MoreScene::decoration(MoreManager::Decoration which, const std::string& path) {
    const MoreManager::Place place = MoreManager::placeOf(which);
    // The sprite may be decoded smaller than the picture is, so the own size goes with it for
    // scaleWithin.
    return {downloadedImage(path, place.decoded), place.own};
}

MoreScene::Art MoreScene::wordedImage(const char* builtIn, MoreManager::Decoration which,
                                      const std::string& downloaded) const {
    if (!m_bBuiltInArt)
        return decoration(which, downloaded);
    Sprite* image = builtInImage(builtIn);
    // Its content size counts as its own, so scaleWithin gives the plain scale unless the place is
    // too small.
    return {image, image ? image->getContentSize() : Size{}};
}

bool MoreScene::addBackground() {
    const Art background = decoration(MoreManager::kBackground, m_decorations.strBgImg);
    // The own size is a divisor below, so neither side may be zero.
    if (!background.sprite || background.own.width <= 0 || background.own.height <= 0)
        return false;
    // One texel a pixel of the screen, and decoded no larger than the screen.
    ui::add(this, background.sprite, ui::windowCentre());
    ui::counterScale(background.sprite);
    // The smaller ratio, so that the whole picture would fit. A window of 1280 x 720 and a picture
    // of 1920 x 1440 give min(0.667, 0.5) = 0.5.
    m_fArtScale = std::min(winSize().width / background.own.width, winSize().height / background.own.height);

    const Size size = background.sprite->getContentSize();
    // A missing title does not fail the page, unlike a missing background.
    if (Sprite* title = m_bBuiltInArt ? builtInImage("moregame/title_1") : nullptr)
        ui::add(background.sprite, ui::anchored(title, {0, 1}), {0, size.height});
    return true;
}

bool MoreScene::addIcon(int index) {
    const _IconInfo& icon = m_arrIconInfo[index];
    const Art frame = decoration(MoreManager::kFrame, m_decorations.strIconBackImg);
    Sprite* image =
        icon.strImgPath.empty() ? nullptr : spriteOf(Texture::load(icon.strImgPath, MoreManager::iconBox()));
    if (!frame.sprite || !image)
        return false;

    const Layout& grid = layout();
    // Index 7 in six columns is column 1 of row 1. Rows count upwards from the bottom.
    const auto column = index % grid.columns;
    const auto row = index / grid.columns;
    // Drawn as the background's art, but never past its cell, whatever size the host gives it.
    frame.sprite->setScale(scaleWithin(frame.sprite, frame.own, m_fArtScale, cell()));
    ui::add(this, ui::anchored(frame.sprite, kAnchorBottomLeft),
            ui::inWindow(grid.left + column * grid.columnStep, grid.gridBottom + row * grid.rowStep));

    // The index becomes the item's id, which menuItemsCallback reads back to find the package.
    MenuItem* item = tintedButton(image, index, ui::handler(this, &MoreScene::menuItemsCallback));
    ui::addItem(frame.sprite, ui::anchored(item, {0.5f, 1}), ui::at(frame.sprite, 0.5f, 1));
    // On a ready page nState no longer means that the image is on disk: takeVerdict has set it to
    // whether the app is installed.
    return addInstallMarks(item, icon.nState == 1);
}

bool MoreScene::addInstallMarks(MenuItem* item, bool installed) const {
    const char* tagName = installed ? "moregame/ad_install_1_1" : "moregame/ad_install_0_1";
    if (Sprite* tag = m_bBuiltInArt ? builtInImage(tagName) : nullptr) {
        // The words are longer in some languages than an icon is wide, and would reach past its frame.
        const float width = tag->getContentSize().width;
        // A tag 240 wide on an icon 200 wide is scaled to 0.833; a narrower one keeps its size.
        if (width > item->getContentSize().width)
            tag->setScale(item->getContentSize().width / width);
        item->addChild(ui::anchored(tag, kAnchorBottomLeft));
    }
    if (!installed)
        return true;

    item->getNormalImage()->setOpacity(kInstalledOpacity);
    const Art badge = wordedImage("moregame/gotit_1", MoreManager::kGotit, m_decorations.strGotitImg);
    // The badge is required for an installed app, while the tag above may be missing.
    if (!badge.sprite)
        return false;
    // The scale is 1 because the frame, further up the tree, already carries the art scale. The
    // badge only shrinks to the icon's box.
    badge.sprite->setScale(scaleWithin(badge.sprite, badge.own, 1, MoreManager::iconBox()));
    ui::add(item, ui::anchored(badge.sprite, kAnchorBottom), ui::at(item, 0.5f, 0));
    return true;
}

bool MoreScene::addButtons() {
    const Art close = decoration(MoreManager::kClose, m_decorations.strXImg);
    const Art more = wordedImage("moregame/more_1", MoreManager::kMore, m_decorations.strMoreImg);
    const Art start = wordedImage("moregame/start_1", MoreManager::kStart, m_decorations.strStartImg);
    if (!close.sprite || !more.sprite || !start.sprite)
        return false;

    const Vec2 margin = ui::inWindow(layout().left, layout().buttonBottom);
    // The same result as in addButton, needed here to place the centre and as the pulse's resting
    // scale.
    const float startScale = scaleWithin(start.sprite, start.own, m_fArtScale, buttonPlace());
    const Vec2 halfStart = ui::centreOf(start.sprite) * startScale;
    // Start is anchored at its centre, so that it pulses evenly to all sides. In a window 1000
    // wide, with a margin of 30 and a half width of 100, the centre is at x = 870.
    const Vec2 startCentre{winSize().width - margin.x - halfStart.x, margin.y + halfStart.y};
    addButton(close, &MoreScene::menuStartCallback, {1, 1}, ui::inWindow(1, 1));
    addButton(more, &MoreScene::menuMoreCallback, kAnchorBottomLeft, margin);
    pulse(addButton(start, &MoreScene::menuStartCallback, kAnchorCentre, startCentre), startScale);
    return true;
}

MenuItem* MoreScene::addButton(const Art& image, void (MoreScene::*callback)(MenuItem*), Vec2 anchor, Vec2 position) {
    MenuItem* item = tintedButton(image.sprite, 0, ui::handler(this, callback));
    item->setScale(scaleWithin(image.sprite, image.own, m_fArtScale, buttonPlace()));
    return ui::addItem(this, ui::anchored(item, anchor), position);
}

void MoreScene::menuItemsCallback(MenuItem* sender) {
    bridge().moregameCall(m_arrIconInfo[sender->getUserData()].strPackage);
    ui::playClick();
}

void MoreScene::menuStartCallback(MenuItem*) {
    goToMainMenu();
    ui::playClick();
}

void MoreScene::menuMoreCallback(MenuItem*) {
    bridge().JniMessage(eJni_MoreGames);
    ui::playClick();
}

// Back leaves like the close button, but without the click sound.
void MoreScene::onKeyReleased(Key key) {
    // A popup of the cloud sync would go with the page and leave the input locked.
    if (key == Key::Back && !control().isLoadingLayer() && !control().m_bInputLock)
        goToMainMenu();
}
