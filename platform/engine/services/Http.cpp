#include "engine/Director.h"
#include "services/HttpTransfers.h"

#include <atomic>

namespace engine::http {
namespace {

// Callbacks never leave the engine thread, as what they capture may be counted objects. Only their ids travel.
std::map<int, std::function<void(const Response&)>> g_callbacks;
int g_nLastId = 0;
std::atomic<int> g_nUnderWay = 0;
std::string g_strCertificateFile;
std::function<std::optional<Response>(const std::string&)> g_fnLocalResponder;
std::unique_ptr<Transfers> g_pTransfers;

void deliver(int id, Response response) {
    Director::getInstance()->runOnEngineThread([id, response = std::move(response)] {
        if (const auto entry = g_callbacks.extract(id))
            entry.mapped()(response);
    });
    --g_nUnderWay;
}

bool isHttps(const std::string& url) {
    return url.starts_with("https://") && url.find('\0') == std::string::npos;
}

} // namespace

void get(const std::string& url, std::function<void(const Response&)> callback) {
    const int id = ++g_nLastId;
    g_callbacks[id] = std::move(callback);
    ++g_nUnderWay;

    if (std::optional<Response> local = g_fnLocalResponder ? g_fnLocalResponder(url) : std::nullopt)
        return deliver(id, std::move(*local));
    if (!isHttps(url))
        return deliver(id, {});
    if (!g_pTransfers)
        g_pTransfers = Transfers::start(deliver);
    if (!g_pTransfers)
        return deliver(id, {});
    g_pTransfers->add({id, url, g_strCertificateFile});
}

void setCertificateFile(const std::string& path) {
    g_strCertificateFile = path;
}

void setLocalResponder(std::function<std::optional<Response>(const std::string& url)> responder) {
    g_fnLocalResponder = std::move(responder);
}

bool isBusy() {
    return g_nUnderWay > 0;
}

void shutdown() {
    g_pTransfers.reset();
    g_callbacks.clear();
    g_nUnderWay = 0;
}

} // namespace engine::http
