#pragma once

#include "core/Natives.h"
#include "core/SaveFiles.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "drive/Driver.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

using drive::Driver;
using drive::Player;
using engine::Dictionary;
using namespace testing;

// The day of drive::kDefaultNow and its neighbours.
constexpr const char* kYesterday = "260614";
constexpr const char* kToday = "260615";
constexpr const char* kTomorrow = "260616";

// Empty when the file is missing or damaged.
inline Dictionary stored(const Driver& game, const std::string& file) {
    return engine::plist::parse(support::readFile(game.dataPath(file))).value_or(Dictionary());
}

// The last argument of each call of a method that ends in a text.
inline std::vector<std::string> textsSent(const Driver& game, std::string_view method) {
    std::vector<std::string> texts;
    for (const java::Call& call : game.javaCalls(method))
        texts.push_back(std::get<std::string>(call.arguments.back()));
    return texts;
}
