/*
 * Reads particle effects from property lists, simulates them and draws them. An Emitter holds the
 * settings of one file, is cached for the whole process and is shared by the systems made from
 * that path, while a State holds what belongs to one system. Each update ages the particles, drops
 * the dead and emits new ones. Drawing works out place, size, spin and colour afresh from a
 * particle's age, so its path does not depend on the frame rate.
 */
#include "engine/ParticleSystem.h"

#include "engine/Files.h"
#include "engine/PropertyList.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <random>

namespace engine {
namespace {

constexpr float kMostParticles = 2000;
constexpr float kShortestLife = 0.01f;
// The blend factor "one" of GL, which property lists use to ask for additive drawing.
constexpr float kBlendOne = 1;

// The variance is the furthest a draw strays to either side, evenly spread: value 10 with variance
// 3 gives 7 to 13.
struct Spread {
    float value = 0;
    float variance = 0;

    // Not the shared random engine: effects must not change the course of a seeded game.
    float draw() const {
        // One generator for all effects, with the default seed, so its sequence is the same in
        // each run.
        static std::minstd_rand generator;
        return value + variance * std::uniform_real_distribution<float>(-1, 1)(generator);
    }
};

struct Emitter {
    std::size_t count = 0;
    float duration = 0; // 0: all at once; negative: without end
    float rate = 0;     // per second
    Spread life, angle, speed, startSize, finishSize, startSpin, finishSpin;
    std::array<Spread, 4> startColor, finishColor;
    Vec2 gravity, positionVariance;
    Blend blend = Blend::Normal;
    bool reversed = false; // each particle lives its life backwards
    std::string texture;
};

// Keeps only a reference, so the dictionary must outlive it.
class Entries {
public:
    explicit Entries(const Dictionary& dictionary) : m_dictionary(dictionary) {}

    std::string text(const std::string& key) const {
        const auto found = m_dictionary.find(key);
        return found == m_dictionary.end() ? "" : found->second;
    }

    float number(const std::string& key, float fallback = 0) const {
        const std::string digits = text(key);
        float value = fallback;
        // Leaves the value alone when the text is missing or no number, so the fallback stands. It
        // does read "inf" and "nan", which the next line turns away.
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return std::isfinite(value) ? value : fallback;
    }

    Spread spread(const std::string& key, float fallback = 0) const {
        return {number(key, fallback), number(key + "Variance")};
    }

