#include "engine/Audio.h"
#include "engine/Files.h"
#include "support/TempFolder.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

using namespace engine;

namespace {

// A tenth of a second of silence: 16-bit mono samples at 22050 Hz.
std::string silentWave() {
    constexpr std::uint32_t kSamples = 2205;
    constexpr std::uint32_t kDataBytes = kSamples * 2;
    const auto word = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int byte = 0; byte < bytes; ++byte)
            out += static_cast<char>(value >> (8 * byte) & 0xFF);
        return out;
    };
    return "RIFF" + word(36 + kDataBytes, 4) + "WAVEfmt " + word(16, 4) + word(1, 2) + word(1, 2) + word(22050, 4) +
           word(44100, 4) + word(2, 2) + word(16, 2) + "data" + word(kDataBytes, 4) + std::string(kDataBytes, '\0');
}

// SDL's dummy device makes no sound but keeps its channels busy as a card would.
class Audio : public testing::Test {
protected:
    Audio() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        files::setAssetFolder(m_assets.path());
        support::writeFile(m_assets.path("beep.wav"), silentWave());
    }
    ~Audio() override { audio::shutdown(); }

    support::TempFolder m_assets;
};

TEST_F(Audio, ASoundPreloadedBeforeTheDeviceOpensIsLoadedWhenItOpens) {
    audio::preload("beep.wav");
    ASSERT_TRUE(audio::openDevice());
    // What is played now can only come from memory.
    ASSERT_TRUE(files::remove(m_assets.path("beep.wav")));
    audio::play("beep.wav");
    EXPECT_EQ(Mix_Playing(-1), 1);
}

} // namespace
