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
// Connections at once for the pictures of hosts that have answered, all of them together. Each host takes at most two,
// so that one which stalls after its answer holds up no other: up to this many hosts go side by side.
constexpr std::size_t kMostTransfers = 64;
constexpr std::size_t kMostPerHost = 2;
// Hosts tried at once that have yet to answer, each with one picture. One that never answers keeps its try until it is
// given up, so this is far above what an honest catalogue names: it bounds only the sockets that a hostile one costs.
constexpr std::size_t kMostFirstTries = 256;
// Of the limit on what is held, the part that the hosts' pictures leave to the game's own requests.
constexpr std::size_t kLeftForOwn = 16 << 20;
constexpr std::size_t kPicturesHeld = kMostHeldBytes - kLeftForOwn;
// Of what the pictures may hold, the part that only the oldest of them may take: all that one body takes while it grows
// to the largest. The oldest can then always finish and let go of its room, however the younger ones stand.
constexpr std::size_t kKeptForOldest = kLargestBody + kLargestBody / 2;
// A body grows by doubling from this, up to the largest.
constexpr std::size_t kSmallestCapacity = kLargestBody >> 9;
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
    decltype(&curl_multi_strerror) multiStrerror = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_pause) easyPause = nullptr;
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
                   library.find(functions.multiStrerror, "curl_multi_strerror") &&
                   library.find(functions.easyInit, "curl_easy_init") &&
                   library.find(functions.easySetopt, "curl_easy_setopt") &&
                   library.find(functions.easyGetinfo, "curl_easy_getinfo") &&
                   library.find(functions.easyStrerror, "curl_easy_strerror") &&
                   library.find(functions.easyCleanup, "curl_easy_cleanup") &&
                   library.find(functions.easyPause, "curl_easy_pause");
        },
        [](const std::string& why) { log::warning("no requests can be sent: {}", why); });
}

// Only once a Transfers exists.
const Curl& curl() {
    return *curlIfLoaded();
}

// Of the bodies in memory, from the moment their room is taken until the last copy of the response is gone, counted
// at their capacity. A release may come from any thread, and may let a paused transfer go on.
std::atomic<std::size_t> g_nHeldBytes = 0;
std::atomic<unsigned> g_nReleases = 0;
std::mutex g_mtxWaking;
CURLM* g_pWaking = nullptr;
std::function<bool(int option)> g_fnRefusesOption;

bool takeHeld(std::size_t bytes, std::size_t limit) {
    std::size_t held = g_nHeldBytes;
    do {
        if (held + bytes > limit)
            return false;
    } while (!g_nHeldBytes.compare_exchange_weak(held, held + bytes));
    return true;
}

void releaseHeld(std::size_t bytes) {
    if (bytes == 0)
        return;
    g_nHeldBytes -= bytes;
    ++g_nReleases;
    const std::lock_guard lock(g_mtxWaking);
    if (g_pWaking)
        curl().multiWakeup(g_pWaking);
}

// The room of a body whose transfer has ended, until the response lets go of it.
class Kept {
public:
    explicit Kept(std::size_t bytes) : m_nBytes(bytes) {}
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    ~Kept() { releaseHeld(m_nBytes); }

private:
    std::size_t m_nBytes;
};

std::string hostOf(const std::string& url) {
    const std::size_t start = url.find("://");
    const std::size_t from = start == std::string::npos ? 0 : start + 3;
    std::string host = url.substr(from, url.find_first_of("/?#", from) - from);
    std::ranges::transform(host, host.begin(), [](unsigned char letter) { return std::tolower(letter); });
    return host;
}

// The limit halved as often as `size` allows: a body only ever doubles, so while it is copied it takes at most half as
// much again as the largest, and no library's own rule of growth can take more.
std::size_t capacityFor(std::size_t size) {
    std::size_t capacity = kLargestBody;
    while (capacity / 2 >= size && capacity > kSmallestCapacity)
        capacity /= 2;
    return capacity;
}

