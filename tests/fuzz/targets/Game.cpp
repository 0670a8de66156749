/*
 * Turns one fuzz input into a run of the game. The targets that need documents cut the input into
 * sections with sectionsOf(), put these where the game gets its data, such as save files, maps or
 * HTTP answers, and hand the last section to play() as the script. The other two use the whole
 * input as script. Apart from saves(), the targets start from the same returning player, so that
 * the input need not describe one.
 */
#include "Play.h"
#include "Targets.h"
#include "core/GameTypes.h"
#include "core/Parsing.h"
#include "core/SaveFiles.h"
#include "engine/Http.h"
#include "engine/ImageFile.h"
#include "util/CrossManager.h"

namespace fuzz {
namespace {

drive::Options returningPlayer() {
    return {.player = drive::Player{.stagesCleared = 3, .rubies = 5000}};
}

// From lines of KEY=VALUE, which stay readable under mutation far more often than XML does. XML is taken as it is.
std::string propertyList(const std::string& text, const std::string& keyPrefix = {}) {
    if (text.starts_with('<'))
        return text;
    // With the prefix "eSaveKind_", the line "A=1" becomes the key "eSaveKind_A" with the value
    // "1". Only the first equals sign splits, lines without one are dropped, and a repeated key
    // keeps its last value.
    engine::Dictionary values;
    for (const std::string_view line : parse::split(text, '\n'))
        if (const std::size_t equals = line.find('='); equals != line.npos)
            values[keyPrefix + std::string(line.substr(0, equals))] = line.substr(equals + 1);
    return engine::plist::serialise(values);
}

std::string smallPicture() {
    return engine::image::encodePng({1, 1, {0, 0, 0, 255}}).value();
}

} // namespace

void saves(std::string_view input) {
    const auto [account, game, etc, stages, liveStages, cloudDate, script] = sectionsOf<7>(input);
    // No player is set here, as the progress is to come from the files under test.
    drive::Options options;
    // The name of the cloud date's file is built from the same account section that fills the
    // account file, so the two agree even when the account is mutated.
    options.files = {
        {save::kAccountFile, account},
        {save::kEtcFile, propertyList(etc, "eSaveKind_")},
        {save::kStageFile, stages},
        {save::kNonstopFile, liveStages},
        {save::withAccount(save::kCloudDateFile, account), cloudDate},
    };
    // Older builds had no such file.
    if (!game.empty())
        options.files[save::kGameFile] = propertyList(game, "eSaveKind_");
    play(options, {}, script);
}

void turnMap(std::string_view input) {
    const auto [map, rules, script] = sectionsOf<3>(input);
    // The maps not named here stay empty, and play() writes them as empty files.
    play(returningPlayer(), {.turnMap = map, .ruleTable = rules}, script);
}

void liveMap(std::string_view input) {
    const auto [map, obstacles, script] = sectionsOf<3>(input);
    // The added first step opens the live game, so the script need not find its way there.
    play(returningPlayer(), {.liveMap = map, .obstacles = obstacles}, "live\n" + script);
}

void hostDocuments(std::string_view input) {
    const auto sections = sectionsOf<7>(input);
    // The sections are captured by reference and must outlive the call of play() below.
    const auto respond = [&sections](const std::string& url) {
        const auto& [time, policy, catalogue, category, promotion, notices, script] = sections;
        // The order matters: the policy and the main catalogue also end in ".json" and would get
        // the category's answer if that were tested first. Addresses that match nothing get a
        // picture.
        const std::string body = url.ends_with("/ts")            ? time
                                 : url.ends_with("/policy.json") ? policy
                                 : url.ends_with("/main.json")   ? catalogue
                                 : url.ends_with(".json")        ? category
                                                                 : smallPicture();
        return engine::http::Response{true, 200, body};
    };

    drive::Options options = returningPlayer();
    options.settings.contentHost = "host.invalid";
    // Only a Korean device asks for the policy, and this one agreed to it long ago.
    options.settings.language = eLanguage_Korean;
    options.files["settings.plist"] = propertyList("POLICY_VER=1\nCDN_CHKDAY=7\nAGREE_SAVETIME=1");
    options.beforeLaunch = [&](drive::Driver& driver) {
        engine::http::setLocalResponder(respond);
        driver.postBytes('n', 0); // the more-games page counts as an ad

        // The promotion and the notices, sections 4 and 5, are handed over directly, as the
        // responder does not serve them.
        CrossManager& cross = *CrossManager::getInstance();
        cross.setCrossOs("ID");
        cross.setCrossSize("BIG");
        cross.setCrossImgExt("png");
        cross.setCrossJson(sections[4]);
        cross.setCrossCDNJson(sections[5]);
    };
    play(options, {}, sections.back());
}

void javaMessages(std::string_view input) {
    play(returningPlayer(), {}, input);
}

void peerFrames(std::string_view input) {
    // Opens a multiplayer game, posts an empty rival name and runs six frames, so that the input's
    // frames arrive in a game that has started to run.
    play(returningPlayer(), {}, "match\nrival\nwait 1\n" + std::string(input));
}

} // namespace fuzz
