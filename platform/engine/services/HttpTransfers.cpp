#include "services/HttpTransfers.h"

#include "engine/Log.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace engine::http {
namespace {

constexpr long kConnectSeconds = 10;
constexpr long kTotalSeconds = 30;
constexpr long kMostRedirects = 5;
constexpr std::size_t kMostTransfers = 6;
// A body that grows is copied, so for a moment it takes half as much again.
constexpr std::size_t kMostPerTransfer = kLargestBody + kLargestBody / 2;
constexpr long kStatusOk = 200;
constexpr int kIdleMilliseconds = 1000;

// Of the bodies that have been handed over and are still kept. A release may come from any thread, and may let a
// waiting request start.
std::atomic<std::size_t> g_nKeptBytes = 0;
std::mutex g_mtxWaking;
CURLM* g_pWaking = nullptr;

class Kept {
public:
    explicit Kept(std::size_t bytes) : m_nBytes(bytes) { g_nKeptBytes += bytes; }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    ~Kept() {
        g_nKeptBytes -= m_nBytes;
        const std::lock_guard lock(g_mtxWaking);
        if (g_pWaking)
            curl_multi_wakeup(g_pWaking);
    }

private:
    std::size_t m_nBytes;
};

template <class Transfer>
std::size_t appendToBody(char* bytes, std::size_t, std::size_t count, void* target) {
    auto& transfer = *static_cast<Transfer*>(target);
    std::string& body = transfer.body;
    if (body.size() + count > kLargestBody || (transfer.budget && !transfer.budget->take(count)))
        return 0;
    if (body.size() + count > body.capacity())
        body.reserve(std::min(kLargestBody, std::max(2 * body.capacity(), body.size() + count)));
    body.append(bytes, count);
    transfer.heard = std::chrono::steady_clock::now();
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
    {
        const std::lock_guard lock(g_mtxWaking);
        g_pWaking = m_pMulti;
    }
    m_thread = std::jthread([this](const std::stop_token& stop) { run(stop); });
}

Transfers::~Transfers() {
    m_thread.request_stop();
    curl_multi_wakeup(m_pMulti);
    m_thread.join();
    {
        const std::lock_guard lock(g_mtxWaking);
        g_pWaking = nullptr;
    }
    while (!m_active.empty())
        discard(m_active.begin()->first);
    curl_multi_cleanup(m_pMulti);
    curl_global_cleanup();
}

void Transfers::add(Request request) {
    const std::lock_guard lock(m_mtxQueued);
    m_queued.push_back(std::move(request));
    // Until the thread has seen it.
    m_bWaitsForRoom = false;
    curl_multi_wakeup(m_pMulti);
}

void Transfers::run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        startQueued();
        int running = 0;
        curl_multi_perform(m_pMulti, &running);
        reportFinished();
        giveUpStalled();
        curl_multi_poll(m_pMulti, nullptr, 0, kIdleMilliseconds, nullptr);
    }
}

void Transfers::startQueued() {
    std::unique_lock lock(m_mtxQueued);
    while (!m_queued.empty() && m_active.size() < kMostTransfers &&
           g_nKeptBytes + (m_active.size() + 1) * kMostPerTransfer <= kMostHeldBytes) {
        const Request request = std::move(m_queued.front());
        m_queued.pop_front();
        lock.unlock();
        start(request);
        lock.lock();
    }
    m_bWaitsForRoom = !m_queued.empty() && m_active.empty();
}

void Transfers::start(const Request& request) {
    CURL* handle = curl_easy_init();
    if (!handle)
        return m_fnOnDone(request.id, {});
    Transfer& transfer = m_active[handle];
    transfer.id = request.id;
    transfer.budget = request.budget;
    transfer.patience = std::chrono::seconds(request.patienceSeconds);
    transfer.heard = std::chrono::steady_clock::now();
    confine(handle, request.certificateFile);
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendToBody<Transfer>);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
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
        const bool succeeded = result == CURLE_OK && status == kStatusOk;
        auto kept = std::make_shared<const Kept>(transfer.body.capacity());
        m_fnOnDone(transfer.id, {succeeded, static_cast<int>(status), std::move(transfer.body), std::move(kept)});
    }
}

void Transfers::giveUpStalled() {
    const auto now = std::chrono::steady_clock::now();
    for (auto entry = m_active.begin(); entry != m_active.end();) {
        CURL* handle = entry->first;
        const Transfer& transfer = entry->second;
        ++entry;
        if (now - transfer.heard > transfer.patience) {
            log::debug("request stalled");
            const int id = transfer.id;
            discard(handle);
            m_fnOnDone(id, {});
        }
    }
}

void Transfers::discard(CURL* handle) {
    curl_multi_remove_handle(m_pMulti, handle);
    curl_easy_cleanup(handle);
    m_active.erase(handle);
}

} // namespace engine::http
