/*
 * Takes the pictures of the way into the game: the agreement, the intro, the wait for consent and
 * the page of other games. What the game will ask of Java or of a server is laid out before the
 * launch, through beforeLaunch and the settings, so that the start stops at the screen wanted. For
 * the other games, a local HTTPS server publishes the documents and plain pictures that the page
 * loads.
 */
#include "Tour.h"

#include "engine/ImageFile.h"
#include "support/HttpsServer.h"
#include "util/AgreeLayer.h"
#include "util/MoreScene.h"
#include "util/Natives.h"

#include <fmt/core.h>

#include <stdexcept>

namespace gallery {
namespace {

void visitFirstLaunch(Tour& tour) {
    // The agreement's picture is skipped if the launch does not show it. A second launch with a
    // new player follows either way.
    if (drive::Driver& game = tour.launch(tour.newPlayer()); game.find<AgreeLayer>()) {
        game.tap({80, 715});
        tour.look("start-agreement");
    }
    drive::Driver& game = tour.launchToIntro(tour.newPlayer());
    tour.look("start-intro", 0.8f);
    game.skipIntro();
    tour.look("start-banner", 0.45f);
    tour.look("start-first-stage", 2);
}

void visitConsentWait(Tour& tour) {
    drive::Options options = tour.newPlayer();
    options.beforeLaunch = [](drive::Driver& game) {
        // With both answers false the consent is never settled, so the intro stays at its wait for
        // the picture.
        game.answerJava("consentRequest", false);
        game.answerJava("getConsentProcessEnd", false);
    };
    tour.launchToIntro(options);
    tour.look("start-consent-wait");
}

std::string plainPicture(int width, int height, std::array<std::uint8_t, 4> colour) {
    std::vector<std::uint8_t> pixels(4 * width * height);
    // The four channels repeat: byte 6 takes colour[2], the third channel of the second pixel.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = colour[i % 4];
    return engine::image::encodePng({width, height, std::move(pixels)}).value();
}

// The page's pictures are the publisher's; plain colours stand in for them.
void publishOtherGames(support::HttpsServer& server) {
    constexpr int kApps = 12;
    // Leads from the app's id to a category, and from the category to the URL of the second
    // document, served below.
    server.serve("/moregame/main.json", {R"({"APPS":{"com.vantiro.korvane2":"arcade"},"CATEGORYS":{"arcade":")" +
                                         server.url("/arcade.json") + "\"}}"});
    server.serve("/back.webp", {plainPicture(720, 1280, {30, 36, 80, 255})});
    server.serve("/icon.webp", {plainPicture(150, 150, {76, 147, 245, 255})});
    server.serve("/frame.webp", {plainPicture(200, 200, {57, 66, 122, 255})});
    server.serve("/button.webp", {plainPicture(310, 110, {61, 220, 151, 255})});
    server.serve("/mark.webp", {plainPicture(60, 60, {255, 93, 126, 255})});
    std::string apps;
    // The URLs leave out the .webp under which the pictures are served, so the game has to add it.
    // The ids run from app.n0 to app.n11.
    for (int i = 0; i < kApps; ++i)
        apps += fmt::format(R"({}{{"AOS_PACKAGE":"app.n{}","IMG_URL":"{}"}})", i ? "," : "", i, server.url("/icon"));
    server.serve("/arcade.json", {fmt::format(R"({{"RATE":100,"BG_IMG_URL_COL":"{0}back","GOTIT_IMG_URL":"{0}mark",
                                  "ICONBACK_IMG_URL":"{0}frame","MORE_IMG_URL":"{0}button","START_IMG_URL":"{0}button",
                                  "X_IMG_URL":"{0}mark","PACKAGE":[{1}]}})",
                                              server.url("/"), apps)});
}

void visitMoreGames(Tour& tour) {
    // Must live until the last picture is taken, as the game fetches from it while it runs.
    support::HttpsServer server;
    publishOtherGames(server);
    drive::Options options = tour.playerAt(3);
    options.settings.contentHost = server.host();
    options.settings.certificateFile = server.certificateFile();
    options.beforeLaunch = [](drive::Driver& game) {
        game.postBytes('n', 0); // ads on
        // Reports one of the twelve served apps as installed.
        natives::NativeInstallPackage("app.n3");
    };
    drive::Driver& game = tour.launchToIntro(options);
    if (!game.waitUntil([&] { return game.find<MoreScene>(); }))
        throw std::runtime_error("the intro did not lead to the other games");
    tour.look("start-more-games");
}

} // namespace

void visitStart(Tour& tour) {
    visitFirstLaunch(tour);
    visitConsentWait(tour);
    visitMoreGames(tour);
}

} // namespace gallery
