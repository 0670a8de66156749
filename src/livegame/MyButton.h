#pragma once

#include "engine/Button.h"

namespace LiveGame {

// A button that turns grey under the finger and fades back to white.
class MyButton : public engine::Button {
public:
    static MyButton* create(float tintTime, float zoomScale);

    void setEnabled(bool enabled) override;

protected:
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    bool initWithTint(float tintTime, float zoomScale);
    void setLook(engine::Color3 color, float scale);

    float m_fTintTime = 0;
};

} // namespace LiveGame
