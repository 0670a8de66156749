#include "util/MoreScene.h"

#include "core/LocalisedArt.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "menus/MainMenuScene.h"
#include "ui/Ui.h"

#include <algorithm>

using namespace engine;

// But for the columns, shares of the window.
struct MoreScene::Layout {
    int columns;
    float left;
    float columnStep;
    float gridBottom;
    float rowStep;
    float buttonBottom;
};

namespace {

constexpr Color3 kPressedTint{125, 147, 185};
constexpr int kInstalledOpacity = 75;
constexpr std::array kLanguagesWithDownloadedArt{eLanguage_English, eLanguage_SimplifiedChinese, eLanguage_Italian,
                                                 eLanguage_Hindi, eLanguage_Turkish};

// Null for an image that cannot be loaded.
Sprite* spriteOf(Texture* texture) {
    return texture ? Sprite::createWithTexture(texture) : nullptr;
}

Sprite* downloadedImage(const std::string& path) {
    return spriteOf(path.empty() ? nullptr : Texture::load(path));
}

Sprite* builtInImage(const char* name) {
    Sprite* image = ui::lettered(name);
    return image->getTexture() ? image : nullptr;
}

MenuItem* tintedButton(Sprite* image, int id, ui::Callback callback) {
    MenuItem* item = ui::button(image, id, std::move(callback));
    item->getSelectedImage()->setColor(kPressedTint);
    return item;
}

void pulse(Node* node, float scale) {
    node->runAction(
        act::forever(act::sequence(act::scaleTo(0.35f, 1.03f * scale), act::delay(0.01f), act::scaleTo(0.35f, scale))));
}

void goToMainMenu() {
    Director::getInstance()->replaceScene(MainMenuScene::scene(eTab_Stage));
}

} // namespace

const MoreScene::Layout& MoreScene::layout() {
    static constexpr Layout kWide{6, 0.03f, 0.159f, 0.25f, 0.285f, 0.027f};
    static constexpr Layout kTall{3, 0.047f, 0.328f, 0.164f, 0.179f, 0.02f};
    return MoreManager::getInstance()->getScreen() == VANT_SCREEN_ROW ? kWide : kTall;
}

Size MoreScene::cell() {
    return {layout().columnStep * winSize().width, layout().rowStep * winSize().height};
}

Size MoreScene::cellOnScreen() {
    const Vec2 scale = control().m_vScale;
    return {cell().width * scale.x, cell().height * scale.y};
}

MoreScene::MoreScene() {
    bridge().JniMessage(eJni_AdMidHide);
    bridge().JniMessage(eJni_AdBannerHide);
}

Scene* MoreScene::scene() {
    MoreScene* page = engine::create<MoreScene>();
    return page ? ui::sceneWith(page) : nullptr;
}

bool MoreScene::init() {
    enableKeys();
    m_bBuiltInArt = std::ranges::count(kLanguagesWithDownloadedArt, bridge().m_nLanguage) == 0;
    MoreManager::getInstance()->getIconlist(m_arrIconInfo, m_decorations);

    if (!addBackground())
        return false;
    for (int i = 0; i < std::ssize(m_arrIconInfo); ++i)
        if (!addIcon(i))
            return false;
    return addButtons();
}

Sprite* MoreScene::wordedImage(const char* builtIn, const std::string& downloaded) const {
    return m_bBuiltInArt ? builtInImage(builtIn) : downloadedImage(downloaded);
}

bool MoreScene::addBackground() {
    Sprite* background = ui::add(this, downloadedImage(m_decorations.strBgImg), ui::windowCentre());
    if (!background)
        return false;
    ui::counterScale(background);
    const Size size = background->getContentSize();
    m_fArtScale = std::min(winSize().width / size.width, winSize().height / size.height);

    if (Sprite* title = m_bBuiltInArt ? builtInImage("moregame/title_1") : nullptr)
        ui::add(background, ui::anchored(title, {0, 1}), {0, size.height});
    return true;
}

