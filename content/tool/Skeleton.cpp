/*
 * Builds the three files of a skeleton from its expanded XML: a JSON description, a text list of
 * atlas regions and the atlas picture. The constructor of SkeletonBuilder reads the skins and then
 * the animations, drawing pictures on the way, and files packs and encodes what was gathered. A
 * region is known by its index in m_pictures, which links part names in the JSON to lines of the
 * list. Timelines arrive in the "time ease values;" form that the sheet expansion writes, and are
 * checked and turned into JSON here.
 */
#include "Assets.h"
#include "Expression.h"
#include "Picture.h"
#include "Sheet.h"

#include <rig/Rig.h>

#include <algorithm>

namespace content {
namespace {

using pugi::xml_node;

std::string jsonObject(const std::vector<std::string>& members) {
    return "{\n" + join(members, ",\n") + "\n}";
}

// Checks and converts the values of one key. One value for `scale` counts for both axes, so "2"
// becomes 2 and 2; `move` needs two values and the other properties one.
std::vector<std::string> keyValues(std::string_view property, std::vector<std::string> values) {
    if (property == "scale" && values.size() == 1)
        values.push_back(values[0]);
    if (values.size() != (property == "move" || property == "scale" ? 2 : 1))
        fail("wrong number of values in '{}': {}", property, join(values, " "));
    if (property == "color") {
        const Color color = toColor(values[0]);
        // Just three numbers are written, as transparency has its own `alpha` timeline.
        return {fromNumber(color[0]), fromNumber(color[1]), fromNumber(color[2])};
    }
    for (std::string& value : values)
        value = property == "part" ? quote(value) : fromNumber(toNumber(value));
    return values;
}

class SkeletonBuilder {
public:
    explicit SkeletonBuilder(xml_node skeleton) : m_path(required(skeleton, "path")) {
        m_path.replace_extension();
        // Must be the first skin, because boneJson adds drawings of slots to m_skins[0]. The skins
        // are complete before the animations start, so that checkPart can find their names.
        addSkin(std::string(rig::kCommonSkin), skeleton);
        for (const xml_node skin : skeleton.children("skin"))
            addSkin(required(skin, "name"), skin);
        for (const xml_node animation : skeleton.children("animation"))
            addAnimation(animation);
    }

    Files files() const {
        const std::string image = m_path.string() + "_atlas.webp";
        const Atlas atlas = pack(m_pictures);
        std::string regions = fs::path(image).filename().string() + "\n";
        // The JSON refers to regions by number, so these lines have to follow the order of
        // m_pictures.
        for (const auto& place : atlas.places)
            regions += fmt::format("{} {} {} {}\n", place.x, place.y, place.width, place.height);
        return {{m_path.string() + ".json", json()},
                {m_path.string() + ".atlas", regions},
                {image, atlas.picture.encode(image)}};
    }

private:
    struct Skin {
        std::string name;
        std::map<std::string, size_t> parts;
    };

    std::string json() const {
        std::vector<std::string> skins;
        for (const Skin& skin : m_skins) {
            std::vector<std::string> parts;
            for (const auto& [name, region] : skin.parts)
                parts.push_back(fmt::format("{}:{}", quote(name), region));
            skins.push_back(fmt::format("{}:{{{}}}", quote(skin.name), join(parts, ",")));
        }
        return jsonObject({"\"skins\":" + jsonObject(skins), "\"animations\":" + jsonObject(m_animations)});
    }

    // Equal drawings share one region of the atlas.
    size_t region(xml_node canvas) {
        // The key is the size and the content of the canvas. Its name and other attributes do not
        // count, so parts with different names can share a region.
        std::string drawing = fmt::format("{}x{}", number(canvas, "width", 0), number(canvas, "height", 0));
        for (const xml_node child : canvas.children())
            drawing += markup(child);
        // The current size of m_pictures is the index that the new picture gets if the drawing
        // turns out to be new.
        const auto [entry, added] = m_regions.emplace(drawing, m_pictures.size());
        if (added)
            m_pictures.push_back(Picture::draw(canvas));
        return entry->second;
    }

    void addSkin(const std::string& name, xml_node parts) {
        m_skins.push_back({name});
        for (const xml_node part : parts.children("part"))
            m_skins.back().parts[required(part, "name")] = region(part);
    }

    void addAnimation(xml_node animation) {
        // Bones and the last key belong to one animation, so what the previous one left is
        // cleared.
        m_bones.clear();
        m_lastKey = 0;
        addBones(animation, -1, 0);
        m_animations.push_back(fmt::format("{}:{{\"duration\":{},\"bones\":[\n{}]}}",
                                           quote(required(animation, "name")),
                                           fromNumber(number(animation, "duration", m_lastKey)), join(m_bones, ",\n")));
    }

