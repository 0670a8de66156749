/*
 * Shows two consent rows on a board and lets the player go on once both are ticked. A tap flips
 * one of two flags, and `showTicks` redraws the ticks and the OK button from them, so the flags
 * alone hold the choice. OK has AgreeManager save the agreement and then moves to the next scene,
 * while the back key ends the game.
 */
#include "util/AgreeLayer.h"

#include "core/hGameControl.h"
#include "engine/Director.h"
#include "ui/Ui.h"
#include "util/AgreeManager.h"
#include "util/GdprScene.h"

#include <algorithm>

using namespace engine;

namespace {

enum ButtonTag { kServiceBox, kPrivacyBox, kServiceLink, kPrivacyLink, kOk };
enum ZOrder { kRowZ = 1, kMenuZ, kTickZ };

constexpr Size kBoxArea{200, 70};
constexpr Color3 kDisabledTint{120, 120, 120};

// Copies the id from the user data to the tag, because `cb_button_touched` tells the buttons apart
// by tag.
MenuItem* placed(MenuItem* item, Vec2 anchor, Vec2 position) {
    item->setTag(item->getUserData());
    item->setPosition(position);
    return ui::anchored(item, anchor);
}

} // namespace

Scene* AgreeLayer::scene() {
    Scene* scene = Scene::create();
    scene->addChild(create());
    return scene;
}

AgreeLayer* AgreeLayer::create() {
    return engine::create<AgreeLayer>();
}

bool AgreeLayer::init() {
    control().m_nGameKind = eGameKind_Agree;
    m_sizeVisible = winSize();

    Sprite* board = ui::addSprite(this, "agree/Board.png", m_vOrigin + m_sizeVisible.centre());
    const Size size = board->getContentSize();
    // The smaller ratio keeps the whole board in view: a 720 x 1000 board in a 1080 x 1920 window
    // could grow 1.5 or 1.92 times, and takes 1.5.
    board->setScale(std::min(m_sizeVisible.width / size.width, m_sizeVisible.height / size.height));
    ui::addSprite(board, "agree/InBoard.png", {size.width / 2, size.height - 15})->setAnchorPoint({0.5f, 1});

    // `showTicks` uses the ticks and the OK button without a check, so the controls must exist
    // before it runs.
    addControls(board);
    showTicks();
    m_pKeyListener = enableKeys();
    return Layer::init();
}

// Positions are in the board's own unscaled points, and its scale carries them along. With a row
// 600 wide centred at 360, the boxes start at 60 and the links end at 640.
void AgreeLayer::addControls(Node* board) {
    const Vec2 centre = ui::centreOf(board);
    const float serviceY = centre.y + 75;
    const float privacyY = centre.y - 15;
    const Sprite* row = ui::addSprite(board, "agree/CheckButton_Service.png", {{centre.x, serviceY}, kRowZ});
    ui::addSprite(board, "agree/CheckButton_Privacy.png", {{centre.x, privacyY}, kRowZ});
    const float left = centre.x - row->getContentSize().width / 2;
    const float linkX = centre.x + row->getContentSize().width / 2 - 20;

    const ui::Callback pressed = ui::handler(this, &AgreeLayer::cb_button_touched);
    const auto box = [&](ButtonTag tag, float y) {
        return placed(ui::touchArea(kBoxArea, tag, pressed), kAnchorLeft, {left, y});
    };
    const auto link = [&](ButtonTag tag, float y) {
        return placed(ui::button("agree/LinkButton.png", tag, pressed), kAnchorRight, {linkX, y});
    };
    m_pOkItem = placed(ui::button("agree/OkButton.png", kOk, pressed), kAnchorBottom, {centre.x, 10});
    Menu* menu = Menu::create({box(kServiceBox, serviceY), box(kPrivacyBox, privacyY), link(kServiceLink, serviceY),
                               link(kPrivacyLink, privacyY), m_pOkItem});
    // With the menu at the board's origin, the items' positions read as board positions, in line
    // with the rows and ticks.
    ui::add(board, menu, {Vec2{}, kMenuZ});

    m_pServiceCheck = ui::addSprite(board, "agree/Check.png", {{left + 30, serviceY}, kTickZ});
    m_pPrivacyCheck = ui::addSprite(board, "agree/Check.png", {{left + 30, privacyY}, kTickZ});
}

void AgreeLayer::cb_button_touched(MenuItem* sender) {
    switch (sender->getTag()) {
    case kServiceBox:
        m_bServiceAgree = !m_bServiceAgree;
        showTicks();
        break;
    case kPrivacyBox:
        m_bPrivacyAgree = !m_bPrivacyAgree;
        showTicks();
        break;
    case kServiceLink:
        AgreeManager::getInstance()->click_service_policy();
        break;
    case kPrivacyLink:
        AgreeManager::getInstance()->click_personal_policy();
        break;
    case kOk:
        agree();
        break;
    }
}

// Call this after every change of a flag; otherwise the OK button keeps its former state.
void AgreeLayer::showTicks() {
    m_pServiceCheck->setVisible(m_bServiceAgree);
    m_pPrivacyCheck->setVisible(m_bPrivacyAgree);
    m_pOkItem->setEnabled(m_bServiceAgree && m_bPrivacyAgree);
    m_pOkItem->setColor(m_pOkItem->isEnabled() ? kWhite : kDisabledTint);
}

void AgreeLayer::agree() {
    // Key and button are switched off first, so that neither the back key nor a second tap acts
    // while the scene changes. The agreement is saved before the scene is replaced.
    m_pKeyListener->enabled = false;
    m_pOkItem->setEnabled(false);
    AgreeManager::getInstance()->cdn_data_save();
    Director::getInstance()->replaceScene(GdprScene::sceneOrIntro());
}

void AgreeLayer::onKeyReleased(Key key) {
    if (key != Key::Back)
        return;
    m_pKeyListener->enabled = false;
    Director::getInstance()->end();
}
