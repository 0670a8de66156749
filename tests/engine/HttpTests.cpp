/*
 * Runs the engine's HTTP client against servers on the loopback address and checks what it
 * accepts, how long it waits and how much it holds. The test thread calls step() while requests
 * are under way, and callbacks are expected on that same thread, so they share plain local
 * variables with the tests without locks. The client's certificate file, option gate and patience
 * are global, so the Http fixture sets or restores them around a test. SilentHosts supplies hosts
 * that accept connections but never answer, and counts them on a thread of its own.
 */
#include "SceneTest.h"

#include "engine/Http.h"
#include "support/HttpsServer.h"
#include "support/TempFolder.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using namespace engine;

namespace {

class Http : public SceneTest {
protected:
    // Members are built before this body runs, so the server can already name its certificate
    // file.
    Http() { http::setCertificateFile(server.certificateFile()); }
    ~Http() override {
        // The shutdown comes first, so that the settings change back when the client has stopped.
        // The server member is destroyed only after this body, so it outlasts the client's
        // requests.
        http::shutdown();
        http::setOptionGate({});
        http::setPatience(http::kDefaultPatienceSeconds);
    }

    // Returns only once the callback has run, so a refused or failed request must call back too.
    // The callback writes to reply in this stack frame, which the loop keeps alive until then.
    http::Response fetch(const std::string& url) {
        std::optional<http::Response> reply;
        http::get(url, [&, caller = std::this_thread::get_id()](const http::Response& response) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            reply = response;
        });
        while (!reply) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            step();
        }
        return *reply;
    }

    support::HttpsServer server;
};

// Loopback ports that take every connection and never send a byte, as hosts that have gone quiet. Each counts the
// connections made to it.
class SilentHosts {
public:
    // Port 0 lets the system pick a free port, and getsockname reads back which one it was. The
    // listeners, ports and connection counts share one index per host.
    explicit SilentHosts(int count) {
        for (int i = 0; i < count; ++i) {
            const int listener = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{
                .sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
            socklen_t length = sizeof address;
            if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
                listen(listener, SOMAXCONN) != 0 ||
                getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
                throw std::runtime_error("cannot listen on the loopback address");
            m_listeners.push_back({listener, POLLIN, 0});
            m_ports.push_back(ntohs(address.sin_port));
        }
        m_connections.resize(m_ports.size());
        // Started last, because the thread uses the vectors filled above, and m_listeners and
        // m_connections must not change size while it runs.
        m_thread = std::jthread([this](const std::stop_token& stop) { takeConnections(stop); });
    }
    ~SilentHosts() {
        // The thread polls and accepts on the listeners, so it must have ended before they are
        // closed. After the join, m_accepted can be read without the lock.
        m_thread.request_stop();
        m_thread.join();
        for (const pollfd& listener : m_listeners)
            close(listener.fd);
        for (const int connection : m_accepted)
            close(connection);
    }

    std::string url(std::size_t host, const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(m_ports[host]) + path;
    }
    std::vector<int> connections() const {
        const std::lock_guard lock(m_mutex);
        return m_connections;
    }

private:
    void takeConnections(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            // The limit of 10 ms lets the loop notice a stop request even when no connection
            // comes.
            if (poll(m_listeners.data(), m_listeners.size(), 10) <= 0)
                continue;
            for (std::size_t host = 0; host < m_listeners.size(); ++host) {
                if (!(m_listeners[host].revents & POLLIN))
                    continue;
                // Takes one connection per listener and pass. Others stay queued and make the next
                // poll return at once.
                if (const int connection = accept(m_listeners[host].fd, nullptr, nullptr); connection >= 0) {
                    const std::lock_guard lock(m_mutex);
                    // Kept open until the destructor, because closing it would tell the client
                    // that the host has hung up.
                    m_accepted.push_back(connection);
                    ++m_connections[host];
                }
            }
        }
    }

    std::vector<pollfd> m_listeners;
    std::vector<int> m_ports;
    mutable std::mutex m_mutex;
    std::vector<int> m_connections;
    std::vector<int> m_accepted;
    std::jthread m_thread;
};

