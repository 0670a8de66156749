#pragma once

#include "core/Manager.h"

#include <string>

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
