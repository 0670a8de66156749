#pragma once

#include "engine/Menu.h"
#include "engine/TableView.h"

class GameUI;

// The popup of store products and ball skins. While it is open over a turn-based game, it holds that game still.
class shopLayer : public engine::Layer, public engine::TableViewDataSource {
public:
    enum Tab { eShopTab_Ruby, eShopTab_Ball, eShopTab_Package };

    // Opens on the balls for eShopTab_Ball, and on the rubies for anything else.
    static shopLayer* createWithShop(int tab);
    // `closed` runs once, when the shop is taken off a real-time game; not when it goes down with its scene.
    static shopLayer* createWithNonstop_Shop(int tab, std::function<void()> closed);
    bool initWithShop(int tab);

    void refreshRubyPannel(float = 0);

    void onEnter() override;
    void onExit() override;
    void update(float seconds) override;

    int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, int index) override;
    engine::Node* tableCellAtIndex(engine::TableView* table, int index) override;

private:
    // The user data of the buttons. That of a product is its index in the store.
    enum ButtonId { eButton_Close = 100, eButton_RubyTab, eButton_BallTab, eButton_PackageTab, eButton_Notice };

    void ButtonCallback(engine::MenuItem* sender);
    engine::MenuItem::Callback buttonHandler();
    void addRefundNotice();
    void initRubyPannel();
    void refreshBallCells();

    void holdGame();
    void releaseGame();

    void initRubyTab();
    void initBallTab();
    void initPackageTab();
    engine::Node* addTabContent(float heightShare);
    engine::MenuItem* addTabButton(const std::string& name, ButtonId id, float x);

    void showTab(Tab tab);
    void viewRubyTab(bool show);
    void viewBallTab(bool show);
    void viewPackageTab(bool show);

    std::function<void()> m_funcNonstopCallback;
    engine::WeakRef<GameUI> m_pGame; // the turn-based game below, if any
    bool m_bKeptGameOrder = false;   // false when another popup was holding that game already
    int m_nRubyShown = 0;
    engine::Size m_sizeBallFrame;

    engine::Node* m_pBoard = nullptr;
    engine::TableView* m_pBallTable = nullptr;
    engine::Node* m_pRubyTab = nullptr;
    engine::Node* m_pBallTab = nullptr;
    engine::Node* m_pPackageTab = nullptr; // null, like its button, for a player without ads
    engine::MenuItem* m_pRubyTabBtn = nullptr;
    engine::MenuItem* m_pBallTabBtn = nullptr;
    engine::MenuItem* m_pPackageTabBtn = nullptr;
};
