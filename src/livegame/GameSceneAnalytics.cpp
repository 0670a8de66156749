/*
 * Turns the scene's analytics events into named parameters and hands them to the listener. The
 * event number picks a row of kEvents, whose keys are paired with the caller's values by position,
 * while the small getters supply the words for mode, stage and item.
 */
#include "livegame/GameScene.h"
#include "livegame/MyUtil.h"

namespace LiveGame {
namespace {

struct EventForm {
    const char* name;
    // Unused places are null and must come last, since pairing stops at the first null.
    std::array<const char*, 3> keys;
};

// By fbEventName.
constexpr EventForm kEvents[] = {
    {"NewRegistered", {}},
    {"TermsPopup", {}},
    {"Game_Enter", {"Mode", "Stage"}},
    {"Game_Result", {"Mode", "Stage", "Result"}},
    {"ItemsUse", {"Mode", "Stage", "Type"}},
    {"Buy", {"Type", "Count", "Price"}},
    {"Get", {"Type", "Count", "Source"}},
    {"RubySpend", {"Type", "Count", "Source"}},
    {"Game_Retry_Menu", {"Mode", "Stage"}},
    {"Game_Retry_Popup", {"Mode", "Stage"}},
    {"Game_Exit", {"Mode", "Stage"}},
};

// Reports are filed under these exact words, the blank included.
constexpr std::array kModeLabels{"Real", " Arcade", "Multiplay"};
// Indexed by item number; the place after the last item, kItemCount, stands for a continue.
constexpr std::array kItemLabels{"Thunder", "Freeze", "PlusBalls1", "PlusBalls2", "Continue"};

} // namespace

void GameScene::SendFireBaseEvent(fbEventName name, std::string a, std::string b, std::string c, std::string d) {
    SendFireBaseEvent(name, std::vector{std::move(a), std::move(b), std::move(c), std::move(d)});
}

// Values beyond the event's keys are dropped.
void GameScene::SendFireBaseEvent(fbEventName name, const std::vector<std::string>& values) {
    const EventForm& event = kEvents[static_cast<int>(name)];
    EventParameters parameters;
    // Game_Exit has two keys, so four values yield two parameters.
    for (std::size_t i = 0; i < event.keys.size() && i < values.size() && event.keys[i]; ++i)
        parameters.emplace_back(event.keys[i], values[i]);
    m_pListener->Jni_FireBaseEvent(event.name, parameters);
}

std::string GameScene::GetFireBaseStageMode() const {
    // Throws for a mode without a label.
    return kModeLabels.at(static_cast<int>(m_eMode));
}

std::string GameScene::GetFireBaseStageNum() const {
    return MyUtil::IntToString(m_nStage);
}

std::string GameScene::GetFireBaseItem(int item) {
    return kItemLabels.at(item);
}

} // namespace LiveGame
