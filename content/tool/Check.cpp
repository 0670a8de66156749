/*
 * Gathers findings as lines of text instead of stopping at the first, so that one run shows them
 * all. checkTexts compares each language's table with the first one; checkLabels sets each label
 * of the assets again to see how far its text had to shrink.
 */
#include "Commands.h"
#include "Lettering.h"
#include "Sheet.h"

#include <algorithm>

namespace content {
namespace {

constexpr double kReadableSize = 15;

// The game cuts a toast short at this many bytes, which are only 42 letters of Thai or Hindi.
constexpr size_t kLongestToast = 127;
constexpr std::string_view kToastKeys[] = {"table.nationWord_networkError",
                                           "table.nationWord_enemyExit",
                                           "table.nationWord_rematch",
                                           "quest.44",
                                           "quest.45",
                                           "live.2"};

} // namespace

std::vector<std::string> checkTexts(const Texts& texts) {
    std::vector<std::string> findings;
    for (size_t language = 0; language < kLanguages.size(); ++language) {
        const char* code = kLanguages[language].code;
        // Reads the tables directly, as Texts::get would hide a missing key behind the English
        // text. A language without a file has an empty table, so each English key is reported for
        // it.
        for (const auto& [key, text] : texts.table(0))
            if (!texts.table(language).contains(key))
                findings.push_back(fmt::format("{}: untranslated: {}", code, key));
        for (const auto& [key, text] : texts.table(language)) {
            if (!texts.table(0).contains(key))
                findings.push_back(fmt::format("{}: not in en.txt: {}", code, key));
            // The size is in bytes, like the limit: 43 Thai letters of three bytes each make 129
            // and are reported.
            if (text.size() > kLongestToast && std::ranges::count(kToastKeys, key) > 0)
                findings.push_back(fmt::format("{}: too long for a toast: {}", code, key));
            if (!hasEveryGlyph(text, language))
                findings.push_back(fmt::format("{}: no font has every glyph: {}", code, key));
        }
    }
    return findings;
}

std::vector<std::string> checkLabels(const pugi::xml_document& assets) {
    std::vector<std::string> findings;
    for (const pugi::xml_node asset : assets.children()) {
        for (const pugi::xpath_node& found : asset.select_nodes(".//label")) {
            const pugi::xml_node label = found.node();
            // A label without a language counts as index 0, English.
            const size_t language = label.attribute("lang").as_uint();
            const std::string where =
                fmt::format("{} in {}", label.attribute("key").as_string("a literal"), required(asset, "path"));
            const double size = setLabel(label).size, wanted = wantedSize(label);
            // A label that was meant to be small may stay so: one wanted at 40 px is reported
            // below 15, but one wanted at 12 only below 10.8.
            if (size < std::min(kReadableSize, wanted * 0.9))
                findings.push_back(fmt::format("{}: shrunk from {:.0f} to {:.0f} px: {}", kLanguages[language].code,
                                               wanted, size, where));
            // Texts with a key are covered by checkTexts, which leaves the literals.
            if (!label.attribute("key") && !hasEveryGlyph(required(label, "text"), language))
                findings.push_back(fmt::format("{}: no font has every glyph: {}", kLanguages[language].code, where));
        }
    }
    return findings;
}

} // namespace content
