#include "engine/Audio.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <map>

namespace engine::audio {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kBufferSamples = 512; // 12 ms
constexpr int kVoices = 24;

bool g_bOpen = false;
// Null for a file that would not load. Freed by shutdown, which the device must outlive.
std::map<std::string, Mix_Chunk*> g_sounds;
std::function<void(const std::string&)> g_fnObserver;

// Without a device the file is still read, so that a missing one is noticed.
Mix_Chunk* decode(const std::string& path) {
    const std::optional<std::string> bytes = files::read(path);
    if (!bytes || !g_bOpen)
        return nullptr;
    Mix_Chunk* sound = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (!sound)
        files::reportMissing(path);
    return sound;
}

Mix_Chunk* soundOf(const std::string& path) {
    const auto [entry, isNew] = g_sounds.try_emplace(path);
    if (isNew)
        entry->second = decode(path);
    return entry->second;
}

// Without a sound card ALSA would print a screenful; SDL gives the reason in one line.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

} // namespace

bool openDevice() {
    shutdown();
    snd_lib_error_set_handler(ignoreAlsaMessage);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::info("no sound: {}", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferSamples) != 0) {
        log::info("no sound: {}", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kVoices);
    g_bOpen = true;
    return true;
}

void preload(const std::string& path) {
    soundOf(path);
}

void play(const std::string& path, float volume) {
    if (g_fnObserver)
        g_fnObserver(path);
    Mix_Chunk* sound = soundOf(path);
    if (!sound)
        return;
    Mix_VolumeChunk(sound, static_cast<int>(volume * MIX_MAX_VOLUME));
    Mix_PlayChannel(-1, sound, 0);
}

void stopAll() {
    if (g_bOpen)
        Mix_HaltChannel(-1);
}

void shutdown() {
    for (const auto& [path, sound] : g_sounds)
        Mix_FreeChunk(sound);
    g_sounds.clear();
    if (!g_bOpen)
        return;
    g_bOpen = false;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void setObserver(std::function<void(const std::string& path)> observer) {
    g_fnObserver = std::move(observer);
}

} // namespace engine::audio
