#include "services/HttpTransfers.h"

#include "engine/Log.h"

#include <utility>

namespace engine::http {
namespace {

constexpr long kConnectSeconds = 10;
constexpr long kTotalSeconds = 30;
constexpr long kMostRedirects = 5;
constexpr long kMostConnectionsPerHost = 6;
constexpr std::size_t kLargestBody = 8 << 20;
constexpr long kStatusOk = 200;
constexpr int kIdleMilliseconds = 1000;

std::size_t appendToBody(char* bytes, std::size_t, std::size_t count, void* target) {
    auto& body = *static_cast<std::string*>(target);
    if (body.size() + count > kLargestBody)
        return 0;
    body.append(bytes, count);
    return count;
}

void confine(CURL* handle, const std::string& certificateFile) {
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMostRedirects);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTotalSeconds);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    if (!certificateFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, certificateFile.c_str());
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
    }
}

} // namespace

Transfers::Transfers(std::function<void(int id, Response)> onDone) : m_fnOnDone(std::move(onDone)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_pMulti = curl_multi_init();
    curl_multi_setopt(m_pMulti, CURLMOPT_MAX_HOST_CONNECTIONS, kMostConnectionsPerHost);
    m_thread = std::jthread([this](const std::stop_token& stop) { run(stop); });
}

Transfers::~Transfers() {
    m_thread.request_stop();
    curl_multi_wakeup(m_pMulti);
    m_thread.join();
    while (!m_active.empty())
        discard(m_active.begin()->first);
    curl_multi_cleanup(m_pMulti);
    curl_global_cleanup();
}

void Transfers::add(Request request) {
    const std::lock_guard lock(m_mtxQueued);
    m_vecQueued.push_back(std::move(request));
    curl_multi_wakeup(m_pMulti);
}

void Transfers::run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        startQueued();
        int running = 0;
        curl_multi_perform(m_pMulti, &running);
        reportFinished();
        curl_multi_poll(m_pMulti, nullptr, 0, kIdleMilliseconds, nullptr);
    }
}

void Transfers::startQueued() {
    std::unique_lock lock(m_mtxQueued);
    const std::vector<Request> requests = std::exchange(m_vecQueued, {});
    lock.unlock();
    for (const Request& request : requests)
        start(request);
}

void Transfers::start(const Request& request) {
    CURL* handle = curl_easy_init();
    if (!handle)
        return m_fnOnDone(request.id, {});
    Transfer& transfer = m_active[handle];
    transfer.id = request.id;
    confine(handle, request.certificateFile);
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendToBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer.body);
    curl_multi_add_handle(m_pMulti, handle);
}

void Transfers::reportFinished() {
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(m_pMulti, &left)) {
        CURL* handle = message->easy_handle;
        const CURLcode result = message->data.result;
        if (result != CURLE_OK)
            log::debug("request failed: {}", curl_easy_strerror(result));
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);

        Transfer transfer = std::move(m_active[handle]);
        discard(handle);
        m_fnOnDone(transfer.id,
                   {result == CURLE_OK && status == kStatusOk, static_cast<int>(status), std::move(transfer.body)});
    }
}

void Transfers::discard(CURL* handle) {
    curl_multi_remove_handle(m_pMulti, handle);
    curl_easy_cleanup(handle);
    m_active.erase(handle);
}

} // namespace engine::http
