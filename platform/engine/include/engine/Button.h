#pragma once

#include "engine/Sprite.h"

namespace engine {

// A button that takes touches by itself, anchored at its centre and as large as its normal image. Its images are
// children below z-order 0, without tags.
class Button : public Node {
public:
    bool init() override;

    // The pressed and the disabled path may be empty.
    void loadTextures(const std::string& normal, const std::string& pressed = {}, const std::string& disabled = {});
    Sprite* getNormalImage() const { return m_pNormal; }
    // A node shown on the button's centre.
    void setTitle(Node* title);
    // Without a pressed image, a press grows the normal image by this share.
    void setZoomScale(float share) { m_fZoomScale = share; }
    float getZoomScale() const { return m_fZoomScale; }

    void setClickCallback(std::function<void(Button*)> callback) { m_fnClick = std::move(callback); }
    // A disabled button lets touches pass. The look changes only when the state does.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_bEnabled; }

    Node* hitTest(Vec2 world) override;

protected:
    // Creates the three images.
    virtual void initRenderer();
    virtual void onPressStateChangedToNormal();
    virtual void onPressStateChangedToPressed();
    virtual void onPressStateChangedToDisabled();

    bool hasPressedImage() const { return m_pPressed->getTexture() != nullptr; }
    void showOnly(const Sprite* image);

    Sprite* m_pNormal = nullptr;
    Sprite* m_pPressed = nullptr;
    Sprite* m_pDisabled = nullptr;
    Node* m_pTitle = nullptr;

private:
    void setPressed(bool pressed);
    bool beginTouch(const Touch& touch);
    void endTouch(const Touch& touch, bool click);

    std::function<void(Button*)> m_fnClick;
    float m_fZoomScale = 0.1f;
    bool m_bEnabled = true;
    bool m_bPressed = false;
    int m_nFinger = kNoFinger;
};

} // namespace engine
