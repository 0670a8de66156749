#pragma once

#include "engine/Menu.h"

// The hourly ruby gift of the main menu and the result screens. A panel looks at the clock only when it is made and
// after a claim.
class timeRewardLayer : public engine::Layer {
public:
    static timeRewardLayer* createwithMainReward();
    static timeRewardLayer* createwithResultReward(bool unused);
    bool initwithMainReward() { return initPannel(ePannel_Main); }
    bool initwithResultReward() { return initPannel(ePannel_Result); }

    // Of hGameControl::m_nRewardTime.
    static void saveRewardTime();
    static void loadRewardTime();

    // For the back key: claims the gift when its popup is open, which is the only way to close that. True if it was.
    bool destroyPopupLayer();
    bool isPopupOpen() const;

private:
    enum PannelKind { ePannel_Main, ePannel_Result };
    // The user data of the buttons.
    enum ButtonId { eButton_Open = 10, eButton_Claim = 11 };

    bool initPannel(PannelKind kind);
    void resetRewardPannel_Main();
    void resetRewardPannel_Result();
    void resetRewardPannel();
    void showPannel(engine::Vec2 position, float giftShareX);
    void MenuCallback(engine::Node* sender);
    void press(int button);
    void setRewardTimeLayer();
    void claim();

    PannelKind m_nPannelKind = ePannel_Main;
};
