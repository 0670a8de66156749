#include "engine/Audio.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "services/LateLibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <map>
#include <optional>
#include <utility>

namespace engine::audio {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kBufferSamples = 512; // 12 ms
constexpr int kVoices = 24;

// With its codecs, SDL_mixer brings some fifteen libraries. Opened with the device, it keeps them out of the launch,
// which draws its first frame before it opens the device.
struct Mixer {
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWav = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_VolumeChunk) volumeChunk = nullptr;
    decltype(&Mix_PlayChannel) playChannel = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
};

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// Null when the library or a function of it is missing.
const Mixer* mixer() {
    return lateFunctions<Mixer>(
        kMixerLibrary,
        [](LateLibrary& library, Mixer& functions) {
            return library.find(functions.openAudio, "Mix_OpenAudio") &&
                   library.find(functions.allocateChannels, "Mix_AllocateChannels") &&
                   library.find(functions.loadWav, "Mix_LoadWAV_RW") &&
                   library.find(functions.freeChunk, "Mix_FreeChunk") &&
                   library.find(functions.volumeChunk, "Mix_VolumeChunk") &&
                   library.find(functions.playChannel, "Mix_PlayChannel") &&
                   library.find(functions.haltChannel, "Mix_HaltChannel") &&
                   library.find(functions.closeAudio, "Mix_CloseAudio");
        },
        [](const std::string& why) { log::info("no sound: {}", why); });
}

bool g_bOpen = false;
// Null for a file that would not load, and for every file while there is no device; those are loaded when one opens.
std::map<std::string, Mix_Chunk*> g_sounds;
std::function<void(const std::string&)> g_fnObserver;

// Without a device the file is still read, so that a missing one is noticed.
Mix_Chunk* decode(const std::string& path) {
    const std::optional<std::string> bytes = files::read(path);
    if (!bytes || !g_bOpen)
        return nullptr;
    Mix_Chunk* sound = mixer()->loadWav(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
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

void freeSounds() {
    for (auto& [path, sound] : g_sounds)
        if (sound)
            mixer()->freeChunk(std::exchange(sound, nullptr));
}

void closeDevice() {
    freeSounds();
    if (!std::exchange(g_bOpen, false))
        return;
    mixer()->closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Without a sound card ALSA would print a screenful; SDL gives the reason in one line.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

} // namespace

bool openDevice() {
    closeDevice();
    if (!mixer())
        return false;
    snd_lib_error_set_handler(ignoreAlsaMessage);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::info("no sound: {}", SDL_GetError());
        return false;
    }
    if (mixer()->openAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferSamples) != 0) {
        log::info("no sound: {}", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixer()->allocateChannels(kVoices);
    g_bOpen = true;
    for (auto& [path, sound] : g_sounds)
        sound = decode(path);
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
    mixer()->volumeChunk(sound, static_cast<int>(volume * MIX_MAX_VOLUME));
    mixer()->playChannel(-1, sound, 0);
}

void stopAll() {
    if (g_bOpen)
        mixer()->haltChannel(-1);
}

void shutdown() {
    closeDevice();
    g_sounds.clear();
}

void setObserver(std::function<void(const std::string& path)> observer) {
    g_fnObserver = std::move(observer);
}

} // namespace engine::audio
