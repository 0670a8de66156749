#pragma once

#include "Support.h"

#include <array>
#include <map>

namespace content {

struct Language {
    const char* code;          // Names the file of texts.
    const char* animationCode; // Suffix of the names of localised animations and skins.
};

// In the order of the game's language index.
inline constexpr auto kLanguages = std::to_array<Language>({{"en", "en"},
                                                            {"ko", "ko"},
                                                            {"ja", "jp"},
                                                            {"zh-TW", "ch"},
                                                            {"es", "sp"},
                                                            {"ru", "ru"},
                                                            {"pt", "po"},
                                                            {"de", "ge"},
                                                            {"fr", "fr"},
                                                            {"zh-CN", "en"},
                                                            {"it", "en"},
                                                            {"th", "ti"},
                                                            {"id", "in"},
                                                            {"vi", "vi"},
                                                            {"hi", "hi"},
                                                            {"tr", "en"}});

class Texts {
public:
    using Table = std::map<std::string, std::string>;

    explicit Texts(const fs::path& folder);

    // Falls back to English; fails when English lacks the key too.
    const std::string& get(const std::string& key, size_t language) const;

    // What follows the prefix in each English key that has it.
    std::vector<std::string> namesUnder(std::string_view prefix) const;

    const Table& table(size_t language) const { return m_tables.at(language); }

private:
    std::array<Table, kLanguages.size()> m_tables;
};

} // namespace content
