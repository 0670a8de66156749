#pragma once

#include "engine/Menu.h"

// A panel that slides in from one edge over the darkened screen. A tap beside its buttons closes it.
class SidebarLayer : public engine::Layer {
public:
    virtual void sidebar_SlideIn();
    void sidebar_SlideOut();

protected:
    enum class Edge { Left, Right };

    // Builds the closed sidebar with its background, and returns the background's size.
    engine::Size buildPanel(Edge edge, int closeButtonId);
    // From the start of the slide in to the start of the slide out.
    bool isOpen() const { return m_pCloserMenu->isVisible(); }

    virtual void ButtonCallback(engine::MenuItem* sender) = 0;
    engine::MenuItem::Callback buttonHandler();

    engine::Layer* m_pPanel = nullptr;

private:
    void slideTo(float x);

    engine::Menu* m_pCloserMenu = nullptr;
    float m_fClosedX = 0;
};
