/*
 * Tests the page of further games, from the host's catalogue to the buttons on the screen. The
 * fixture serves main.json, which leads this app to arcade.json, which in turn names the page's
 * pictures and twelve icons. A test changes the icons or the replies, calls publish() where the
 * list itself changes, launches, and asks introLeadsToPage() whether the intro ended at the page
 * or at the main menu. launch() builds a new driver, while relaunch() restarts the same one with
 * its files. Several tests turn off waitForHttp and step the frames themselves, to measure time
 * and memory or to act while requests or writes are under way.
 */
#include "HostedGame.h"
#include "core/hGameControl.h"
#include "engine/Files.h"
#include "engine/ImageFile.h"
#include "menus/MainMenuScene.h"
#include "support/PeakMemory.h"
#include "support/TempFolder.h"
#include "util/MoreScene.h"
#include "util/Natives.h"

#include "engine/Background.h"
#include "engine/Clock.h"
#include "engine/Http.h"
#include "util/Downloads.h"

#include <webp/encode.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <thread>

using namespace testing;

namespace {

// One colour, so that even a large one is small on disk.
std::string flatWebp(int width, int height) {
    // Starting with a std::size_t keeps the whole product out of int arithmetic.
    const std::vector<std::uint8_t> pixels(std::size_t{4} * width * height, 200);
    std::uint8_t* file = nullptr;
    // The encoder allocates the file, so it is copied into the string and then given back with
    // WebPFree.
    const std::size_t length = WebPEncodeLosslessRGBA(pixels.data(), width, height, 4 * width, &file);
    std::string bytes(reinterpret_cast<const char*>(file), length);
    WebPFree(file);
    return bytes;
}

// Noise does not compress, so this is as large on disk as the host may send.
std::string noisyPicture(int width, int height) {
    std::vector<std::uint8_t> pixels(std::size_t{4} * width * height);
    // The fixed seed makes the same noise in each run.
    std::mt19937 noise(7);
    std::ranges::generate(pixels, [&] { return static_cast<std::uint8_t>(noise()); });
    return engine::image::encodePng({width, height, std::move(pixels)}).value();
}

// Unpacked, each compressed text chunk takes this much.
constexpr std::size_t kTextBytes = 7'900'000;

// PNG stores its numbers with the highest byte first: 0x0000019A becomes 00 00 01 9A.
std::string bigEndian(std::uint32_t value) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>(value >> shift & 0xFF);
    return bytes;
}

std::string pngChunk(std::string_view type, const std::string& data) {
    const std::string typed = std::string(type) + data;
    // The checksum of a PNG chunk covers its type and data but not its length, which is why the
    // two are joined first.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size());
    return bigEndian(data.size()) + typed + bigEndian(crc);
}

// A grey picture with text chunks before its pixels: compressed ones, or plain ones as long on disk.
std::string pngWithTexts(int side, int chunks, bool compressed) {
    const std::string plain(kTextBytes, 'k');
    // The bound is the room that compress2 may need. It then sets the length to what it used, and
    // the string is cut to that.
    uLongf length = compressBound(plain.size());
    std::string packed(length, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(plain.data()),
              plain.size(), Z_BEST_COMPRESSION);
    packed.resize(length);
    // The lengths are given because a plain literal would end at its first NUL. "Comment" takes 7
    // bytes and its terminator one; zTXt has one more for the compression method, so 9 against 8.
    const std::string chunk = compressed ? pngChunk("zTXt", std::string("Comment\0\0", 9) + packed)
                                         : pngChunk("tEXt", std::string("Comment\0", 8) + std::string(length, 'k'));
    std::string file = drive::greyPicture(side, side);
    // The signature takes 8 bytes and the IHDR chunk 25: 4 for the length, 4 for the type, 13 of
    // data and 4 for the checksum. IHDR must stay the first chunk, so the texts go in right behind
    // it.
    constexpr std::size_t kAfterHeader = 8 + 25;
    std::string texts;
    for (int i = 0; i < chunks; ++i)
        texts += chunk;
    return file.insert(kAfterHeader, texts);
}

