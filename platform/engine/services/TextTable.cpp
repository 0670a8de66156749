/*
 * Loads a JSON object of texts once, then answers look-ups from memory; a key without a text comes
 * back as itself.
 */
#include "engine/TextTable.h"

#include "engine/Files.h"

#include <rapidjson/document.h>

namespace engine {

TextTable::TextTable(const std::string& path) {
    rapidjson::Document document;
    // The iterative parser keeps its state on the heap, so deeply nested input does not use up the
    // call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(files::read(path).value_or("").c_str());
    if (document.HasParseError() || !document.IsObject()) {
        files::reportMissing(path);
        return;
    }
    for (const auto& member : document.GetObject()) {
        // Members of other types are skipped, so get treats their keys as unknown.
        if (member.value.IsString())
            m_texts[member.name.GetString()] = member.value.GetString();
    }
}

std::string TextTable::get(const std::string& key) const {
    const auto found = m_texts.find(key);
    return found == m_texts.end() ? key : found->second;
}

} // namespace engine
