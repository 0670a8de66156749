#pragma once

#include "engine/Node.h"

#include <deque>

namespace desktop {

// Short notes over the game, one at a time. It is in no scene, so its owner calls `update`.
class Toasts : public engine::Node {
public:
    // A text that is already showing or waiting is not repeated.
    void show(const std::string& text);
    void update(float seconds) override;

private:
    // The first is showing.
    std::deque<std::string> m_listTexts;
    float m_fAge = 0;
};

} // namespace desktop
