#pragma once

#include <functional>
#include <string>

// Sound effects. Silent unless the host has opened a device.
namespace engine::audio {

// False, and silence, when there is no device.
bool openDevice();

// A sound preloaded before the device opens is loaded when it does.
void preload(const std::string& path);
void play(const std::string& path, float volume = 1);
void stopAll();
// Frees the sounds and closes the device.
void shutdown();

// Told the path of every sound played, with or without a device.
void setObserver(std::function<void(const std::string& path)> observer);

} // namespace engine::audio
