#pragma once

#include "engine/Node.h"
#include "engine/Texture.h"

#include <string>

namespace engine {

// Emits particles around its position, as a property list describes. It starts at once.
class ParticleSystem : public Node {
public:
    // Each file is parsed once. A missing or damaged one gives a system that is finished after its first frame.
    static ParticleSystem* create(const std::string& path);
    static void preload(const std::string& path);

    void setTexture(Texture* texture);
    // Particles are born up to this far from the position, on each axis.
    void setPositionVariance(Vec2 variance);
    void setAutoRemoveOnFinish(bool remove);

    void update(float seconds) override;

protected:
    ParticleSystem();
    ~ParticleSystem() override;
    void draw(Renderer& renderer, const Transform& toWorld, Color4 color) override;

private:
    struct State;
    std::unique_ptr<State> m_pState;
};

} // namespace engine