TEST_F(Http, OnlyAWholeSecureReplySucceeds) {
    server.serve("/ok", {"hello"});
    server.serve("/moved", {.redirectTo = server.url("/ok")});
    server.serve("/huge", {std::string(9 << 20, 'x')});

    EXPECT_EQ(fetch(server.url("/moved")).body, "hello");
    EXPECT_TRUE(fetch(server.url("/ok")).succeeded);
    for (const std::string& url : {server.url("/absent"), server.url("/huge"), "file://" + server.certificateFile()})
        EXPECT_FALSE(fetch(url).succeeded) << url;

    // This server has its own certificate, which the client was not given. It serves no /ok
    // either, so it is the empty request list that shows the connection was refused before a
    // request went out.
    const support::HttpsServer stranger;
    EXPECT_FALSE(fetch(stranger.url("/ok")).succeeded);
    EXPECT_THAT(stranger.requests(), testing::IsEmpty());
}

TEST_F(Http, APlainHostIsNeverAskedNotEvenAfterARedirect) {
    support::HttpsServer plain(support::HttpsServer::Encryption::None);
    plain.serve("/ok", {"hello"});
    server.serve("/downgrade", {.redirectTo = plain.url("/ok")});

    for (const std::string& url : {plain.url("/ok"), plain.host() + "/ok", server.url("/downgrade")})
        EXPECT_FALSE(fetch(url).succeeded) << url;
    // The redirect was fetched but not followed: one request here, none at the plain server.
    EXPECT_THAT(server.requests(), testing::ElementsAre("/downgrade"));
    EXPECT_THAT(plain.requests(), testing::IsEmpty());
}

TEST_F(Http, ASlowHostHoldsUpNeitherOtherRequestsNorTheExit) {
    server.serve("/slow", {.stalls = true});
    server.serve("/ok", {"hello"});
    http::get(server.url("/slow"), [](const http::Response&) { ADD_FAILURE() << "called after the shutdown"; });
    EXPECT_TRUE(fetch(server.url("/ok")).succeeded);
    EXPECT_TRUE(http::isBusy());
    http::shutdown();
    // Lets the stalled reply go after the shutdown. The steps that follow give a late callback the
    // chance to show itself.
    server.release();
    step(5);
}

// As with a library too old to know the option that keeps redirects on https.
TEST_F(Http, ARequestWhoseLimitsCannotAllBeSetIsNeverSent) {
    server.serve("/ok", {"hello"});
    for (const int refused : {CURLOPT_PROTOCOLS_STR, CURLOPT_REDIR_PROTOCOLS_STR, CURLOPT_CAINFO, CURLOPT_WRITEDATA}) {
        // The gate is kept beyond this statement, so it holds its own copy of refused. It turns
        // down one option at a time, so a single missing limit must be enough to stop the request.
        http::setOptionGate([refused](int option) { return option == refused; });
        EXPECT_FALSE(fetch(server.url("/ok")).succeeded) << refused;
    }
    EXPECT_THAT(server.requests(), testing::IsEmpty());
    http::setOptionGate({});
    EXPECT_TRUE(fetch(server.url("/ok")).succeeded);
}

// What arrives is held at most once and a half, while it grows, and six at once stay within the limit.
TEST_F(Http, ABodyTakesNoMoreThanItsCountedRoom) {
    constexpr std::size_t kBody = http::kLargestBody - 4096;
    for (int i = 0; i < 6; ++i)
        server.serve("/big" + std::to_string(i), {std::string(kBody, 'b')});
    for (const int together : {1, 6}) {
        std::size_t mostHeld = 0;
        int arrived = 0;
        for (int i = 0; i < together; ++i)
            http::get(server.url("/big" + std::to_string(i)), [&](http::Response& response) {
                arrived += response.succeeded;
                // The body's memory goes before the hold, so that room is not given back while the
                // bytes are still there.
                response.body.clear();
                response.body.shrink_to_fit();
                response.hold.reset();
            });
        while (arrived < together) {
            mostHeld = std::max(mostHeld, http::heldBytes());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            step();
        }
        const std::size_t limit = together == 1 ? http::kLargestBody * 3 / 2 : http::kMostHeldBytes;
        EXPECT_LE(mostHeld, limit) << together;
        EXPECT_EQ(http::heldBytes(), 0u) << together;
    }
}

