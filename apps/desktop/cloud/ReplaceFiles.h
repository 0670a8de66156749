#pragma once

#include <string>
#include <vector>

namespace desktop {

struct NewFile {
    std::string path;
    std::string contents;
};

// Replaces all the files or, on a failure, none. Only a kill can stop it half-way, with the earlier ones replaced.
[[nodiscard]] bool replaceFiles(const std::vector<NewFile>& newFiles);

} // namespace desktop
