/*
 * Runs the game inside the test process, one frame at a time, on a clock that moves only when told
 * to. The constructor prepares the data folder, resets what an earlier driver left in the process
 * and launches; after that, input and waiting come down to `State::runFrame`, which advances the
 * clock and ticks the game once. Input is posted first and the frame run after it, so a call
 * returns with its event already offered to the game. `quit` takes the game down but keeps the
 * state, from which `restart` launches again.
 */
#include "State.h"
#include "core/SaveFiles.h"
#include "core/hGameControl.h"
#include "engine/Audio.h"
#include "engine/Background.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Http.h"
#include "engine/ImageFile.h"
#include "engine/Random.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace engine;

namespace drive {
namespace {

constexpr std::int64_t kMicroseconds = 1'000'000;
constexpr int kFramesPerSecond = 60;
// The longest that the intro waits for the cloud, and a little more.
constexpr float kLongestIntroSeconds = 20;

// Rounds to the nearest frame: 0.2 s is 12 frames, 0.01 s is 1 and 0.005 s is none.
int framesIn(float seconds) {
    return static_cast<int>(std::lround(seconds * kFramesPerSecond));
}

// `try_emplace` leaves a key alone that the player's own dictionaries already hold, which is how
// they win over the defaults. The star files have one digit per stage, so 60 stages with 3 stars
// make a string of sixty '3's; `starsEach` must stay within 0 to 9 to remain a digit.
std::map<std::string, std::string> saveFilesOf(Player player) {
    if (player.rubies)
        player.saved.try_emplace("eSaveKind_Ruby", std::to_string(*player.rubies));
    player.etc.try_emplace("eSaveKind_ReviewCount", "0");
    player.etc.try_emplace("eSaveKind_UserState", "0");
    const auto stars = static_cast<char>('0' + player.starsEach);
    return {
        {save::kGameFile, plist::serialise(player.saved)},
        {save::kEtcFile, plist::serialise(player.etc)},
        {save::kStageFile, std::string(player.stagesCleared, stars)},
        {save::kNonstopFile, std::string(player.liveStagesCleared, stars)},
    };
}

void prepareDataFolder(Options options) {
    // `merge` keeps an entry that is already there, so a file given by name in the options
    // replaces the one made from the player. Files in the folder under other names stay untouched.
    if (options.player)
        options.files.merge(saveFilesOf(*options.player));
    const std::filesystem::path folder = options.settings.dataFolder;
    std::filesystem::create_directories(folder);
    for (const auto& [name, contents] : options.files)
        support::writeFile(folder / name, contents);
}

// Nothing may depend on the locale of whoever runs the tests.
desktop::Settings withFixedLocale(desktop::Settings settings) {
    settings.language = settings.language.value_or(eLanguage_English);
    if (settings.country.empty())
        settings.country = "US";
    return settings;
}

// Of this thread, so that a busy machine does not make the game's frames look long. The file is opened once a thread,
// since every frame asks and a frame of the game itself opens no file.
double secondsWaitingForAProcessor() {
    thread_local const int stats = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    // `pread` at offset 0 reads the counters afresh through the descriptor that stays open. One
    // byte is held back so that the text ends in a zero for `sscanf`.
    std::array<char, 128> text{};
    if (stats < 0 || ::pread(stats, text.data(), text.size() - 1, 0) <= 0)
        return 0;
    std::uint64_t running = 0;
    std::uint64_t waiting = 0;
    // The second number is the time spent runnable but waiting for a processor, in nanoseconds.
    // Where it cannot be read the result is 0, and frame times are then plain wall time.
    return std::sscanf(text.data(), "%" SCNu64 " %" SCNu64, &running, &waiting) == 2
               ? static_cast<double>(waiting) / 1e9
               : 0;
}

// And for the work that the replies start.
void awaitHttp() {
    while (http::isBusy() || background::isBusy())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

} // namespace

void Driver::State::launch(Driver& driver) {
    // The callbacks keep a pointer to this state, which stays at one address because the driver
    // holds it through a `unique_ptr`.
    game = std::make_unique<desktop::Game>(
        withFixedLocale(options.settings),
        desktop::Game::Outlets{.openLink = [this](const std::string& url) { links.push_back(url); },
                               .toastShown = [this](const std::string& text) { toasts.push_back(text); }});
    // The recorder needs the game's own answers to fall back on and must be the host before
    // `beforeLaunch` and `launch` run, or early calls would go unrecorded.
    java->desktop = game->answers();
    java::setHost(java);
    audio::setObserver([this](const std::string& path) { sounds.push_back(path); });
    // A restart does not replay the first run's draws.
    random::seed(options.seed + frames);
    if (options.beforeLaunch)
        options.beforeLaunch(driver);
    game->launch(kPictureSize);
    runFrame();
}

desktop::Game& Driver::State::running() const {
    if (!game)
        throw std::runtime_error("the game is not running");
    return *game;
}

void Driver::State::runFrame() {
    // Pacing takes precedence: in real time the frames go on while requests are open, whatever
    // `waitForHttp` says.
    if (options.realtime)
        keepPace();
    else if (options.waitForHttp)
        awaitHttp();

    // Counted from the start, so that sixty frames are exactly a second.
    const std::int64_t before = frames * kMicroseconds / kFramesPerSecond;
    // A frame is not a whole number of microseconds, so the steps differ: 16666, then 16667, then
    // 16667, reaching 50000 after three frames. Adding a fixed 16666 would lose 40 microseconds a
    // second.
    clock::advance(++frames * kMicroseconds / kFramesPerSecond - before);
    const auto start = std::chrono::steady_clock::now();
    // Taken after the waits above, so neither pacing nor HTTP counts as frame time. A tick of 30
    // ms on the wall, 20 of them spent queueing for a processor, is recorded as 10 ms.
    const double waitedBefore = secondsWaitingForAProcessor();
    running().tick(kFrameSeconds);
    const double waited = secondsWaitingForAProcessor() - waitedBefore;
    longestFrame = std::max(longestFrame,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - waited);
}

void Driver::State::keepPace() {
    if (!pacer)
        pacer.emplace(kFrameSeconds);
    // The pacer may report several frames at once. If it returns 3, this call and the next two
    // each use one up, and only the fourth waits again.
    if (framesDue == 0)
        framesDue = pacer->waitForFrames();
    --framesDue;
}

// ---- Life.

Driver::Driver(Options options) : m_pState(std::make_unique<State>()) {
    // The temporary path is stored in the options, so `restart` finds the same folder. Files are
    // written here and not in `launch`, or a restart would overwrite the game's progress with the
    // initial saves.
    if (options.settings.dataFolder.empty())
        options.settings.dataFolder = m_pState->temporaryFolder.emplace().path();
    prepareDataFolder(options);
    // A driver made earlier in this process may have played on other assets, or on none.
    files::forgetMissing();
    Texture::clearCache();
    // The clock must stand at the chosen time before the launch, and the options must be in the
    // state, because `launch` reads them from there.
    clock::freezeAt(options.now * kMicroseconds);
    m_pState->options = std::move(options);
    m_pState->launch(*this);
}

Driver::~Driver() {
    // The game goes first, while the clock is still under the driver's control. A temporary folder
    // is removed later, with the state, when the game has already let go of it.
    quit();
    clock::followSystem();
}

void Driver::quit() {
    // A second call finds the pointers empty and does nothing more, so the destructor may follow
    // an explicit `quit`. Scripted answers and records stay, since the recorder itself is kept.
    // The observer is cleared because it points into the state.
    m_pState->game.reset();
    m_pState->java->desktop.reset();
    audio::setObserver({});
}

void Driver::restart() {
    quit();
    m_pState->launch(*this);
}

Options& Driver::options() {
    return m_pState->options;
}

void Driver::skipIntro() {
    const auto isPastIntro = [] {
        // The comparison relies on the order of the enum: the main menu and the kinds after it
        // count as past the intro. A running scene change must finish too, as buttons cannot be
        // found during one.
        return control().m_nGameKind >= eGameKind_MainMenu && !Director::getInstance()->isChangingScene();
    };
    if (!waitUntil(isPastIntro, kLongestIntroSeconds))
        throw std::runtime_error("neither the main menu nor a game followed the launch");
}

void Driver::show(Node* sceneOrLayer) {
    // A scene is shown as it is; a layer or other node is first wrapped in a new scene.
    auto* shown = dynamic_cast<Scene*>(sceneOrLayer);
    if (!shown) {
        shown = Scene::create();
        shown->addChild(sceneOrLayer);
    }
    Director::getInstance()->replaceScene(shown);
    step();
}

bool Driver::hasEnded() const {
    return Director::getInstance()->hasEnded();
}

std::string Driver::dataPath(const std::string& fileName) const {
    // Made absolute so that the path holds even if the data folder was given relative to the
    // working directory. An empty name gives the folder with a trailing slash.
    return std::filesystem::absolute(m_pState->options.settings.dataFolder) / fileName;
}

// ---- Time.

void Driver::step(int frames) {
    for (int frame = 0; frame < frames; ++frame)
        m_pState->runFrame();
}

void Driver::wait(float seconds) {
    step(framesIn(seconds));
}

bool Driver::waitUntil(const std::function<bool()>& condition, float seconds) {
    // The condition is asked once more after the last frame: 2 seconds allow 120 frames and up to
    // 121 questions. With 0 seconds it is asked once and no frame runs.
    for (int framesLeft = framesIn(seconds); !condition(); --framesLeft) {
        if (framesLeft <= 0)
            return false;
        step();
    }
    return true;
}

void Driver::moveClock(std::int64_t seconds) {
    // The shift lasts, because `runFrame` adds differences to the clock and does not set it from
    // the frame count.
    clock::advance(seconds * kMicroseconds);
}

// ---- Input.

void Driver::down(Vec2 at, int finger) {
    Director::getInstance()->postTouch(TouchPhase::Began, finger, at);
    step();
}

void Driver::move(Vec2 to, int finger) {
    Director::getInstance()->postTouch(TouchPhase::Moved, finger, to);
    step();
}

void Driver::up(Vec2 at, int finger) {
    Director::getInstance()->postTouch(TouchPhase::Ended, finger, at);
    step();
}

void Driver::tap(Vec2 at, int finger) {
    down(at, finger);
    up(at, finger);
}

void Driver::drag(Vec2 from, Vec2 to, float seconds) {
    // At least one move is made, however short the time. The default 0.2 s gives 12 moves, 14
    // frames with the press and the release, and the last move ends at `to`, so the finger lifts
    // where it already is.
    const int moves = std::max(1, framesIn(seconds));
    down(from);
    for (int done = 1; done <= moves; ++done)
        move(from + (to - from) * (static_cast<float>(done) / static_cast<float>(moves)));
    up(to);
}

void Driver::wheel(Vec2 at, float notches) {
    Director::getInstance()->postWheel(at, notches);
    step();
}

void Driver::key(Key key) {
    // Press and release are both posted before the frame, so one frame gets the pair; a tap
    // spreads over two.
    m_pState->running().postKey(key, true);
    m_pState->running().postKey(key, false);
    step();
}

void Driver::back() {
    key(Key::Back);
}

void Driver::background() {
    m_pState->running().setInBackground(true);
    step();
}

void Driver::foreground() {
    m_pState->running().setInBackground(false);
    step();
}

// ---- Pictures.

Image Driver::picture() {
    // Opened on first use, so tests without pictures run where GL is missing. It belongs to the
    // state and is used again after a restart.
    if (!m_pState->window)
        m_pState->window = Window::openOffscreen(kPictureSize);
    return m_pState->window->capture();
}

void Driver::shot(const std::string& pngPath) {
    const std::string png = image::encodePng(picture()).value();
    // Flushed before the check, since a full disk may show only when the buffered bytes are
    // written out.
    if (!(std::ofstream(pngPath, std::ios::binary) << png << std::flush))
        throw std::runtime_error("cannot write " + pngPath);
}

std::vector<std::string> Driver::missing() const {
    return files::missingAssets();
}

} // namespace drive
