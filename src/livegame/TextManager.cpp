/*
 * Holds the texts of one language: once a load has brought any, later loads change nothing,
 * whatever their key.
 */
#include "livegame/TextManager.h"

#include "livegame/FileManager.h"

namespace LiveGame {

void TextManager::LoadTextData(const std::string& languageKey) {
    if (m_vecText.empty())
        m_vecText = FileManager::getInstance()->ReadText(languageKey);
}

// An id beyond the loaded texts gives an empty string.
std::string TextManager::GetText(GlobalTextList id) const {
    const auto index = static_cast<std::size_t>(id);
    return index < m_vecText.size() ? m_vecText[index] : std::string();
}

} // namespace LiveGame
