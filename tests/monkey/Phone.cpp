/*
 * Runs one device for the monkey. The seed decides its settings and saved player, the driver
 * launches the game on them, and input is posted to the director for the next frame. After a frame
 * the rival moves, time is counted, the player's belongings are checked, and an ended program is
 * started again. Actions are noted before they are carried out, so the journal of a crash ends
 * with what led to it. Adding or moving a dice draw changes what a seed stands for.
 */
#include "Phone.h"

#include "Hosts.h"
#include "Lockstep.h"
#include "core/ReviewCounter.h"
#include "engine/Clock.h"
#include "engine/Director.h"

#include <cxxabi.h>

#include <climits>

using engine::Director;
using engine::TouchPhase;
using engine::Vec2;

namespace monkey {
namespace {

// For a start near midnight, drawOptions() adds half of this less 1 to 200 seconds, so 43,000 to
// 43,199.
constexpr int kSecondsPerDay = 86'400;

// Looked up with at(), which throws for a missing kind, so a new game kind needs an entry. Two
// kinds share "intro", and their frames are added up when the journal is read.
const std::map<_gameKind, const char*> kKindNames = {
    {eGameKind_None, "intro"},
    {eGameKind_Intro, "intro"},
    {eGameKind_Agree, "agreement"},
    {eGameKind_MainMenu, "menu"},
    {eGameKind_Classic, "classic"},
    {eGameKind_Ball100, "100 balls"},
    {eGameKind_Stage, "stage"},
    {eGameKind_Nonstop, "real-time"},
    {eGameKind_Multiplay, "match"},
    {eGameKind_Today, "today mission"},
    {eGameKind_TodayClassic, "today classic"},
};

// In the order of engine::TouchPhase.
constexpr const char* kPhaseNames[] = {"down", "move", "up", "cancel"};

// The demangled name is allocated with malloc, hence std::free.
std::string className(const engine::Node& node) {
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, nullptr), std::free);
    return name.get();
}

