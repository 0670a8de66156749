/*
 * Turns touches into clicks and shows one of three stacked sprites for the normal, pressed and
 * disabled states. A touch that begins inside claims the button through m_nFinger; moves of that
 * finger switch the pressed look on and off, and its lift runs the callback if it is still inside
 * and nothing covers the button. The onPressStateChanged methods do the drawing side, reached from
 * setPressed and setEnabled.
 */
#include "engine/Button.h"

namespace engine {

bool Button::init() {
    setAnchorPoint(kAnchorCentre);
    initRenderer();
    showOnly(m_pNormal);
    setTouchListener({TouchMode::Swallow, [this](const Touch& touch) { return beginTouch(touch); },
                      [this](const Touch& touch) {
                          if (touch.id == m_nFinger)
                              setPressed(containsWorldPoint(touch.location));
                      },
                      [this](const Touch& touch) { endTouch(touch, true); },
                      [this](const Touch& touch) { endTouch(touch, false); }, true});
    return true;
}

void Button::initRenderer() {
    m_pNormal = addChild(Sprite::create(), -2);
    m_pPressed = addChild(Sprite::create(), -2);
    m_pDisabled = addChild(Sprite::create(), -2);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    const auto load = [](Sprite* image, const std::string& path) {
        image->setTexture(path.empty() ? nullptr : Texture::load(path));
    };
    load(m_pNormal, normal);
    load(m_pPressed, pressed);
    load(m_pDisabled, disabled);
    // The button is as large as its normal image, so the parts can be centred only after this, the
    // title included.
    setContentSize(m_pNormal->getContentSize());
    for (Node* part : std::initializer_list<Node*>{m_pNormal, m_pPressed, m_pDisabled, m_pTitle}) {
        if (part)
            part->setPosition(getContentSize().centre());
    }
    // The images decide what a disabled button shows, so the choice is made again.
    if (!m_bEnabled)
        onPressStateChangedToDisabled();
}

void Button::setTitle(Node* title) {
    removeChild(m_pTitle);
    m_pTitle = addChild(title, -1);
    if (title)
        title->setPosition(getContentSize().centre());
}

void Button::setEnabled(bool enabled) {
    if (enabled == std::exchange(m_bEnabled, enabled))
        return;
    // Cleared directly, as setPressed does nothing on a disabled button. The finger stays claimed:
    // if the button is enabled again during the hold, a move inside presses it anew.
    m_bPressed = false;
    if (enabled)
        onPressStateChangedToNormal();
    else
        onPressStateChangedToDisabled();
}

Node* Button::hitTest(Vec2 world) {
    return m_bEnabled && containsWorldPoint(world) ? this : nullptr;
}

bool Button::beginTouch(const Touch& touch) {
    if (!hitTest(touch.location))
        return false;
    // A second finger is swallowed too but changes nothing, as the first one owns the press.
    if (m_nFinger == kNoFinger) {
        m_nFinger = touch.id;
        setPressed(true);
    }
    return true;
}

void Button::endTouch(const Touch& touch, bool click) {
    if (touch.id != m_nFinger)
        return;
    m_nFinger = kNoFinger;
    // A host may report the lift somewhere the finger never moved to, off the window even.
    const bool wasPressed = m_bPressed && containsWorldPoint(touch.location);
    // Finger and look are released before the callback runs, so it sees a button at rest.
    setPressed(false);
    if (!click || !wasPressed || !m_fnClick || !InputDispatcher::stillReaches(*this, touch.location))
        return;
    // The callback may replace itself.
    const auto callback = m_fnClick;
    callback(this);
}

void Button::setPressed(bool pressed) {
    if (!m_bEnabled || pressed == std::exchange(m_bPressed, pressed))
        return;
    if (pressed)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

void Button::showOnly(const Sprite* image) {
    for (Sprite* candidate : {m_pNormal, m_pPressed, m_pDisabled})
        candidate->setVisible(candidate == image);
}

void Button::onPressStateChangedToNormal() {
    showOnly(m_pNormal);
    m_pNormal->setScale(1);
}

void Button::onPressStateChangedToPressed() {
    // Without a pressed image the normal one grows instead: a zoom scale of 0.1 draws it at 1.1.
    if (hasPressedImage())
        showOnly(m_pPressed);
    else
        m_pNormal->setScale(1 + m_fZoomScale);
}

void Button::onPressStateChangedToDisabled() {
    showOnly(m_pDisabled->getTexture() ? m_pDisabled : m_pNormal);
    m_pNormal->setScale(1);
}

} // namespace engine
