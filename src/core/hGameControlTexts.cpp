/*
 * Looks up texts in the player's language, from two sources. Short messages come from compiled
 * tables through kMessages, indexed by the bridge's language. The subscription texts come from a
 * JSON file per language that is loaded at the first request, and some of them get a ruby amount
 * filled in.
 */
#include "core/hGameControl.h"

#include "core/hNetworkMessage.h"
#include "engine/TextTable.h"
#include "texts/Tables.h"

#include <fmt/core.h>

namespace {

struct Message {
    _nationWord id;
    const char* const* byLanguage;
};

// Each text array is indexed by m_nLanguage, so it needs an entry for every language, in the order
// of _language. Two ids may share one array, as eNationWord_enemyExit and eNationWord_enemyExit2
// do.
constexpr Message kMessages[] = {
    {eNationWord_exit, std::data(texts::nationWord_exit)},
    {eNationWord_PackageGuide, std::data(texts::nationWord_PackageGuide)},
    {eNationWord_networkError, std::data(texts::nationWord_networkError)},
    {eNationWord_enemyWaiting, std::data(texts::nationWord_enemyWaiting)},
    {eNationWord_enemyExit, std::data(texts::nationWord_enemyExit)},
    {eNationWord_enemyExit2, std::data(texts::nationWord_enemyExit)},
    {eNationWord_multiInvited, std::data(texts::nationWord_multiInvited)},
    {eNationWord_review, std::data(texts::nationWord_review)},
    {eNationWord_rematch, std::data(texts::nationWord_rematch)},
    {eNationWord_giveupNowGame, std::data(texts::nationWord_giveupNowGame)},
    {eNationWord_giveupNowGame2, std::data(texts::nationWord_giveupNowGame)},
    {eNationWord_giveupRetry, std::data(texts::nationWord_giveupRetry)},
    {eNationWord_giveupNewGame, std::data(texts::nationWord_giveupNewGame)},
    {eNationWord_NotEnoughGold, std::data(texts::nationWord_NotEnoughGold)},
    {eNationWord_Remove3Line, std::data(texts::nationWord_Remove3Line)},
    {eNationWord_FreeFulladView, std::data(texts::nationWord_FreeFulladView)},
    {eNationWord_NoReceived, std::data(texts::nationWord_NoReceived)},
    {eNationWord_CloudRestart, std::data(texts::nationWord_CloudRestart)},
    {eNationWord_compulsionUpdate, std::data(texts::nationWord_compulsionUpdate)},
    {eNationWord_NonAdmob, std::data(texts::nationWord_NonAdmob)},
    {eNationWord_getAll, std::data(texts::nationWord_getAll)},
};

// The texts of the premium offer that name its ruby gift.
struct Placeholder {
    int id;
    std::string_view word;
};

constexpr Placeholder kPlaceholders[] = {{2, "SUBNORMAL"}, {22, "SUBFIRST"}, {23, "SUBNORMAL"}};
constexpr const char* kPremiumRubies = "300";

} // namespace

// An id that is not in kMessages gives null, so a new id needs a row there before its text is
// used.
const char* hGameControl::getNationWord(_nationWord id) const {
    for (const Message& message : kMessages)
        if (message.id == id)
            return message.byLanguage[bridge().m_nLanguage];
    return nullptr;
}

std::string hGameControl::getLocalizingName15(_nationWord id) {
    // The language at the first call picks the file. While the table exists, a later change of
    // language does not load another one here.
    if (!m_pQuestTextManager)
        m_pQuestTextManager =
            std::make_unique<engine::TextTable>(fmt::format("220112_quest/subscription_{}.json", bridge().m_nLanguage));

    std::string text = m_pQuestTextManager->get(std::to_string(id));
    // For id 22, the first "SUBFIRST" in the text becomes "300". If the word is not there, the
    // result is empty, so an offer without its amount is not shown. Ids without a row return their
    // text unchanged.
    for (const Placeholder& placeholder : kPlaceholders) {
        if (placeholder.id != id)
            continue;
        const std::size_t start = text.find(placeholder.word);
        return start == std::string::npos ? "" : text.replace(start, placeholder.word.size(), kPremiumRubies);
    }
    return text;
}
