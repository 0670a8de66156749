#pragma once

#include "engine/Node.h"

namespace engine {

// Shows its children only where the stencil, placed like a child, is more opaque than the threshold.
class ClippingNode : public Node {
public:
    static ClippingNode* create(Node* stencil);

    // 0 to 1; starts at 0.
    void setAlphaThreshold(float threshold) { m_fAlphaThreshold = threshold; }

    void visit(Renderer& renderer, const Transform& parentToWorld, Color4 inherited) override;

private:
    RefPtr<Node> m_pStencil;
    float m_fAlphaThreshold = 0;
};

} // namespace engine
