/*
 * Supplies the functions that expressions can call, along with the reading and writing of colours
 * and gradients. callFunction wraps the arguments and scope in a Call and searches the number,
 * colour and text tables in turn; the table that holds the name decides how the result becomes
 * text. A gradient function returns only a reference whose id contains its stops. Once the markup
 * is complete, gradientsUsedBy collects these references and rebuilds their definitions, so the
 * two steps share no state beyond the markup itself.
 */
#include "Expression.h"
#include "Lettering.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace content {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kShade{0.04, 0.05, 0.13, 1};
// Written by gradient and searched for by gradientsUsedBy; the 'paint-' in gradientDefinition has
// to agree with it.
constexpr std::string_view kGradientMark = "url(#paint-";

// Borrows the arguments and scope for the length of one call. A missing argument fails when it is
// read; surplus ones go unnoticed by functions that read fixed positions.
struct Call {
    const std::vector<std::string>& arguments;
    const Scope& scope;

    const std::string& text(size_t i) const {
        if (i >= arguments.size())
            fail("too few arguments");
        return arguments[i];
    }
    double number(size_t i) const { return toNumber(text(i)); }
    // The argument's value is evaluated once more, so a variable may hold a colour expression as
    // text. A plain colour such as #FF8800 evaluates to itself.
    Color color(size_t i) const { return toColor(evaluate(text(i), scope)); }
};

std::string hex(const Color& color) {
    std::string text;
    // Alpha is written only below 1, so opaque colours have six digits and others eight. A channel
    // of 0.5 becomes 127.5, rounded to 128, or "80".
    for (size_t i = 0; i < (color[3] < 1 ? 4 : 3); ++i)
        text += fmt::format("{:02X}", std::lround(std::clamp(color[i], 0.0, 1.0) * 255));
    return text;
}

Color mix(Color from, const Color& to, double share) {
    // Alpha is mixed like the other channels. Black to white with a share of 0.25 gives 63.75,
    // which hex writes as 40.
    for (size_t i = 0; i < from.size(); ++i)
        from[i] += (to[i] - from[i]) * share;
    return from;
}

Color faded(Color color, double alpha) {
    color[3] *= alpha;
    return color;
}

Color ramp(const Call& call) {
    const auto steps = split(call.scope.get("bricks"));
    // With five steps, 0.6 lands at 2.4: steps 2 and 3 are mixed with a share of 0.4. At 1, floor
    // and ceil both name the last step, so nothing beyond it is read.
    const double place = std::clamp(call.number(0), 0.0, 1.0) * (steps.size() - 1);
    const auto step = [&](double i) { return toColor(evaluate(steps[static_cast<size_t>(i)], call.scope)); };
    return mix(step(std::floor(place)), step(std::ceil(place)), place - std::floor(place));
}

// A gradient's id spells out its stops, so that its definition can be made from the reference alone.
std::string gradient(std::string_view kind, const std::vector<Color>& stops) {
    std::string reference = fmt::format("{}{}", kGradientMark, kind);
    for (const Color& stop : stops)
        reference += "-" + hex(stop);
    return reference + ")";
}

std::string gradient(std::string_view kind, const Call& call) {
    std::vector<Color> stops;
    // A single argument fails here, because gradientDefinition divides by the number of stops less
    // one.
    for (size_t i = 0; i < std::max<size_t>(2, call.arguments.size()); ++i)
        stops.push_back(call.color(i));
    return gradient(kind, stops);
}

std::string gradientDefinition(const std::string& id) {
    const auto fields = split(id, "-");
    const char* element = fields[0] == "radial" ? "radialGradient" : "linearGradient";
    std::string svg = fmt::format("<{} id='paint-{}' {}>", element, id, fields[0] == "down" ? "x2='0' y2='1'" : "");
    // Field 0 is the kind and the rest are stops. For down-FF0000-00FF00-0000FF there are four
    // fields, so the offsets are 0/2, 1/2 and 2/2. Alpha digits, if present, are split off into
    // the opacity.
    for (size_t i = 1; i < fields.size(); ++i)
        svg += fmt::format("<stop offset='{}' stop-color='#{}' stop-opacity='{}'/>", (i - 1.0) / (fields.size() - 2),
                           fields[i].substr(0, 6), toColor("#" + fields[i])[3]);
    return svg + fmt::format("</{}>", element);
}

// The same arguments always give the same value in [0, 1).
double noise(const Call& call) {
    uint64_t state = 0;
    for (const char c : join(call.arguments, ",") + ";;") {
        // Unsigned overflow wraps by definition and is part of the mixing. The characters appended
        // to the arguments give the last of them further rounds.
        state = (state + c) * 0x9E3779B97F4A7C15;
        state ^= state >> 29;
    }
    // Four decimals, as many as fromNumber keeps, so rounding there can't turn a value into 1.
    return state % 10000 / 10000.0;
}

// Corners of a star around the origin, the first pointing up.
std::string starPoints(int tips, double outer, double inner) {
    std::string points;
    for (int i = 0; i < 2 * tips; ++i) {
        // Even corners lie on the outer radius and odd ones on the inner. Five tips make ten
        // corners, 36 degrees apart; y is negated because it grows downwards in SVG.
        const double radius = i % 2 ? inner : outer, angle = i * std::numbers::pi / tips;
        points += fmt::format("{:.2f},{:.2f} ", radius * std::sin(angle), -radius * std::cos(angle));
    }
    return points;
}

std::string translated(const Call& call) {
    return call.scope.texts.get(call.text(0), call.scope.language());
}

