/*
 * Formats the local time; std::tm counts years from 1900 and months from 0, hence the two
 * additions.
 */
#include "livegame/MyUtil.h"

#include "engine/Clock.h"

#include <fmt/core.h>

std::string LiveGame::MyUtil::GetNowTime() {
    const std::tm now = engine::clock::localTime(engine::clock::now());
    return fmt::format("{}-{:02}-{:02} {:02}:{:02}:{:02}", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour,
                       now.tm_min, now.tm_sec);
}
