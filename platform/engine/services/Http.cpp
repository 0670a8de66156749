/*
 * Takes requests, answers them locally or passes them to a set of transfers started on first need,
 * and brings each response to its callback on the engine thread. Callbacks wait in a table under
 * an id.
 */
#include "engine/Director.h"
#include "services/CallbackTable.h"
#include "services/HttpTransfers.h"

#include <atomic>

namespace engine::http {
namespace {

CallbackTable<Response&> g_callbacks;
std::atomic<int> g_nUnderWay = 0;
std::string g_strCertificateFile;
int g_nPatienceSeconds = kDefaultPatienceSeconds;
std::function<std::optional<Response>(const std::string&)> g_fnLocalResponder;
std::unique_ptr<Transfers> g_pTransfers;

void deliver(int id, Response response) {
    Director::getInstance()->runOnEngineThread(
        [id, response = std::move(response)]() mutable { g_callbacks.call(id, response); });
    --g_nUnderWay;
}

// A zero byte would end the address early once it is passed on as a C string.
bool isHttps(const std::string& url) {
    return url.starts_with("https://") && url.find('\0') == std::string::npos;
}

} // namespace

bool Budget::take(std::size_t bytes) {
    std::size_t left = m_nLeft;
    do {
        if (bytes > left) {
            m_bSpent = true;
            return false;
        }
    } while (!m_nLeft.compare_exchange_weak(left, left - bytes));
    return true;
}

void get(const std::string& url, std::function<void(Response&)> callback, std::shared_ptr<Budget> budget) {
    const int id = g_callbacks.add(std::move(callback));
    ++g_nUnderWay;

    // Asked before the https check, so it may answer any address.
    if (std::optional<Response> local = g_fnLocalResponder ? g_fnLocalResponder(url) : std::nullopt)
        return deliver(id, std::move(*local));
    if (!isHttps(url))
        return deliver(id, {});
    if (!g_pTransfers)
        g_pTransfers = Transfers::start(deliver);
    if (!g_pTransfers)
        return deliver(id, {});
    g_pTransfers->add({id, url, g_strCertificateFile, g_nPatienceSeconds, std::move(budget)});
}

void setCertificateFile(const std::string& path) {
    g_strCertificateFile = path;
}

void setPatience(int seconds) {
    g_nPatienceSeconds = seconds;
}

void setLocalResponder(std::function<std::optional<Response>(const std::string& url)> responder) {
    g_fnLocalResponder = std::move(responder);
}

bool isBusy() {
    return g_nUnderWay > 0 && !(g_pTransfers && g_pTransfers->waitsForRoom());
}

void shutdown() {
    // Transfers end first, so that none delivers after the callbacks are cleared; requests dropped
    // here never lowered the count, hence the reset.
    g_pTransfers.reset();
    g_callbacks.clear();
    g_nUnderWay = 0;
}

} // namespace engine::http