// The names, without the extension, of a folder's PNG files.
std::string picturesIn(const Call& call) {
    std::vector<std::string> names;
    for (const fs::path& file : filesIn(call.text(0), ".png"))
        names.push_back(file.stem().string());
    return join(names, " ");
}

using C = const Call&;

// Angles are in degrees. length counts bytes rather than characters, and textWidth measures the
// translation of its first argument in the scope's language.
const std::map<std::string, double (*)(C)> kNumberFunctions{
    {"sin", [](C c) { return std::sin(c.number(0) * kDegree); }},
    {"cos", [](C c) { return std::cos(c.number(0) * kDegree); }},
    {"sqrt", [](C c) { return std::sqrt(c.number(0)); }},
    {"abs", [](C c) { return std::abs(c.number(0)); }},
    {"floor", [](C c) { return std::floor(c.number(0)); }},
    {"ceil", [](C c) { return std::ceil(c.number(0)); }},
    {"round", [](C c) { return std::round(c.number(0)); }},
    {"min", [](C c) { return std::fmin(c.number(0), c.number(1)); }},
    {"max", [](C c) { return std::fmax(c.number(0), c.number(1)); }},
    {"rand", noise},
    {"length", [](C c) -> double { return c.text(0).size(); }},
    {"textWidth", [](C c) { return std::ceil(textWidth(translated(c), c.number(1), c.scope.language())); }},
};

const std::map<std::string, Color (*)(C)> kColorFunctions{
    {"mix", [](C c) { return mix(c.color(0), c.color(1), c.number(2)); }},
    {"light", [](C c) { return mix(c.color(0), kWhite, c.number(1)); }},
    {"dark", [](C c) { return mix(c.color(0), kShade, c.number(1)); }},
    {"alpha", [](C c) { return faded(c.color(0), c.number(1)); }},
    {"ramp", ramp},
};

// These results are returned as they are. pad turns 7 with width 3 into "007". pick counts from 0
// after its index, treats a negative index as 0, drops fractions and fails past the last choice.
const std::map<std::string, std::string (*)(C)> kTextFunctions{
    {"down", [](C c) { return gradient("down", c); }},
    {"across", [](C c) { return gradient("across", c); }},
    {"radial", [](C c) { return gradient("radial", c); }},
    {"soft",
     [](C c) {
         return gradient("down", {mix(c.color(0), kWhite, 0.22), c.color(0), mix(c.color(0), kShade, 0.1)});
     }},
    {"halo",
     [](C c) {
         const Color color = c.color(0);
         // The alphas multiply the colour's own, so a translucent colour gives a fainter halo. The
         // last stop keeps the colour's red, green and blue, so only the opacity runs out.
         return gradient("radial",
                         {color, faded(color, 0.62), faded(color, 0.27), faded(color, 0.07), faded(color, 0)});
     }},
    {"starPoints", [](C c) { return starPoints(static_cast<int>(c.number(0)), c.number(1), c.number(2)); }},
    {"pad", [](C c) { return fmt::format("{:0>{}}", c.text(0), static_cast<int>(c.number(1))); }},
    {"pick", [](C c) { return c.text(1 + static_cast<size_t>(std::fmax(0, c.number(0)))); }},
    {"tr", translated},
    {"picturesIn", picturesIn},
    {"code", [](C c) -> std::string { return kLanguages.at(static_cast<size_t>(c.number(0))).code; }},
    {"ani", [](C c) -> std::string { return kLanguages.at(static_cast<size_t>(c.number(0))).animationCode; }},
};

} // namespace

std::string callFunction(const std::string& name, const std::vector<std::string>& arguments, const Scope& scope) {
    const Call call{arguments, scope};
    if (kNumberFunctions.contains(name))
        return fromNumber(kNumberFunctions.at(name)(call));
    if (kColorFunctions.contains(name))
        return "#" + hex(kColorFunctions.at(name)(call));
    if (kTextFunctions.contains(name))
        return kTextFunctions.at(name)(call);
    fail("unknown function '{}'", name);
}

Color toColor(std::string_view value) {
    const bool sized = value.size() == 4 || value.size() == 7 || value.size() == 9;
    // The length is tested first, so value[0] is never read from an empty text. The digit test
    // keeps signs and spaces from std::stoi, which would accept them.
    if (!sized || value[0] != '#' || value.find_first_not_of("0123456789abcdefABCDEF", 1) != value.npos)
        fail("'{}' is not a colour", value);
    const size_t digits = value.size() == 4 ? 1 : 2;
    // Starting from white leaves alpha at 1 when no digits give it. A short digit is divided by
    // 15, so #888 equals #888888: 8/15 is 136/255.
    Color color = kWhite;
    for (size_t i = 0; 1 + i * digits < value.size(); ++i)
        color[i] =
            std::stoi(std::string(value.substr(1 + i * digits, digits)), nullptr, 16) / (digits == 1 ? 15. : 255.);
    return color;
}

std::string gradientsUsedBy(std::string_view svg) {
    // The set defines a gradient once however often it is used, and in an order that doesn't
    // depend on the markup's.
    std::set<std::string> ids;
    for (size_t at = 0; (at = svg.find(kGradientMark, at)) != svg.npos;) {
        at += kGradientMark.size();
        ids.emplace(svg.substr(at, svg.find(')', at) - at));
    }
    std::string definitions;
    for (const std::string& id : ids)
        definitions += gradientDefinition(id);
    return definitions;
}

} // namespace content
