#include "services/HttpTransfers.h"

#include "engine/Log.h"
#include "services/LateLibrary.h"

#include <optional>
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

std::optional<Curl> loadCurl() {
    static LateLibrary library(kCurlLibrary);
    Curl curl;
    const bool isWhole =
        library.find(curl.globalInit, "curl_global_init") && library.find(curl.globalCleanup, "curl_global_cleanup") &&
        library.find(curl.multiInit, "curl_multi_init") && library.find(curl.multiSetopt, "curl_multi_setopt") &&
        library.find(curl.multiAddHandle, "curl_multi_add_handle") &&
        library.find(curl.multiRemoveHandle, "curl_multi_remove_handle") &&
        library.find(curl.multiPerform, "curl_multi_perform") && library.find(curl.multiPoll, "curl_multi_poll") &&
        library.find(curl.multiWakeup, "curl_multi_wakeup") &&
        library.find(curl.multiInfoRead, "curl_multi_info_read") &&
        library.find(curl.multiCleanup, "curl_multi_cleanup") && library.find(curl.easyInit, "curl_easy_init") &&
        library.find(curl.easySetopt, "curl_easy_setopt") && library.find(curl.easyGetinfo, "curl_easy_getinfo") &&
        library.find(curl.easyStrerror, "curl_easy_strerror") && library.find(curl.easyCleanup, "curl_easy_cleanup");
    if (!isWhole) {
        log::warning("no requests can be sent: {}", library.error());
        return std::nullopt;
    }
    return curl;
}

// Null when the library or a function of it is missing.
const Curl* curlIfLoaded() {
    static const std::optional<Curl> loaded = loadCurl();
    return loaded ? &*loaded : nullptr;
}

// Only once a Transfers exists.
const Curl& curl() {
    return *curlIfLoaded();
}

std::size_t appendToBody(char* bytes, std::size_t, std::size_t count, void* target) {
    auto& body = *static_cast<std::string*>(target);
    if (body.size() + count > kLargestBody)
        return 0;
    body.append(bytes, count);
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
    curl().multiSetopt(m_pMulti, CURLMOPT_MAX_HOST_CONNECTIONS, kMostConnectionsPerHost);
    m_thread = std::jthread([this](const std::stop_token& stop) { run(stop); });
}

Transfers::~Transfers() {
    m_thread.request_stop();
    curl().multiWakeup(m_pMulti);
    m_thread.join();
    while (!m_active.empty())
        discard(m_active.begin()->first);
    curl().multiCleanup(m_pMulti);
    curl().globalCleanup();
}

void Transfers::add(Request request) {
    const std::lock_guard lock(m_mtxQueued);
    m_vecQueued.push_back(std::move(request));
    curl().multiWakeup(m_pMulti);
}

void Transfers::run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        startQueued();
        int running = 0;
        curl().multiPerform(m_pMulti, &running);
        reportFinished();
        curl().multiPoll(m_pMulti, nullptr, 0, kIdleMilliseconds, nullptr);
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
    CURL* handle = curl().easyInit();
    if (!handle)
        return m_fnOnDone(request.id, {});
    Transfer& transfer = m_active[handle];
    transfer.id = request.id;
    confine(handle, request.certificateFile);
    curl().easySetopt(handle, CURLOPT_URL, request.url.c_str());
    curl().easySetopt(handle, CURLOPT_WRITEFUNCTION, appendToBody);
    curl().easySetopt(handle, CURLOPT_WRITEDATA, &transfer.body);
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
        m_fnOnDone(transfer.id,
                   {result == CURLE_OK && status == kStatusOk, static_cast<int>(status), std::move(transfer.body)});
    }
}

void Transfers::discard(CURL* handle) {
    curl().multiRemoveHandle(m_pMulti, handle);
    curl().easyCleanup(handle);
    m_active.erase(handle);
}

} // namespace engine::http
