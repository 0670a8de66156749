/*
 * Builds the fixed part of the main menu: the top bar, the VIP button, the row of modes, the
 * sidebars and the ruby panel. The buttons share menuHandler and are told apart by their ButtonId.
 * Those whose look changes later are kept in members, and refreshCash brings the ad button and the
 * ruby count up to date through refreshAdRubyButton and showRubies.
 */
#include "menus/MainMenuScene.h"

#include "core/LocalisedArt.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "menus/GoogleSidebarLayer.h"
#include "menus/MenuParts.h"
#include "menus/OptionSidebarLayer.h"
#include "menus/timeRewardLayer.h"
#include "ui/Ui.h"

using namespace engine;

namespace {

// Must stay under 7, where isBare starts to count a child as an open popup. These layers are
// always there, so at 7 or more no reward box would appear.
constexpr int kSidebarZ = 6;
constexpr int kTimeRewardZ = 6;

constexpr const char* kAdRubyImage = "adreward_main/ad_reward_main_30";
constexpr const char* kVipOfferImage = "211206_subscribe/main_bt_vip.webp";

// Greys the image itself, so switching the item on again takes a fresh image, as
// refreshAdRubyButton does.
void switchOff(MenuItem* item) {
    ui::greyOut(item->getNormalImage());
    item->setEnabled(false);
}

void addVipBadge(Node* button) {
    Sprite* badge =
        ui::addSprite(button, "220112_quest/main_vip_add.webp", {ui::at(button, 0.12f, 0.6f), 0, eTag_VipBadge});
    // A hop of 10 that lasts half a second, then 2.5 seconds of rest: one hop every three seconds,
    // ending where it began.
    badge->runAction(act::forever(act::sequence(act::jumpBy(0.5f, {}, 10, 1), act::delay(2.5f))));
}

void showPurchasePending(MenuItem* button) {
    // Grey, disabled and with a wait wheel, so the offer cannot be tapped again while the purchase
    // is open.
    button->getNormalImage()->setColor(kGrey);
    button->setEnabled(false);
    menus::addWaitWheel(button, 0.55f, ui::at(button, 0.15f, 0.5f));
}

} // namespace

void MainMenuScene::MainMenu_UISet() {
    addTopBar();
    addChild(timeRewardLayer::createwithMainReward(), kTimeRewardZ, eTag_MenuTimeReward);
    // With the no-ads flag set there is no VIP button at all, and m_pVipBtn stays null.
    if (!control().m_bNoAds)
        addVipButton();
    addModeRow();
    m_pGoogleSidebar = addChild(engine::create<GoogleSidebarLayer>(), kSidebarZ);
    m_pOptionSidebar = addChild(engine::create<OptionSidebarLayer>(), kSidebarZ);
}

void MainMenuScene::addTopBar() {
    const Size window = winSize();
    float top = window.height;
    // Places an image right under the previous one and returns its centre height; top is captured
    // by reference and carries over between calls. In a window 1280 high, a title 100 high is
    // centred at 1230 and leaves top at 1180, so a bar 80 high is centred at 1140.
    const auto stack = [&](Sprite* image) {
        const float height = image->getContentSize().height;
        const float y = top - height / 2;
        ui::add(this, image, {window.width / 2, y});
        top -= height;
        return y;
    };

    const float titleY = stack(ui::lettered("menu_title"));
    ui::addButton(this, "mainmenu/mainmenu_btn_power.webp", eButton_Power, menuHandler(),
                  {0.92f * window.width, titleY});

    const float barY = stack(Sprite::create("mainmenu/mainmenu_img_topbg.webp"));
    ui::addButton(this, "mainmenu/mainmenu_btn_control.webp", eButton_Control, menuHandler(),
                  {0.07f * window.width, barY});
    // Without offers m_pAdRubyBtn stays null, which refreshAdRubyButton checks for.
    if (menus::showsOffers())
        addAdRubyButton(barY);
    addTopRightRow(barY);
}

void MainMenuScene::addTopRightRow(float y) {
    const auto button = [this](auto image, ButtonId id) { return ui::button(image, id, menuHandler()); };
    m_pQuestBtn = button("220112_quest/main_bt_quest.webp", eButton_Quest);
    // The dot carries a tag so that refreshQuests can remove it later.
    if (control().isGetQuestReward())
        ui::addRedDot(m_pQuestBtn, {ui::at(m_pQuestBtn, 0.75f, 0.75f), 0, eTag_RedDot});

    std::vector<MenuItem*> row{m_pQuestBtn};
    // The gap narrows as buttons join: 65 for quest and option alone, 24 with share, 16 once more
    // games is in the row.
    float gap = 65;
    if (!bridge().m_bAdsDisabled) {
        row.push_back(button("mainmenu/mainmanu_btn_share.webp", eButton_Share));
        gap = 24;
    }
    if (menus::showsOffers()) {
        row.push_back(button(ui::lettered("menu/menu_more"), eButton_MoreGames));
        gap = 16;
    }
    row.push_back(button("mainmenu/mainmenu_btn_option.webp", eButton_Option));
    ui::addRow(this, row, gap, {0.77f * winSize().width, y});
}

