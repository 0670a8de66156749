#pragma once

#include "core/GameTypes.h"
#include "engine/Menu.h"

// The popup of the daily and the main quests, where their rewards are claimed.
class questLayer : public engine::Layer {
public:
    // Whatever the tab, it opens on the daily quests, unless only a main one has a reward waiting. The button loses
    // its red dot once nothing is left to claim.
    static questLayer* createWithQuestLayer(tQuestTabKind tab, engine::Node* questButton);
    bool initWithQuestLayer(tQuestTabKind tab, engine::Node* questButton);

    // Closes the premium offer if that is open, else the popup.
    void backKeyEvent();
    // Draws the rows, the banner and the red dots anew.
    void resetSubInfo();
    // Puts the red dots where rewards wait, and turns to the main quests when only they have one.
    void checkSpot();

private:
    // The user data of the buttons.
    enum ButtonId { eButton_DailyTab, eButton_MainTab, eButton_Close, eButton_Offer, eButton_Retry };

    void ButtonCallback(engine::MenuItem* sender);
    engine::MenuItem::Callback buttonHandler();
    void addTabs();
    void setPopupLayer(tQuestTabKind tab);
    void setBottomImg();
    void initRubyPannel();
    void refreshRubyPannel();

    // ---- Asking the time server again, so that a new day can bring new quests.
    void getServerInfo();
    void retryTimeCheck();
    void checkTimeServerInfo();

    engine::WeakRef<engine::Node> m_pOpenerBtn;
    bool m_bVipShown = false; // as the rows and the banner were last drawn

    engine::Node* m_pWindow = nullptr;
    engine::Node* m_pDailyList = nullptr;
    engine::Node* m_pMainList = nullptr;
    engine::Node* m_pRubyPannel = nullptr;
    engine::MenuItem* m_pDailyTabBtn = nullptr;
    engine::MenuItem* m_pMainTabBtn = nullptr;
    engine::MenuItem* m_pRetryBtn = nullptr; // null unless the server's time is missing
};
