#pragma once

#include "engine/Layer.h"
#include "engine/ProgressTimer.h"

#include <array>

// The score bar of a stage with its three stars, centred on the layer's position. The first star is a gift.
class StageTimePannelLayer : public engine::Layer {
public:
    static StageTimePannelLayer* create() { return engine::create<StageTimePannelLayer>(); }
    bool init() override;

    // `target` is the score of a full bar. With a target of 0 the bar is always full.
    void initData(int target);
    void setCount(int count);
    void resetStar_Zero();
    // 1 to 3. A star counts while it is at least half visible.
    int getEnableStar() const;

    engine::ProgressTimer* m_pGauge = nullptr;
    int m_nTarget = 0;
    float m_fStar2Ratio = 0.7f;
    float m_fStar3Ratio = 1;
    std::array<engine::Vec2, 3> m_vStarPos;

private:
    void addStars();
    void setStar(int tag, bool light);
    float percentageOf(int count) const;
    void moveBar(float percentage, float seconds);
    void checkStar();
    void followBar(int tag, float ratio);
    void removeCheckTimer();

    engine::Size m_barSize;
};
