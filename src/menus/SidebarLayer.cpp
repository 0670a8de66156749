/*
 * Builds the sliding panel that concrete sidebars fill with buttons, and moves it in and out. A
 * derived class calls buildPanel before anything else here, since the slides and isOpen use the
 * nodes it makes.
 */
#include "menus/SidebarLayer.h"

#include "engine/Director.h"
#include "ui/Ui.h"

using namespace engine;

namespace {

constexpr float kSlideSeconds = 0.1f;
constexpr int kPanelZ = 1;

} // namespace

Size SidebarLayer::buildPanel(Edge edge, int closeButtonId) {
    const auto closer = [&](Node* image) {
        MenuItem* item = MenuItem::create(image, nullptr, buttonHandler());
        item->setUserData(closeButtonId);
        return item;
    };
    const auto veil = [&] {
        MenuItem* item = closer(LayerColor::create({0, 0, 0, ui::kDimmerAlpha}));
        ui::counterScale(item);
        return item;
    };
    // Two veils lie on top of each other, which darkens the screen more than one would. Both carry
    // the close id.
    m_pCloserMenu = ui::add(this, Menu::create({veil(), veil()}), ui::windowCentre());
    m_pCloserMenu->setVisible(false);

    const float width = winSize().width;
    // A full window width off screen: in a window 720 wide, -720 for the left edge and 720 for the
    // right.
    m_fClosedX = edge == Edge::Left ? -width : width;
    m_pPanel = ui::add(this, Layer::create(), {{m_fClosedX, 0}, kPanelZ});

    // The background is a close button too, so a tap between the panel's buttons shuts it.
    MenuItem* background = closer(Sprite::create("mainmenu/sidebar_img_bg.webp"));
    const Vec2 half = ui::centreOf(background);
    ui::addItem(m_pPanel, background, {edge == Edge::Left ? half.x : width - half.x, half.y});
    return background->getContentSize();
}

MenuItem::Callback SidebarLayer::buttonHandler() {
    return ui::handler(this, &SidebarLayer::ButtonCallback);
}

void SidebarLayer::sidebar_SlideIn() {
    m_pCloserMenu->setVisible(true);
    slideTo(0);
}

void SidebarLayer::sidebar_SlideOut() {
    // Hidden as the slide starts, so isOpen is false at once and the veils take no more taps.
    m_pCloserMenu->setVisible(false);
    slideTo(m_fClosedX);
}

void SidebarLayer::slideTo(float x) {
    // Stops a slide still under way, or two moves would pull the panel in opposite directions
    // after quick taps.
    m_pPanel->stopAllActions();
    m_pPanel->runAction(act::eased(ease::exponentialIn(), act::moveTo(kSlideSeconds, {x, 0})));
}