class MoreGames : public HostedGame {
protected:
    MoreGames() {
        server.serve("/moregame/main.json", {R"({"APPS":{"com.vantiro.korvane2":"arcade"},"CATEGORYS":{"arcade":")" +
                                             server.url("/arcade.json") + "\"}}"});
        for (const char* name : {"gotit", "frame", "more", "start", "close"})
            server.serve(fmt::format("/{}.webp", name), {drive::greyPicture(90, 90)});
        server.serve("/back.webp", {drive::greyPicture(720, 1280)});
        for (int i = 0; i < 12; ++i) {
            server.serve(fmt::format("/icon{}.webp", i), {drive::greyPicture(80, 80)});
            icons.push_back(server.url(fmt::format("/icon{}", i)));
        }
        publish();
        // app.n3 is reported as installed before the launch, which is why the tests expect one
        // gotit badge and a dimmed icon3.
        options.beforeLaunch = [](drive::Driver& driver) {
            driver.postBytes('n', 0); // the page counts as an ad, and the desktop starts with ads off
            natives::NativeInstallPackage("app.n3");
        };
    }

    // Rebuilds arcade.json from the present icons, so a change to them reaches the game only after
    // this and a new load. Entry i is app.n{i}. The addresses leave out ".webp", which the game
    // adds, and the doubled braces are literal ones for fmt.
    void publish(int rate = 100) {
        std::string entries;
        for (std::size_t i = 0; i < icons.size(); ++i)
            entries += fmt::format(R"({}{{"AOS_PACKAGE":"app.n{}","IMG_URL":"{}"}})", i ? "," : "", i, icons[i]);
        server.serve("/arcade.json", {fmt::format(R"({{"RATE":{1},"BG_IMG_URL_COL":"{0}back","GOTIT_IMG_URL":"{0}gotit",
                                      "ICONBACK_IMG_URL":"{0}frame","MORE_IMG_URL":"{0}more","START_IMG_URL":"{0}start",
                                      "X_IMG_URL":"{0}close","PACKAGE":[{2}]}})",
                                                  server.url("/"), rate, entries)});
    }

    bool introLeadsToPage() {
        // Waiting for either scene lets a refused page show as false at once, instead of as a
        // timeout.
        EXPECT_TRUE(game->waitUntil([&] { return game->find<MoreScene>() || game->find<MainMenuScene>(); }));
        return game->find<MoreScene>() != nullptr;
    }

    // Compares the end of the path, slash included, so that "/more.webp" does not count a built-in
    // "more_1.webp".
    long timesShown(const std::string& image) const {
        return std::ranges::count_if(game->images(), [&](const std::string& path) { return path.ends_with(image); });
    }

    void expectEveryAppOnceAndOneBadge() const {
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(timesShown(fmt::format("/icon{}.webp", i)), 1) << i;
        EXPECT_EQ(timesShown("/gotit.webp"), 1);
    }

    // Serves a picture under a new name for each of the first icons.
    void serveIcons(std::string_view stem, std::size_t count, const std::string& picture) {
        // The list can grow but not shrink: a count of 1 leaves the other eleven icons in place,
        // and 256 extends the list.
        icons.resize(std::max(icons.size(), count));
        for (std::size_t i = 0; i < count; ++i) {
            const std::string path = fmt::format("/{}{}", stem, i);
            server.serve(path + ".webp", {picture});
            icons[i] = server.url(path);
        }
        publish();
    }

    std::vector<std::string> filesOnDisk() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(game->dataPath()))
            names.push_back(entry.path().filename());
        return names;
    }

    // Of the sprites whose image comes from one of these addresses.
    std::vector<engine::Size> sizesShown(std::initializer_list<std::string_view> stems) const {
        // Sizes are those of the decoded textures, not of the sprites on the screen, so they show
        // whether a picture was shrunk while loading.
        std::vector<engine::Size> sizes;
        for (engine::Node* node : game->nodes()) {
            const auto* sprite = dynamic_cast<engine::Sprite*>(node);
            const engine::Texture* texture = sprite ? sprite->getTexture() : nullptr;
            if (texture && std::ranges::any_of(stems, [&](std::string_view stem) {
                    return texture->getPath().find(stem) != std::string::npos;
                }))
                sizes.push_back(texture->getSize());
        }
        return sizes;
    }

    // The same launch without a content host, until the intro has led on.
    template <class Measure>
    auto launchWithoutHost(Measure measure) {
        // Works on a copy, so the fixture's options keep their host. The driver ends with this
        // call, which is why the measurement is passed in and not made by the caller.
        drive::Options alone = options;
        alone.settings.contentHost = "";
        drive::Driver plain(alone);
        EXPECT_TRUE(plain.waitUntil([&] { return plain.find<MainMenuScene>() != nullptr; }));
        return measure(plain);
    }

    std::vector<std::string> icons;
};

