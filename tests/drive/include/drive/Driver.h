#pragma once

#include "desktop/Settings.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/PropertyList.h"
#include "engine/Texture.h"
#include "java/Java.h"

#include <string>
#include <string_view>
#include <vector>

// Plays the real game, with the desktop's answers, on a virtual clock and without a window:
//
//     drive::Driver game({.player = drive::Player{.stagesCleared = 60, .rubies = 500}});
//     game.skipIntro();
//     game.tapButton("btn_shop");
//     game.wait(0.5f);
//     EXPECT_TRUE(game.hasText("500"));
//
// What cannot be done throws std::runtime_error, which fails a test with the reason.
namespace drive {

constexpr float kFrameSeconds = 1.0f / 60;
// Noon UTC on Monday, 15 June 2026.
constexpr std::int64_t kDefaultNow = 1781524800;
constexpr int kDay = 24 * 60 * 60;
// For `settings.matchServer`: nobody listens there.
constexpr const char* kAbsentServer = "127.0.0.1:9";

// Somebody who has played before, and whom the intro therefore takes to the main menu.
struct Player {
    int stagesCleared = 0;
    int liveStagesCleared = 0;
    int starsEach = 3;
    std::optional<int> rubies;
    // Further keys of "savedGameData.txt" and "etcGameData.txt"; they win over the above.
    engine::Dictionary saved;
    engine::Dictionary etc;
};

class Driver;

struct Options {
    // Without a data folder a temporary one is used, and removed with the driver. Without a language it is English,
    // whatever the locale.
    desktop::Settings settings;
    // Written as save files before the first launch. Without it, an empty folder is a new install.
    std::optional<Player> player;
    // Names and contents, written into the data folder after the player's files.
    std::map<std::string, std::string> files;
    std::uint64_t seed = 1;
    // The device clock at launch; it then moves with the frames.
    std::int64_t now = kDefaultNow;
    // Paces the frames by the wall clock, for play over a network.
    bool realtime = false;
    // Holds each frame back until every HTTP request has been answered, so that runs repeat exactly. Switch it off to
    // see what the game does while a host is slow.
    bool waitForHttp = true;
    // Runs before every launch: the place to script the Java side or to post its early messages.
    std::function<void(Driver&)> beforeLaunch;
};

// A visible, enabled button that a tap would reach.
struct Button {
    // The path of its normal image; empty when it shows only an animation or nothing.
    std::string image;
    int userData = 0;
    // Where a tap reaches it: its centre unless that is covered.
    engine::Vec2 position;
    // Valid until the next frame.
    engine::Node* node = nullptr;
};

// At most one exists at a time.
class Driver {
public:
    // Launches the game and runs its first frame.
    explicit Driver(Options options = {});
    ~Driver();

    // ---- Life.

    // Closes the game as the window's close button does. The data folder stays.
    void quit();
    // Quits, if need be, and launches again on the same data folder and clock, with the options as they now are.
    void restart();
    Options& options();
    // Runs until the intro has given way to the next screen.
    void skipIntro();
    // Replaces the running scene and runs the frame that shows it.
    void show(engine::Node* sceneOrLayer);
    // The game has asked to leave the program.
    bool hasEnded() const;
    std::string dataPath(const std::string& fileName = {}) const;

    // ---- Time.

    void step(int frames = 1);
    void wait(float seconds);
    // Asks before every frame. False when the time ran out first.
    [[nodiscard]] bool waitUntil(const std::function<bool()>& condition, float seconds = 10);
    // Moves the device clock without running frames; backwards when negative.
    void moveClock(std::int64_t seconds);

    // ---- Input, in design pixels with y up. Each event is followed by a frame.

    void down(engine::Vec2 at, int finger = 0);
    void move(engine::Vec2 to, int finger = 0);
    void up(engine::Vec2 at, int finger = 0);
    void tap(engine::Vec2 at, int finger = 0);
    void drag(engine::Vec2 from, engine::Vec2 to, float seconds = 0.2f);
    void wheel(engine::Vec2 at, float notches);
    // Presses and releases. As in the window, digits reach the game only with `settings.debugKeys`.
    void key(engine::Key key);
    void back();
    void background();
    void foreground();

    // ---- The screen. `image` is any part of a button's image path; of several matches the topmost counts.

    // Back to front. Dimmers, which have no callback, are left out.
    std::vector<Button> buttons() const;
    std::optional<Button> findButton(std::string_view image) const;
    std::optional<Button> findButton(int userData) const;
    std::optional<Button> findButton(std::string_view image, int userData) const;
    // These wait up to two seconds for the button to come within reach and to rest.
    void tapButton(std::string_view image);
    void tapButton(int userData);
    void tapButton(std::string_view image, int userData);

    // Of the visible labels, back to front, also of those under a popup.
    std::vector<std::string> texts() const;
    // Some visible label contains this.
    bool hasText(std::string_view part) const;
    // The paths of the visible sprites, likewise.
    std::vector<std::string> images() const;
    bool hasImage(std::string_view part) const;

    engine::Node* scene() const;
    // Every node of the running scene, hidden or not, back to front.
    std::vector<engine::Node*> nodes() const;
    // The topmost node of a class, or null: game.find<ResultLayer>().
    template <class T>
    T* find() const {
        T* topmost = nullptr;
        for (engine::Node* node : nodes())
            if (auto* match = dynamic_cast<T*>(node))
                topmost = match;
        return topmost;
    }

    // Only these two need GL. The picture is 720 x 1280.
    engine::Image picture();
    void shot(const std::string& pngPath);

    // ---- The Java side.

    // Post as its natives do. The game handles messages on a tick of 0.1 s, integer ones one a tick.
    void postInt(char letter, int value1 = 0, int value2 = 0, int value3 = 0);
    void postBytes(char letter, int data = 0);

    using JavaAnswer = std::function<std::optional<java::Value>(const java::Call&)>;
    // Answers the static methods of this name in the desktop's place, across restarts. Calls are still recorded.
    void answerJava(const std::string& method, JavaAnswer answer);
    void answerJava(const std::string& method, java::Value result);
    // The same for one command code of doJniMessage; the handler gets the command's two values.
    void answerCommand(int code, std::function<void(int value, int value2)> handler);

    // ---- Records, oldest first, since the driver was made or `clearRecords`.

    const std::vector<java::Call>& javaCalls() const;
    std::vector<java::Call> javaCalls(std::string_view method) const;
    // The codes sent through doJniMessage.
    std::vector<int> commands() const;
    // The first value of each command with this code.
    std::vector<int> valuesSent(int code) const;
    int timesSent(int code) const { return static_cast<int>(valuesSent(code).size()); }
    // The game's and the desktop's own.
    const std::vector<std::string>& toasts() const;
    // Paths of the sounds played.
    const std::vector<std::string>& sounds() const;
    // Web addresses that the desktop would have opened; under the driver no browser starts.
    const std::vector<std::string>& openedLinks() const;
    void clearRecords();
    // The wall time of the longest frame, in seconds, without the waits for HTTP and for a free processor.
    double longestFrame() const;

    // Assets asked for and not found since the driver was made.
    std::vector<std::string> missing() const;

private:
    struct State;
    std::unique_ptr<State> m_pState;
};

// A PNG file of one grey, for a host to serve.
std::string greyPicture(int width, int height);

} // namespace drive
