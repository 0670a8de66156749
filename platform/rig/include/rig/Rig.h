#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Skeletal animations as plain data. Units are points, seconds and clockwise degrees; y grows upwards.
namespace rig {

enum class Ease { Linear, In, Out, InOut, Back, Bounce, Step };

std::optional<Ease> easeNamed(std::string_view name);

using Values = std::array<float, 3>;

struct Key {
    float time = 0;
    Ease ease = Ease::Linear; // How the value travels from the previous key to this one.
    Values values{};
};
using Timeline = std::vector<Key>;

struct PartKey {
    float time = 0;
    std::string part;
};

// A bone hands its transform, colour and alpha down to its children. One that has parts is a slot, and is drawn.
struct Bone {
    int parent = -1; // Always an earlier bone, or -1.
    bool additive = false;
    Timeline move, rotate, scale, color, alpha;
    std::vector<PartKey> parts;
};

struct Animation {
    float duration = 0;
    std::vector<Bone> bones; // In drawing order.
};

// A rectangle of the atlas image, in pixels from its top left corner.
struct Region {
    int x = 0, y = 0, width = 0, height = 0;
};
using Skin = std::map<std::string, Region, std::less<>>;

struct Rig {
    std::string image; // File name of the atlas image, which lies beside the atlas file.
    std::map<std::string, Skin, std::less<>> skins;
    std::string firstSkin; // Stands in for a skin that is not set or not known.
    std::map<std::string, Animation, std::less<>> animations;
};

// The skin that holds the parts common to all others.
inline constexpr std::string_view kCommonSkin = "default";

// Reads the contents of an animation file and its atlas file. Empty when either is malformed.
std::optional<Rig> parse(std::string_view json, std::string_view atlas);

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

struct BonePose {
    Matrix matrix;
    std::array<float, 4> color{1, 1, 1, 1}; // Not premultiplied.
    const Region* region = nullptr;         // Drawn centred on the bone; null when there is nothing to draw.
    bool additive = false;
};

// Fills `pose` with one entry per bone, reusing its storage.
void pose(const Rig& rig, const Animation& animation, std::string_view skin, float time, std::vector<BonePose>& pose);

} // namespace rig
