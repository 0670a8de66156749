/*
 * Reads one file per language into a table of keys and texts, and looks texts up with the first
 * language as the fallback. That first table also decides which names exist, as namesUnder reads
 * no other.
 */
#include "Texts.h"

#include <sstream>

namespace content {
namespace {

std::string unescape(const std::string& text) {
    return replaceAll(replaceAll(text, "\\n", "\n"), "\\s", " ");
}

Texts::Table readTable(const fs::path& path) {
    Texts::Table table;
    std::istringstream in(readFile(path));
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const size_t equals = line.find('=');
        if (equals == line.npos)
            fail("{}:{}: expected 'key = text'", path.string(), number);
        const std::string key = trim(line.substr(0, equals));
        // Unescaping follows trimming, so a \s at either end survives as a space.
        const std::string text = unescape(trim(line.substr(equals + 1)));
        // emplace keeps an entry that is already there, so a key repeated with the same text
        // passes.
        if (table.emplace(key, text).first->second != text)
            fail("{}:{}: '{}' already has another text", path.string(), number, key);
    }
    return table;
}

} // namespace

Texts::Texts(const fs::path& folder) {
    for (size_t language = 0; language < kLanguages.size(); ++language) {
        const fs::path path = folder / fmt::format("{}.txt", kLanguages[language].code);
        // Only the first language must have a file; another without one keeps an empty table, and
        // get falls back.
        if (language == 0 || fs::exists(path))
            m_tables[language] = readTable(path);
    }
}

const std::string& Texts::get(const std::string& key, size_t language) const {
    for (const Table* candidate : {&table(language), &table(0)})
        if (const auto found = candidate->find(key); found != candidate->end())
            return found->second;
    fail("no text '{}' in en.txt", key);
}

std::vector<std::string> Texts::namesUnder(std::string_view prefix) const {
    std::vector<std::string> names;
    // Names come in the map's text order, so live.10 precedes live.2.
    for (const auto& [key, text] : table(0))
        if (key.starts_with(prefix))
            names.push_back(key.substr(prefix.size()));
    return names;
}

} // namespace content
