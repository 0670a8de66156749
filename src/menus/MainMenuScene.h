#pragma once

#include "core/GameTypes.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/TableView.h"

#include <vector>

class GoogleSidebarLayer;
class OptionSidebarLayer;

// The hub of the game: every mode starts here and comes back here. It keeps no game state of its own.
class MainMenuScene : public engine::Layer, public engine::TableViewDataSource {
public:
    // The menu opens on the tab that the player last chose; only eTab_Nonstop overrides that.
    static engine::Scene* scene(_tabKind tab);

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;

    // Renews or locks the daily content when the day has changed.
    void setChangeDate();
    // Brings the quest popup, or the dot on its button, up to date after the daily quests were reset.
    void refreshQuests();
    // Tells the player that a rewarded ad paid nothing.
    void setNoRewardLayer();
    void viewPopupGDPR();

    // Starts matchmaking and shows the waiting popup.
    void multiCall();
    // Lets the player cancel the wait.
    void matchingCancle_Btn(float = 0);

    int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, int index) override;
    engine::Node* tableCellAtIndex(engine::TableView* table, int index) override;

private:
    // The user data of the menu's items.
    enum ButtonId {
        eButton_Classic = 0,
        eButton_BallShop = 1,
        eButton_Ball100 = 2,
        eButton_Multi = 3,
        eButton_Shop = 4,
        eButton_Quest = 8,
        eButton_MoreGames = 9,
        eButton_Share = 10,
        eButton_Option = 14,
        eButton_Power = 15,
        eButton_Control = 17,
        eButton_AdRuby = 27,
        eButton_TabStage = 28,
        eButton_TabToday = 29,
        eButton_TabNonstop = 30,
        eButton_Vip = 34,
        eButton_VipPending = 37,
        eButton_FirstMission = 500,
        eButton_SecondMission,
        eButton_ThirdMission,
        eButton_TodayClassic = 600,
    };

    void init_Delay();
    void MenuCallback(engine::MenuItem* sender);
    engine::MenuItem::Callback menuHandler();
    void startMode(_gameKind kind);
    void setBusy(bool busy);
    void watchRewardAd();
    void openShop(int tab);
    void openExitDialog();
    bool closeTopPopup();
    void setNoRewardLayer_delay();
    void showNextReward();
    // Nothing is open over the menu: no popup, dimmer, search, sidebar, overlay or change of scene.
    bool isBare() const;
    void refreshCash();
    void checkTime();

    // ---- The fixed buttons.
    void MainMenu_UISet();
    void addTopBar();
    void addTopRightRow(float y);
    void addAdRubyButton(float y);
    void refreshAdRubyButton();
    void addVipButton();
    void addModeRow();
    void initRubyPannel();
    void showRubies(int rubies);

    // ---- Waiting for an opponent.
    void setMultiWait(bool waiting);
    void JniMegCheckFun();
    void matchingCancle();
    void matchingCancle_Callback(engine::MenuItem* sender);
    void enableMultiBtn();

    // ---- Tabs and stage tables.
    void initTableView();
    void initTabView();
    void selectTab(_tabKind tab);
    void setTabView(_tabKind tab);
    void addStageHeader(engine::Node* header, _tabKind tab);
    void addTodayHeader(engine::Node* header);
    void addTabSwitch(engine::Node* header, _tabKind tab);
    void showStageTable(_tabKind tab);

    // ---- The today tab.
    void showTodayPanel();
    void dropTodayPanel();
    engine::MenuItem* createMissionItem(int mission, engine::Vec2 position);
    engine::MenuItem* createMissionReveal(int mission, engine::Vec2 position);
    void addTodayClassic();
    static engine::Node* setProgressiveMission();
    void refreshTodayTime();

    // A mode start or a match is under way: the menu takes no taps and its tables are empty.
    bool m_bBusy = false;
    bool m_bTableLeftEmpty = false;
    int m_nShownRuby = 0;
    int m_nCheckedDay = 0; // the device's date at the last look at the clock

    engine::TableView* m_pStageTable = nullptr;
    engine::TableView* m_pNonstopTable = nullptr;
    engine::MenuItem* m_pAdRubyBtn = nullptr; // null when ads are off
    engine::MenuItem* m_pMultiBtn = nullptr;
    engine::MenuItem* m_pVipBtn = nullptr;
    engine::MenuItem* m_pQuestBtn = nullptr;
    engine::MenuItem* m_pCancelBtn = nullptr; // null unless the waiting popup is up
    GoogleSidebarLayer* m_pGoogleSidebar = nullptr;
    OptionSidebarLayer* m_pOptionSidebar = nullptr;
    engine::Label* m_pRubyLabel = nullptr;
    engine::Label* m_pTodayTimeLabel = nullptr; // null unless the today tab is shown
    engine::Node* m_pTodayPanel = nullptr;
};
