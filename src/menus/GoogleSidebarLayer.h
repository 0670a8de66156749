#pragma once

#include "menus/SidebarLayer.h"

// The main menu's left sidebar: the network match and the platform's game services.
class GoogleSidebarLayer : public SidebarLayer {
public:
    bool init() override;
    bool isVisiongoogleSideBar() const { return isOpen(); }

private:
    void ButtonCallback(engine::MenuItem* sender) override;
    // Keeps the sign-in button there exactly while the player is signed out.
    void signChecker();

    float m_fColumnX = 0;
};
