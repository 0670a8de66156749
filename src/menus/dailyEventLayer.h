#pragma once

#include "engine/Layer.h"

// The seven-day track of ruby gifts that a player without ads finds in the shop. It belongs on the shop's board: its
// button closes the board's parent.
class dailyEventLayer : public engine::Layer {
public:
    static dailyEventLayer* createwithDailyEvent(engine::Size size);
    bool initwithDailyEvent(engine::Size size);

    // Pays today's gift if it is still due, and draws the track. Only the first call does anything.
    void setDailyEvent();

    void onExit() override;

private:
    void addDay(int day, int lastPaid, bool paidJustNow);
    void closeShop();

    engine::Node* m_pPanel = nullptr;
};
