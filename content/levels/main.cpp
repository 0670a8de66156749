#include "Levels.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

namespace {

// An empty path would stand for the working folder.
const CLI::Validator kNotEmpty([](const std::string& value) { return value.empty() ? "may not be empty" : ""; }, "",
                               "NOT EMPTY");

} // namespace

int main(int argc, char** argv) {
    std::string folder;
    CLI::App app("Writes the map files of every mode.", "korvane-levels");
    app.add_option("ASSETS_FOLDER", folder, "The folder the maps go into")->required()->check(kNotEmpty);
    // A mistyped command writes nothing and says how it should have been.
    app.failure_message(CLI::FailureMessage::help);
    CLI11_PARSE(app, argc, argv);

    try {
        levels::writeStages(folder);
        levels::writeMissions(folder);
        levels::writeHundredBallMaps(folder);
        levels::writeLiveStages(folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvane-levels: %s\n", error.what());
        return 1;
    }
    return 0;
}
