/*
 * Picks the image or animation variant for a language. Each lookup first resolves the language to
 * a number, then maps languages without art of their own to English.
 */
#include "core/LocalisedArt.h"

#include "core/hNetworkMessage.h"
#include "engine/Sprite.h"

#include <fmt/core.h>

namespace {

// Indexed by _language; Simplified Chinese, Italian and Turkish share "en".
constexpr const char* kAnimationCodes[kLanguageCount] = {"en", "ko", "jp", "ch", "sp", "ru", "po", "ge",
                                                         "fr", "en", "en", "ti", "in", "vi", "hi", "en"};

// With 16 languages, 15 stays 15 and 16 becomes English, while -1 takes the bridge's current
// language.
int resolve(int language) {
    if (language == kCurrentLanguage)
        return bridge().m_nLanguage;
    return language >= 0 && language < kLanguageCount ? language : eLanguage_English;
}

} // namespace

engine::Sprite* languageWithSprite_11(const std::string& dir, const std::string& name, int language) {
    // Only Hindi is replaced here; the other fallbacks are made in the function called.
    return languageWithSprite_11_addhi(dir, name, resolve(language) == eLanguage_Hindi ? eLanguage_English : language);
}

engine::Sprite* languageWithSprite_11_addhi(const std::string& dir, const std::string& name, int language) {
    int folder = resolve(language);
    if (folder == eLanguage_SimplifiedChinese || folder == eLanguage_Italian || folder == eLanguage_Turkish)
        folder = eLanguage_English;
    return engine::Sprite::create(fmt::format("{}/{}/{}.webp", dir, folder, name));
}

engine::Sprite* languageWithSprite_16(const std::string& prefix) {
    return engine::Sprite::create(fmt::format("{}_{}.webp", prefix, resolve(kCurrentLanguage)));
}

std::string getlanguageWithSpineAniName_11(const std::string& name, int language) {
    // For example, "win" in Japanese gives "win_jp".
    return name + '_' + kAnimationCodes[resolve(language)];
}
