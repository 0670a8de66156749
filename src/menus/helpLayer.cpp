/*
 * Shows a guide in a popup, one page at a time. Every change of page goes through showPage, which
 * stores the number, replaces the content, sets the arrows and writes the page count. The first
 * five pages hold two pictures and a caption each, the last two list four bricks each. What
 * belongs to a single page carries a common tag, so turning it can clear that content while the
 * window, the arrows and the page number stay.
 */
#include "menus/helpLayer.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "game/BlockKind.h"
#include "game/GameArt.h"
#include "menus/MenuParts.h"
#include "texts/Tables.h"

#include <fmt/core.h>

#include <array>

using namespace engine;

namespace {

enum ButtonId { kClose = 0, kPrevious = 1, kNext = 2 };

constexpr int kPageContentTag = 15;
constexpr int kArrowsTag = 16;

// Five picture pages and eight bricks at four a page: 5 + 8 / 4 = 7. A new brick or picture page
// therefore touches this number, the brick list and the captions together.
constexpr int kPageCount = 7;
constexpr int kPicturePages = 5;
constexpr int kRowsPerPage = 4;
constexpr _blockKind kExplainedBricks[] = {eBlock_BombRow,  eBlock_BombColumn,  eBlock_Bomb3x3,    eBlock_BombCross,
                                           eBlock_LaserRow, eBlock_LaserColumn, eBlock_LaserCross, eBlock_Random};

// The position decides what a text explains: the first five go with the picture pages, the other
// eight with kExplainedBricks in the same order.
constexpr std::array kCaptions{
    &texts::nationHelpWord_tuto_1,  &texts::nationHelpWord_tuto_2,  &texts::nationHelpWord_tuto_3,
    &texts::nationHelpWord_tuto_4,  &texts::nationHelpWord_tuto_5,  &texts::nationHelpWord_tuto_6,
    &texts::nationHelpWord_tuto_7,  &texts::nationHelpWord_tuto_8,  &texts::nationHelpWord_tuto_9,
    &texts::nationHelpWord_tuto_10, &texts::nationHelpWord_tuto_11, &texts::nationHelpWord_tuto_12,
    &texts::nationHelpWord_tuto_13};

// Page content has to be placed through this, as anything without the tag would stay on screen
// after the page is turned.
ui::Place onPage(Vec2 position) {
    return {position, 0, kPageContentTag};
}

TextLabel* addHelpWord(Node* panel, int caption, Vec2 position, float maxWidth) {
    TextLabel* label = ui::addText(panel, helpLayer::getHelpWord(caption), 30, onPage(position));
    label->setColor(menus::kMessageColour);
    return ui::shrinkToFit(label, maxWidth);
}

void setArrow(MenuItem* arrow, bool available) {
    arrow->setSelected(!available);
    ui::setAvailable(arrow, available);
}

} // namespace

helpLayer* helpLayer::createWithHelpLayer() {
    return createWith(&helpLayer::initWithHelpLayer);
}

bool helpLayer::initWithHelpLayer() {
    if (!Layer::init())
        return false;
    // The banner replaces the other ad while the help is open, and onExit reverses the swap.
    bridge().JniMessage(eJni_AdMidHide);
    bridge().JniMessage(eJni_AdBannerShow);

    ui::addDoubleDimmer(this);
    m_pPanel = ui::addPanel(this, {700, 760}, ui::windowCentre());
    const auto handler = ui::handler(this, &helpLayer::ButtonCallback);
    ui::addButton(m_pPanel, ui::kCloseImage, kClose, handler, ui::at(m_pPanel, 0.94f, 1));

    const Vec2 footer = ui::at(m_pPanel, 0.5f, 0.09f);
    m_pPrevItem = ui::button("help/help_img_arrow_l.webp", kPrevious, handler);
    m_pNextItem = ui::button("help/help_img_arrow_r.webp", kNext, handler);
    ui::addRow(m_pPanel, {m_pPrevItem, m_pNextItem}, 180, {footer, 1, kArrowsTag});
    m_pPageLabel = ui::addText(m_pPanel, "", 32, footer);

    // Comes last because it uses the panel, both arrows and the page label.
    showPage(1);
    return true;
}

