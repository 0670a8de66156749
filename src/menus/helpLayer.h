#pragma once

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

// Explains the game on seven pages. Its close button removes it.
class helpLayer : public engine::Layer {
public:
    static helpLayer* createWithHelpLayer();
    bool initWithHelpLayer();
    void onExit() override;

    // Captions count from 1: one for each picture page, then one for each brick.
    static std::string getHelpWord(int caption);
    // The kind of brick that a caption explains; the plain brick for the picture pages.
    static int getBallImg(int caption);

private:
    void ButtonCallback(engine::MenuItem* sender);
    void showPage(int page);
    void refreshPage();
    void refreshPageArrBtn();
    void addPictures();
    void addBrickRows();

    int m_nPage = 1;
    engine::NineSlice* m_pPanel = nullptr;
    engine::MenuItem* m_pPrevItem = nullptr;
    engine::MenuItem* m_pNextItem = nullptr;
    engine::Label* m_pPageLabel = nullptr;
};
