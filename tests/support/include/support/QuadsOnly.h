#pragma once

#include "engine/Renderer.h"

namespace support {

// A renderer that hears only the quads, for tests that look at what the nodes hand over to be drawn.
class QuadsOnly : public engine::Renderer {
public:
    void pushClipRect(const engine::Rect&) override {}
    void popClipRect() override {}
    void beginMask(float) override {}
    void beginMasked() override {}
    void endMasked() override {}
    float pixelScale() const override { return 1; }
};

} // namespace support
