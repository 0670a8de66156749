#pragma once

#include "Dice.h"
#include "Journal.h"
#include "Rival.h"
#include "core/hGameControl.h"
#include "drive/Driver.h"
#include "support/TempFolder.h"

#include <fmt/core.h>

#include <set>

namespace monkey {

constexpr int kFramesPerSecond = 60;

// One device with the game on it, as the seed sets it up. Input given through here is written to the journal, and every
// frame is counted and checked. A failed check throws std::runtime_error.
class Phone {
public:
    Phone(std::uint64_t seed, const desktop::Settings& settings, Journal& journal);
    ~Phone();

    Dice& dice() { return m_dice; }
    drive::Driver& driver() { return *m_driver; }
    static _gameKind kind() { return control().m_nGameKind; }
    // Frames in the background are not counted.
    std::int64_t framesPlayed() const { return m_nFrames; }

    template <class... Values>
    void note(fmt::format_string<Values...> format, Values&&... values) {
        noteText(fmt::format(format, std::forward<Values>(values)...));
    }

    void step(int frames = 1);
    // False when the time ran out first.
    bool waitUntil(const std::function<bool()>& condition, int seconds);

    // These take effect in the next frame, so several can share one.
    void touch(engine::TouchPhase phase, engine::Vec2 at, int finger = 0);
    void postBack();

    void tap(engine::Vec2 at);
    void press(const drive::Button& button);
    // False when there is no such button within reach.
    bool press(std::string_view image, int userData);
    void back();
    void pressDigit(int digit);
    void cancelTouches();
    void setInBackground(bool inBackground);
    // At times on another device, or with another account.
    void restart();
    // Either time passes, or the player sets the device clock and the time server knows better.
    void moveClock(int seconds, bool byHand);
    // The screens and popups among the running nodes.
    std::vector<engine::Node*> layers() const;
    void noteScreens();

private:
    drive::Options drawOptions(std::uint64_t seed, const desktop::Settings& settings);
    void prepareLaunch(drive::Driver& driver);
    void afterFrame();
    void noteText(const std::string& text);

    Dice m_dice;
    Journal& m_journal;
    Rival m_rival;
    support::TempFolder m_folder;
    std::optional<drive::Driver> m_driver;

    bool m_bAds = false;
    bool m_bNoAdsBought = false;
    int m_nVipState = eVipState_None;
    bool m_bInBackground = false;
    // Seconds by which the device is ahead of the time server.
    std::int64_t m_nClockError = 0;

    std::int64_t m_nFrames = 0;
    std::map<_gameKind, std::int64_t> m_framesByKind;
    std::set<std::string> m_screens;
};

} // namespace monkey
