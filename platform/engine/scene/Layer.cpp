/*
 * Provides nodes that fill the design area unless told otherwise, and routes touch and key
 * listeners to a layer's own onTouch and onKey methods, where a subclass such as Menu takes over.
 * Neither touches nor keys arrive until they are enabled.
 */
#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(kAnchorCentre);
    Node::setContentSize(winSize());
}

Layer* Layer::create() {
    return autoreleased(new Layer);
}

void Layer::enableTouch(TouchMode mode, bool endsWhenCovered) {
    setTouchListener({mode, [this](const Touch& touch) { return onTouchBegan(touch); },
                      [this](const Touch& touch) { onTouchMoved(touch); },
                      [this](const Touch& touch) { onTouchEnded(touch); },
                      [this](const Touch& touch) { onTouchCancelled(touch); }, endsWhenCovered});
}

// The listener is returned so that the caller can switch it off and on.
KeyListener* Layer::enableKeys() {
    KeyListener* listener = addKeyListener([this](Key key) { onKeyReleased(key); });
    listener->pressed = [this](Key key) { onKeyPressed(key); };
    return listener;
}

LayerColor* LayerColor::create(Color4 color) {
    return create(color, winSize());
}

LayerColor* LayerColor::create(Color4 color, Size size) {
    auto* layer = autoreleased(new LayerColor);
    layer->setColor({color.r, color.g, color.b});
    // Alpha is kept apart as the node's opacity; draw gets the two back as one colour.
    layer->setOpacity(color.a);
    layer->setContentSize(size);
    return layer;
}

void LayerColor::draw(Renderer& renderer, const Transform& toWorld, Color4 color) {
    const Size size = getContentSize();
    renderer.drawRect({}, toWorld, {0, 0, size.width, size.height}, {}, color);
}

Scene* Scene::create() {
    return autoreleased(new Scene);
}

} // namespace engine
