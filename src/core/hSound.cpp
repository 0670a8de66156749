/*
 * Preloads and plays the numbered sound effects, and limits the two block sounds with ready flags
 * that a timer sets again.
 */
#include "core/hSound.h"

#include "engine/Audio.h"

#include <fmt/core.h>

namespace {

constexpr int kEffectCount = 13;

constexpr float kHitSoundGap = 0.05f;
constexpr float kDamageSoundGap = 0.1f;

} // namespace

std::string sfx::numbered(int effect) {
    return fmt::format("sound/{:02}.wav", effect);
}

hSound::~hSound() {
    engine::audio::shutdown();
}

bool hSound::init() {
    // Covers sound/01.wav to sound/13.wav.
    for (int effect = 1; effect <= kEffectCount; ++effect)
        engine::audio::preload(sfx::numbered(effect));
    return true;
}

void hSound::Sound_Effect(const std::string& path) {
    if (m_bSoundOn)
        engine::audio::play(path);
}

void hSound::Sounnd_StopEffect() {
    engine::audio::stopAll();
}

void hSound::playBlockCreshSound() {
    // The test itself clears the flag, even with the sound off; further calls are dropped until
    // checkSoundUpdata sets it again.
    if (!std::exchange(m_bHitSoundReady, false))
        return;
    Sound_Effect(sfx::kHit);
    scheduleOnce(&hSound::checkSoundUpdata, kHitSoundGap);
}

void hSound::playDamageBlockSound() {
    if (!std::exchange(m_bDamageSoundReady, false))
        return;
    Sound_Effect(sfx::kLaser);
    scheduleOnce(&hSound::checkDamageSoundUpdata, kDamageSoundGap);
}
