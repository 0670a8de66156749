/*
 * Shows a press by greying and enlarging the button, and its release by fading back to white over
 * m_fTintTime. Buttons with a pressed image keep the base class's way of showing both. setLook
 * stops running actions before a new look holds, so that a fade cut short by another press cannot
 * go on over it.
 */
#include "livegame/MyButton.h"

namespace LiveGame {

using namespace engine;

MyButton* MyButton::create(float tintTime, float zoomScale) {
    return createWith(&MyButton::initWithTint, tintTime, zoomScale);
}

bool MyButton::initWithTint(float tintTime, float zoomScale) {
    m_fTintTime = tintTime;
    setZoomScale(zoomScale);
    return init();
}

void MyButton::initRenderer() {
    Button::initRenderer();
    m_pNormal->setCascadeColorEnabled(true);
}

void MyButton::setEnabled(bool enabled) {
    Button::setEnabled(enabled);
    // A fade still running would turn the grey back to white.
    m_pNormal->stopAllActions();
    m_pNormal->setColor(enabled ? kWhite : kGrey);
}

void MyButton::onPressStateChangedToPressed() {
    if (hasPressedImage())
        Button::onPressStateChangedToPressed();
    else
        setLook(kGrey, 1 + getZoomScale());
}

void MyButton::onPressStateChangedToNormal() {
    if (hasPressedImage()) {
        Button::onPressStateChangedToNormal();
    } else if (m_fTintTime == 0) {
        setLook(kWhite, 1);
    } else {
        // Keeps the colour of the moment, so that only the size snaps back and the fade starts
        // from the grey.
        setLook(m_pNormal->getColor(), 1);
        m_pNormal->runAction(act::eased(ease::out(2), act::tintTo(m_fTintTime, kWhite)));
    }
}

void MyButton::onPressStateChangedToDisabled() {
    m_pNormal->setColor(kWhite);
    Button::onPressStateChangedToDisabled();
}

void MyButton::setLook(Color3 color, float scale) {
    showOnly(m_pNormal);
    m_pNormal->setColor(color);
    for (Node* part : {static_cast<Node*>(m_pNormal), m_pTitle}) {
        if (part) {
            part->stopAllActions();
            part->setScale(scale);
        }
    }
}

} // namespace LiveGame
