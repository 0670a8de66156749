#pragma once

#include <map>
#include <string>

namespace engine {

// Texts by key, from a JSON object of strings.
class TextTable {
public:
    // A missing or damaged file gives an empty table.
    explicit TextTable(const std::string& path);

    // The key itself when the table lacks it.
    std::string get(const std::string& key) const;

private:
    std::map<std::string, std::string> m_texts;
};

} // namespace engine