struct Catalogue {
    std::size_t icons;
    int side;
};

// The frames that decoding, shrinking and writing pictures take may not be much longer than those of the launch itself.
TEST_F(MoreGames, NoFrameWaitsForAPicture) {
    constexpr double kLongerAtMost = 0.05;
    // Measured on the same machine just before, so the limit is a margin over the launch itself
    // and not a fixed time.
    const double alone = launchWithoutHost([](drive::Driver& plain) { return plain.longestFrame(); });
    // One is heavy by size, with 12 times 4096 by 4096 or about 201 million pixels, the other by
    // number, with 256 small files.
    for (const Catalogue catalogue : {Catalogue{12, 4096}, Catalogue{256, 100}}) {
        // One grey is small on disk however large the picture.
        serveIcons(fmt::format("grey{}x", catalogue.side), catalogue.icons,
                   drive::greyPicture(catalogue.side, catalogue.side));
        launch();
        ASSERT_TRUE(introLeadsToPage());
        EXPECT_LT(game->longestFrame(), alone + kLongerAtMost) << catalogue.icons << " of " << catalogue.side;
    }
}

// However large the host makes the frame and its icons, each is decoded and drawn within its cell of the page, and
// opening the page costs what an honest one costs.
TEST_F(MoreGames, TheHostDoesNotDecideHowLargeThePageIs) {
    constexpr double kLongerAtMost = 0.05;
    // Loads the page once with frames and icons of the given sides and returns the longest frame.
    // The two environment variables add a screenshot and a report, and change nothing that is
    // checked.
    const auto openPage = [&](int frame, int icon) {
        server.serve("/frame.webp", {drive::greyPicture(frame, frame)});
        // The honest run, with a frame of 200, keeps the fixture's other pictures. The large ones
        // stay on the server afterwards, so the honest run has to come first.
        if (frame > 200) {
            for (const char* name : {"back", "gotit", "more", "start", "close"})
                server.serve(fmt::format("/{}.webp", name), {drive::greyPicture(frame, frame)});
        }
        serveIcons(fmt::format("side{}x", icon), 12, drive::greyPicture(icon, icon));
        // Made before the launch, so that the growth includes loading the page.
        const support::PeakMemory memory;
        launch();
        EXPECT_TRUE(introLeadsToPage()) << frame;
        if (const char* shots = std::getenv("KORVANE_PAGE_SHOTS"))
            game->shot(fmt::format("{}/page{}.png", shots, frame));
        if (std::getenv("KORVANE_REPORT_PAGES"))
            std::fprintf(stderr, "frame %d, icons %d: longest frame %.3f s, memory grew %zu MB\n", frame, icon,
                         game->longestFrame(), memory.growth() >> 20);
        return game->longestFrame();
    };
    const double honest = openPage(200, 150);
    for (const int side : {1024, 2048}) {
        EXPECT_LT(openPage(side, side), honest + kLongerAtMost) << side;
        const engine::Size cell = MoreScene::cellOnScreen();
        for (const engine::Size size : sizesShown({"/side", "/frame"})) {
            EXPECT_LE(size.width, cell.width) << side;
            EXPECT_LE(size.height, cell.height) << side;
        }
        const engine::Size screen = MoreScene::placesOnScreen()[MoreManager::kBackground];
        for (const engine::Size size : sizesShown({"/back"})) {
            EXPECT_LE(size.width, screen.width) << side;
            EXPECT_LE(size.height, screen.height) << side;
        }
        // The buttons share the band under the grid, and the badge sits on an icon.
        for (const engine::Size size : sizesShown({"/gotit", "/more", "/start", "/close"}))
            EXPECT_LE(size.width, screen.width / 2) << side;
        // A small texture could still be drawn too large, so the sprite's box is scaled to the
        // screen and compared as well, with one pixel to spare for rounding.
        for (engine::Node* node : game->nodes()) {
            const auto* sprite = dynamic_cast<engine::Sprite*>(node);
            if (sprite && sprite->getTexture() && sprite->getTexture()->getPath().ends_with("/frame.webp")) {
                EXPECT_LE(sprite->getBoundingBox().size().width * control().m_vScale.x, cell.width + 1) << side;
            }
        }
        // Ends the game now, so that its memory is not part of the starting point of the next
        // measurement.
        game.reset();
    }
}

