#include "Commands.h"
#include "Sheet.h"

#include <algorithm>

using namespace content;

namespace {

constexpr const char* kUsage = "usage: korvane-content CONTENT_FOLDER COMMAND\n"
                               "  build SHEET ASSETS_FOLDER RECORD\n"
                               "  preview SHEET OUTPUT_STEM LANGUAGE_CODE PATH_FILTER\n"
                               "  check";

size_t languageNamed(const std::string& code) {
    const auto found = std::ranges::find(kLanguages, code, &Language::code);
    if (found == kLanguages.end())
        fail("unknown language '{}'", code);
    return found - kLanguages.begin();
}

int check(const fs::path& root, const Texts& texts) {
    std::vector<std::string> findings = checkTexts(texts);
    std::map<std::string, std::string> sources;
    for (const fs::path& sheet : filesIn(root / "art", ".xml")) {
        const pugi::xml_document assets = expandSheet(sheet, root / "kit", texts);
        std::ranges::copy(checkLabels(assets), std::back_inserter(findings));
        for (const pugi::xml_node asset : assets.children())
            if (const auto [first, added] = sources.emplace(required(asset, "path"), required(asset, "source")); !added)
                findings.push_back(
                    fmt::format("{}: made by both {} and {}", first->first, first->second, required(asset, "source")));
    }
    for (const std::string& finding : findings)
        fmt::print("{}\n", finding);
    return findings.empty() ? 0 : 1;
}

int run(const std::vector<std::string>& args) {
    if (args.size() < 3)
        throw Error(kUsage);
    const fs::path root = args[1];
    const Texts texts(root / "texts");
    if (args[2] == "check")
        return check(root, texts);
    if (args[2] == "build" && args.size() == 6) {
        const std::string version = std::to_string(std::hash<std::string>{}(readFile("/proc/self/exe")));
        build(expandSheet(args[3], root / "kit", texts), args[4], fs::absolute(args[5]), version);
    } else if (args[2] == "preview" && args.size() == 7) {
        for (const fs::path& page :
             preview(expandSheet(args[3], root / "kit", texts), args[6], languageNamed(args[5]), args[4]))
            fmt::print("{}\n", page.string());
    } else {
        throw Error(kUsage);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) try { return run({argv, argv + argc}); } catch (const std::exception& error) {
    fmt::print(stderr, "error: {}\n", error.what());
    return 1;
}
