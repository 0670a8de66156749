#include "services/HttpTransfers.h"

#include "engine/Log.h"
#include "services/LateLibrary.h"

#include <algorithm>
#include <atomic>
#include <optional>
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

// With what it links for its protocols, libcurl brings some twenty-five libraries, and most launches send no request:
// opened with the first, it keeps them out of the launch.
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_global_cleanup) globalCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_setopt) multiSetopt = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
};

// Null when the library or a function of it is missing.
const Curl* curlIfLoaded() {
    return lateFunctions<Curl>(
        kCurlLibrary,
        [](LateLibrary& library, Curl& functions) {
            return library.find(functions.globalInit, "curl_global_init") &&
                   library.find(functions.globalCleanup, "curl_global_cleanup") &&
                   library.find(functions.multiInit, "curl_multi_init") &&
                   library.find(functions.multiSetopt, "curl_multi_setopt") &&
                   library.find(functions.multiAddHandle, "curl_multi_add_handle") &&
                   library.find(functions.multiRemoveHandle, "curl_multi_remove_handle") &&
                   library.find(functions.multiPerform, "curl_multi_perform") &&
                   library.find(functions.multiPoll, "curl_multi_poll") &&
                   library.find(functions.multiWakeup, "curl_multi_wakeup") &&
                   library.find(functions.multiInfoRead, "curl_multi_info_read") &&
                   library.find(functions.multiCleanup, "curl_multi_cleanup") &&
                   library.find(functions.easyInit, "curl_easy_init") &&
                   library.find(functions.easySetopt, "curl_easy_setopt") &&
                   library.find(functions.easyGetinfo, "curl_easy_getinfo") &&
                   library.find(functions.easyStrerror, "curl_easy_strerror") &&
                   library.find(functions.easyCleanup, "curl_easy_cleanup");
        },
        [](const std::string& why) { log::warning("no requests can be sent: {}", why); });
}

// Only once a Transfers exists.
const Curl& curl() {
    return *curlIfLoaded();
}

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
            curl().multiWakeup(g_pWaking);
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
    const auto setopt = curl().easySetopt;
    setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    setopt(handle, CURLOPT_MAXREDIRS, kMostRedirects);
    setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    setopt(handle, CURLOPT_TIMEOUT, kTotalSeconds);
    setopt(handle, CURLOPT_NOSIGNAL, 1L);
    if (!certificateFile.empty()) {
        setopt(handle, CURLOPT_CAINFO, certificateFile.c_str());
        setopt(handle, CURLOPT_CAPATH, nullptr);
    }
}

} // namespace

std::unique_ptr<Transfers> Transfers::start(std::function<void(int id, Response)> onDone) {
    if (!curlIfLoaded())
        return nullptr;
    return std::unique_ptr<Transfers>(new Transfers(std::move(onDone)));
}

Transfers::Transfers(std::function<void(int id, Response)> onDone) : m_fnOnDone(std::move(onDone)) {
    curl().globalInit(CURL_GLOBAL_DEFAULT);
    m_pMulti = curl().multiInit();
    {
        const std::lock_guard lock(g_mtxWaking);
        g_pWaking = m_pMulti;
    }
    m_thread = std::jthread([this](const std::stop_token& stop) { run(stop); });
}

Transfers::~Transfers() {
    m_thread.request_stop();
    curl().multiWakeup(m_pMulti);
    m_thread.join();
    {
        const std::lock_guard lock(g_mtxWaking);
        g_pWaking = nullptr;
    }
    while (!m_active.empty())
        discard(m_active.begin()->first);
    curl().multiCleanup(m_pMulti);
    curl().globalCleanup();
}

void Transfers::add(Request request) {
    const std::lock_guard lock(m_mtxQueued);
    m_queued.push_back(std::move(request));
    // Until the thread has seen it.
    m_bWaitsForRoom = false;
    curl().multiWakeup(m_pMulti);
}

void Transfers::run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        startQueued();
        int running = 0;
        curl().multiPerform(m_pMulti, &running);
        reportFinished();
        giveUpStalled();
        curl().multiPoll(m_pMulti, nullptr, 0, kIdleMilliseconds, nullptr);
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
    CURL* handle = curl().easyInit();
    if (!handle)
        return m_fnOnDone(request.id, {});
    Transfer& transfer = m_active[handle];
    transfer.id = request.id;
    transfer.budget = request.budget;
    transfer.patience = std::chrono::seconds(request.patienceSeconds);
    transfer.heard = std::chrono::steady_clock::now();
    confine(handle, request.certificateFile);
    curl().easySetopt(handle, CURLOPT_URL, request.url.c_str());
    curl().easySetopt(handle, CURLOPT_WRITEFUNCTION, appendToBody<Transfer>);
    curl().easySetopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl().multiAddHandle(m_pMulti, handle);
}

void Transfers::reportFinished() {
    int left = 0;
    while (const CURLMsg* message = curl().multiInfoRead(m_pMulti, &left)) {
        CURL* handle = message->easy_handle;
        const CURLcode result = message->data.result;
        if (result != CURLE_OK)
            log::debug("request failed: {}", curl().easyStrerror(result));
        long status = 0;
        curl().easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);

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
    curl().multiRemoveHandle(m_pMulti, handle);
    curl().easyCleanup(handle);
    m_active.erase(handle);
}

} // namespace engine::http
