/*
 * Works out where the bones of an animation stand at one moment, and in which colour and with
 * which region they are drawn. `pose` goes through the bones once, samples their timelines, and
 * combines the result with the parent's entry, which is already finished. Nothing is kept between
 * calls, so times may be asked for in any order.
 */
#include "rig/Rig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rig {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Maps the share of time passed between two keys to the share of the way travelled. `Back`
// overshoots: at 0.5 it gives 1 - 0.25 * -0.5 = 1.125.
float eased(Ease ease, float t) {
    const float rest = 1 - t;
    switch (ease) {
    case Ease::In:
        return t * t;
    case Ease::Out:
        return 1 - rest * rest * rest;
    case Ease::InOut:
        return t * t * (3 - 2 * t);
    case Ease::Back:
        return 1 - rest * rest * (3 * rest - 2);
    case Ease::Bounce:
        return 1 - rest * rest * std::abs(std::cos(2.5f * kPi * t * t));
    // Holds the previous value; once the key's time is reached, `sample` has moved on to the key
    // itself.
    case Ease::Step:
        return 0;
    case Ease::Linear:
        break;
    }
    return t;
}

// Before the first key its values hold, and after the last key those of the last. Between 10 at 1
// s and 20 at 3 s, 2 s gives 15 when linear and 12.5 with `Ease::In`.
Values sample(const Timeline& timeline, float time, Values unkeyed) {
    if (timeline.empty())
        return unkeyed;
    const auto next = std::ranges::upper_bound(timeline, time, {}, &Key::time);
    if (next == timeline.begin())
        return next->values;
    const Key& last = next[-1];
    if (next == timeline.end())
        return last.values;
    // Never divides by zero: `next` is later than `time` and `last` is not, even where keys share
    // a time.
    const float share = eased(next->ease, (time - last.time) / (next->time - last.time));
    Values values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = last.values[i] + (next->values[i] - last.values[i]) * share;
    return values;
}

// Applies `m` first, then `p`, so a child's matrix goes on the right of its parent's.
Matrix operator*(const Matrix& p, const Matrix& m) {
    return {p.a * m.a + p.c * m.b, p.b * m.a + p.d * m.b,          p.a * m.c + p.c * m.d,
            p.b * m.c + p.d * m.d, p.a * m.tx + p.c * m.ty + p.tx, p.b * m.tx + p.d * m.ty + p.ty};
}

Matrix localMatrix(const Bone& bone, float time) {
    const Values move = sample(bone.move, time, {});
    const Values scale = sample(bone.scale, time, {1, 1});
    // Negated because keys turn clockwise while y grows upwards: a key of 90 turns (1, 0) to (0,
    // -1).
    const float angle = -sample(bone.rotate, time, {})[0] * kPi / 180;
    const float cos = std::cos(angle), sin = std::sin(angle);
    return {cos * scale[0], sin * scale[0], -sin * scale[1], cos * scale[1], move[0], move[1]};
}

const Region* findRegion(const Rig& rig, std::string_view skin, const std::string& part) {
    // The fallback is made part by part: a known skin that lacks a part still gets it from the
    // common skin or the first one.
    for (const std::string_view name : {skin, kCommonSkin, std::string_view(rig.firstSkin)}) {
        const auto parts = rig.skins.find(name);
        if (parts == rig.skins.end())
            continue;
        if (const auto region = parts->second.find(part); region != parts->second.end())
            return &region->second;
    }
    return nullptr;
}

const Region* regionAt(const Rig& rig, const Bone& bone, std::string_view skin, float time) {
    // The last part key at or before `time` counts; before the first there is nothing to draw.
    const auto next = std::ranges::upper_bound(bone.parts, time, {}, &PartKey::time);
    return next == bone.parts.begin() ? nullptr : findRegion(rig, skin, next[-1].part);
}

} // namespace

void pose(const Rig& rig, const Animation& animation, std::string_view skin, float time, std::vector<BonePose>& pose) {
    pose.clear();
    for (const Bone& bone : animation.bones) {
        const BonePose parent = bone.parent < 0 ? BonePose{} : pose[bone.parent];
        const Values tint = sample(bone.color, time, {1, 1, 1});
        BonePose own{parent.matrix * localMatrix(bone, time),
                     {tint[0], tint[1], tint[2], sample(bone.alpha, time, {1})[0]},
                     nullptr,
                     parent.additive || bone.additive};
        // Clamped before the parent's share is applied, as an overshooting ease can leave the
        // range 0 to 1.
        for (size_t i = 0; i < own.color.size(); ++i)
            own.color[i] = std::clamp(own.color[i], 0.f, 1.f) * parent.color[i];
        if (own.color[3] > 0)
            own.region = regionAt(rig, bone, skin, time);
        pose.push_back(own);
    }
}

} // namespace rig