// Picks values around limits rather than evenly. Real-time stages stay at 0 below 200 cleared
// stages, and the largest ruby count is ten short of what an int can hold.
drive::Player drawPlayer(Dice& dice) {
    drive::Player player;
    player.stagesCleared = dice.pick({4, 59, 200, 204, 249, 299, 499, 1234, 5000, 16'999, 17'000});
    player.liveStagesCleared = player.stagesCleared < 200 ? 0 : dice.pick({0, 0, 6, 22, 37, 52, 99, 300});
    player.starsEach = dice.between(1, 3);
    player.rubies = dice.pick({0, 99, 250, 3000, 50'000, INT_MAX - 10});
    player.saved["eSaveKind_ItemNum1"] = std::to_string(dice.pick({0, 3, 200}));
    player.saved["eSaveKind_ItemNum2"] = std::to_string(dice.pick({0, 3, 200}));
    player.etc["eSaveKind_ReviewCount"] = std::to_string(
        dice.pick({0, review::kFirstPrompt - 1, review::kSecondPrompt - 1, review::kAdsStart, review::kAdDue}));
    return player;
}

} // namespace

// Members are set up in the order of their declaration, so the dice exist before the flags draw
// from them. The driver comes last, in the body, because its options depend on those flags, the
// folder and the rival.
Phone::Phone(std::uint64_t seed, const desktop::Settings& settings, Journal& journal)
    : m_dice(seed), m_journal(journal), m_rival(seed), m_bAds(m_dice.oneIn(2)), m_bNoAdsBought(m_dice.oneIn(5)),
      m_nVipState(m_dice.oneIn(4) ? m_dice.between(eVipState_Active, eVipState_Ended) : eVipState_None) {
    const drive::Options options = drawOptions(seed, settings);
    m_journal.setup(fmt::format(
        "{}, language {}, ads {}, no-ads {}, premium {}, cloud {}",
        options.player ? fmt::format("{} stages, {} rubies", options.player->stagesCleared, *options.player->rubies)
                       : "new install",
        *options.settings.language, m_bAds, m_bNoAdsBought, m_nVipState, !options.settings.cloudFolder.empty()));
    m_driver.emplace(options);
}

// The thread must be released before the driver goes, or stopping it would wait for a sleep that
// nobody ends. The explicit reset makes that happen while the release still holds.
Phone::~Phone() {
    for (const auto& [kind, frames] : m_framesByKind)
        m_journal.played(kKindNames.at(kind), frames);
    const lockstep::Released released;
    m_driver.reset();
}

drive::Options Phone::drawOptions(std::uint64_t seed, const desktop::Settings& settings) {
    drive::Options options{.settings = settings, .seed = seed};
    options.settings.dataFolder = m_folder.path("device1");
    // Korean comes up more often than the other languages: one time in six by itself, and again in
    // the even draw.
    options.settings.language = m_dice.oneIn(6) ? eLanguage_Korean : m_dice.between(0, kLanguageCount - 1);
    options.settings.debugKeys = m_dice.oneIn(3);
    options.settings.timeHost = kHost;
    options.settings.contentHost = m_bAds ? kHost : "";
    options.settings.matchServer = m_rival.server();
    // Without a cloud folder, restart() never changes the device or the account.
    if (m_dice.oneIn(3)) {
        options.settings.cloudFolder = m_folder.path("cloud");
        options.settings.account = "first";
        support::writeFile(m_folder.path("cloud/.keep"), "");
    }
    // One phone in six gets no player and starts as a new install.
    if (!m_dice.oneIn(6))
        options.player = drawPlayer(m_dice);
    // At times just before midnight.
    options.now +=
        m_dice.oneIn(4) ? kSecondsPerDay / 2 - m_dice.between(1, 200) : m_dice.between(0, 9 * kSecondsPerDay);
    // The callback keeps a pointer to this Phone, which must therefore stay in place as long as
    // the driver may launch.
    options.beforeLaunch = [this](drive::Driver& driver) { prepareLaunch(driver); };
    return options;
}

void Phone::prepareLaunch(drive::Driver& driver) {
    // Runs for each request and draws from the same dice, so a request more or less shifts the
    // later choices. One time request in six and one other in a hundred fail with an empty
    // response. The server's time is the device's less its error: a clock set 3600 seconds ahead
    // still gets the right time.
    engine::http::setLocalResponder([this](const std::string& url) {
        const bool offline = m_dice.oneIn(url.ends_with("/ts") ? 6 : 100);
        return offline ? engine::http::Response{} : answerRequest(url, engine::clock::now() - m_nClockError);
    });
    driver.postBytes('n', !m_bAds);
    driver.answerJava("getConsentOn", java::Value(m_bAds));
    // With ads off the answer is yes and no dice are rolled; with ads on it is yes half the time.
    driver.answerJava("consentRequest", java::Value(!m_bAds || m_dice.oneIn(2)));
    if (m_bAds)
        driver.postInt('c');
    // No message sets these two.
    Director::getInstance()->runOnEngineThread([this] {
        control().m_bNoAds = m_bNoAdsBought;
        control().m_nVipState = m_nVipState;
    });
}

// The time comes from the frame count, so frame 90 reads 1.50 s on any machine and equal runs
// write equal lines.
void Phone::noteText(const std::string& text) {
    m_journal.action(fmt::format("{:8.2f} s  {:<14}{}", static_cast<double>(m_nFrames) / kFramesPerSecond,
                                 kKindNames.at(kind()), text));
}

std::vector<engine::Node*> Phone::layers() const {
    std::vector<engine::Node*> nodes = m_driver->nodes();
    std::erase_if(nodes, [](engine::Node* node) { return !dynamic_cast<engine::Layer*>(node); });
    return nodes;
}

// Writes each pair of game kind and class once per run, however often the screen returns. Classes
// of the engine itself are left out.
void Phone::noteScreens() {
    if (Director::getInstance()->isChangingScene())
        return;
    for (const engine::Node* node : layers()) {
        const std::string name = className(*node);
        const std::string screen = fmt::format("{}: {}", kKindNames.at(kind()), name);
        if (!name.starts_with("engine::") && m_screens.insert(screen).second)
            m_journal.screen(screen);
    }
}

// ---- Time.

void Phone::step(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        m_driver->step();
        afterFrame();
    }
}

