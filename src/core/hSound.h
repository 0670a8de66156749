#pragma once

#include "core/Manager.h"

#include <string>

namespace sfx {

constexpr const char* kHit = "sound/01.wav";
constexpr const char* kBallWon = "sound/02.wav";
constexpr const char* kBomb = "sound/03.wav";
constexpr const char* kLaser = "sound/04.wav";
constexpr const char* kClick = "sound/05.wav";
constexpr const char* kWarning = "sound/06.wav";
constexpr const char* kThunder = "sound/07.wav";
constexpr const char* kExtraBalls = "sound/08.wav";
constexpr const char* kOffer = "sound/09.wav";
constexpr const char* kStart = "sound/10.wav";
constexpr const char* kWon = "sound/11.wav";
constexpr const char* kLost = "sound/12.wav";
constexpr const char* kUndo = "sound/13.wav";

// The effects by their numbers, which count from 1.
std::string numbered(int effect);

} // namespace sfx

// Plays the sound effects. The game has no music.
class hSound : public Manager<hSound> {
public:
    bool init() override;

    void Sound_Effect(const std::string& path);
    void Sounnd_StopEffect();

    // A volley asks for these many times a frame, so each plays at most once per 0.05 s and 0.1 s of game time.
    void playBlockCreshSound();
    void playDamageBlockSound();

    void Sound_StartBg(const std::string& /*path*/) {}
    void Sound_PauseBg() {}
    void Sound_StopBg() {}

    bool m_bSoundOn = true;

private:
    ~hSound() override;

    void checkSoundUpdata() { m_bHitSoundReady = true; }
    void checkDamageSoundUpdata() { m_bDamageSoundReady = true; }

    bool m_bHitSoundReady = true;
    bool m_bDamageSoundReady = true;
};

inline hSound& sound() {
    return *hSound::getInstance();
}
