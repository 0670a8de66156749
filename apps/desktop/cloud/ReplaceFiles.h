#pragma once

#include <string>
#include <vector>

namespace desktop {

struct NewFile {
    std::string path;
    std::string contents;
};

// Replaces all the files or, on a failure, none. They must lie directly in `folder`, where a record of the replacement
// stays until it is over, so that a kill half-way can be made good by `settleReplacement`. Refuses while an earlier
// record is still there.
[[nodiscard]] bool replaceFiles(const std::string& folder, const std::vector<NewFile>& newFiles);

// Finishes a replacement in `folder` that a kill cut short, or undoes it where it cannot be finished, so that the
// files are again all of the old set or all of the new. Nothing else may have touched them since: it runs at start-up,
// before any of them is read.
void settleReplacement(const std::string& folder);

} // namespace desktop
