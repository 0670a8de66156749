/*
 * Command line of the content tool: runs build, preview or check on a content folder, whose texts
 * are loaded first in each case. CLI11 fills one Arguments while parsing, and run reads it
 * afterwards; the fields that belong to another command stay empty. An exception from run ends as
 * one line on stderr and exit code 1, the code that check also returns when it has findings.
 */
#include "Commands.h"
#include "Sheet.h"

#include <CLI/CLI.hpp>

#include <algorithm>

using namespace content;

namespace {

// An empty path would stand for the working folder.
const CLI::Validator kNotEmpty([](const std::string& value) { return value.empty() ? "may not be empty" : ""; }, "",
                               "NOT EMPTY");

// Gives the position in kLanguages, the form in which preview takes a language.
size_t languageNamed(const std::string& code) {
    const auto found = std::ranges::find(kLanguages, code, &Language::code);
    if (found == kLanguages.end())
        fail("unknown language '{}'", code);
    return found - kLanguages.begin();
}

int check(const fs::path& root, const Texts& texts) {
    std::vector<std::string> findings = checkTexts(texts);
    // Spans all the sheets, so that a path made by two of them is found too.
    std::map<std::string, std::string> sources;
    for (const fs::path& sheet : filesIn(root / "art", ".xml")) {
        const pugi::xml_document assets = expandSheet(sheet, root / "kit", texts);
        std::ranges::copy(checkLabels(assets), std::back_inserter(findings));
        // emplace keeps the first maker of a path, so three makers give two findings, both naming
        // the first.
        for (const pugi::xml_node asset : assets.children())
            if (const auto [first, added] = sources.emplace(required(asset, "path"), required(asset, "source")); !added)
                findings.push_back(
                    fmt::format("{}: made by both {} and {}", first->first, first->second, required(asset, "source")));
    }
    for (const std::string& finding : findings)
        fmt::print("{}\n", finding);
    return findings.empty() ? 0 : 1;
}

struct Arguments {
    fs::path root;
    std::string sheet;
    std::string assets;
    std::string record;
    std::string stem;
    std::string language;
    std::string filter;
};

int run(const CLI::App& app, const Arguments& args) {
    const Texts texts(args.root / "texts");
    if (app.got_subcommand("check"))
        return check(args.root, texts);
    const pugi::xml_document assets = expandSheet(args.sheet, args.root / "kit", texts);
    if (app.got_subcommand("build")) {
        // A hash of the running program's own file, so a changed tool has another version even
        // when the sheet is the same. The path exists on Linux only.
        const std::string version = std::to_string(std::hash<std::string>{}(readFile("/proc/self/exe")));
        build(assets, args.assets, fs::absolute(args.record), version);
    } else {
        // An unknown language fails while the arguments are worked out, before preview starts.
        for (const fs::path& page : preview(assets, args.filter, languageNamed(args.language), args.stem))
            fmt::print("{}\n", page.string());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    CLI::App app("Makes the game's assets from the sheets of art, the kit and the texts.", "korvane-content");
    app.add_option("CONTENT_FOLDER", args.root, "The folder that holds art/, kit/ and texts/")
        ->required()
        ->check(kNotEmpty);
    // Exactly one command, which is why run can take whatever is neither check nor build for
    // preview. A further command needs its own branch there.
    app.require_subcommand(1);
    app.footer("A command's own arguments: korvane-content CONTENT_FOLDER COMMAND --help");
    // A mistyped command writes nothing and says how it should have been.
    app.failure_message(CLI::FailureMessage::help);

    CLI::App& building =
        *app.add_subcommand("build", "Makes the assets of a sheet that differ from those in its record");
    // Names without dashes make positional arguments, filled in the order in which they are added
    // here.
    building.add_option("SHEET", args.sheet, "The sheet of art")->required()->check(kNotEmpty);
    building.add_option("ASSETS_FOLDER", args.assets, "The folder the assets go into")->required()->check(kNotEmpty);
    building.add_option("RECORD", args.record, "What was made last time, updated as the assets are")
        ->required()
        ->check(kNotEmpty);

    CLI::App& previewing = *app.add_subcommand("preview", "Writes contact sheets and prints their paths");
    previewing.add_option("SHEET", args.sheet, "The sheet of art")->required()->check(kNotEmpty);
    previewing.add_option("OUTPUT_STEM", args.stem, "The sheets are this with -1.png, -2.png and so on")
        ->required()
        ->check(kNotEmpty);
    previewing.add_option("LANGUAGE_CODE", args.language, "The language of the texts, such as en")->required();
    previewing.add_option("PATH_FILTER", args.filter, "Only assets whose path contains this; may be empty")->required();

    app.add_subcommand("check", "Lists untranslated keys, missing glyphs, unreadable labels and paths made twice");
    // On a mistake or --help this returns from main with CLI11's exit code, so run sees only
    // complete arguments.
    CLI11_PARSE(app, argc, argv);

    try {
        return run(app, args);
    } catch (const std::exception& error) {
        fmt::print(stderr, "error: {}\n", error.what());
        return 1;
    }
}
