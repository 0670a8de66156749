/*
 * Fills the right sidebar with the settings buttons and carries out their taps. The column is put
 * together once in init, from the language, ad and privacy state of that moment; later only the
 * sound button's look and the cloud button's availability change. Every button shares
 * ButtonCallback, which tells them apart by the id in their user data. Most taps pass a command
 * over the bridge, while sound, cloud save and privacy are handled through control() or the parent
 * scene.
 */
#include "menus/OptionSidebarLayer.h"

#include "core/LocalisedArt.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Director.h"
#include "menus/MainMenuScene.h"
#include "ui/Ui.h"
#include "util/GdprManager.h"

using namespace engine;

namespace {

// The two sound ids belong to one button and name its present state, so a tap on kSoundIsOn turns
// the sound off.
enum ButtonId {
    kSoundIsOn = 0,
    kSoundIsOff = 1,
    kPlayerId = 4,
    kReview = 5,
    kHelp = 6,
    kShare = 7,
    kClose = 10,
    kPrivacy = 11,
    kCloudSave = 12,
    kSubscription = 13,
};

Sprite* soundImage(bool on) {
    return ui::lettered(on ? "menu/slide_soundon" : "menu/slide_soundoff");
}

void clickAndSend(int command) {
    ui::playClick();
    bridge().JniMessage(command);
}

} // namespace

bool OptionSidebarLayer::init() {
    if (!Layer::init())
        return false;
    // Comes first, because it creates m_pPanel, to which everything below is added.
    buildPanel(Edge::Right, kClose);
    ui::addButton(m_pPanel, "mainmenu/mainmenu_btn_option.webp", kClose, buttonHandler(), ui::inWindow(0.9f, 0.83f));
    addButtonColumn();
    ui::addText(m_pPanel, "Ver " + bridge().m_strVersion, 26, {390, 30});
    return true;
}

void OptionSidebarLayer::addButtonColumn() {
    const auto button = [this](auto image, ButtonId id) { return ui::button(image, id, buttonHandler()); };

    const bool soundOn = sound().m_bSoundOn;
    m_pSoundItem = button(soundImage(soundOn), soundOn ? kSoundIsOn : kSoundIsOff);
    MenuItem* playerId = button(ui::lettered("menu/slide_reward"), kPlayerId);
    ui::addText(playerId, control().m_pUserID, 26, {197, 25});
    m_pCloudItem = button(languageWithSprite_11_addhi("gpg_img", "save"), kCloudSave);
    refreshCloudItem();

    const bool offersPrivacy = GdprManager::getInstance()->getGdprCheckOn();
    std::vector<MenuItem*> items{m_pSoundItem, playerId, button(ui::lettered("menu/slide_review"), kReview)};
    if (bridge().m_nLanguage != eLanguage_Japanese)
        items.push_back(button(ui::lettered("menu/slide_help"), kHelp));
    if (!bridge().m_bAdsDisabled)
        items.push_back(button(ui::lettered("menu/slide_share"), kShare));
    items.push_back(m_pCloudItem);
    if (!control().m_bNoAds)
        items.push_back(button(languageWithSprite_16("googleplaysub/subscriptions"), kSubscription));
    // Asked for above and used again for the spacing below, so the column is drawn tighter when
    // this button joins it.
    if (offersPrivacy)
        items.push_back(button("mainmenu/option_btn_gdpr.webp", kPrivacy));

    // In a window 720 wide the gap is 18 with the smaller share and 36 with the larger.
    const float gapShare = offersPrivacy || bridge().m_bAdsDisabled ? 0.025f : 0.05f;
    ui::addColumn(m_pPanel, items, gapShare * winSize().width, ui::inWindow(0.65f, 0.41f));
}

void OptionSidebarLayer::sidebar_SlideIn() {
    // Signing in or a cloud transfer may have changed things while the sidebar was closed, so the
    // button is brought up to date at each opening.
    refreshCloudItem();
    SidebarLayer::sidebar_SlideIn();
}

void OptionSidebarLayer::refreshCloudItem() {
    ui::setAvailable(m_pCloudItem, bridge().m_bSignedIn && !control().m_bCloudBusy);
}

void OptionSidebarLayer::ButtonCallback(MenuItem* sender) {
    switch (sender->getUserData()) {
    case kSoundIsOn:
        return setSound(false);
    case kSoundIsOff:
        // The sound goes on before the click is played, so that the click can be heard. Turning it
        // off plays none.
        setSound(true);
        return ui::playClick();
    case kPlayerId:
        return bridge().sendStringMessage(eString_UserId, control().m_pUserID);
    case kReview:
        return clickAndSend(eJni_StorePage);
    case kHelp:
        return clickAndSend(eJni_Help);
    case kShare:
        return clickAndSend(eJni_Share);
    case kSubscription:
        return clickAndSend(eJni_SubscriptionPage);
    case kCloudSave:
        return saveToCloud();
    case kPrivacy:
        setGDPR();
        return ui::playClick();
    case kClose:
        ui::playClick();
        return sidebar_SlideOut();
    }
}

void OptionSidebarLayer::setSound(bool on) {
    // The picture is made twice because a node can have only one parent, and each state of the
    // button needs its own.
    m_pSoundItem->setNormalImage(soundImage(on));
    m_pSoundItem->setSelectedImage(soundImage(on));
    m_pSoundItem->setUserData(on ? kSoundIsOn : kSoundIsOff);
    control().gameData_Save(eSaveKind_SoundOption, on);
}

void OptionSidebarLayer::saveToCloud() {
    // Read before the call, since a flag that was already up says nothing about this upload.
    const bool wasBusy = control().m_bCloudBusy;
    // The overlay goes up before the request, which may take it down again itself. The check below
    // relies on that order.
    control().viewLodingLayer(true);
    control().cloudSavedGame(true);
    ui::setAvailable(m_pCloudItem, false);

    // Only the answer to an upload lifts the overlay. An untrusted clock has lifted it, and said so, already.
    const bool sent = !wasBusy && control().m_bCloudBusy;
    // No upload began and the overlay is still up, so nobody else would lift it. It is lifted here
    // and the player is told.
    if (!sent && control().isLoadingLayer()) {
        control().viewLodingLayer(false);
        bridge().setToastMsg(control().getNationWord(eNationWord_networkError));
    }
}

void OptionSidebarLayer::setGDPR() {
    // The popup belongs to the main menu. Under any other parent the cast gives null and nothing
    // happens.
    if (auto* menu = dynamic_cast<MainMenuScene*>(getParent()))
        menu->viewPopupGDPR();
}
