/*
 * Walks through the popups in three combinations of language and ads state, and fails when the
 * game reports missing art at a stop. Most stops are reached by starting a game and ending it at
 * once with a ready-made result popup; the back key then uncovers the next popup underneath. The
 * steps therefore depend on their order, and bonus points, stage and turn count are set beforehand
 * so that the wanted popup comes up.
 */
#include "PopupDriver.h"

#include <fmt/core.h>

namespace {

enum class Ads { Disabled, Enabled, BoughtOff };

// Opens every popup once. With KORVANE_SHOTS set to a folder it also leaves a picture of each there.
class Art : public testing::TestWithParam<std::pair<_language, Ads>> {
protected:
    // The game member has launched by the time this body runs, so the ads state is set on a
    // running game, while the language goes in through the launch options.
    Art() {
        const Ads ads = GetParam().second;
        if (ads != Ads::Disabled)
            game.enableAds();
        control().m_bNoAds = ads == Ads::BoughtOff;
    }

    // With 1199 stages cleared, stage 1200, which the test clears for its item box, is the next
    // one.
    static drive::Options player() {
        drive::Options options = PopupDriver::playerAt(1199);
        options.settings.language = GetParam().first;
        return options;
    }

    void look(const char* name, float seconds = 1.6f) {
        game.wait(seconds);
        EXPECT_THAT(game.missing(), testing::IsEmpty()) << name;
        if (const char* folder = std::getenv("KORVANE_SHOTS"))
            game.shot(fmt::format("{}/{}-{:02}-{}.png", folder, int{GetParam().first}, ++m_nShots, name));
    }

    void lookAtNotice(const char* name, noticeType type, _nationWord message) {
        engine::Node* notice = game.scene()->addChild(NoticeLayer::createWithNotice(type, message));
        look(name);
        notice->removeFromParent();
    }

    PopupDriver game{player()};

private:
    // Counts within one test instance, so numbering restarts for each parameter; the language
    // number in the file name keeps the sets apart.
    int m_nShots = 0;
};

TEST_P(Art, EveryPopupHasAllItsArt) {
    // The score of 128 earns 12 points, so 45 becomes 57 and crosses the mark at 50 that brings up
    // the half board.
    control().m_nBonusPoint = 45;
    game.start(eGameKind_Classic);
    game.endWith(ResultLayer::createWithClassic_continue(128));
    look("offer", 1.1f);
    game.back();
    look("half-board", 3);
    game.back();
    look("classic");

    game.start(eGameKind_Stage, 1200);
    game.endWith(ResultLayer::createWithStageMode(2, eGameResult_Clear, false));
    look("item-box");
    game.back();
    look("stage-clear");
    game.start(eGameKind_Stage, 24);
    game.endWith(ResultLayer::createWithStageMode(0, eGameResult_Fail, false));
    look("stage-fail");

    // Five points short of the full board's mark at 100, which the score below carries them over.
    control().m_nBonusPoint = 95;
    game.start(eGameKind_Ball100);
    game.endWith(ResultLayer::createWith100BallMode(12480));
    look("full-board");
    game.back();
    look("hundred-balls");

    for (const _gameResult result : {eGameResult_Clear, eGameResult_Fail}) {
        game.start(eGameKind_Today);
        game.endWith(ResultLayer::createWithtTodayMission(result));
        look("today-mission");
    }
    game.start(eGameKind_TodayClassic);
    game.board().m_nTurnCount = 160;
    control().m_nContinueCount = 9;
    game.endWith(ResultLayer::createWithClassic_continue(159));
    look("today-offer", 3);
    game.back();
    look("ladder-claim");
    game.back();
    look("today-classic");

    game.start(eGameKind_Classic);
    game.back();
    look("pause");
    game.tapButton("pause_retry");
    look("question");
    // The first back closes the question and the second the pause popup, so the notices appear
    // over the bare game.
    game.back();
    game.back();
    lookAtNotice("message", eNotice_Ok, eNationWord_enemyExit);
    lookAtNotice("invitation", eNotice_OkClose, eNationWord_multiInvited);
    lookAtNotice("ruby-box", eNotice_RubyReward, eNationWord_None);
    lookAtNotice("premium", eNotice_Subscribe, eNationWord_VipOffer);

    LiveGame::GameScene* live = game.startRealTime(3);
    game.back();
    look("real-time-pause");
    game.back();
    live->RunGameAction(LiveGame::GameAction::GameResult, {1});
    look("real-time-clear");

    // Set last because it stays in force; the pictures still carry the number of the parameter's
    // language.
    bridge().m_nLanguage = eLanguage_Korean; // whose offer has a note in place of the links
    lookAtNotice("premium-korean", eNotice_Subscribe, eNationWord_VipOffer);
}

INSTANTIATE_TEST_SUITE_P(Languages, Art,
                         testing::Values(std::pair{eLanguage_English, Ads::Disabled},
                                         std::pair{eLanguage_German, Ads::Enabled},
                                         std::pair{eLanguage_Russian, Ads::BoughtOff}));

} // namespace
