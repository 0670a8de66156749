/*
 * Turns the JSON of an animation file and the text of its atlas into a `Rig`, or into nothing when
 * a check fails. The small readers pass each value through `require`, which throws `Malformed`;
 * `parse` catches it, so a half-filled rig never gets out. The atlas is read before the skins,
 * because a skin names its regions by their index there. `Pose.cpp` relies on the order of keys
 * and bones that is checked here.
 */
#include "rig/Rig.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <sstream>

namespace rig {
namespace {

struct Malformed {};
using Json = rapidjson::Value;

void require(bool condition) {
    if (!condition)
        throw Malformed{};
}

// A missing member reads as null. `items` takes null for an empty list, so "move" may be left out;
// `number`, `text` and `members` refuse it, so "duration" may not.
const Json& member(const Json& object, const char* name) {
    static const Json absent;
    require(object.IsObject());
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? absent : found->value;
}

float number(const Json& json) {
    require(json.IsNumber());
    return json.GetFloat();
}

std::string text(const Json& json) {
    require(json.IsString());
    return json.GetString();
}

Json::ConstArray items(const Json& json) {
    static const Json none(rapidjson::kArrayType);
    require(json.IsArray() || json.IsNull());
    return (json.IsNull() ? none : json).GetArray();
}

Json::ConstObject members(const Json& json) {
    require(json.IsObject());
    return json.GetObject();
}

// Each key is [time, ease, value...].
Timeline readTimeline(const Json& json) {
    // [0.5, "in", 10] becomes time 0.5, `Ease::In` and the values {10, 0, 0}: values left out are
    // 0.
    Timeline timeline;
    for (const Json& entry : items(json)) {
        const auto fields = items(entry);
        require(fields.Size() >= 3 && fields.Size() <= 5);
        const auto ease = easeNamed(text(fields[1]));
        require(ease.has_value());
        Key key{number(fields[0]), *ease};
        for (unsigned i = 2; i < fields.Size(); ++i)
            key.values[i - 2] = number(fields[i]);
        timeline.push_back(key);
    }
    // `sample` finds its keys by binary search, which needs them in order. Equal times pass.
    require(std::ranges::is_sorted(timeline, {}, &Key::time));
    return timeline;
}

Bone readBone(const Json& json, int index) {
    Bone bone;
    require(member(json, "parent").IsInt());
    bone.parent = member(json, "parent").GetInt();
    // `pose` reads the parent's finished entry, so a parent must come first. Bone 0 can only have
    // -1.
    require(bone.parent >= -1 && bone.parent < index);
    bone.additive = member(json, "additive").IsTrue();
    bone.move = readTimeline(member(json, "move"));
    bone.rotate = readTimeline(member(json, "rotate"));
    bone.scale = readTimeline(member(json, "scale"));
    bone.color = readTimeline(member(json, "color"));
    bone.alpha = readTimeline(member(json, "alpha"));
    for (const Json& key : items(member(json, "part"))) {
        require(items(key).Size() == 2);
        bone.parts.push_back({number(key[0]), text(key[1])});
    }
    return bone;
}

Animation readAnimation(const Json& json) {
    Animation animation{number(member(json, "duration"))};
    require(animation.duration >= 0);
    for (const Json& bone : items(member(json, "bones")))
        animation.bones.push_back(readBone(bone, static_cast<int>(animation.bones.size())));
    return animation;
}

// The image's name, then one "x y width height" line per region.
std::vector<Region> readAtlas(std::string_view atlas, std::string& image) {
    std::istringstream in{std::string(atlas)};
    require(static_cast<bool>(std::getline(in, image)));
    std::vector<Region> regions;
    // Ends where four more integers cannot be read.
    for (Region region; in >> region.x >> region.y >> region.width >> region.height;)
        regions.push_back(region);
    return regions;
}

void readSkins(const Json& json, const std::vector<Region>& regions, Rig& rig) {
    for (const auto& skin : members(json)) {
        const std::string name = text(skin.name);
        // Taken in file order, which the sorted map `rig.skins` does not keep: "default", "zebra",
        // "apple" give "zebra".
        if (rig.firstSkin.empty() && name != kCommonSkin)
            rig.firstSkin = name;
        for (const auto& part : members(skin.value)) {
            // The index must fall within the atlas: with 3 regions, 0 to 2 pass. The region is
            // copied, so the rig does not depend on `regions`.
            require(part.value.IsUint() && part.value.GetUint() < regions.size());
            rig.skins[name][text(part.name)] = regions[part.value.GetUint()];
        }
    }
}

} // namespace

std::optional<Ease> easeNamed(std::string_view name) {
    // In the order of `Ease`, as the position is cast to it: "out" is at 2, which is `Ease::Out`.
    constexpr std::array<std::string_view, 7> names{"linear", "in", "out", "inout", "back", "bounce", "step"};
    const auto found = std::ranges::find(names, name);
    if (found == names.end())
        return std::nullopt;
    return static_cast<Ease>(found - names.begin());
}

std::optional<Rig> parse(std::string_view json, std::string_view atlas) {
    rapidjson::Document document;
    if (json.empty() || document.Parse(json.data(), json.size()).HasParseError())
        return std::nullopt;
    try {
        Rig rig;
        readSkins(member(document, "skins"), readAtlas(atlas, rig.image), rig);
        for (const auto& animation : members(member(document, "animations")))
            rig.animations[text(animation.name)] = readAnimation(animation.value);
        return rig;
    } catch (const Malformed&) {
        return std::nullopt;
    }
}

} // namespace rig
