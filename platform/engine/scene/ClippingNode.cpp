/*
 * Draws its children only where the stencil node lets them through, by drawing the stencil into a
 * mask first; without a stencil nothing is drawn.
 */
#include "engine/ClippingNode.h"

#include "engine/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = autoreleased(new ClippingNode);
    node->m_pStencil = stencil;
    return node;
}

void ClippingNode::visit(Renderer& renderer, const Transform& parentToWorld, Color4 inherited) {
    if (!isVisible() || !m_pStencil)
        return;
    renderer.beginMask(m_fAlphaThreshold);
    // The stencil is placed in this node's space, as the children are.
    m_pStencil->visit(renderer, parentToWorld * getNodeToParentTransform(), {});
    renderer.beginMasked();
    Node::visit(renderer, parentToWorld, inherited);
    renderer.endMasked();
}

} // namespace engine
