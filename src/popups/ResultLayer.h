#pragma once

#include "core/GameTypes.h"
#include "engine/Layer.h"
#include "engine/ProgressTimer.h"

class ResultLayer : public engine::Layer {
public:
    using Answer = std::function<void()>;

    static ResultLayer* createWithClassic_continue(int turn);
    static ResultLayer* createWithStage_continue(int stars, _gameResult result);
    static ResultLayer* createWithNostop_continue(int stars, _gameResult result, Answer accept, Answer decline);
    static ResultLayer* createWithStageMode(int stars, _gameResult result, bool nonstop);
    static ResultLayer* createWithNonstopStageMode(int stars, _gameResult result, Answer retry, Answer next,
                                                   Answer home);
    static ResultLayer* createWith100BallMode(int score);
    static ResultLayer* createWithtTodayMission(_gameResult result);
    static ResultLayer* createWithMultiMode(int myScore, int enemyScore, bool flag);
    void backKeyCallback();
    void delayRewardContinue();

    engine::ProgressTimer* m_pGaugeTimer = nullptr;
};
