/*
 * Takes the pictures of the game screens: turn-based play in its modes, the results, the
 * two-player match and the real-time game. The functions outside the inner namespace launch the
 * game for a player with a given progress, steer it through the driver and have the tour take a
 * named picture at each stop. Results and the opponent's messages are put in directly instead of
 * being played for. Steps build on the state that earlier ones leave, so their order matters.
 */
#include "Tour.h"

#include "core/PeerFrames.h"
#include "drive/TurnGame.h"
#include "game/Board.h"
#include "game/KorvaneGame.h"
#include "livegame/GameScene.h"
#include "livegame/exam_gameListener.h"
#include "popups/NoticeLayer.h"
#include "popups/ResultLayer.h"

#include <fmt/core.h>

#include <set>
#include <stdexcept>

namespace gallery {
namespace {

constexpr int kMilestoneStage = 1200;
constexpr int kHelpPages = 7;
// Long enough for a result's stars and gauges to come to rest.
constexpr float kResultSeconds = 1.6f;

void visitTurn(Tour& tour) {
    drive::Driver& game = tour.game();
    drive::startGame(game, eGameKind_Stage, 148);
    // The finger stays down for the first picture, and lifting it at the same point is what fires
    // the volley.
    game.down(drive::aimPoint(40));
    game.move(drive::aimPoint(50));
    tour.look("game-aiming", 1);
    game.up(drive::aimPoint(50));
    tour.look("game-volley", 1.6f);
    // Waits out the volley, so that the item is tapped in a turn that takes input.
    drive::awaitTurn(game);
    game.tapButton(board::kButtonItem1);
    tour.look("game-thunder", 0.2f);
    game.wait(2);
    game.tapButton(board::kButtonItem2);
    tour.look("game-extra-balls", 0.3f);
}

void visitModes(Tour& tour) {
    const std::pair<const char*, _gameKind> modes[] = {
        {"classic", eGameKind_Classic}, {"mission", eGameKind_Today}, {"daily-classic", eGameKind_TodayClassic}};
    for (const auto& [name, kind] : modes) {
        drive::startGame(tour.game(), kind, 30);
        for (const float degrees : {20.0f, -40.0f})
            drive::playTurn(tour.game(), degrees);
        tour.look(fmt::format("game-{}", name));
    }
    drive::startGame(tour.game(), eGameKind_Stage, 8995);
    tour.look("game-late-stage", 1.5f);
    drive::startGame(tour.game(), eGameKind_Ball100);
    tour.look("game-hundred-balls", 1.5f);
}

void visitPause(Tour& tour) {
    drive::Driver& game = tour.game();
    drive::startGame(game, eGameKind_Classic);
    game.tapButton(board::kButtonBallChange);
    tour.look("game-ball-choice", 1);
    game.back();
    game.tapButton(board::kButtonPause);
    tour.look("game-pause");
    game.tapButton("pause_retry");
    tour.look("game-pause-question");
    game.back();
    game.tapButton("pause_how");
    for (int page = 1; page <= kHelpPages; ++page) {
        tour.look(fmt::format("game-help-{}", page));
        // Seven pages take six taps, since the first is open already.
        if (page < kHelpPages)
            game.tapButton("arrow_r");
    }
}

// Ends the running game with this popup, without playing for it.
void endWith(ResultLayer* popup) {
    // Call this after startGame, since the popup is hung on the current game. By the tag
    // visitMatch finds the popup again and removes it before the next.
    KorvaneGame::getInstance()->addChild(popup, board::kZResult, eTag_ResultLayer);
    KorvaneGame::getInstance()->setGameOrder(eGameOrder_End);
}

// The back key takes each popup on to the next.
void lookAtChain(Tour& tour, Edition edition, std::initializer_list<const char*> names) {
    // name refers to the list's own element, so its address tells the first one, which needs no
    // back key. Three names make look, back, look, back, look, and the last popup stays open.
    for (const char* const& name : names) {
        if (&name != names.begin())
            tour.game().back();
        tour.look(fmt::format("result-{}", name), edition, kResultSeconds);
    }
}

void visitCommonResults(Tour& tour, Edition edition) {
    drive::Driver& game = tour.launchToMenu(tour.playerAt(kMilestoneStage - 1), edition);
    // Set before the result is made, because the chain below expects the half-bonus popup between
    // the offer to continue and the classic result.
    control().m_nBonusPoint = 45;
    drive::startGame(game, eGameKind_Classic);
    endWith(ResultLayer::createWithClassic_continue(128));
    lookAtChain(tour, edition, {"continue", "half-bonus", "classic"});

    drive::startGame(game, eGameKind_Stage, 24);
    endWith(ResultLayer::createWithStageMode(2, eGameResult_Clear, false));
    lookAtChain(tour, edition, {"clear"});
}

void visitOtherResults(Tour& tour) {
    constexpr Edition kEdition = Edition::Desktop;
    drive::Driver& game = tour.launchToMenu(tour.playerAt(kMilestoneStage - 1));
    // With 1199 stages cleared, 1200 is the next one, and its result is expected to open with the
    // item box.
    drive::startGame(game, eGameKind_Stage, kMilestoneStage);
    endWith(ResultLayer::createWithStageMode(3, eGameResult_Clear, false));
    lookAtChain(tour, kEdition, {"item-box"});
    drive::startGame(game, eGameKind_Stage, kMilestoneStage + 1);
    endWith(ResultLayer::createWithStageMode(0, eGameResult_Fail, false));
    lookAtChain(tour, kEdition, {"fail"});
    // This popup is added by hand over the failed result, not reached by the back key. With a
    // single name, the chain only takes the picture.
    game.scene()->addChild(NoticeLayer::createWithNotice(eNotice_RubyReward, eNationWord_None));
    lookAtChain(tour, kEdition, {"ruby-box"});

    // 95 points against the 45 of visitCommonResults, so that the full bonus comes up instead of
    // the half one.
    control().m_nBonusPoint = 95;
    drive::startGame(game, eGameKind_Ball100);
    endWith(ResultLayer::createWith100BallMode(12480));
    lookAtChain(tour, kEdition, {"full-bonus", "hundred-balls"});

    for (const _gameResult result : {eGameResult_Clear, eGameResult_Fail}) {
        drive::startGame(game, eGameKind_Today);
        endWith(ResultLayer::createWithtTodayMission(result));
        lookAtChain(tour, kEdition, {result == eGameResult_Clear ? "mission-clear" : "mission-fail"});
    }
    drive::startGame(game, eGameKind_TodayClassic).m_nTurnCount = 160;
    endWith(ResultLayer::createWithClassic_continue(159));
    lookAtChain(tour, kEdition, {"daily-continue", "daily-medal", "daily-classic"});
}

LiveGame::GameScene& startRealTime(drive::Driver& game, int stage) {
    // Kind and stage go into the shared control first, so that they are in place when the scene is
    // made. Use the returned reference only while this scene is the one shown.
    control().m_nGameKind = eGameKind_Nonstop;
    control().m_nStage = stage;
    game.show(LiveGame::GameScene::createScene(LiveGame::GameMode::Real, stage, std::make_shared<exam_gameListener>()));
    game.wait(2.5f);
    return *game.find<LiveGame::GameScene>();
}

void visitTips(Tour& tour) {
    // The first stages have set tips, and the later ones draw theirs at random.
    constexpr int kStagesTried = 90;
    // A tip is known by all its texts together, so two tips that share a line still count as two.
    std::set<std::vector<std::string>> seen;
    for (int stage = 1; stage <= kStagesTried; ++stage) {
        startRealTime(tour.game(), stage);
        std::vector<std::string> tip = tour.game().texts();
        std::erase_if(tip, [](const std::string& text) { return text.size() < 7; }); // the counters
        // insert tells whether the texts are new, and the size after it numbers the pictures
        // without gaps: a repeat between live-tip-01 and live-tip-02 takes no number.
        // startRealTime has waited already, hence the 0.
        if (seen.insert(tip).second)
            tour.look(fmt::format("live-tip-{:02}", seen.size()), 0);
    }
}

void hearOpponent(const tPeerMessage& message) {
    // The message is encoded as a frame and goes in where received ones do, so the game's own
    // decoding runs too.
    hNetworkMessage::receivePhotonMsg(peer::writeFrame(message));
}

} // namespace

void visitGames(Tour& tour) {
    tour.launchToMenu(tour.playerAt(kMilestoneStage));
    visitTurn(tour);
    visitModes(tour);
    visitPause(tour);
    for (const Edition edition : {Edition::Ads, Edition::NoAds, Edition::Premium}) {
        drive::Driver& game = tour.launchToMenu(tour.playerAt(60), edition);
        drive::startGame(game, eGameKind_Stage, 61);
        tour.look("game-stage", edition, 1.5f);
        game.back();
        tour.look("game-pause", edition);
    }
}

void visitResults(Tour& tour) {
    // The desktop comes last: once a result has been shown without ads, the main button stays low in this process.
    for (const Edition edition : {Edition::Ads, Edition::NoAds, Edition::Premium, Edition::Desktop})
        visitCommonResults(tour, edition);
    visitOtherResults(tour);
}

void visitMatch(Tour& tour) {
    drive::Driver& game = tour.launchToMenu(tour.playerAt(3));
    game.tapButton("mode_multi");
    tour.look("match-search", 21);

    // A new launch, since the search would report at some moment that it has found no server.
    tour.launchToMenu(tour.playerAt(3));
    control().m_nGameKind = eGameKind_Multiplay;
    game.show(KorvaneGame::createScene());
    tour.look("match-wait");
    bridge().m_pMyInfo->m_pNation = "br";
    bridge().m_pMyInfo->m_pName = "Ana";
    bridge().m_pEnemyInfo->m_pName = "Camille";
    hearOpponent({.nCode = eJni_PeerNation, .strNation = "fr"});
    hearOpponent({eJni_PeerWinInfo, 7});
    hearOpponent({eJni_PeerStageSelect, 10});
    // Sent last, so that the nation, the win count and the stage have arrived when the match
    // begins.
    hearOpponent({eJni_PeerStart});
    if (!game.waitUntil([&] { return game.hasImage("vsblock"); }))
        throw std::runtime_error("the match did not start");
    tour.look("match-versus");
    drive::awaitTurn(game);
    drive::playTurn(game, 30);
    tour.look("match-board");

    // The other score is fixed at 20, so 30 wins, 20 draws and 10 loses.
    for (const auto& [name, score] : {std::pair{"win", 30}, {"draw", 20}, {"loss", 10}}) {
        // endWith adds a popup each time, so the one from the round before has to go or it would
        // stay beside the new one.
        KorvaneGame::getInstance()->removeChildByTag(eTag_ResultLayer);
        endWith(ResultLayer::createWithMultiMode(score, 20, false));
        tour.look(fmt::format("match-{}", name), kResultSeconds);
    }
}

void visitRealTime(Tour& tour) {
    drive::Driver& game = tour.launchToMenu(tour.playerAt(kMilestoneStage));
    visitTips(tour);

    LiveGame::GameScene& scene = startRealTime(game, 57);
    game.tap({500, 700});
    tour.look("live-stream", 3);
    // Items count from 0 in the action and from 1 in the pictures. Each gets 1.4 seconds in all
    // before the next is used.
    for (int item = 0; item < 4; ++item) {
        scene.RunGameAction(LiveGame::GameAction::UseItem, {item});
        tour.look(fmt::format("live-item-{}", item + 1), 0.4f);
        game.wait(1);
    }
    game.back();
    tour.look("live-pause");
    // Leaves the pause before the result is asked for.
    game.back();
    scene.RunGameAction(LiveGame::GameAction::GameResult, {1});
    tour.look("live-clear", 3);

    startRealTime(game, 900).RunGameAction(LiveGame::GameAction::GameOver);
    tour.look("live-continue", kResultSeconds);
    // Backing out of the offer to continue leads to the failed result.
    game.back();
    tour.look("live-fail", kResultSeconds);
}

} // namespace gallery
