/*
 * Feeds the same bytes in turn to the parsers of saves, maps, host documents, pictures and
 * packets, without launching the game. A parser may refuse the bytes; what it does accept must
 * keep the promises handed to require. A broken promise throws, which ends the run before the
 * later parsers see the input.
 */
#include "Targets.h"
#include "Wires.h"
#include "core/Parsing.h"
#include "core/PeerFrames.h"
#include "core/SaveFiles.h"
#include "engine/ImageFile.h"
#include "engine/PropertyList.h"
#include "livegame/FileManager.h"
#include "multiplayer/Wire.h"
#include "util/Ascii.h"
#include "util/Documents.h"

#include <algorithm>

namespace fuzz {
namespace {

constexpr int kLastStage = 50;
// Unpacking larger pictures would take most of the time.
constexpr float kMostPixels = 256 * 256;

void readSaves(std::string_view input) {
    // Tests only that the second reading succeeds, not that it gives the same dictionary.
    if (const auto dictionary = engine::plist::parse(input))
        require(engine::plist::parse(engine::plist::serialise(*dictionary)).has_value(),
                "a save that was read can be written and read again");

    const std::vector<int> records = parse::stageRecords(input, kLastStage);
    // The test for empty must come first, since end() - 1 is invalid on an empty list. Records of
    // 9, 4, 0 pass, while 9, 0, 4 throws for the 0 before the end.
    require(!records.empty() && std::count(records.begin(), records.end() - 1, 0) == 0,
            "only the last stage can be open");

    const std::string name = save::withAccount("save.txt", input, save::kWholeAccountPiece);
    // A slash would lead into another directory, and a NUL would end the path early in calls that
    // take C strings.
    require(name.find('/') == std::string::npos && name.find('\0') == std::string::npos,
            "an account id names no other file");
}

void readTurnMaps(std::string_view input) {
    if (const auto cells = parse::mapCells(input))
        require(!cells->empty() && cells->size() <= input.size(), "a map has cells, and no more than it has bytes");
    // The result is dropped: all that counts here is that odd bytes neither crash it nor make it
    // throw.
    parse::ruleLine(input, 1);
}

void readLiveMaps(std::string_view input) {
    using namespace LiveGame;
    for (const int value : FileManager::ParseMap(input).m_vecValue)
        require(value == 0 || isBlock(kindOf(value)), "every kind of a map is known");
    for (const ObstacleLayout& layout : FileManager::ParseObstacles(input))
        for (const Obstacle& obstacle : layout)
            require(isOnGrid(obstacle.cell) && isBlock(obstacle.kind), "every obstacle is a block on the grid");
    FileManager::ParseText(input, "en");
}

void checkApps(const std::vector<util::PromotedApp>& apps) {
    require(apps.size() <= util::kMostPromotedApps, "a list of apps is cut off");
    for (const util::PromotedApp& app : apps)
        require(util::isPlainName(app.id), "an app's id is a plain name");
}

void readHostDocuments(const std::string& input) {
    const util::Audience audience{"com.vantiro.korvane2", "de"};
    const util::EntryKeys keys{"AOS_PACKAGE", "IMG_URL", "AOS_ALLOW_CONTRY_CODE", "AOS_DENY_CONTRY_CODE"};

    // No time found counts as 0 here, and passes.
    require(parse::serverTime(input).value_or(0) >= 0, "the time is not negative");
    if (const auto policy = util::readPolicy(input))
        require(policy->version != 0 && policy->checkDays != 0, "no number of a policy is 0");
    util::readCatalogue(input, audience.appId);
    if (const auto category = util::readCategory(input, audience, keys, "BG_IMG_URL_COL"))
        checkApps(category->apps);
    if (const auto promotion = util::readPromotion(input, audience, keys))
        checkApps(promotion->apps);
    if (const auto notices = util::readNotices(input))
        checkApps(*notices);
}

void readImage(std::string_view input) {
    const auto size = engine::image::measure(input);
    // The size is asked for before any decoding. 256 by 256 is still decoded; 257 by 256, which is
    // 65792 pixels, is not.
    if (!size || size->width * size->height > kMostPixels)
        return;
    if (const auto image = engine::image::decode(input))
        require(std::ssize(image->pixels) == 4 * image->width * image->height, "a picture has all its pixels");
    // A box of unequal sides tells width from height: a result of 5 by 7 would fail the last
    // check.
    if (const auto image = engine::image::decode(input, {7, 5})) {
        require(std::ssize(image->pixels) == 4 * image->width * image->height, "a shrunk picture has all its pixels");
        require(image->width <= 7 && image->height <= 5, "a shrunk picture fits its box");
    }
}

void readPackets(multiplayer::ByteView input) {
    // Encoding must give back the very bytes that were read, so decode has to refuse spare bytes
    // instead of ignoring them.
    if (const auto message = multiplayer::wire::decode(input))
        require(std::ranges::equal(multiplayer::wire::encode(*message).value(), input), "a message has one encoding");
    peer::readFrame(input);
}

} // namespace

void readers(std::string_view input) {
    readSaves(input);
    readTurnMaps(input);
    readLiveMaps(input);
    readHostDocuments(std::string(input));
    readImage(input);
    readPackets(bytesOf(input));
}

} // namespace fuzz
