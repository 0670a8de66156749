/*
 * Drives one real game against a scripted opponent over a real server. Neither side moves by
 * itself: the opponent sends and hears only while it is serviced, and the game runs only while the
 * driver steps, so a wait loop has to do both or leave one out on purpose. A match goes through
 * search(), meet(), a handshake and startRound() in that order, because the later steps use the
 * opponent and the game scene that meet() brings about.
 */
#include "MatchTest.h"

#include "core/GameSettings.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Where the relay of a cuttable path sends from, apart from the opponent.
constexpr const char* kPlayerHost = "127.0.6.1";

} // namespace

Opponent::Opponent(const multiplayer::Endpoint& server, multiplayer::RoomOptions room)
    : client(*this, GameSettings::current().applicationId, "1.0.0"), m_room(std::move(room)) {
    client.connect({server, "1", "opponent"});
}

void Opponent::sendBytes(std::string_view bytes, std::uint8_t eventCode) {
    EXPECT_TRUE(client.opRaiseEvent(eventCode, multiplayer::Bytes(bytes.begin(), bytes.end())));
}

void Opponent::send(std::string letters) {
    // Pads with zeros to the 13 bytes of a frame without numbers, so "E" becomes E and twelve
    // zeros.
    letters.resize(13);
    sendBytes(letters);
}

void Opponent::send(char letter, int value) {
    // Most significant byte first: 300 becomes 0, 0, 1, 44. The second and third values stay zero.
    std::string frame{letter, char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    frame.resize(14);
    sendBytes(frame);
}

// Needs frames of at least five bytes, as at() throws on shorter ones. For a letter that carries
// text the number means nothing, but the count still tells how many came.
std::vector<int> Opponent::heard(char letter) const {
    std::vector<int> values;
    for (const multiplayer::Bytes& frame : m_vecFrames)
        if (frame.at(0) == letter)
            values.push_back(frame.at(1) << 24 | frame.at(2) << 16 | frame.at(3) << 8 | frame.at(4));
    return values;
}

// Members are built in the order of their declaration: the path needs the server's endpoint, and
// the driver needs whichever of the two the game is to connect to.
MatchTest::MatchTest(Path kind)
    : path(kind == Path::Cuttable
               ? std::make_unique<UdpRelay>(server.endpoint(), *multiplayer::parseHostAddress(kPlayerHost),
                                            UdpRelay::Path{})
               : nullptr),
      driver({.settings = {.matchServer = (path ? path->endpoint() : server.endpoint()).toString()},
              .player = drive::Player{.stagesCleared = 3, .rubies = 500}}) {
    driver.skipIntro();
}

void MatchTest::serviceOpponent() {
    if (opponent && !opponent->frozen)
        opponent->client.service();
}

void MatchTest::awaitWithoutFrames(const char* what, const Condition& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error(fmt::format("waited in vain for {}", what));
        serviceOpponent();
        std::this_thread::sleep_for(17ms);
    }
}

// Steps a frame before each check, so at least one runs even if the condition already holds.
void MatchTest::await(const char* what, const Condition& condition) {
    awaitWithoutFrames(what, [&] {
        driver.step();
        return condition();
    });
}

void MatchTest::play(float seconds) {
    for (long frames = std::lround(seconds / drive::kFrameSeconds); frames > 0; --frames) {
        serviceOpponent();
        driver.step();
    }
}

void MatchTest::search() {
    await("the last connection to end", PhotonManager::isIdle);
    play(0.5f);
    driver.tapButton("mode_multi");
}

void MatchTest::meet() {
    search();
    opponent.emplace(opponentPath ? opponentPath->endpoint() : server.endpoint());
    await("the meeting", [&] { return !opponent->heard('B').empty() && driver.find<KorvaneGame>(); });
}

void MatchTest::shakeHands(int stageSelect, const std::string& country) {
    opponent->send('B' + country);
    opponent->send('C', 7);
    startRound(stageSelect);
}

void MatchTest::startRound(int stageSelect) {
    // Counted before sending, so that in a rematch the E of the first round does not pass for the
    // new one: with one heard before, the wait needs two.
    const std::size_t starts = opponent->heard('E').size();
    opponent->send('D', stageSelect);
    opponent->send("E");
    await("the start", [&] { return game().m_nGameOrder == eGameOrder_Ready && opponent->heard('E').size() > starts; });
}

void MatchTest::startMatch() {
    meet();
    shakeHands();
}

void MatchTest::awaitResult() {
    await("the result", [&] { return resultCount() > 0; });
}

void MatchTest::awaitNotice() {
    await("the notice", [&] { return driver.hasText("Opponent connection lost."); });
}

void MatchTest::awaitOwnConnectionNotice() {
    await("the notice", [&] { return driver.hasText("You must be connected"); });
    EXPECT_FALSE(driver.hasText("Opponent connection lost."));
}

void MatchTest::expectWayBackToTheMenu() {
    driver.tapButton("btn_yes");
    await("the menu", [&] { return driver.findButton("mode_multi") && PhotonManager::isIdle(); });
    EXPECT_FALSE(KorvaneGame::isInstance());
    EXPECT_THAT(driver.missing(), testing::IsEmpty());
}

void MatchTest::scoreSomething() {
    // Tries up to nine angles, from -40 to 64 degrees, and stops at the first score. The inner
    // loop also accepts the end of the match, or it would hang if the clock ran out during a shot.
    for (float degrees = -40; myScore() == 0 && degrees < 70; degrees += 13) {
        drive::shoot(driver, degrees);
        while (game().m_nGameOrder != eGameOrder_Ready && game().m_nGameOrder != eGameOrder_End)
            play(0.1f);
    }
    ASSERT_GT(myScore(), 0);
}

long MatchTest::resultCount() const {
    return std::ranges::count_if(driver.nodes(), [](engine::Node* node) { return dynamic_cast<ResultLayer*>(node); });
}
