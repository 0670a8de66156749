#include "SceneTest.h"

#include "engine/Http.h"
#include "support/HttpsServer.h"

#include <curl/curl.h>

#include <thread>

using namespace engine;

namespace {

class Http : public SceneTest {
protected:
    Http() { http::setCertificateFile(server.certificateFile()); }
    ~Http() override {
        http::shutdown();
        http::setOptionGate({});
        http::setPatience(http::kDefaultPatienceSeconds);
    }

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

TEST_F(Http, OnlyAWholeSecureReplySucceeds) {
    server.serve("/ok", {"hello"});
    server.serve("/moved", {.redirectTo = server.url("/ok")});
    server.serve("/huge", {std::string(9 << 20, 'x')});

    EXPECT_EQ(fetch(server.url("/moved")).body, "hello");
    EXPECT_TRUE(fetch(server.url("/ok")).succeeded);
    for (const std::string& url : {server.url("/absent"), server.url("/huge"), "file://" + server.certificateFile()})
        EXPECT_FALSE(fetch(url).succeeded) << url;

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
    server.release();
    step(5);
}

// As with a library too old to know the option that keeps redirects on https.
TEST_F(Http, ARequestWhoseLimitsCannotAllBeSetIsNeverSent) {
    server.serve("/ok", {"hello"});
    for (const int refused : {CURLOPT_PROTOCOLS_STR, CURLOPT_REDIR_PROTOCOLS_STR, CURLOPT_CAINFO, CURLOPT_WRITEDATA}) {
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
    server.serve("/held", {.body = "the start", .holdsOpen = true});
    http::setPatience(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(fetch(server.url("/held")).succeeded);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
