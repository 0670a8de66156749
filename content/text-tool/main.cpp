// Turns the files of texts into the compiled-in tables and the text files that the game loads.

#include "Texts.h"

#include <CLI/CLI.hpp>

#include <algorithm>

using namespace content;

namespace {

// An empty path would stand for the working folder.
const CLI::Validator kNotEmpty([](const std::string& value) { return value.empty() ? "may not be empty" : ""; }, "",
                               "NOT EMPTY");

// The real-time texts are a list indexed by these numbers, so a huge one would make a huge list.
constexpr size_t kMaxLiveDigits = 4;

std::string tablesHeader(const Texts& texts) {
    std::string header = "// Generated from content/texts.\n#pragma once\n\n#include <array>\n\nnamespace texts {\n";
    for (const std::string& name : texts.namesUnder("table.")) {
        header += fmt::format("\ninline constexpr std::array<const char*, {}> {}{{\n", kLanguages.size(), name);
        for (size_t language = 0; language < kLanguages.size(); ++language)
            header += fmt::format("    {},\n", quote(texts.get("table." + name, language)));
        header += "};\n";
    }
    return header + "\n} // namespace texts\n";
}

std::string questJson(const Texts& texts, size_t language) {
    std::vector<std::string> members;
    for (const std::string& id : texts.namesUnder("quest."))
        members.push_back(fmt::format("  {}: {}", quote(id), quote(texts.get("quest." + id, language))));
    return "{\n" + join(members, ",\n") + "\n}\n";
}

std::string liveArray(const Texts& texts, size_t language) {
    std::vector<std::string> entries;
    for (const std::string& name : texts.namesUnder("live.")) {
        if (name.empty() || name.find_first_not_of("0123456789") != name.npos)
            continue;
        if (name.size() > kMaxLiveDigits)
            fail("live.{}: the number has more than {} digits", name, kMaxLiveDigits);
        const size_t index = std::stoul(name);
        entries.resize(std::max(entries.size(), index + 1), quote(""));
        entries[index] = quote(texts.get("live." + name, language));
    }
    return "[" + join(entries, ", ") + "]";
}

std::string liveJson(const Texts& texts) {
    std::vector<std::string> members;
    for (size_t language = 0; language < kLanguages.size(); ++language)
        members.push_back(fmt::format("  {}: {}", quote(kLanguages[language].code), liveArray(texts, language)));
    return "{\n" + join(members, ",\n") + "\n}\n";
}

} // namespace

int main(int argc, char** argv) {
    std::string folder, header, assetsFolder;
    CLI::App app("Writes the compiled-in tables and the text files that the game loads.", "korvane-texts");
    app.add_option("TEXTS_FOLDER", folder, "The folder of one file per language")->required()->check(kNotEmpty);
    app.add_option("HEADER", header, "The header of tables to write")->required()->check(kNotEmpty);
    app.add_option("ASSETS_FOLDER", assetsFolder, "The folder the text files go into")->required()->check(kNotEmpty);
    // A mistyped command writes nothing and says how it should have been.
    app.failure_message(CLI::FailureMessage::help);
    CLI11_PARSE(app, argc, argv);

    try {
        // Everything is made before anything is written, so that a fault leaves no file half updated.
        const Texts texts(folder);
        const fs::path assets = assetsFolder;
        std::vector<std::pair<fs::path, std::string>> files{{header, tablesHeader(texts)}};
        for (size_t language = 0; language < kLanguages.size(); ++language)
            files.emplace_back(assets / fmt::format("220112_quest/subscription_{}.json", language),
                               questJson(texts, language));
        files.emplace_back(assets / "LiveRes/GameData/text.json", liveJson(texts));
        for (const auto& [path, bytes] : files)
            writeFile(path, bytes);
    } catch (const std::exception& error) {
        fmt::print(stderr, "error: {}\n", error.what());
        return 1;
    }
    return 0;
}