TEST_F(Http, AStalledTransferIsGivenUp) {
    // The reply starts and then stops, so only the patience of one second can end it. The five
    // seconds below leave slack for a slow machine.
    server.serve("/held", {.body = "the start", .holdsOpen = true});
    http::setPatience(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(fetch(server.url("/held")).succeeded);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A hundred hosts that never answer, each named for two pictures, come before one that does.
TEST_F(Http, AHostThatHasNotAnsweredHoldsUpNoOther) {
    constexpr int kSilent = 100;
    const SilentHosts silent(kSilent);
    server.serve("/icon.webp", {"picture"});
    const auto budget = std::make_shared<http::Budget>(1 << 20);
    for (int host = 0; host < kSilent; ++host)
        for (const char* path : {"/a.webp", "/b.webp"})
            http::get(
                silent.url(host, path), [](const http::Response&) {}, budget);
    // The clock starts once the 200 silent requests have been made, so it measures only the wait
    // for the host that answers.
    const auto start = std::chrono::steady_clock::now();
    bool arrived = false;
    http::get(
        server.url("/icon.webp"), [&](const http::Response& response) { arrived = response.succeeded; }, budget);
    while (!arrived && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        step();
    }
    EXPECT_TRUE(arrived);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // Each quiet host's second picture waits behind its first.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // One also means not zero: all hundred hosts have been reached by now, although none of them
    // has finished a request.
    EXPECT_THAT(silent.connections(), testing::Each(1));
}

// Sixteen bodies of nearly the largest size arrive together, and each half of them is more than the pictures may hold
// at once: each waits for room, none is taken for stalled, and all arrive.
TEST_F(Http, PicturesThatWaitForRoomAllArriveInTurn) {
    constexpr int kHosts = 8;
    constexpr int kEach = 2;
    constexpr std::size_t kBody = http::kLargestBody - 4096;
    std::vector<std::unique_ptr<support::HttpsServer>> hosts;
    const support::TempFolder trust;
    std::string certificates;
    for (int i = 0; i < kHosts; ++i) {
        hosts.push_back(std::make_unique<support::HttpsServer>());
        // Each server has its own certificate, so the client gets one file that holds all eight.
        certificates += support::readFile(hosts.back()->certificateFile());
        for (int j = 0; j < kEach; ++j)
            hosts.back()->serve("/big" + std::to_string(j), {.filler = kBody, .waitsAfter = kBody / 2});
    }
    support::writeFile(trust.path("hosts.pem"), certificates);
    http::setCertificateFile(trust.path("hosts.pem"));
    // If waiting for room counted as a stall, one second of patience would be enough to give up
    // the transfers that wait.
    http::setPatience(1);

    // Covers sixteen bodies of the largest size, so the limit on held bytes is what makes
    // transfers wait, not this budget.
    const auto budget = std::make_shared<http::Budget>(std::size_t{kHosts} * kEach * http::kLargestBody);
    int arrived = 0;
    int failed = 0;
    for (const auto& host : hosts)
        for (int j = 0; j < kEach; ++j)
            http::get(
                host->url("/big" + std::to_string(j)),
                [&](http::Response& response) {
                    // The conditional picks which counter goes up; a body of the wrong length
                    // counts as failed. Emptying the response afterwards makes room for the
                    // transfers that wait.
                    ++(response.succeeded && response.body.size() == kBody ? arrived : failed);
                    response = {};
                },
                budget);
    std::size_t mostHeld = 0;
    const auto start = std::chrono::steady_clock::now();
    // Every host sends half, so that all of them hold part of a body when the rest comes.
    bool released = false;
    while (arrived + failed < kHosts * kEach && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        if (!released && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300)) {
            released = true;
            for (const auto& host : hosts)
                host->release();
        }
        mostHeld = std::max(mostHeld, http::heldBytes());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        step();
    }
    EXPECT_EQ(arrived, kHosts * kEach);
    EXPECT_EQ(failed, 0);
    EXPECT_LE(mostHeld, http::kMostHeldBytes);
}

} // namespace
