/*
 * Copies the UTF-16 units of a Java string, joins surrogate pairs into code points and encodes
 * each of them as UTF-8.
 */
#include "core/android/JavaText.h"

#include <vector>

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
    // Counts the bytes after the lead byte, which also picks the lead bits. U+20AC passes two of
    // the tests, giving E2 82 AC.
    const int continuations = (point >= 0x80) + (point >= 0x800) + (point >= 0x10000);
    text += static_cast<char>(kLeadBits[continuations] | point >> (6 * continuations));
    for (int i = continuations - 1; i >= 0; --i)
        text += static_cast<char>(0x80 | (point >> (6 * i) & 0x3F));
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
        // The units D83D DE00 join to 0x1F600, and ++i skips the second one. A high surrogate at
        // the very end meets the spare zero unit and becomes U+FFFD.
        char32_t point = units[i];
        if (isHighSurrogate(point) && isLowSurrogate(units[i + 1]))
            point = 0x10000 + ((point & 0x3FF) << 10) + (units[++i] & 0x3FF);
        else if (isHighSurrogate(point) || isLowSurrogate(point))
            point = kReplacement;
        appendUtf8(utf8, point);
    }
    return utf8;
}
