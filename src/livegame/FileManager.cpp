/*
 * Turns the stage, obstacle and text files into plain values. The Read methods fetch a file and
 * pass its text to a static Parse method, which needs no disk. Parsing goes through member and
 * elements, which answer a wrong type with a null value or an empty span, so bad input gives zeros
 * or gaps instead of an error.
 */
#include "livegame/FileManager.h"

#include "engine/Files.h"
#include "livegame/MyUtil.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <span>

namespace LiveGame {
namespace {

using Json = rapidjson::Value;

// Keeps every sum of damage far from overflowing.
constexpr int kMaxBallCount = 99999;

// Empty or malformed text leaves the document null, and member then finds nothing in it.
void parse(rapidjson::Document& document, std::string_view json) {
    // Iterative, so that no depth of nesting can exhaust the stack.
    if (!json.empty())
        document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
}

const Json& member(const Json& object, const char* name) {
    // Static, because the function returns a reference that has to outlive the call.
    static const Json missing;
    if (!object.IsObject())
        return missing;
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? missing : found->value;
}

// The span borrows from the document, which must live as long as it is used.
std::span<const Json> elements(const Json& array) {
    return array.IsArray() ? std::span<const Json>(array.Begin(), array.Size()) : std::span<const Json>();
}

int integer(const Json& value) {
    return value.IsInt() ? value.GetInt() : 0;
}

// The file names the row first and the column second: [3, 5, 400] is a HardSquare in column 5, row
// 3.
std::optional<Obstacle> obstacle(std::span<const Json> triple) {
    if (triple.size() < 3 || !std::ranges::all_of(triple.first(3), &Json::IsInt))
        return std::nullopt;
    const Obstacle entry{{triple[1].GetInt(), triple[0].GetInt()}, static_cast<BlockKind>(triple[2].GetInt())};
    return isOnGrid(entry.cell) && isBlock(entry.kind) ? std::optional(entry) : std::nullopt;
}

} // namespace

std::optional<MapData> FileManager::ReadMapFile(int stage) const {
    const auto json = engine::files::read("LiveRes/mapData/mapData_N" + MyUtil::IntToString(stage) + ".txt");
    if (!json || json->empty())
        return std::nullopt;
    return ParseMap(*json);
}

std::vector<ObstacleLayout> FileManager::ReadBlockHardFile() const {
    return ParseObstacles(engine::files::read("LiveRes/mapData/hardBlockList.txt").value_or(""));
}

std::vector<std::string> FileManager::ReadText(const std::string& languageKey) const {
    return ParseText(engine::files::read("LiveRes/GameData/text.json").value_or(""), languageKey);
}

MapData FileManager::ParseMap(std::string_view json) {
    rapidjson::Document document;
    parse(document, json);

    MapData map;
    map.m_nBallCount = std::clamp(integer(member(document, "ballCount")), 0, kMaxBallCount);
    map.m_nHardBlockIndex = integer(member(document, "hardBlockIndex"));
    const auto kinds = elements(member(document, "blockKindList"));
    const auto durabilities = elements(member(document, "blockHpList"));
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const auto kind = static_cast<BlockKind>(integer(kinds[i]));
        const int hp = i < durabilities.size() ? std::clamp(integer(durabilities[i]), 0, kMaxHp) : 0;
        // An unknown kind becomes an empty cell and is not skipped, because the position in the
        // list decides column and row. Kind 1 with durability 25 is stored as 10025.
        map.m_vecValue.push_back(isBlock(kind) ? mapValue(kind, hp) : 0);
    }
    return map;
}

std::vector<ObstacleLayout> FileManager::ParseObstacles(std::string_view json) {
    rapidjson::Document document;
    parse(document, json);

    std::vector<ObstacleLayout> layouts;
    for (const Json& triples : elements(member(document, "blockHardList"))) {
        // Added even if no entry turns out valid, so that a stage's hardBlockIndex still finds its
        // own layout.
        ObstacleLayout& layout = layouts.emplace_back();
        for (const Json& triple : elements(triples))
            if (const auto entry = obstacle(elements(triple)))
                layout.push_back(*entry);
    }
    return layouts;
}

std::vector<std::string> FileManager::ParseText(std::string_view json, const std::string& languageKey) {
    rapidjson::Document document;
    parse(document, json);

    std::vector<std::string> texts;
    // A wrong entry becomes an empty text, which keeps the indices of those after it.
    for (const Json& text : elements(member(document, languageKey.c_str())))
        texts.emplace_back(text.IsString() ? text.GetString() : "");
    return texts;
}

} // namespace LiveGame
