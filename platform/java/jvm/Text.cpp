/*
 * Converts between Java's UTF-16 strings and UTF-8, one code point at a time. `toUtf8` copies the
 * units out, joins surrogate pairs and passes the points to `appendUtf8`. `toJava` goes the other
 * way, drawing points from `takeUtf8` until the view is empty and splitting those above 0xFFFF
 * into pairs.
 */
#include "jvm/Text.h"

#include <bit>
#include <vector>

namespace jvm {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) {
    return (unit & 0xFC00) == 0xD800;
}

bool isLowSurrogate(char32_t unit) {
    return (unit & 0xFC00) == 0xDC00;
}

void appendUtf8(std::string& text, char32_t point) {
    constexpr unsigned char kLeadBits[] = {0x00, 0xC0, 0xE0, 0xF0};
    // Each threshold passed adds a byte. U+20AC passes two, so it becomes 0xE0 | 2 = 0xE2, then
    // 0x82 and 0xAC.
    const int continuations = (point >= 0x80) + (point >= 0x800) + (point >= 0x10000);
    text += static_cast<char>(kLeadBits[continuations] | point >> (6 * continuations));
    for (int i = continuations - 1; i >= 0; --i)
        text += static_cast<char>(0x80 | (point >> (6 * i) & 0x3F));
}

// Takes one character off the front. What is malformed gives U+FFFD.
char32_t takeUtf8(std::string_view& text) {
    constexpr char32_t kLeastPoint[] = {0, 0, 0x80, 0x800, 0x10000};
    const auto lead = static_cast<unsigned char>(text.front());
    text.remove_prefix(1);
    const int length = std::countl_one(lead);
    if (length == 0)
        return lead;
    if (length == 1 || length > 4)
        return kReplacement;

    char32_t point = lead & (0x7F >> length);
    for (int taken = 1; taken < length; ++taken) {
        // The offending byte stays in the view, as it may begin the next character: E2 41 gives
        // U+FFFD and then `A`.
        if (text.empty() || (text.front() & 0xC0) != 0x80)
            return kReplacement;
        point = point << 6 | (text.front() & 0x3F);
        text.remove_prefix(1);
    }
    const bool isSurrogate = point >= 0xD800 && point <= 0xDFFF;
    // Overlong forms are refused as well: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach.
    return point < kLeastPoint[length] || point > 0x10FFFF || isSurrogate ? kReplacement : point;
}

} // namespace

std::optional<std::string> toUtf8(JNIEnv* env, jstring text) {
    if (!text)
        return std::nullopt;
    const jsize length = env->GetStringLength(text);
    // The spare unit lets the loop look ahead without a check.
    std::vector<jchar> units(length + std::size_t{1});
    env->GetStringRegion(text, 0, length, units.data());
    if (env->ExceptionCheck())
        return std::nullopt;

    std::string utf8;
    for (jsize i = 0; i < length; ++i) {
        char32_t point = units[i];
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The spare unit is zero, so a
        // high half at the very end finds no partner.
        if (isHighSurrogate(point) && isLowSurrogate(units[i + 1]))
            point = 0x10000 + ((point & 0x3FF) << 10) + (units[++i] & 0x3FF);
        else if (isHighSurrogate(point) || isLowSurrogate(point))
            point = kReplacement;
        appendUtf8(utf8, point);
    }
    return utf8;
}

jstring toJava(JNIEnv* env, std::string_view utf8) {
    std::vector<jchar> units;
    // Never empty, so that JNI is not handed a null pointer.
    units.reserve(utf8.size() + 1);
    while (!utf8.empty()) {
        const char32_t point = takeUtf8(utf8);
        if (point < 0x10000) {
            units.push_back(static_cast<jchar>(point));
        } else {
            // Taking off 0x10000 leaves the low ten bits unchanged, so the low half can mask
            // `point` itself.
            units.push_back(static_cast<jchar>(0xD800 | (point - 0x10000) >> 10));
            units.push_back(static_cast<jchar>(0xDC00 | (point & 0x3FF)));
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

} // namespace jvm
