/*
 * Works out the game's language index and the country from the user's locale variables and the
 * settings. choose parses the locale name first, then lets each setting replace its own part, so a
 * set language keeps the locale's country.
 */
#include "Locale.h"

#include "desktop/Settings.h"

#include <algorithm>
#include <cstdlib>

namespace desktop {
namespace {

// The cast to unsigned char is needed because toupper and tolower are undefined for negative
// values other than EOF.
std::string withCase(std::string text, int (*convert)(int)) {
    for (char& letter : text)
        letter = static_cast<char>(convert(static_cast<unsigned char>(letter)));
    return text;
}

int languageIndex(const std::string& code, const std::string& country) {
    // The table has no plain "zh", so the country decides: "zh_HK" is Traditional, while "zh_SG"
    // and a bare "zh" are Simplified.
    if (code == "zh") {
        const bool traditional = country == "TW" || country == "HK" || country == "MO";
        return traditional ? eLanguage_TraditionalChinese : eLanguage_SimplifiedChinese;
    }
    const auto found = std::ranges::find(kLanguageTags, code);
    return found == kLanguageTags.end() ? eLanguage_English : static_cast<int>(found - kLanguageTags.begin());
}

std::string userLocaleName() {
    // The first variable that is set and not empty wins, in the order of precedence that POSIX
    // gives them.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return {};
}

} // namespace

bool isCountryCode(const std::string& text) {
    return text.size() == 2 && std::ranges::all_of(text, [](unsigned char letter) { return std::isalpha(letter); });
}

Locale Locale::parse(const std::string& name) {
    // "pt_BR.UTF-8" is cut to "pt_BR", which gives the country "BR" and the index 6 of "pt". "C"
    // gives English and no country.
    const std::string plain = name.substr(0, name.find_first_of(".@"));
    const std::size_t separator = plain.find('_');
    Locale locale;
    if (separator != std::string::npos && isCountryCode(plain.substr(separator + 1)))
        locale.country = withCase(plain.substr(separator + 1), std::toupper);
    locale.language = languageIndex(plain.substr(0, separator), locale.country);
    return locale;
}

Locale Locale::choose(const Settings& settings) {
    Locale locale = parse(userLocaleName());
    if (const std::optional<int> chosen = settings.language)
        locale.language = *chosen >= 0 && *chosen < kLanguageCount ? *chosen : eLanguage_English;
    if (!settings.country.empty())
        locale.country = withCase(settings.country, std::toupper);
    return locale;
}

std::string Locale::lowerCaseCountry() const {
    return withCase(country, std::tolower);
}

} // namespace desktop