    void addBones(xml_node parent, int parentIndex, double parentDelay) {
        for (const xml_node bone : parent.children()) {
            const std::string_view kind = bone.name();
            if (kind != "bone" && kind != "slot")
                fail("an animation holds bones and slots, not <{}>; a drawing needs a slot with a size", kind);
            // Delays add up along the tree: a key at 0.5 on a bone with delay 0.2 inside one with
            // delay 0.1 plays at 0.8.
            const double delay = parentDelay + number(bone, "delay", 0);
            // A bone is stored before its children, so a parent's index is always lower than
            // theirs; top-level bones have parent -1.
            m_bones.push_back(boneJson(bone, parentIndex, delay));
            // A `width` means the children are a drawing, which boneJson has already rendered, and
            // not further bones.
            if (!bone.attribute("width"))
                addBones(bone, static_cast<int>(m_bones.size()) - 1, delay);
        }
    }

    std::string boneJson(xml_node bone, int parent, double delay) {
        std::map<std::string, std::string> timelines;
        // A fixed position is written as a `move` timeline with one key, and a missing coordinate
        // counts as 0.
        if (bone.attribute("x") || bone.attribute("y"))
            timelines["move"] = fmt::format("0 linear {} {}", number(bone, "x", 0), number(bone, "y", 0));
        if (bone.attribute("width")) {
            const size_t index = region(bone);
            // The drawing becomes a part of the common skin, such as #3 for region 3. This must
            // happen before the timelines are written, or checkPart would not know the name.
            m_skins[0].parts[fmt::format("#{}", index)] = index;
            timelines["part"] = fmt::format("0 linear #{}", index);
        }
        // emplace does not overwrite, so a property already filled from x, y or the size is
        // reported as given twice.
        for (const char* property : {"move", "rotate", "scale", "color", "alpha", "part"})
            if (bone.attribute(property) && !timelines.emplace(property, required(bone, property)).second)
                fail("'{}' is given twice: x and y stand for move, and size for part", property);
        std::string text = fmt::format("{{\"parent\":{}", parent);
        if (bone.attribute("blend").value() == std::string_view("add"))
            text += ",\"additive\":true";
        for (const auto& [property, keys] : timelines)
            text += fmt::format(",\"{}\":[{}]", property, timelineJson(property, keys, delay));
        return text + "}";
    }

    std::string timelineJson(const std::string& property, const std::string& written, double delay) {
        std::vector<std::string> keys;
        // Low enough for the first key to pass the order check. Equal times pass too, which allows
        // a sudden change.
        double previous = -1e9;
        for (const std::string& key : split(written, ";")) {
            const auto fields = split(key);
            const double time = toNumber(fields[0]) + delay;
            if (time < previous)
                fail("the keys of '{}' are out of order", property);
            if (!rig::easeNamed(fields[1]))
                fail("unknown easing '{}'", fields[1]);
            // The first two fields are time and easing, the rest are values. With a delay of 0.25
            // the `move` key "0.5 out 10 20" becomes [0.75,"out",10,20].
            const auto values = keyValues(property, {fields.begin() + 2, fields.end()});
            if (property == "part")
                checkPart(fields[2]);
            // A part is switched and not blended, so its easing is checked above but not written.
            keys.push_back(fmt::format("[{},{}{}]", fromNumber(time), property == "part" ? "" : quote(fields[1]) + ",",
                                       join(values, ",")));
            previous = time;
            m_lastKey = std::max(m_lastKey, time);
        }
        return join(keys, ",");
    }

    // It is enough that one skin has the part, since skins may differ in what they contain. The
    // name `none` needs no part.
    void checkPart(const std::string& name) const {
        if (name != "none" &&
            std::ranges::none_of(m_skins, [&](const Skin& skin) { return skin.parts.contains(name); }))
            fail("unknown part '{}'", name);
    }

    fs::path m_path;
    std::vector<Skin> m_skins;
    std::vector<Picture> m_pictures;
    std::map<std::string, size_t> m_regions;
    std::vector<std::string> m_animations;
    std::vector<std::string> m_bones;
    double m_lastKey = 0;
};

} // namespace

// The whole skeleton is read and drawn in the constructor, so errors in it appear before any
// packing starts.
Files makeSkeleton(xml_node skeleton) {
    return SkeletonBuilder(skeleton).files();
}

} // namespace content
