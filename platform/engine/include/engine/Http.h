#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// HTTPS requests on a thread of their own. Certificates are verified; other schemes are refused, redirects included;
// time and size are limited, and so is what the game holds of them: each body at most 8 MB, and all the bodies in
// memory together, arriving or kept, at most 64 MB, of which the pictures that hosts name leave 16 MB to the game's
// own. The game's own requests start at once. A host's pictures try it one at a time until it has answered, and a host
// that never does keeps no other waiting; after its answer they take at most two connections to it, and up to 64 such
// hosts go side by side. A body that would pass the limit waits, paused, for room, which goes to the oldest first.
namespace engine::http {

constexpr std::size_t kLargestBody = 8 << 20;
constexpr std::size_t kMostHeldBytes = 64 << 20;
constexpr int kDefaultPatienceSeconds = 10;

struct Response {
    // A whole reply with status 200 arrived.
    bool succeeded = false;
    int status = 0;
    std::string body;
    // The body counts as held until the last copy of this is gone: whoever moves the body on keeps a copy with it.
    std::shared_ptr<const void> hold;
};

// What some requests may bring in together, counted as their bytes arrive; one that would go past it fails.
class Budget {
public:
    explicit Budget(std::size_t bytes) : m_nLeft(bytes) {}
    // Any thread.
    bool take(std::size_t bytes);
    bool isSpent() const { return m_bSpent; }

private:
    std::atomic<std::size_t> m_nLeft;
    std::atomic<bool> m_bSpent = false;
};

// The callback runs on the engine thread, in a later frame, and may take the body away. Capture a WeakRef of anything
// that may die first. A request with a budget is for a picture that a host names.
void get(const std::string& url, std::function<void(Response&)> callback, std::shared_ptr<Budget> budget = {});

// Trusts the certificates in this file instead of the system's; empty goes back to those.
void setCertificateFile(const std::string& path);
// A transfer that brings nothing for this long is given up.
void setPatience(int seconds);
// Lets the host answer some addresses itself, without the network. Asked on the engine thread.
void setLocalResponder(std::function<std::optional<Response>(const std::string& url)> responder);

// True while some callback has yet to be handed to the engine thread, unless none can be before the engine thread lets
// go of some body.
bool isBusy();
// Aborts what is under way without calling back, and ends the thread. A later request starts it again.
void shutdown();

// Of the bodies in memory, in bytes. Any thread.
std::size_t heldBytes();
// For tests: the options of a transfer for which this answers true are refused, as by a library that lacks them.
void setOptionGate(std::function<bool(int option)> refuses);

} // namespace engine::http
