#pragma once

#include "menus/SidebarLayer.h"

// The main menu's right sidebar: the settings. Which buttons it holds is fixed when it is built.
class OptionSidebarLayer : public SidebarLayer {
public:
    bool init() override;
    void sidebar_SlideIn() override;
    bool isVisionOptionSideBar() const { return isOpen(); }

private:
    void addButtonColumn();
    void ButtonCallback(engine::MenuItem* sender) override;
    void setSound(bool on);
    void saveToCloud();
    void refreshCloudItem();
    void setGDPR();

    engine::MenuItem* m_pSoundItem = nullptr;
    engine::MenuItem* m_pCloudItem = nullptr;
};