template <class Value>
bool setOption(CURL* handle, CURLoption option, Value value) {
    const CURLcode result = g_fnRefusesOption && g_fnRefusesOption(option) ? CURLE_UNKNOWN_OPTION
                                                                           : curl().easySetopt(handle, option, value);
    if (result != CURLE_OK)
        log::warning("request refused: option {} cannot be set: {}", static_cast<int>(option),
                     curl().easyStrerror(result));
    return result == CURLE_OK;
}

// False when some limit cannot be set, for then the request must not go.
bool confine(CURL* handle, const std::string& certificateFile) {
    const bool confined =
        setOption(handle, CURLOPT_PROTOCOLS_STR, "https") && setOption(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https") &&
        setOption(handle, CURLOPT_FOLLOWLOCATION, 1L) && setOption(handle, CURLOPT_MAXREDIRS, kMostRedirects) &&
        setOption(handle, CURLOPT_CONNECTTIMEOUT, kConnectSeconds) &&
        setOption(handle, CURLOPT_TIMEOUT, kTotalSeconds) && setOption(handle, CURLOPT_NOSIGNAL, 1L);
    if (!confined || certificateFile.empty())
        return confined;
    return setOption(handle, CURLOPT_CAINFO, certificateFile.c_str()) &&
           setOption(handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
}

} // namespace

struct Transfers::Transfer {
    Transfers* owner = nullptr;
    int id = 0;
    // Of the transfers started, from 1.
    std::uint64_t order = 0;
    std::string host;
    bool own = true;
    // The reply has begun.
    bool answered = false;
    std::string body;
    // The room taken for the body.
    std::size_t held = 0;
    bool paused = false;
    std::shared_ptr<Budget> budget;
    std::chrono::steady_clock::duration patience;
    // When the last bytes came, or the transfer started or went on after a pause: waiting for room is no stall.
    std::chrono::steady_clock::time_point heard;

    ~Transfer() { releaseHeld(held); }

    // False when the body cannot grow before some other lets go of its room.
    bool makeRoom(std::size_t size) {
        if (size <= held)
            return true;
        const std::size_t capacity = capacityFor(size);
        // The old and the new side by side, while it is copied.
        if (!takeHeld(capacity, mayHold()))
            return false;
        std::string grown;
        grown.reserve(capacity);
        grown += body;
        body = std::move(grown);
        releaseHeld(std::exchange(held, capacity));
        return true;
    }

    std::size_t mayHold() const {
        if (own)
            return kMostHeldBytes;
        return owner->isFirstInLine(*this) ? kPicturesHeld : kPicturesHeld - kKeptForOldest;
    }

    static std::size_t header(char*, std::size_t size, std::size_t count, void* target) {
        auto& transfer = *static_cast<Transfer*>(target);
        transfer.heard = std::chrono::steady_clock::now();
        if (!std::exchange(transfer.answered, true))
            transfer.owner->noteAnswered(transfer);
        return size * count;
    }

    static std::size_t append(char* bytes, std::size_t, std::size_t count, void* target) {
        auto& transfer = *static_cast<Transfer*>(target);
        std::string& body = transfer.body;
        if (body.size() + count > kLargestBody)
            return 0;
        if (!transfer.makeRoom(body.size() + count)) {
            transfer.paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        if (transfer.budget && !transfer.budget->take(count))
            return 0;
        body.append(bytes, count);
        transfer.heard = std::chrono::steady_clock::now();
        return count;
    }
};

void setOptionGate(std::function<bool(int option)> refuses) {
    g_fnRefusesOption = std::move(refuses);
}

std::size_t heldBytes() {
    return g_nHeldBytes;
}

std::unique_ptr<Transfers> Transfers::start(std::function<void(int id, Response)> onDone) {
    if (!curlIfLoaded())
        return nullptr;
    if (const CURLcode result = curl().globalInit(CURL_GLOBAL_DEFAULT); result != CURLE_OK) {
        log::warning("no requests can be sent: {}", curl().easyStrerror(result));
        return nullptr;
    }
    CURLM* multi = curl().multiInit();
    if (!multi) {
        log::warning("no requests can be sent: no set of transfers could be made");
        curl().globalCleanup();
        return nullptr;
    }
    return std::unique_ptr<Transfers>(new Transfers(std::move(onDone), multi));
}

Transfers::Transfers(std::function<void(int id, Response)> onDone, CURLM* multi)
    : m_fnOnDone(std::move(onDone)), m_pMulti(multi) {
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
    unsigned releases = g_nReleases;
    while (!stop.stop_requested()) {
        startQueued();
        if (const unsigned now = g_nReleases; now != releases) {
            releases = now;
            resumePaused();
        }
        perform();
        reportFinished();
        giveUpStalled();
        noteWhetherWaiting();
        if (const CURLMcode polled = curl().multiPoll(m_pMulti, nullptr, 0, kIdleMilliseconds, nullptr);
            polled != CURLM_OK) {
            log::warning("requests wait: {}", curl().multiStrerror(polled));
            std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMilliseconds));
        }
    }
}