// Text changes no pixel, and compressed it unpacks into megabytes: neither a frame nor a quit waits for it.
TEST_F(MoreGames, TextInAPictureIsNeverUnpacked) {
    constexpr double kLongerAtMost = 0.05;
    const double alone = launchWithoutHost([](drive::Driver& plain) { return plain.longestFrame(); });
    for (const bool compressed : {false, true}) {
        // A hundred chunks would unpack to 790 MB. The plain ones take as much room on disk,
        // within a byte per chunk, and show that reading past them is cheap too.
        serveIcons(compressed ? "ztext" : "text", 1, pngWithTexts(150, 100, compressed));
        launch();
        ASSERT_TRUE(introLeadsToPage()) << compressed;
        EXPECT_LT(game->longestFrame(), alone + kLongerAtMost) << compressed;
    }
}

TEST_F(MoreGames, AQuitEndsTheCheckOfThePicturesSoon) {
    // Starts a launch, waits until background work is under way, and times how long destroying the
    // driver takes.
    const auto quitTakes = [&](const std::string& picture) {
        // On disk already, so that the check starts with the category.
        for (int i = 0; i < 12; ++i)
            options.files[fmt::format("icon{}.webp", i)] = picture;
        options.waitForHttp = false;
        launch();
        // Gives up after 2000 frames, so that a check which never starts fails the test below
        // instead of hanging it.
        for (int frame = 0; frame < 2000 && !engine::background::isBusy(); ++frame) {
            game->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(engine::background::isBusy());
        // Gives the work time to get into a picture, since a quit before that would prove little.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto start = std::chrono::steady_clock::now();
        game.reset();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    constexpr double kMostSeconds = 0.5;
    // Unpacking the 25 chunks of just one icon would make 197.5 MB.
    EXPECT_LT(quitTakes(pngWithTexts(150, 25, true)), kMostSeconds) << "text";
    EXPECT_LT(quitTakes(drive::greyPicture(engine::image::kMaxSide, engine::image::kMaxSide)), kMostSeconds)
        << "in the middle of a large picture";
}

// Icon hosts of their own, whose certificates the game trusts besides the content host's.
class IconHosts {
public:
    // The options take a single certificate file, so the content host's certificate and those of
    // the icon hosts go into one. This has to run before launch(), and the object has to outlive
    // the game, because the file's folder goes away with it.
    IconHosts(int count, drive::Options& options, const support::HttpsServer& content) {
        std::ofstream certificates(m_trust.path("hosts.pem"));
        certificates << support::readFile(content.certificateFile());
        for (int i = 0; i < count; ++i) {
            m_hosts.push_back(std::make_unique<support::HttpsServer>());
            certificates << support::readFile(m_hosts.back()->certificateFile());
        }
        options.settings.certificateFile = m_trust.path("hosts.pem");
    }

    support::HttpsServer& operator[](std::size_t i) { return *m_hosts[i]; }

    // Counts the hosts that got at least one request, not the requests.
    std::size_t asked() const {
        return std::ranges::count_if(m_hosts, [](const auto& host) { return !host->requests().empty(); });
    }

private:
    support::TempFolder m_trust;
    std::vector<std::unique_ptr<support::HttpsServer>> m_hosts;
};

// Fifty icon hosts that never answer: each is asked at once, and the game's own requests go out as if they were not.
TEST_F(MoreGames, StalledHostsDelayNeitherEachOtherNorTheTime) {
    constexpr int kHosts = 50;
    IconHosts hosts(kHosts, options, server);
    icons.clear();
    for (int i = 0; i < kHosts; ++i) {
        hosts[i].serve("/stalled.webp", {.stalls = true});
        icons.push_back(hosts[i].url("/stalled"));
    }
    publish();
    // The same server also plays the time host, so that a request of the game's own can be timed
    // while the icon hosts stall.
    server.serve("/ts", {std::to_string(engine::clock::now())});
    options.settings.timeHost = server.url("");
    options.waitForHttp = false;
    launch();
    // Steps the game until the condition holds or five seconds have passed. The caller has to
    // check afterwards which it was.
    const auto stepUntil = [&](auto done) {
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             !done() && std::chrono::steady_clock::now() < end;) {
            game->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    // No host has answered by then, so fifty can be reached only if no request waits for another.
    stepUntil([&] { return hosts.asked() == kHosts; });
    EXPECT_EQ(hosts.asked(), kHosts);

    // The launch may have asked for the time already, so what counts is a request beyond this
    // number.
    const auto timesAskedNow = timesAsked("/ts");
    const auto start = std::chrono::steady_clock::now();
    control().checkTimeServer();
    // The game is not stepped here: the request has to leave without the help of a further frame.
    while (timesAsked("/ts") == timesAskedNow && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // The hosts are local to this test and would be destroyed before the fixture's game, so the
    // game is ended first.
    game.reset();
}

// Each host sends nearly 8 MB for each of its icons, and then holds the connection.
TEST_F(MoreGames, HostsThatHoldTheirRepliesCostBoundedMemory) {
    constexpr int kHosts = 10;
    constexpr int kIcons = 120;
    // The 120 replies together come to nearly 960 MB, so staying under 64 MB shows that they are
    // not all held at once.
    constexpr std::size_t kMostHeld = std::size_t{64} << 20;
    IconHosts hosts(kHosts, options, server);
    icons.clear();
    for (int i = 0; i < kIcons; ++i) {
        // Deals the icons out in turn, twelve to a host: icons 0, 10, 20 and so on go to the
        // first.
        support::HttpsServer& host = hosts[i % kHosts];
        // The filler stops 4096 bytes short of 8 MB to leave room for the picture in front of it.
        host.serve(fmt::format("/held{}.webp", i),
                   {.body = drive::greyPicture(80, 80), .filler = (8 << 20) - 4096, .holdsOpen = true});
        icons.push_back(host.url(fmt::format("/held{}", i)));
    }
    publish();
    options.waitForHttp = false;

    // Returns how far the memory rises while the game runs for the given time. The peak starts
    // again here, so what the launch took before is not counted.
    const auto runForAWhile = [](drive::Driver& driver, std::chrono::seconds seconds) {
        const support::PeakMemory memory;
        for (const auto end = std::chrono::steady_clock::now() + seconds; std::chrono::steady_clock::now() < end;) {
            driver.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return memory.growth();
    };
    const std::size_t alone =
        launchWithoutHost([&](drive::Driver& plain) { return runForAWhile(plain, std::chrono::seconds(1)); });
    launch();
    const std::size_t hosted = runForAWhile(*game, std::chrono::seconds(2));
    EXPECT_LT(hosted, alone + kMostHeld) << "alone " << (alone >> 20) << " MB";
    // Without a request the limit above would be kept for the wrong reason.
    EXPECT_GT(hosts.asked(), 0u);
    game.reset();
}

TEST_F(MoreGames, ThePageShowsTheServedAppsAndItsButtonsWork) {
    launch();
    ASSERT_TRUE(introLeadsToPage());
    expectEveryAppOnceAndOneBadge();
    EXPECT_FALSE(game->hasImage("moregame/"));
    // The dot keeps the name to this one icon, whose app the fixture has reported as installed.
    EXPECT_EQ(static_cast<engine::MenuItem*>(game->findButton("/icon3.").value().node)->getNormalImage()->getOpacity(),
              75);

    game->tapButton("/icon7.");
    EXPECT_THAT(game->javaCalls("doGameCall").at(0).arguments, ElementsAre(java::Value("app.n7")));
    game->tapButton("/more.");
    EXPECT_THAT(game->commands(), Contains(eJni_MoreGames));
    game->tapButton("/close.");
    EXPECT_TRUE(game->find<MainMenuScene>());

    // The page returns with icon0 still asked for once, so the second launch takes it from disk.
    relaunch();
    EXPECT_TRUE(introLeadsToPage());
    EXPECT_EQ(timesAsked("/icon0.webp"), 1);
}

TEST_F(MoreGames, MostLanguagesUseTheBuiltInWords) {
    options.settings.language = eLanguage_German;
    launch();
    ASSERT_TRUE(introLeadsToPage());
    // Of the twelve apps app.n3 is installed, which leaves eleven with the first tag and one with
    // the second.
    EXPECT_EQ(timesShown("/7/moregame/ad_install_0_1.webp"), 11);
    for (const char* name : {"title_1", "ad_install_1_1", "gotit_1", "more_1", "start_1"})
        EXPECT_EQ(timesShown(fmt::format("/7/moregame/{}.webp", name)), 1) << name;
}

TEST_F(MoreGames, TheInstallTagsFitTheirIcons) {
    server.serve("/frame.webp", {drive::greyPicture(200, 200)});
    serveIcons("wide", 12, drive::greyPicture(150, 150));
    for (const int language : {eLanguage_Japanese, eLanguage_Spanish}) {
        options.settings.language = language;
        launch();
        ASSERT_TRUE(introLeadsToPage()) << language;
        int tags = 0;
        for (engine::Node* node : game->nodes()) {
            const auto* sprite = dynamic_cast<engine::Sprite*>(node);
            if (sprite && sprite->getTexture() &&
                sprite->getTexture()->getPath().find("/ad_install_") != std::string::npos) {
                const engine::Rect box = sprite->getBoundingBox();
                // The right edge of the tag must lie within its parent, give or take half a unit.
                EXPECT_LE(box.x + box.width, sprite->getParent()->getContentSize().width + 0.5f) << language;
                ++tags;
            }
        }
        // Makes sure that the loop found the tags, as it would also pass with none.
        EXPECT_EQ(tags, 12) << language;
    }
}

TEST_F(MoreGames, TheRateRulesOnlyTheFirstCheck) {
    // At a rate of 0 the intro goes to the menu, but the menu's own button still opens the page.
    publish(0);
    launch();
    ASSERT_FALSE(introLeadsToPage());
    game->tapButton("menu_more");
    EXPECT_TRUE(game->find<MoreScene>());
}

TEST_F(MoreGames, ElevenAppsAreTooFew) {
    // The page needs twelve icons, so eleven are the nearest miss.
    icons.pop_back();
    publish();
    launch();
    EXPECT_FALSE(introLeadsToPage());
}

TEST_F(MoreGames, AHostileAddressCostsOnlyThePage) {
    support::HttpsServer plain(support::HttpsServer::Encryption::None);
    plain.serve("/icon0.webp", {drive::greyPicture(80, 80)});
    server.serve("/away.webp", {.status = 302, .redirectTo = plain.url("/icon0.webp")});
    server.serve("/a,b.webp", {drive::greyPicture(80, 80)});
    // The doubled backslash puts the JSON escape into the list, so the game reads an address with
    // a NUL behind the save file's name. The others are a comma in the name, a host without
    // encryption, a redirect to that host and a missing file. Each replaces one icon of twelve,
    // and that is enough to lose the page.
    for (const std::string& address : {server.url("/savedGameData.txt\\u0000"), server.url("/a,b"), plain.url("/icon0"),
                                       server.url("/away"), server.url("/gone")}) {
        icons[0] = address;
        publish();
        launch();
        EXPECT_FALSE(introLeadsToPage()) << address;
        EXPECT_THAT(support::readFile(game->dataPath("savedGameData.txt")), HasSubstr("eSaveKind_"));
    }
    // The server would have answered this one, so a count of 0 shows that the address was refused
    // before any request.
    EXPECT_EQ(timesAsked("/a,b.webp"), 0);
    EXPECT_THAT(plain.requests(), IsEmpty());
}

TEST_F(MoreGames, AFloodOfHugeImagesCostsOnlyThePage) {
    // Twenty is more than the fixture's twelve, so no small icon is left in the list.
    serveIcons("huge", 20, drive::greyPicture(engine::image::kMaxSide, engine::image::kMaxSide));
    launch();
    EXPECT_FALSE(introLeadsToPage());
    // Each is a good picture, only one too many, so none is fetched again.
    relaunch();
    EXPECT_FALSE(introLeadsToPage());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(timesAsked(fmt::format("/huge{}.webp", i)), 1) << i;
}

TEST_F(MoreGames, ALongListOfLargeIconsShowsAndStays) {
    constexpr int kApps = 256;
    serveIcons("webp", kApps / 2, flatWebp(1024, 1024));
    // serveIcons has left 128 entries, so each icon added here lands at index i. These are PNG
    // files under a .webp name, so the page has to go by the content.
    for (int i = kApps / 2; i < kApps; ++i) {
        server.serve(fmt::format("/png{}.webp", i), {drive::greyPicture(1024, 1024)});
        icons.push_back(server.url(fmt::format("/png{}", i)));
    }
    publish();
    launch();
    ASSERT_TRUE(introLeadsToPage());
    // As large as the frame behind them: decoded, all of them take a quarter of 32 MB.
    EXPECT_THAT(sizesShown({"/webp", "/png"}), AllOf(SizeIs(Ge(12)), Each(engine::Size(90, 90))));

    relaunch();
    EXPECT_TRUE(introLeadsToPage());
    for (int i = 0; i < kApps; ++i)
        EXPECT_EQ(timesAsked(fmt::format("/{}{}.webp", i < kApps / 2 ? "webp" : "png", i)), 1) << i;
}

TEST_F(MoreGames, WhatIsNoPictureIsNotKept) {
    for (int load = 0; load < 3; ++load) {
        // A new name for each load means that each has to fetch its files, and none can pass
        // because an earlier load gave up on them.
        serveIcons(fmt::format("junk{}x", load), 2, std::string(5000, 'j'));
        load == 0 ? launch() : relaunch();
        EXPECT_FALSE(introLeadsToPage());
        EXPECT_THAT(filesOnDisk(), Not(Contains(HasSubstr("junk")))) << load;
    }
}

TEST_F(MoreGames, ANewCatalogueRemovesOnlyTheImagesOfTheOldOne) {
    const std::string picture = drive::greyPicture(80, 80);
    // Named as the page names its images, but not written by it: the cross-promotion's, say.
    options.files["cross0.webp"] = picture;
    // The list claims files that the page never wrote, one of them through a path out of the
    // folder. Clearing the old images must not follow it.
    options.files["moregame_images.txt"] = "savedGameData.txt\n../cross0.webp\nsettings.plist\n";
    launch();
    ASSERT_TRUE(introLeadsToPage());
    // Shows that the icons were on disk, without which their absence further down would mean
    // nothing.
    EXPECT_THAT(filesOnDisk(), IsSupersetOf({"icon0.webp", "icon11.webp", "frame.webp"}));

    serveIcons("other", 12, picture);
    relaunch();
    EXPECT_TRUE(introLeadsToPage());
    const std::vector<std::string> names = filesOnDisk();
    EXPECT_THAT(names, Not(Contains(StartsWith("icon"))));
    // frame.webp is in both catalogues and stays, while cross0.webp and settings.plist were never
    // the page's to remove.
    EXPECT_THAT(names, IsSupersetOf({"other0.webp", "other11.webp", "frame.webp", "cross0.webp", "settings.plist"}));
    EXPECT_THAT(support::readFile(game->dataPath("savedGameData.txt")), HasSubstr("eSaveKind_"));
}

// The write of a picture lands after a newer list has cleared the folder and its note: it is not left behind unnoted.
TEST_F(MoreGames, AWriteForAReplacedListLeavesNoFileBehind) {
    server.serve("/late.webp", {drive::greyPicture(80, 80)});
    // Without a content host the launch loads no catalogue, so the test can work the image folder
    // by hand.
    options.settings.contentHost = "";
    options.waitForHttp = false;
    launch();
    const std::string file = util::imageFileFor(server.url("/late.webp"), ".webp").value();
    for (const bool stillWanted : {false, true}) {
        util::ImageFolder folder(util::ImageList::CrossPromotion);
        ASSERT_TRUE(folder.startList({file}));
        // The write waits behind this until the list is replaced.
        std::promise<void> release;
        // Should an assertion below end the test early, destroying the promise also ends this
        // wait, so the job cannot hang.
        engine::background::run([released = release.get_future().share()] { released.wait(); }, [] {});
        folder.download(server.url("/late.webp"), file);
        // Both conditions are needed: before the request goes out HTTP is not busy either, and
        // once it has gone out the reply may still be on its way.
        for (int frame = 0; frame < 3000 && (timesAsked("/late.webp") == 0 || engine::http::isBusy()); ++frame) {
            game->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        game->step(2);
        // The write is still waiting at this point. The new list is either empty or names the same
        // file again, and that alone decides whether the file may be there at the end.
        ASSERT_TRUE(folder.startList(stillWanted ? std::vector{file} : std::vector<std::string>{}));
        release.set_value();
        for (int frame = 0; frame < 3000 && engine::background::isBusy(); ++frame) {
            game->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        game->step(2);
        EXPECT_EQ(engine::files::exists(file), stillWanted);
    }
}

TEST_F(MoreGames, ALoadPast128MegabytesLeavesNothingBehind) {
    // Each just under the 8 MB that one reply may hold; seventeen are too many.
    serveIcons("big", 18, noisyPicture(1650, 1650));
    launch();
    EXPECT_FALSE(introLeadsToPage());
    // The pictures that came in before the limit was reached must not stay either.
    EXPECT_THAT(filesOnDisk(), Not(Contains(StartsWith("big"))));
}

TEST_F(MoreGames, ADeadOrSlowHostCostsOnlyThePage) {
    server.serve("/arcade.json", {.stalls = true});
    options.waitForHttp = false;
    for (const std::string& host : {server.host(), support::HttpsServer().host()}) {
        options.settings.contentHost = host;
        launch();
        ASSERT_FALSE(introLeadsToPage());
        game->tapButton("menu_more");
        // With no page to show, the button sends this command to the Java side instead.
        EXPECT_THAT(game->commands(), Contains(eJni_MoreGames));
    }
}

TEST_F(MoreGames, ADamagedImageIsFetchedAgainByTheNextLoad) {
    // The first 60 bytes hold the signature and the header but not the whole picture, so a look at
    // the header alone would not find the damage.
    options.files["icon5.webp"] = drive::greyPicture(80, 80).substr(0, 60);
    launch();
    // The damage costs this launch its page, and the next one has a whole picture again.
    EXPECT_FALSE(introLeadsToPage());
    relaunch();
    EXPECT_TRUE(introLeadsToPage());
}

TEST_F(MoreGames, AFileThatVanishesLeadsToTheMenu) {
    launch();
    // The file goes after the load has finished but before the intro has led on, so the page has
    // to notice it when it is about to open.
    ASSERT_TRUE(engine::files::remove(game->dataPath("frame.webp")));
    // The page's pictures are decoded already, while they stay in the cache.
    engine::Texture::clearCache();
    EXPECT_FALSE(introLeadsToPage());
}

TEST_F(MoreGames, ASecondLoadNeitherDoublesIconsNorWipesBadges) {
    // The fixture's callback is copied into the new one before it is replaced, so its ad setting
    // and installed app still apply.
    options.beforeLaunch = [first = options.beforeLaunch](drive::Driver& driver) {
        first(driver);
        natives::NativeMoreSet("AOS_PACKAGE", "webp", "de", "com.vantiro.korvane2", true);
    };
    launch();
    ASSERT_TRUE(introLeadsToPage());
    expectEveryAppOnceAndOneBadge();
    // The second call must not start a second load beside the first.
    EXPECT_EQ(timesAsked("/arcade.json"), 1);
}

TEST_F(MoreGames, TwoEntriesShareOneDownload) {
    // app.n11 now has the address of app.n10, so one file serves two icons, and icon11 is no
    // longer in the list.
    icons[11] = icons[10];
    publish();
    launch();
    ASSERT_TRUE(introLeadsToPage());
    EXPECT_EQ(timesAsked("/icon10.webp"), 1);
    EXPECT_EQ(timesShown("/icon10.webp"), 2);
    EXPECT_EQ(timesShown("/gotit.webp"), 1);
}

TEST_F(MoreGames, BackLeavesThePageButNotAnUpdatePopup) {
    for (const bool popup : {false, true}) {
        launch();
        ASSERT_TRUE(introLeadsToPage());
        if (popup)
            control().viewCompulsionUpdateLayer();
        game->back();
        // Without the popup the back key closes the page. With it the page must still be there, so
        // the result equals the flag.
        EXPECT_EQ(game->find<MoreScene>() != nullptr, popup);
    }
}

} // namespace
