#pragma once

#include "core/GameTypes.h"
#include "engine/Menu.h"

#include <optional>

// One ball skin of the shop, drawn centred on its position. A tap buys the ball, or picks it when it is owned.
class ballSelectLayer : public engine::Layer {
public:
    static constexpr const char* kFrameImage = "shop/shop_img_ballframe.webp";

    static ballSelectLayer* createWithBallSelect(int kind);
    bool initWithBallSelect(int kind);

    // Rebuilds the cell if the ball has been bought, picked or put away since.
    void resetBallStage();

private:
    void MenuCallback(engine::MenuItem* sender);
    void addFrame(_ballState state);
    void markInUse();
    void addPrice();

    int m_nBallKind = 0;
    std::optional<_ballState> m_nShowState;
    engine::MenuItem* m_pBallItem = nullptr;
};