void Transfers::perform() {
    int running = 0;
    const CURLMcode performed = curl().multiPerform(m_pMulti, &running);
    // Once for as long as it lasts, for it comes back at every turn.
    if (performed != CURLM_OK && !std::exchange(m_bPerformFailed, true))
        log::warning("requests cannot go on: {}", curl().multiStrerror(performed));
    if (performed == CURLM_OK)
        m_bPerformFailed = false;
}

// The game's own requests start at once. A host's pictures wait only for that host, and for the places that the hosts
// which have answered share.
bool Transfers::mayStart(const Request& request) const {
    if (!request.budget)
        return true;
    const auto host = m_hosts.find(hostOf(request.url));
    if (host == m_hosts.end())
        return m_nFirstTries < kMostFirstTries;
    if (!host->second.answered)
        return false;
    return host->second.underWay < kMostPerHost && m_nPlacesTaken < kMostTransfers;
}

void Transfers::startQueued() {
    std::unique_lock lock(m_mtxQueued);
    for (auto request = m_queued.begin(); request != m_queued.end();) {
        if (!mayStart(*request)) {
            ++request;
            continue;
        }
        Request starting = std::move(*request);
        request = m_queued.erase(request);
        const std::size_t at = request - m_queued.begin();
        lock.unlock();
        send(std::move(starting));
        lock.lock();
        request = m_queued.begin() + static_cast<std::ptrdiff_t>(at);
    }
}

