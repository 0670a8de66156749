#include "core/hSound.h"

#include "engine/Audio.h"

#include <fmt/core.h>

namespace {

constexpr int kEffectCount = 13;

constexpr const char* kHitSound = "sound/01.wav";
constexpr float kHitSoundGap = 0.05f;
constexpr const char* kDamageSound = "sound/04.wav";
constexpr float kDamageSoundGap = 0.1f;

} // namespace

hSound::~hSound() {
    engine::audio::shutdown();
}

bool hSound::init() {
    for (int effect = 1; effect <= kEffectCount; ++effect)
        engine::audio::preload(fmt::format("sound/{:02}.wav", effect));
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
    if (!std::exchange(m_bHitSoundReady, false))
        return;
    Sound_Effect(kHitSound);
    scheduleOnce(&hSound::checkSoundUpdata, kHitSoundGap);
}

void hSound::playDamageBlockSound() {
    if (!std::exchange(m_bDamageSoundReady, false))
        return;
    Sound_Effect(kDamageSound);
    scheduleOnce(&hSound::checkDamageSoundUpdata, kDamageSoundGap);
}
