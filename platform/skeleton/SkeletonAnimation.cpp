/*
 * Plays skeletal animations on a scene node. `create` takes the parsed files from a cache shared
 * by all nodes, `setAnimation` and `addAnimation` choose what plays, `update` moves the clock and
 * deals with the end of a round, and `draw` poses the bones at that clock and draws their regions.
 * Until an animation is set, nothing is drawn. Missing or damaged files give a node that still
 * takes every call but shows nothing.
 */
#include "skeleton/SkeletonAnimation.h"

#include "engine/Files.h"
#include "engine/Renderer.h"
#include "rig/Rig.h"

namespace engine {
namespace {

struct Skeleton {
    std::string path;
    std::string imagePath; // empty when the files are missing or damaged
    rig::Rig rig;
};

Skeleton readSkeleton(const std::string& jsonPath, const std::string& atlasPath) {
    // A file that cannot be read counts as empty text, which `rig::parse` refuses, so missing and
    // damaged files end alike.
    auto parsed = rig::parse(files::read(jsonPath).value_or(""), files::read(atlasPath).value_or(""));
    if (!parsed) {
        files::reportMissing(jsonPath);
        return {jsonPath};
    }
    // "a/b.atlas" gives "a/". Without a slash, `npos` + 1 wraps to 0 and the folder is empty.
    const std::string folder = atlasPath.substr(0, atlasPath.rfind('/') + 1);
    // Braces evaluate from left to right, so the image name is read before the rig is moved away.
    return {jsonPath, folder + parsed->image, std::move(*parsed)};
}

// Entries live as long as the process, so nodes may point into them.
const Skeleton& cachedSkeleton(const std::string& jsonPath, const std::string& atlasPath) {
    // Never deleted, and a map does not move its entries when it grows, so references stay valid.
    // A failed read is kept too: it is reported once and not tried again.
    static auto* cache = new std::map<std::string, std::map<std::string, Skeleton>>;
    auto& byAtlas = (*cache)[jsonPath];
    const auto found = byAtlas.find(atlasPath);
    return (found != byAtlas.end() ? found : byAtlas.emplace(atlasPath, readSkeleton(jsonPath, atlasPath)).first)
        ->second;
}

Texture* textureOf(const Skeleton& skeleton) {
    return skeleton.imagePath.empty() ? nullptr : Texture::load(skeleton.imagePath);
}

void reportMissingName(const Skeleton& skeleton, const char* kind, const std::string& name) {
    // A skeleton without an image has been reported as a whole already; its names would all be
    // missing.
    if (!skeleton.imagePath.empty())
        files::reportMissing(skeleton.path + ": " + kind + " " + name);
}

// Points into a cached skeleton or to the shared empty animation, so it may be copied freely.
struct Track {
    const rig::Animation* animation = nullptr;
    bool loops = false;
};

// An unknown animation is an empty one, which completes on the next frame.
Track trackNamed(const Skeleton& skeleton, const std::string& name, bool loops) {
    static const rig::Animation empty;
    const auto found = skeleton.rig.animations.find(name);
    if (found != skeleton.rig.animations.end())
        return {&found->second, loops};
    reportMissingName(skeleton, "animation", name);
    return {&empty, loops};
}

// The shares lie between 0 and 1, as `rig::pose` clamps them, so the results fit a byte: 200 at
// 0.5 gives 100.
Color4 tinted(Color4 color, const std::array<float, 4>& tint) {
    const auto scaled = [](std::uint8_t value, float share) {
        return static_cast<std::uint8_t>(std::lround(value * share));
    };
    return {scaled(color.r, tint[0]), scaled(color.g, tint[1]), scaled(color.b, tint[2]), scaled(color.a, tint[3])};
}

} // namespace

struct SkeletonAnimation::State {
    const Skeleton* skeleton = nullptr;
    RefPtr<Texture> texture;
    std::string skin;
    Track track;
    std::vector<Track> queue;
    std::function<void()> completeListener;
    float scale = 1;
    float time = 0;
    bool playing = false;