// Belongs after whatever moves the driver on; pressDigit() and setInBackground() call it
// themselves because they do not go through step().
void Phone::afterFrame() {
    m_rival.update();
    if (!m_bInBackground) {
        ++m_nFrames;
        ++m_framesByKind[kind()];
    }
    if (control().m_nRuby < 0 || control().m_nItemNum1 < 0 || control().m_nItemNum2 < 0)
        throw std::runtime_error(fmt::format("the player has {} rubies, and {} and {} items", control().m_nRuby,
                                             control().m_nItemNum1, control().m_nItemNum2));
    // Comes last, so that the old run's final frame is still counted and checked.
    if (m_driver->hasEnded())
        restart();
}

// Tests before the first frame, so a condition that already holds costs no time. With 2 seconds it
// plays up to 120 frames and tests once more after the last.
bool Phone::waitUntil(const std::function<bool()>& condition, int seconds) {
    for (int framesLeft = seconds * kFramesPerSecond; !condition(); step())
        if (framesLeft-- == 0)
            return false;
    return true;
}

void Phone::moveClock(int seconds, bool byHand) {
    note("clock {}{}", seconds, byHand ? " by hand" : "");
    m_driver->moveClock(seconds);
    // Changes by hand add up. When time passes instead, the error drops to 0 and the server agrees
    // with the device from then on.
    m_nClockError = byHand ? m_nClockError + seconds : 0;
}

// ---- Input.

void Phone::touch(TouchPhase phase, Vec2 at, int finger) {
    note("{} {:.0f} {:.0f} {}", kPhaseNames[static_cast<int>(phase)], at.x, at.y, finger);
    Director::getInstance()->postTouch(phase, finger, at);
}

// Press and release are posted together and reach the same frame.
void Phone::postBack() {
    note("back");
    Director::getInstance()->postKey(engine::Key::Back, true);
    Director::getInstance()->postKey(engine::Key::Back, false);
}

// Press and release get a frame each, so a tap takes two frames.
void Phone::tap(Vec2 at) {
    note("tap {:.0f} {:.0f}", at.x, at.y);
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
        Director::getInstance()->postTouch(phase, 0, at);
        step();
    }
}

void Phone::press(const drive::Button& button) {
    // Notes the file name without its folder. If there is no slash, npos + 1 wraps to 0 and the
    // whole name stays.
    note("({} #{})", button.image.substr(button.image.rfind('/') + 1), button.userData);
    tap(button.position);
}

bool Phone::press(std::string_view image, int userData) {
    const std::optional<drive::Button> button = m_driver->findButton(image, userData);
    if (button)
        press(*button);
    return button.has_value();
}

void Phone::back() {
    postBack();
    step();
}

void Phone::pressDigit(int digit) {
    note("key {}", digit);
    // Expects 0 to 9, with the digit keys following one another in the enum.
    m_driver->key(static_cast<engine::Key>(static_cast<int>(engine::Key::Digit0) + digit));
    afterFrame();
}

void Phone::cancelTouches() {
    note("cancel all touches");
    Director::getInstance()->runOnEngineThread([] { Director::getInstance()->cancelTouches(); });
    // The cancelling is queued, and this frame lets it take effect.
    step();
}

// ---- Life.

void Phone::setInBackground(bool inBackground) {
    note("{}", inBackground ? "background" : "foreground");
    // Set before afterFrame() reads it: the change to the background is not counted as a frame,
    // the return is.
    m_bInBackground = inBackground;
    if (inBackground)
        m_driver->background();
    else
        m_driver->foreground();
    afterFrame();
}

void Phone::restart() {
    // A reference into the driver's own options, so the changes below apply to the coming launch.
    desktop::Settings& settings = m_driver->options().settings;
    if (!settings.cloudFolder.empty() && m_dice.oneIn(2)) {
        const char* device = m_dice.pick({"device1", "device2"});
        settings.dataFolder = m_folder.path(device);
        // Three entries of four keep the first account, so a change of account stays the rarer
        // case.
        settings.account = m_dice.pick({"first", "first", "first", "second"});
        note("restart on {} as {}", device, settings.account);
    } else {
        note("restart");
    }
    m_bInBackground = false;
    // Needed here as in the destructor, since restarting may stop the match client's thread.
    const lockstep::Released released;
    m_driver->restart();
}

} // namespace monkey
