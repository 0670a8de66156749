#pragma once

#include <string>

namespace LiveGame::MyUtil {

inline std::string IntToString(int number) {
    return std::to_string(number);
}

// The local date and time, as in 2021-08-05 09:03:07.
std::string GetNowTime();

} // namespace LiveGame::MyUtil
