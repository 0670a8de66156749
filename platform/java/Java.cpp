/*
 * Passes calls on to the one installed host, which another thread may replace at any time.
 */
#include "java/Java.h"

#include <mutex>

namespace java {
namespace {

std::mutex g_mtxHost;
std::shared_ptr<Host> g_pHost;

std::shared_ptr<Host> currentHost() {
    const std::lock_guard lock(g_mtxHost);
    return g_pHost;
}

} // namespace

void setHost(std::shared_ptr<Host> host) {
    const std::lock_guard lock(g_mtxHost);
    // The former host moves into the parameter, which outlives the lock, so a destructor that runs
    // here does so with the mutex free.
    g_pHost.swap(host);
}

std::optional<Value> call(const Call& call) {
    // This reference keeps the host alive through the call even if setHost replaces it, and the
    // mutex is not held while Java runs.
    const std::shared_ptr<Host> host = currentHost();
    return host ? host->call(call) : std::nullopt;
}

} // namespace java
