/*
 * Fills the tutorial layer with a tip panel and a pulsing prompt while m_bFirstTouch is set, and
 * empties it afterwards. PickTutorialPage chooses a page number, which Refresh_Tutorial turns into
 * no panel, the row of balls or a single tip. A layer that is already filled is left alone, so a
 * page drawn at random does not change with each refresh.
 */
#include "core/LocalisedArt.h"
#include "engine/Random.h"
#include "livegame/GameScene.h"
#include "livegame/MyUtil.h"
#include "livegame/Resources.h"
#include "livegame/TextManager.h"
#include "ui/Ui.h"

#include <string>
#include <string_view>

namespace LiveGame {

using namespace engine;

namespace {

constexpr int kNoPage = 0;
constexpr int kBallPage = 1;
// From here on a page shows the tips in their order, all but the first with a picture.
constexpr int kFirstTipPage = 2;

// Indexed by tip, in step with the texts that start at GlobalTextList::TutorialTip1: page 8 is tip
// 6, which takes entry 6 here and the text TutorialTip1 + 6. A new tip needs both at the same
// position.
constexpr const char* kTipImages[] = {
    nullptr,
    "bricks/special/special_ball_1",
    "01_ingame/ingame_tip_item1",
    "01_ingame/ingame_tip_item2",
    "01_ingame/ingame_tip_item3",
    "01_ingame/ingame_tip_item4",
    "bricks/special/special_laser_horizon",
    "bricks/special/special_laser_verti",
    "bricks/special/special_laser_cross",
    "bricks/special/special_bomb_horizon",
    "bricks/special/special_bomb_verti",
    "bricks/special/special_bomb_cross",
};

// With the 12 entries above this is 2 + 12 - 1 = 13.
constexpr int kLastPage = kFirstTipPage + std::ssize(kTipImages) - 1;

// A text file without the label still names the damage, in English.
std::string damageLabel(int damage) {
    constexpr std::string_view kNumber = "%1";
    std::string label = TextManager::getInstance()->GetText(GlobalTextList::BallDamage);
    if (label.find(kNumber) == label.npos)
        label = "%1 Damage";
    // The check above makes sure that find succeeds here; replace would throw on npos.
    return label.replace(label.find(kNumber), kNumber.size(), MyUtil::IntToString(damage));
}

void addBallPage(Node* panel, GameSceneListener& host) {
    for (int damage = 1; damage <= kBallImageCount; ++damage) {
        // The images stand 90 apart, from x 104 for damage 1 to 104 + 90 * 6 = 644 for damage 7.
        // The labels are fitted to 84, a little less than that step, to keep neighbours from
        // touching.
        const float x = 104.0f + 90.0f * (damage - 1);
        ui::addSprite(panel, host.Game_GetBallImage(damage), {x, 50});
        ui::shrinkToFit(ui::addText(panel, damageLabel(damage), 20, {x, 20}), 84);
    }
}

void addTip(Node* panel, int tip) {
    const char* image = kTipImages[tip];
    if (image)
        ui::addSprite(panel, imagePath(image), {100, 44});
    const auto text = static_cast<GlobalTextList>(static_cast<int>(GlobalTextList::TutorialTip1) + tip);
    TextLabel* label = ui::addText(panel, TextManager::getInstance()->GetText(text), 28, {image ? 400.0f : 350.0f, 44});
    label->setDimensions({image ? 500.0f : 600.0f, 240});
    label->setAlignment(TextAlign::Centre, TextVAlign::Centre);
}

void addTouchPrompt(Node* parent) {
    const auto scaleTo = [](float scale) { return act::eased(ease::inOut(2), act::scaleTo(0.5f, scale)); };
    ui::add(parent, languageWithSprite_11(kLetteredArt, "touch_text"), {360, 400})
        ->runAction(act::forever(act::sequence(scaleTo(1.1f), scaleTo(1))));
}

} // namespace

void GameScene::Refresh_Tutorial() {
    if (!m_bFirstTouch)
        return m_pTutorialLayer->removeAllChildren();
    // The prompt is added even when the page is kNoPage, so a filled layer has at least one child.
    if (m_pTutorialLayer->getChildrenCount() > 0)
        return;

    if (const int page = PickTutorialPage(); page != kNoPage) {
        Sprite* panel = ui::addSprite(m_pTutorialLayer, hudImage("ingame_tip_bg"), {360, 550});
        if (page == kBallPage)
            addBallPage(panel, *m_pListener);
        else
            addTip(panel, page - kFirstTipPage);
    }
    addTouchPrompt(m_pTutorialLayer);
}

int GameScene::PickTutorialPage() const {
    const auto& pages = m_pMetaInfo->m_vecTutorialPage;
    // Stages count from 1 and the table from 0: stage 7 reads pages[6].
    if (m_eMode == GameMode::Real && m_nStage >= 1 && m_nStage <= std::ssize(pages))
        return pages[m_nStage - 1];
    // Other modes and stages beyond the table get a random page. kNoPage lies below the range, so
    // these do show a panel.
    return random::between(kBallPage, kLastPage);
}

} // namespace LiveGame
