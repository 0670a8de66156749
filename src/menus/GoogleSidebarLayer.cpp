/*
 * Fills the left sidebar with its close button, a column for the match, achievements and
 * leaderboards, and a sign-in button that comes and goes. The base class supplies the panel and
 * the sliding, and ButtonCallback turns taps into bridge messages or a call on the main menu. The
 * sign-in state is polled from the bridge by a scheduled check.
 */
#include "menus/GoogleSidebarLayer.h"

#include "core/LocalisedArt.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "menus/MainMenuScene.h"
#include "ui/Ui.h"

using namespace engine;

namespace {

enum ButtonId { kMatch = 1, kAchievements = 2, kLeaderboards = 3, kSignIn = 6, kClose = 8 };

// Marks the sign-in button among the panel's children, which is how signChecker tells whether it
// is there.
constexpr int kSignInTag = 0;

} // namespace

bool GoogleSidebarLayer::init() {
    if (!Layer::init())
        return false;
    const Size window = winSize();
    const Size background = buildPanel(Edge::Left, kClose);
    // Kept because signChecker may have to place the sign-in button long after init has ended.
    m_fColumnX = background.centre().x;

    ui::addButton(m_pPanel, "mainmenu/mainmenu_btn_control.webp", kClose, buttonHandler(),
                  {0.1f * background.width, 0.8f * window.height});
    const auto service = [this](const char* name, ButtonId id) {
        return ui::button(ui::lettered(name), id, buttonHandler());
    };
    ui::addColumn(m_pPanel,
                  {service("menu/slide_multi", kMatch), service("menu/slide_achieve", kAchievements),
                   service("menu/slide_leader", kLeaderboards)},
                  0.1f * window.width, {m_fColumnX, 0.49f * window.height});

    // Called once directly, so the button is already right before the first scheduled check.
    signChecker();
    schedule(&GoogleSidebarLayer::signChecker);
    return true;
}

void GoogleSidebarLayer::signChecker() {
    if (bridge().m_bSignedIn)
        m_pPanel->removeChildByTag(kSignInTag);
    else if (!m_pPanel->getChildByTag(kSignInTag))
        ui::addButton(m_pPanel, languageWithSprite_11(kLetteredArt, "menu/slide_signin"), kSignIn, buttonHandler(),
                      {{m_fColumnX, 0.12f * winSize().height}, 0, kSignInTag});
}

void GoogleSidebarLayer::ButtonCallback(MenuItem* sender) {
    ui::playClick();
    switch (sender->getUserData()) {
    case kMatch:
        // The main menu adds this sidebar as its own child, so the parent is the menu. Under
        // another parent the cast gives null and the tap only closes the sidebar.
        if (auto* menu = dynamic_cast<MainMenuScene*>(getParent()))
            menu->multiCall();
        return sidebar_SlideOut();
    case kAchievements:
        // The service requests leave the sidebar open; only the match and the close button slide
        // it out.
        return bridge().JniMessage(eJni_ShowAchievement);
    case kLeaderboards:
        return bridge().JniMessage(eJni_ShowLeaderBoard);
    case kSignIn:
        return bridge().JniMessage(eJni_SignIn);
    case kClose:
        return sidebar_SlideOut();
    }
}
