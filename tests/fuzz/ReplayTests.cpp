/*
 * Runs each stored fuzz input once as an ordinary parameterised test. A file's folder names its
 * target, which is how the test finds the function to run.
 */
#include "Targets.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The files of cases/<target>/: the seeds, and an input for each fault that was ever found.
std::vector<fs::path> cases() {
    std::vector<fs::path> files;
    for (const fuzz::Target& target : fuzz::kTargets)
        for (const auto& entry : fs::directory_iterator(fs::path(KORVANE_FUZZ_CASES) / target.name))
            files.push_back(entry.path());
    // A directory is listed in no fixed order, so sorting keeps the order of the tests stable.
    std::ranges::sort(files);
    return files;
}

std::string targetOf(const fs::path& file) {
    return file.parent_path().filename();
}

std::string nameOf(const testing::TestParamInfo<fs::path>& info) {
    std::string name = targetOf(info.param) + '_' + info.param.stem().string();
    // GoogleTest allows no dashes in test names. The extension is dropped too, so files of one
    // target must differ in their stems.
    std::ranges::replace(name, '-', '_');
    return name;
}

using Replay = testing::TestWithParam<fs::path>;

TEST_P(Replay, BreaksNoPromise) {
    EXPECT_NO_THROW(fuzz::findTarget(targetOf(GetParam()))->run(support::readFile(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, testing::ValuesIn(cases()), nameOf);

} // namespace
