/*
 * Trades turns between the main thread and the match client's thread through two flags under one
 * mutex. The sleeper raises g_bAsleep and waits until giveTurn() lowers it or g_bReleased is set.
 */
#include "Lockstep.h"

#include "core/PhotonManager.h"

#include <condition_variable>
#include <ctime>

namespace monkey::lockstep {
namespace {

// A thread that ends says nothing, so it is looked for this often.
constexpr std::chrono::milliseconds kEndCheck{1};

// Set during static initialization, so that the main thread's own sleeps stay real.
const std::thread::id g_mainThread = std::this_thread::get_id();
std::mutex g_mutex;
std::condition_variable g_changed;
bool g_bAsleep = false;
bool g_bReleased = false;

void set(bool& flag, bool value) {
    const std::lock_guard lock(g_mutex);
    flag = value;
    g_changed.notify_all();
}

void sleepUntilTurn() {
    std::unique_lock lock(g_mutex);
    g_bAsleep = true;
    g_changed.notify_all();
    g_changed.wait(lock, [] { return !g_bAsleep || g_bReleased; });
    // After a release nobody else has lowered the flag.
    g_bAsleep = false;
}

} // namespace

void settle() {
    std::unique_lock lock(g_mutex);
    while (!g_bAsleep && !PhotonManager::isIdle())
        g_changed.wait_for(lock, kEndCheck);
}

// Waits first, since a turn given during a running tick would be lost when the thread falls
// asleep. Waiting again lets the tick finish before the caller goes on.
void giveTurn() {
    settle();
    set(g_bAsleep, false);
    settle();
}

Released::Released() {
    set(g_bReleased, true);
}

Released::~Released() {
    set(g_bReleased, false);
}

extern "C" int __real_nanosleep(const timespec* duration, timespec* left);

extern "C" int __wrap_nanosleep(const timespec* duration, timespec* left) {
    if (std::this_thread::get_id() == g_mainThread)
        return __real_nanosleep(duration, left);
    // The duration is ignored, and 0 reports a full sleep.
    sleepUntilTurn();
    return 0;
}

} // namespace monkey::lockstep