bool MoreScene::addIcon(int index) {
    const _IconInfo& icon = m_arrIconInfo[index];
    const MoreManager::FramePlace place = MoreManager::framePlace();
    const std::string& framePath = m_decorations.strIconBackImg;
    Sprite* frame = framePath.empty() ? nullptr : spriteOf(Texture::load(framePath, place.decoded));
    Sprite* image = icon.strImgPath.empty() ? nullptr : spriteOf(Texture::load(icon.strImgPath, place.decoded));
    if (!frame || !image || place.own.width <= 0 || place.own.height <= 0)
        return false;

    const Layout& grid = layout();
    const auto column = index % grid.columns;
    const auto row = index / grid.columns;
    // Drawn as the background's art, but never past its cell, whatever size the host gives it.
    const float drawn =
        std::min({m_fArtScale, cell().width / place.own.width, cell().height / place.own.height}) * place.own.width;
    frame->setScale(drawn / frame->getContentSize().width);
    ui::add(this, ui::anchored(frame, kAnchorBottomLeft),
            ui::inWindow(grid.left + column * grid.columnStep, grid.gridBottom + row * grid.rowStep));

    MenuItem* item = tintedButton(image, index, ui::handler(this, &MoreScene::menuItemsCallback));
    ui::addItem(frame, ui::anchored(item, {0.5f, 1}), ui::at(frame, 0.5f, 1));
    return addInstallMarks(item, icon.nState == 1);
}

bool MoreScene::addInstallMarks(MenuItem* item, bool installed) const {
    const char* tagName = installed ? "moregame/ad_install_1_1" : "moregame/ad_install_0_1";
    if (Sprite* tag = m_bBuiltInArt ? builtInImage(tagName) : nullptr) {
        // The words are longer in some languages than an icon is wide, and would reach past its frame.
        const float width = tag->getContentSize().width;
        if (width > item->getContentSize().width)
            tag->setScale(item->getContentSize().width / width);
        item->addChild(ui::anchored(tag, kAnchorBottomLeft));
    }
    if (!installed)
        return true;

    item->getNormalImage()->setOpacity(kInstalledOpacity);
    Sprite* badge = wordedImage("moregame/gotit_1", m_decorations.strGotitImg);
    if (badge)
        ui::add(item, ui::anchored(badge, kAnchorBottom), ui::at(item, 0.5f, 0));
    return badge != nullptr;
}

bool MoreScene::addButtons() {
    Sprite* close = downloadedImage(m_decorations.strXImg);
    Sprite* more = wordedImage("moregame/more_1", m_decorations.strMoreImg);
    Sprite* start = wordedImage("moregame/start_1", m_decorations.strStartImg);
    if (!close || !more || !start)
        return false;

    const Vec2 margin = ui::inWindow(layout().left, layout().buttonBottom);
    const Vec2 halfStart = ui::centreOf(start) * m_fArtScale;
    const Vec2 startCentre{winSize().width - margin.x - halfStart.x, margin.y + halfStart.y};
    addButton(close, &MoreScene::menuStartCallback, {1, 1}, ui::inWindow(1, 1));
    addButton(more, &MoreScene::menuMoreCallback, kAnchorBottomLeft, margin);
    pulse(addButton(start, &MoreScene::menuStartCallback, kAnchorCentre, startCentre), m_fArtScale);
    return true;
}

MenuItem* MoreScene::addButton(Sprite* image, void (MoreScene::*callback)(MenuItem*), Vec2 anchor, Vec2 position) {
    MenuItem* item = tintedButton(image, 0, ui::handler(this, callback));
    item->setScale(m_fArtScale);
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

void MoreScene::onKeyReleased(Key key) {
    // A popup of the cloud sync would go with the page and leave the input locked.
    if (key == Key::Back && !control().isLoadingLayer() && !control().m_bInputLock)
        goToMainMenu();
}
