#pragma once

#include "drive/Driver.h"

namespace drive {

// Carries out one line of input and returns its answer, one line of JSON.
std::string interpret(Driver& driver, const std::string& line);

// One line for each command.
std::string describeCommands();

} // namespace drive