    // Called once `time` has reached the duration. A queued track goes first, even before another
    // round of a looping one.
    void endRound() {
        const float duration = track.animation->duration;
        if (!queue.empty()) {
            track = queue.front();
            queue.erase(queue.begin());
            // Carries the excess over, so that no time is lost: 1.05 s into an animation of 1 s
            // starts the next at 0.05 s.
            time -= duration;
        } else if (track.loops) {
            // A long frame may skip whole rounds: 2.3 s in a loop of 1 s goes on at 0.3 s, and
            // counts as one completion. A duration of 0 is kept from `fmod`, which would give NaN.
            time = duration > 0 ? std::fmod(time, duration) : 0;
        } else {
            // Stays on the last pose, which `draw` goes on showing.
            time = duration;
            playing = false;
        }
    }
};

SkeletonAnimation::SkeletonAnimation() : m_pState(std::make_unique<State>()) {}

SkeletonAnimation::~SkeletonAnimation() = default;

SkeletonAnimation* SkeletonAnimation::create(const std::string& jsonPath, const std::string& atlasPath, float scale) {
    auto* node = autoreleased(new SkeletonAnimation);
    State& state = *node->m_pState;
    state.skeleton = &cachedSkeleton(jsonPath, atlasPath);
    state.texture = textureOf(*state.skeleton);
    state.scale = scale;
    return node;
}

void SkeletonAnimation::preload(const std::string& jsonPath, const std::string& atlasPath) {
    // Leaves the parsed skeleton in the cache, so a later `create` with the same paths reads
    // neither file again.
    textureOf(cachedSkeleton(jsonPath, atlasPath));
}

void SkeletonAnimation::setAnimation(const std::string& name, bool loop) {
    State& state = *m_pState;
    state.track = trackNamed(*state.skeleton, name, loop);
    state.queue.clear();
    state.time = 0;
    state.playing = true;
    scheduleUpdate();
}

void SkeletonAnimation::addAnimation(const std::string& name, bool loop) {
    // Behind a looping track, the new one waits only for the current round to end.
    if (m_pState->playing)
        m_pState->queue.push_back(trackNamed(*m_pState->skeleton, name, loop));
    else
        setAnimation(name, loop);
}

void SkeletonAnimation::setSkin(const std::string& name) {
    if (!m_pState->skeleton->rig.skins.contains(name))
        reportMissingName(*m_pState->skeleton, "skin", name);
    // An unknown name is kept all the same: parts then come from the common skin or the first one.
    m_pState->skin = name;
}

void SkeletonAnimation::setCompleteListener(std::function<void()> listener) {
    m_pState->completeListener = std::move(listener);
}

void SkeletonAnimation::update(float seconds) {
    State& state = *m_pState;
    if (!state.playing)
        return;
    state.time += seconds;
    if (state.time < state.track.animation->duration)
        return;
    // Settles the state before the listener runs, so a listener that calls `addAnimation` after
    // the last track finds `playing` false and starts the new one at once.
    state.endRound();
    // Called last and through a copy: it may start another animation, replace itself or remove the node.
    if (const auto listener = state.completeListener)
        listener();
}

void SkeletonAnimation::draw(Renderer& renderer, const Transform& toWorld, Color4 color) {
    const State& state = *m_pState;
    if (!state.track.animation || !state.texture)
        return;
    // Shared by all nodes to reuse its storage; `rig::pose` clears and refills it, so no pose
    // carries over.
    static std::vector<rig::BonePose> pose;
    rig::pose(state.skeleton->rig, *state.track.animation, state.skin, state.time, pose);
    // Stands left of the bone matrices, so it scales the distances between bones along with the
    // images.
    const Transform scaled = toWorld * Transform{state.scale, 0, 0, state.scale};
    for (const auto& [m, tint, region, additive] : pose) {
        if (!region)
            continue;
        const Rect source{static_cast<float>(region->x), static_cast<float>(region->y),
                          static_cast<float>(region->width), static_cast<float>(region->height)};
        // The rectangle is centred on the bone's origin: a region 40 wide reaches from -20 to 20.
        renderer.drawRect({state.texture, additive ? Blend::Additive : Blend::Normal},
                          scaled * Transform{m.a, m.b, m.c, m.d, m.tx, m.ty},
                          {-source.width / 2, -source.height / 2, source.width, source.height}, source,
                          tinted(color, tint));
    }
}

} // namespace engine
