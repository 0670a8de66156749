#pragma once

#include "engine/Node.h"

#include <string>

namespace engine {

// Plays the animations of a skeleton, around the node's origin; its content size is 0. The node's colour and opacity
// tint it. It advances on the node's update, so it pauses with the timers, and it completes even when it is hidden or
// when its files or the animation's name are missing (each is reported once).
class SkeletonAnimation : public Node {
public:
    // Each pair of files is parsed once. Never null.
    static SkeletonAnimation* create(const std::string& jsonPath, const std::string& atlasPath, float scale = 1);
    static void preload(const std::string& jsonPath, const std::string& atlasPath);

    // Starts the animation from its beginning. One that does not loop holds its last pose.
    void setAnimation(const std::string& name, bool loop);
    // Queues an animation to start when the current one, and those queued before, have completed.
    void addAnimation(const std::string& name, bool loop);
    void setSkin(const std::string& name);
    // Called each time an animation, or a round of a looping one, ends. It may remove the node.
    void setCompleteListener(std::function<void()> listener);

    void update(float seconds) override;

protected:
    SkeletonAnimation();
    ~SkeletonAnimation() override;
    void draw(Renderer& renderer, const Transform& toWorld, Color4 color) override;

private:
    struct State;
    std::unique_ptr<State> m_pState;
};

} // namespace engine
