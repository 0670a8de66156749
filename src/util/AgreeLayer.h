#pragma once

#include "engine/Menu.h"

// The first screen of a Korean player: both boxes must be ticked to go on, and the back key leaves the game.
class AgreeLayer : public engine::Layer {
public:
    static engine::Scene* scene();
    static AgreeLayer* create();

    bool init() override;
    void onKeyReleased(engine::Key key) override;

private:
    void addControls(engine::Node* board);
    void cb_button_touched(engine::MenuItem* sender);
    void showTicks();
    void agree();

    engine::Size m_sizeVisible;
    engine::Vec2 m_vOrigin;
    engine::MenuItem* m_pOkItem = nullptr;
    engine::Node* m_pServiceCheck = nullptr;
    engine::Node* m_pPrivacyCheck = nullptr;
    engine::KeyListener* m_pKeyListener = nullptr;
    bool m_bServiceAgree = false;
    bool m_bPrivacyAgree = false;
};
