#pragma once

#include <functional>
#include <optional>
#include <string>

// HTTPS requests on a thread of their own. Certificates are verified; other schemes are refused, redirects included;
// time and size are limited.
namespace engine::http {

struct Response {
    // A whole reply with status 200 arrived.
    bool succeeded = false;
    int status = 0;
    std::string body;
};

// The callback runs on the engine thread, in a later frame. Capture a WeakRef of anything that may die first.
void get(const std::string& url, std::function<void(const Response&)> callback);

// Trusts the certificates in this file instead of the system's; empty goes back to those.
void setCertificateFile(const std::string& path);
// Lets the host answer some addresses itself, without the network. Asked on the engine thread.
void setLocalResponder(std::function<std::optional<Response>(const std::string& url)> responder);

// True while some callback has yet to be handed to the engine thread.
bool isBusy();
// Aborts what is under way without calling back, and ends the thread. A later request starts it again.
void shutdown();

} // namespace engine::http
