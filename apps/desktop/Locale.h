#pragma once

#include "core/GameTypes.h"

#include <array>
#include <string>

namespace desktop {

struct Settings;

// By the game's language index.
constexpr std::array<const char*, kLanguageCount> kLanguageTags = {
    "en", "ko", "ja", "zh-TW", "es", "ru", "pt", "de", "fr", "zh-CN", "it", "th", "id", "vi", "hi", "tr"};

struct Locale {
    int language = eLanguage_English;
    // Two capitals; empty when it is not known.
    std::string country;

    // From a name such as "pt_BR.UTF-8". A language that the game lacks is English.
    static Locale parse(const std::string& name);
    // The user's locale, but for what the settings say.
    static Locale choose(const Settings& settings);

    std::string languageTag() const { return kLanguageTags.at(language); }
    // Two letters.
    std::string languageCode() const { return languageTag().substr(0, 2); }
    std::string lowerCaseCountry() const;
};

bool isCountryCode(const std::string& text);

} // namespace desktop