    std::array<Spread, 4> color(const std::string& key) const {
        const auto channel = [&](const char* name) {
            // The word Variance stands before the channel, as in startColorVarianceRed, so
            // spread() cannot build these keys.
            return Spread{number(key + name, 1), number(key + "Variance" + name)};
        };
        return {channel("Red"), channel("Green"), channel("Blue"), channel("Alpha")};
    }

private:
    const Dictionary& m_dictionary;
};

// A missing file gives an emitter with a count of 0, which emits nothing and finishes at its first
// update. cachedEmitter keeps that result too, so the file is not looked for again.
Emitter readEmitter(const std::string& path) {
    const auto dictionary = plist::read(path);
    if (!dictionary) {
        files::reportMissing(path);
        return {};
    }
    const Entries entries(*dictionary);
    Emitter emitter;
    // The clamp comes before the cast, since a negative float has no defined value as an unsigned
    // number.
    emitter.count = static_cast<std::size_t>(std::clamp(entries.number("maxParticles"), 0.f, kMostParticles));
    emitter.duration = entries.number("duration");
    emitter.life = entries.spread("particleLifespan", 1);
    // The default rate spreads the count over the duration or, for an endless effect, over one
    // life, which keeps about that many alive: 100 particles that live 2 seconds make 50 per
    // second. With duration 0 the rate goes unused.
    const float period = emitter.duration > 0 ? emitter.duration : std::max(kShortestLife, emitter.life.value);
    emitter.rate = std::max(0.f, entries.number("emissionRate", emitter.count / period));
    emitter.angle = entries.spread("angle");
    emitter.speed = entries.spread("speed");
    emitter.startSize = entries.spread("startParticleSize", 16);
    // A negative finish size, also the default, tells emit to keep the size a particle started
    // with.
    emitter.finishSize = entries.spread("finishParticleSize", -1);
    emitter.startSpin = entries.spread("rotationStart");
    emitter.finishSpin = entries.spread("rotationEnd");
    emitter.startColor = entries.color("startColor");
    emitter.finishColor = entries.color("finishColor");
    emitter.gravity = {entries.number("gravityx"), entries.number("gravityy")};
    emitter.positionVariance = {entries.number("sourcePositionVariancex"), entries.number("sourcePositionVariancey")};
    emitter.blend = entries.number("blendFuncDestination") == kBlendOne ? Blend::Additive : Blend::Normal;
    emitter.reversed = entries.number("reversed") != 0;
    if (const std::string name = entries.text("textureFileName"); !name.empty()) {
        // Without a slash in the path, npos + 1 is 0 and the folder part is empty.
        const std::string beside = path.substr(0, path.rfind('/') + 1) + name;
        emitter.texture = files::exists(beside) ? beside : name;
    }
    return emitter;
}

// Entries live as long as the process, so systems may point to them.
const Emitter& cachedEmitter(const std::string& path) {
    // A map leaves its nodes in place as it grows, so references given out earlier stay valid.
    static auto* cache = new std::map<std::string, Emitter>;
    const auto found = cache->find(path);
    return (found != cache->end() ? found : cache->emplace(path, readEmitter(path)).first)->second;
}

Texture* textureOf(const Emitter& emitter) {
    return emitter.texture.empty() ? nullptr : Texture::load(emitter.texture);
}

struct Change {
    float from = 0;
    float to = 0;

    float at(float share) const { return from + (to - from) * share; }
};

// Everything but the age is settled at birth; a reversed effect changes only how draw reads the
// age.
struct Particle {
    float age = 0;
    float life = 0;
    Vec2 origin, velocity;
    Change size, spin;
    std::array<Change, 4> color;
};

Particle emit(const Emitter& emitter, Vec2 positionVariance) {
    Particle particle;
    // The lower bound matters beyond looks, since draw divides by the life.
    particle.life = std::max(kShortestLife, emitter.life.draw());
    // Relative to the system, whose transform is applied at drawing, so particles already emitted
    // move along with it.
    particle.origin = {Spread{0, positionVariance.x}.draw(), Spread{0, positionVariance.y}.draw()};
    particle.velocity = Vec2{emitter.speed.draw(), 0}.rotated(toRadians(emitter.angle.draw()));
    particle.size.from = std::max(0.f, emitter.startSize.draw());
    particle.size.to = emitter.finishSize.value < 0 ? particle.size.from : std::max(0.f, emitter.finishSize.draw());
    particle.spin = {emitter.startSpin.draw(), emitter.finishSpin.draw()};
    for (std::size_t i = 0; i < particle.color.size(); ++i)
        particle.color[i] = {emitter.startColor[i].draw(), emitter.finishColor[i].draw()};
    return particle;
}

Color4 colorAt(const Particle& particle, float share, Color4 tint) {
    const auto channel = [&](std::size_t i, std::uint8_t limit) {
        // A draw with variance can leave the range 0 to 1, hence the clamp. The tint's channel is
        // the ceiling: 0.5 under a tint of 200 gives 100.
        return static_cast<std::uint8_t>(std::clamp(particle.color[i].at(share), 0.f, 1.f) * limit);
    };
    return {channel(0, tint.r), channel(1, tint.g), channel(2, tint.b), channel(3, tint.a)};
}

} // namespace

struct ParticleSystem::State {
    const Emitter* emitter = nullptr;
    RefPtr<Texture> texture;
    Vec2 positionVariance;
    std::vector<Particle> particles;
    float elapsed = 0;
    float owed = 0; // particles that are due, with the fraction carried from frame to frame
    bool emitting = true;
    bool removesItself = false;

