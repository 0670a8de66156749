#include "SceneTest.h"

#include "engine/Http.h"
#include "support/HttpsServer.h"

#include <thread>

using namespace engine;

namespace {

class Http : public SceneTest {
protected:
    Http() { http::setCertificateFile(server.certificateFile()); }
    ~Http() override {
        http::shutdown();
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

TEST_F(Http, AStalledTransferIsGivenUp) {
    server.serve("/held", {.body = "the start", .holdsOpen = true});
    http::setPatience(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(fetch(server.url("/held")).succeeded);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
