#pragma once

#include "engine/Node.h"

namespace engine {

// A node as large as the window. Its position is that of its bottom-left corner; it scales about its centre.
class Layer : public Node {
public:
    Layer();
    static Layer* create();

    // Route touches and keys to the handlers below. See TouchListener for the flag.
    void enableTouch(TouchMode mode = TouchMode::Swallow, bool endsWhenCovered = false);
    KeyListener* enableKeys();

    virtual bool onTouchBegan(const Touch&) { return false; }
    virtual void onTouchMoved(const Touch&) {}
    virtual void onTouchEnded(const Touch&) {}
    virtual void onTouchCancelled(const Touch&) {}
    virtual void onKeyPressed(Key) {}
    virtual void onKeyReleased(Key) {}
};

// A rectangle of one colour.
class LayerColor : public Layer {
public:
    static LayerColor* create(Color4 color);
    static LayerColor* create(Color4 color, Size size);

protected:
    void draw(Renderer& renderer, const Transform& toWorld, Color4 color) override;
};

// The root of a screen.
class Scene : public Layer {
public:
    static Scene* create();
};

} // namespace engine