void helpLayer::onExit() {
    Layer::onExit();
    bridge().JniMessage(eJni_AdBannerHide);
    // The pause popup underneath gets its ad back.
    if (control().m_nGameKind != eGameKind_MainMenu)
        bridge().JniMessage(eJni_AdMidShow);
}

// A caption outside 1 to 13 gives an empty text. Caption 6 reads entry 5 of the list, and the
// current language then picks the string in it.
std::string helpLayer::getHelpWord(int caption) {
    if (caption < 1 || caption > std::ssize(kCaptions))
        return {};
    return (*kCaptions[caption - 1])[bridge().m_nLanguage];
}

int helpLayer::getBallImg(int caption) {
    // Caption 6 gives index 0, the first explained brick, and caption 13 gives 7, the last.
    // Captions 1 to 5 come out negative and fall back to the plain brick.
    const int index = caption - kPicturePages - 1;
    return index >= 0 && index < std::ssize(kExplainedBricks) ? kExplainedBricks[index] : eBlock_Normal;
}

void helpLayer::ButtonCallback(MenuItem* sender) {
    ui::playClick();
    switch (sender->getUserData()) {
    case kClose:
        return removeFromParent();
    // The page number is not checked here or in showPage. The limits are kept by
    // refreshPageArrBtn, which makes the left arrow unavailable on page 1 and the right one on
    // page 7.
    case kPrevious:
        return showPage(m_nPage - 1);
    case kNext:
        return showPage(m_nPage + 1);
    }
}

void helpLayer::showPage(int page) {
    m_nPage = page;
    refreshPage();
    refreshPageArrBtn();
    m_pPageLabel->setString(fmt::format("{} / {}", m_nPage, kPageCount));
}

void helpLayer::refreshPage() {
    m_pPanel->removeChildrenByTag(kPageContentTag);
    if (m_nPage <= kPicturePages)
        addPictures();
    else
        addBrickRows();
}

void helpLayer::refreshPageArrBtn() {
    setArrow(m_pPrevItem, m_nPage > 1);
    setArrow(m_pNextItem, m_nPage < kPageCount);
}

void helpLayer::addPictures() {
    const auto addPicture = [this](const std::string& name, float shareX) {
        ui::addSprite(m_pPanel, fmt::format("help/help_img_{}.webp", name), onPage(ui::at(m_pPanel, shareX, 0.6f)));
    };
    // Picture names go by tens: page 3 shows guide30 on the left and guide31 on the right, with
    // the arrow between them.
    addPicture(fmt::format("guide{}", 10 * m_nPage), 0.25f);
    addPicture("arrow", 0.5f);
    addPicture(fmt::format("guide{}", 10 * m_nPage + 1), 0.75f);
    // On these pages the page number is also the caption number.
    addHelpWord(m_pPanel, m_nPage, ui::at(m_pPanel, 0.5f, 0.23f), 650);
}

void helpLayer::addBrickRows() {
    // Page 6 starts at caption 5 + 1 + 4 * 0 = 6 and page 7 at 10, so the two pages cover captions
    // 6 to 13.
    const int firstCaption = kPicturePages + 1 + kRowsPerPage * (m_nPage - kPicturePages - 1);
    for (int row = 0; row < kRowsPerPage; ++row) {
        const int caption = firstCaption + row;
        // The four rows lie at 0.85, 0.65, 0.45 and 0.25 of the panel's height.
        const float shareY = 0.85f - 0.2f * row;
        const Vec2 brick = ui::at(m_pPanel, 0.115f, shareY);
        ui::addSprite(m_pPanel, "help/help_img_explainline.webp", onPage(ui::at(m_pPanel, 0.5f, shareY)));
        ui::add(m_pPanel, Sprite::createWithSpriteFrameName(board::brickFrame(getBallImg(caption))),
                onPage(brick))
            ->setScale(0.85f); // clear of its caption
        TextLabel* label = addHelpWord(m_pPanel, caption, brick + Vec2{45, 0}, 535);
        // Anchored on its left edge, the text begins 45 units right of the brick's centre whatever
        // its length.
        ui::anchored(label, kAnchorLeft)->setAlignment(TextAlign::Left);
    }
}
