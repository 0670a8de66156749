#pragma once

#include "engine/Layer.h"

// Opens the Java side's privacy options and removes itself. Draws nothing and takes no touches.
class PopupGDPRLayer : public engine::Layer {
public:
    PopupGDPRLayer();
    static PopupGDPRLayer* create();

    bool init() override;
    void viewPopupGDPR();

private:
    void removeMySelf();
};