void Transfers::send(Request request) {
    CURL* handle = curl().easyInit();
    if (!handle) {
        log::warning("request not sent: no transfer could be made");
        return m_fnOnDone(request.id, {});
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->owner = this;
    transfer->id = request.id;
    transfer->host = hostOf(request.url);
    transfer->own = !request.budget;
    transfer->budget = std::move(request.budget);
    transfer->patience = std::chrono::seconds(request.patienceSeconds);
    transfer->heard = std::chrono::steady_clock::now();
    if (!confine(handle, request.certificateFile) || !setOption(handle, CURLOPT_URL, request.url.c_str()) ||
        !setOption(handle, CURLOPT_WRITEFUNCTION, &Transfer::append) ||
        !setOption(handle, CURLOPT_WRITEDATA, transfer.get()) ||
        !setOption(handle, CURLOPT_HEADERFUNCTION, &Transfer::header) ||
        !setOption(handle, CURLOPT_HEADERDATA, transfer.get())) {
        curl().easyCleanup(handle);
        return m_fnOnDone(request.id, {});
    }
    if (const CURLMcode added = curl().multiAddHandle(m_pMulti, handle); added != CURLM_OK) {
        log::warning("request not sent: {}", curl().multiStrerror(added));
        curl().easyCleanup(handle);
        return m_fnOnDone(request.id, {});
    }
    transfer->order = ++m_nStarted;
    if (!transfer->own) {
        Host& host = m_hosts[transfer->host];
        ++host.underWay;
        ++(host.answered ? m_nPlacesTaken : m_nFirstTries);
    }
    m_active.emplace(handle, std::move(transfer));
}

// A host that has yet to answer has one picture under way, its first try, which now takes a place.
void Transfers::noteAnswered(Transfer& transfer) {
    if (transfer.own || std::exchange(m_hosts.at(transfer.host).answered, true))
        return;
    --m_nFirstTries;
    ++m_nPlacesTaken;
}

// Whether no older picture holds, or may come to hold, room.
bool Transfers::isFirstInLine(const Transfer& transfer) const {
    return std::ranges::none_of(m_active, [&](const auto& entry) {
        const Transfer& other = *entry.second;
        return !other.own && other.answered && other.order < transfer.order;
    });
}

// Some room came free: each paused transfer tries again, the oldest first, and pauses again if it still does not fit.
void Transfers::resumePaused() {
    std::vector<std::pair<std::uint64_t, CURL*>> paused;
    for (const auto& [handle, transfer] : m_active)
        if (transfer->paused)
            paused.emplace_back(transfer->order, handle);
    std::ranges::sort(paused);
    for (const auto& [order, handle] : paused) {
        Transfer& transfer = *m_active.at(handle);
        transfer.paused = false;
        transfer.heard = std::chrono::steady_clock::now();
        // What was held back may arrive within the call.
        if (const CURLcode resumed = curl().easyPause(handle, CURLPAUSE_CONT); resumed != CURLE_OK) {
            log::warning("request given up: it cannot go on after a pause: {}", curl().easyStrerror(resumed));
            const int id = transfer.id;
            discard(handle);
            m_fnOnDone(id, {});
        }
    }
}

void Transfers::reportFinished() {
    int left = 0;
    while (const CURLMsg* message = curl().multiInfoRead(m_pMulti, &left)) {
        CURL* handle = message->easy_handle;
        const CURLcode result = message->data.result;
        if (result != CURLE_OK)
            log::debug("request failed: {}", curl().easyStrerror(result));
        long status = 0;
        if (const CURLcode read = curl().easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status); read != CURLE_OK) {
            log::warning("request failed: its status cannot be read: {}", curl().easyStrerror(read));
            status = 0;
        }

        Transfer& transfer = *m_active.at(handle);
        const int id = transfer.id;
        std::string body = std::move(transfer.body);
        auto kept = std::make_shared<const Kept>(std::exchange(transfer.held, 0));
        discard(handle);
        const bool succeeded = result == CURLE_OK && status == kStatusOk;
        m_fnOnDone(id, {succeeded, static_cast<int>(status), std::move(body), std::move(kept)});
    }
}

void Transfers::giveUpStalled() {
    const auto now = std::chrono::steady_clock::now();
    for (auto entry = m_active.begin(); entry != m_active.end();) {
        CURL* handle = entry->first;
        const Transfer& transfer = *entry->second;
        ++entry;
        if (!transfer.paused && now - transfer.heard > transfer.patience) {
            log::debug("request stalled");
            const int id = transfer.id;
            discard(handle);
            m_fnOnDone(id, {});
        }
    }
}

void Transfers::discard(CURL* handle) {
    const auto entry = m_active.find(handle);
    if (const Transfer& transfer = *entry->second; !transfer.own) {
        const auto host = m_hosts.find(transfer.host);
        --host->second.underWay;
        --(host->second.answered ? m_nPlacesTaken : m_nFirstTries);
        if (!host->second.answered && host->second.underWay == 0)
            m_hosts.erase(host);
    }
    curl().multiRemoveHandle(m_pMulti, handle);
    curl().easyCleanup(handle);
    m_active.erase(entry);
}

// For a caller that waits for every request: all that is under way waits for room, and only the engine thread can
// make some. A queued request that could start, as one just added, is no wait.
void Transfers::noteWhetherWaiting() {
    const std::lock_guard lock(m_mtxQueued);
    m_bWaitsForRoom = !m_active.empty() &&
                      std::ranges::all_of(m_active, [](const auto& entry) { return entry.second->paused; }) &&
                      std::ranges::none_of(m_queued, [this](const Request& request) { return mayStart(request); });
}

} // namespace engine::http
