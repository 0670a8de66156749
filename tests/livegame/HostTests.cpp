/*
 * Checks what a stage reports to its host, by handing the scene a listener that writes everything
 * down. The fixture creates the scene itself instead of tapping a stage card, since that is how a
 * test can choose both the listener and the mode.
 */
#include "LiveTest.h"

#include "core/hGameControl.h"
#include "livegame/exam_gameListener.h"
#include "popups/ResultLayer.h"

namespace live {

using namespace LiveGame;
using testing::ElementsAre;

namespace {

// Notes what the application's own listener discards.
struct RecordingListener : exam_gameListener {
    // An event becomes one line, such as "Game_Enter Mode=Real Stage=1", so a test can compare
    // names, values and order at once.
    void Jni_FireBaseEvent(const std::string& name, const EventParameters& parameters) override {
        events.push_back(name);
        for (const auto& [key, value] : parameters)
            events.back() += " " + key + "=" + value;
    }
    // The base class still has to be called, because the tests wait for the result popup.
    void Popup_GameResult(const std::vector<int>& values) override {
        result = values;
        exam_gameListener::Popup_GameResult(values);
    }

    std::vector<std::string> events;
    std::vector<int> result;
};

class LiveHost : public LiveTest {
protected:
    void playWithRecorder(const Map& map, GameMode mode) {
        launch(map);
        control().m_nGameKind = eGameKind_Nonstop;
        game->show(GameScene::createScene(mode, 1, m_host));
        awaitStart();
        game->tap({360, 700});
    }

    std::shared_ptr<RecordingListener> m_host = std::make_shared<RecordingListener>();
};

} // namespace

TEST_F(LiveHost, HearsOfTheItemsTheResultAndTheRewardOfAFirstClear) {
    playWithRecorder({{{{kMiddle, 12}, BlockKind::Square, 30}}}, GameMode::Real);
    game->tapButton("bt_item3");
    awaitButton(ResultLayer::eButton_NextStage);
    EXPECT_THAT(m_host->result, ElementsAre(1, 0, 1, 3, 0, 18));
    EXPECT_THAT(m_host->events,
                ElementsAre("Game_Enter Mode=Real Stage=1", "RubySpend Type=PlusBalls1 Count=100 Source=InGame",
                            "ItemsUse Mode=Real Stage=1 Type=PlusBalls1",
                            "Game_Result Mode=Real Stage=1 Result=Success"));
}

TEST_F(LiveHost, InAMatchTheBricksStackUpInsteadOfEndingTheGame) {
    playWithRecorder({{kDoom, {{0, 3}, BlockKind::Square, 7}}}, GameMode::Multiplay);
    // Three descents pass. The lower brick stays on row 1, and the one from row 3 comes down one
    // row and rests on it at row 2.
    game->wait(3 * kDescentSeconds + 1);
    EXPECT_FALSE(scene().IsPaused());
    EXPECT_EQ(hpAt(kDoom.cell), kDoom.hp);
    EXPECT_EQ(hpAt({0, 2}), 7);
}

} // namespace live
