// Visits every screen in one language, and fails when one cannot be reached or asks for an asset that is not there.

#include "Tour.h"

#include "engine/Files.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <filesystem>

namespace {

// Visited in this order. The name is what --only is compared with, and what an error is printed
// under.
constexpr std::pair<std::string_view, void (*)(gallery::Tour&)> kChapters[] = {
    {"start", gallery::visitStart},    {"menu", gallery::visitMenus},  {"shop", gallery::visitShops},
    {"notice", gallery::visitNotices}, {"game", gallery::visitGames},  {"result", gallery::visitResults},
    {"live", gallery::visitRealTime},  {"match", gallery::visitMatch},
};

} // namespace

int main(int argc, char** argv) {
    desktop::Settings settings;
    settings.logLevel = engine::log::Level::Warning;
    settings.matchServer = drive::kAbsentServer;
    std::string folder;
    std::string only;
    CLI::App app("A tour of every screen of Korvane");
    desktop::addOptions(app, settings);
    app.add_option("--pictures", folder, "Write a picture of each screen into this folder");
    app.add_option("--only", only, "Visit only the screens whose pictures' names start with this word");
    if (const auto status = desktop::parseCommandLine(app, argc, argv))
        return *status;
    if (!folder.empty())
        std::filesystem::create_directories(folder);

    // One tour serves all the chapters, so the count of screens adds up across them.
    gallery::Tour tour(settings, folder);
    bool complete = true;
    for (const auto& [name, visit] : kChapters) {
        // Caught for each chapter, so that one that throws fails the run but the later ones are
        // still visited.
        try {
            if (only.empty() || only == name)
                visit(tour);
        } catch (const std::exception& error) {
            fmt::print(stderr, "{}: {}\n", name, error.what());
            complete = false;
        }
    }
    // Asked for after the last chapter, so that it covers the assets that any of them looked for.
    const std::vector<std::string> missing = engine::files::missingAssets();
    fmt::print("{} screens, {} missing assets\n", tour.screensSeen(), missing.size());
    for (const std::string& name : missing)
        fmt::print("  {}\n", name);
    // No screens also counts as failure: an --only word that equals no chapter's name visits
    // nothing, and must not pass as a complete tour.
    return complete && missing.empty() && tour.screensSeen() > 0 ? 0 : 1;
}