    void emitFor(float seconds) {
        const float duration = emitter->duration;
        // The last frame counts only up to the end: with duration 1 and 0.95 elapsed, a frame of
        // 0.1 emits for 0.05 seconds.
        const float span = duration < 0 ? seconds : std::min(seconds, duration - elapsed);
        owed += duration == 0 ? emitter->count : emitter->rate * span;
        // Rounds to the nearest whole particle, so that float error cannot lose the last one: 1.6
        // owed emits two and carries -0.4 over.
        for (; owed >= 0.5f && particles.size() < emitter->count; --owed)
            particles.push_back(emit(*emitter, positionVariance));
        // While the system is full, what is due lapses but for one particle; otherwise a backlog
        // would burst out as soon as there is room.
        owed = std::min(owed, 1.f);
        elapsed += seconds;
        // With duration 0 this is false after the first call, which has already emitted the whole
        // count.
        emitting = duration < 0 || elapsed < duration;
    }
};

ParticleSystem::ParticleSystem() : m_pState(std::make_unique<State>()) {}

ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::create(const std::string& path) {
    auto* system = autoreleased(new ParticleSystem);
    const Emitter& emitter = cachedEmitter(path);
    // Must be set before the first update or draw, as both follow this pointer unchecked.
    system->m_pState->emitter = &emitter;
    // emitFor never goes beyond the count, so the vector need not grow during play.
    system->m_pState->particles.reserve(emitter.count);
    system->setTexture(textureOf(emitter));
    system->setPositionVariance(emitter.positionVariance);
    system->scheduleUpdate();
    return system;
}

// Has the property list parsed and its texture loaded ahead, so that a later create finds the
// settings in the cache.
void ParticleSystem::preload(const std::string& path) {
    textureOf(cachedEmitter(path));
}

void ParticleSystem::setTexture(Texture* texture) {
    m_pState->texture = texture;
}

void ParticleSystem::setPositionVariance(Vec2 variance) {
    m_pState->positionVariance = variance;
}

void ParticleSystem::setAutoRemoveOnFinish(bool remove) {
    m_pState->removesItself = remove;
}

void ParticleSystem::update(float seconds) {
    State& state = *m_pState;
    for (Particle& particle : state.particles)
        particle.age += seconds;
    // Comes before emitting, so the places of the dead are free in the same frame, and new
    // particles are first drawn at age 0.
    std::erase_if(state.particles, [](const Particle& particle) { return particle.age >= particle.life; });
    if (state.emitting)
        state.emitFor(seconds);
    // Waits for the last particle to die, not just for the emitting to end. An endless effect
    // never gets here.
    if (!state.emitting && state.particles.empty() && state.removesItself)
        removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const Transform& toWorld, Color4 color) {
    constexpr Vec2 corners[]{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Emitter& emitter = *m_pState->emitter;
    // Shared by all systems to reuse its memory; its contents count only until the next call.
    static std::vector<Vertex> vertices;
    vertices.clear();
    for (const Particle& particle : m_pState->particles) {
        const float time = emitter.reversed ? particle.life - particle.age : particle.age;
        const float share = time / particle.life;
        const float size = particle.size.at(share);
        // Constant acceleration in closed form: an upward speed of 100 under gravity of -200 is
        // back at its origin after 1 second.
        const Vec2 position = particle.origin + particle.velocity * time + emitter.gravity * (time * time / 2);
        const Transform quad = toWorld * Transform::place(position, particle.spin.at(share), {size, size});
        const Color4 tint = colorAt(particle, share, color);
        // The corners go round the quad from the picture's top left. Since uv runs downwards and
        // positions upwards, y is flipped.
        for (const Vec2 uv : corners)
            vertices.push_back({quad.apply(Vec2{uv.x - 0.5f, 0.5f - uv.y}), uv, tint});
    }
    if (!vertices.empty())
        renderer.drawQuads({m_pState->texture, emitter.blend}, vertices);
}

} // namespace engine