void MainMenuScene::addAdRubyButton(float y) {
    m_pAdRubyBtn =
        ui::addButton(this, ui::lettered(kAdRubyImage), eButton_AdRuby, menuHandler(), {0.33f * winSize().width, y});
    ui::greyOut(m_pAdRubyBtn->getSelectedImage());
    // The button is shown even without an ad to play, but greyed and dead until
    // refreshAdRubyButton finds one ready.
    if (!bridge().m_bRewardAdReady)
        switchOff(m_pAdRubyBtn);
}

void MainMenuScene::watchRewardAd() {
    bridge().JniMessage(eJni_RewardAd);
    switchOff(m_pAdRubyBtn);
    // Were this left true, refreshAdRubyButton would switch the button on again within half a
    // second, before another ad was ready.
    bridge().m_bRewardAdReady = false;
    bridge().m_nRewardAdKind = eRewardAd_MainRuby;
}

void MainMenuScene::refreshAdRubyButton() {
    // Goes on only for a button that exists and is switched off while an ad is ready, so the
    // images are not rebuilt on every refresh.
    if (!m_pAdRubyBtn || m_pAdRubyBtn->isEnabled() || bridge().m_bAdsDisabled || !bridge().m_bRewardAdReady)
        return;
    Sprite* image = languageWithSprite_11(kLetteredArt, kAdRubyImage);
    m_pAdRubyBtn->setNormalImage(image);
    // A second sprite from the same texture, because one node cannot serve as both the normal and
    // the selected image.
    m_pAdRubyBtn->setSelectedImage(Sprite::createWithTexture(image->getTexture()));
    m_pAdRubyBtn->setEnabled(true);
}

void MainMenuScene::addVipButton() {
    // Three cases: an active VIP gets a picture that takes no taps, an offer flag without a VIP
    // state shows a purchase still pending, and everything else gets the offer with its badge.
    if (control().isVipActive()) {
        m_pVipBtn = MenuItem::create(Sprite::create("211206_subscribe/main_vip.webp"));
        m_pVipBtn->setEnabled(false);
    } else if (control().m_nVipState == eVipState_None && control().m_bVipOfferFlag) {
        // MenuCallback has no case for this id, so even an enabled button would do nothing.
        m_pVipBtn = ui::button(kVipOfferImage, eButton_VipPending, menuHandler());
        showPurchasePending(m_pVipBtn);
    } else {
        m_pVipBtn = ui::button(kVipOfferImage, eButton_Vip, menuHandler());
        addVipBadge(m_pVipBtn);
    }
    ui::addItem(this, m_pVipBtn, ui::inWindow(0.5f, 0.768f));
}

void MainMenuScene::addModeRow() {
    Sprite* bar = Sprite::create(menus::kBottomBarImage);
    // Half the bar's own height as the centre puts its lower edge on the bottom of the window.
    const Vec2 centre{winSize().width / 2, ui::centreOf(bar).y};
    ui::add(this, bar, centre);

    const auto mode = [this](const char* name, ButtonId id) {
        return ui::button(ui::lettered(name), id, menuHandler());
    };
    MenuItem* balls = mode("menu/mode_ball", eButton_BallShop);
    // The sale mark goes on both images, or it would vanish while the button is held down.
    for (Node* image : {balls->getNormalImage(), balls->getSelectedImage()})
        ui::addSprite(image, "mainmenu/mainmenu_img_sale.webp", ui::at(image, 0.2f, 0.8f));
    m_pMultiBtn = mode("menu/mode_multi", eButton_Multi);
    ui::addRow(this,
               {mode("menu/mode_shop", eButton_Shop), balls, mode("menu/mode_classic", eButton_Classic), m_pMultiBtn,
                mode("menu/mode_100", eButton_Ball100)},
               47, centre - Vec2{0, 5});
}

void MainMenuScene::initRubyPannel() {
    const std::string image = "mainmenu/mainmenu_img_rubybg.webp";
    Sprite* panel = ui::addSprite(this, image, {ui::inWindow(0.163f, 0.77f), 0, eTag_MenuRubyPanel});
    ui::addLoop(this, "spine/menu_ruby", "ruby", panel->getPosition() + Vec2{-70, 3});
    // Uses the panel's own image, so the whole panel acts as the shop button. It lies at height 1
    // and the label at 2, which keeps the number visible on top.
    ui::addButton(panel, image, eButton_Shop, menuHandler(), {ui::centreOf(panel), 1});
    m_pRubyLabel = ui::addText(panel, "", 28, {ui::centreOf(panel) + Vec2{55, 0}, 2, eTag_MenuRubyLabel});
    // Anchored at its right edge, so a longer number grows to the left and keeps its end in place.
    m_pRubyLabel->setAnchorPoint(kAnchorRight);
    showRubies(control().m_nRuby);
}

void MainMenuScene::showRubies(int rubies) {
    // Remembered together with the label, since refreshCash compares against this value to decide
    // whether to redraw.
    m_nShownRuby = rubies;
    ui::setNumber(m_pRubyLabel, rubies);
}
