#include "cloud/ReplaceFiles.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <algorithm>

namespace desktop {
namespace {

namespace files = engine::files;

std::string draftOf(const NewFile& file) {
    return file.path + ".incoming";
}

std::string backupOf(const NewFile& file) {
    return file.path + ".previous";
}

// Everything that needs room on the disk happens here; the rest is renaming.
bool prepare(const NewFile& file) {
    files::remove(backupOf(file));
    if (files::exists(file.path)) {
        const std::optional<std::string> previous = files::read(file.path);
        if (!previous || !files::write(backupOf(file), *previous))
            return false;
    }
    return files::write(draftOf(file), file.contents);
}

bool putInPlace(const NewFile& file) {
    return files::rename(draftOf(file), file.path);
}

void takeBack(const NewFile& file) {
    if (!(files::exists(backupOf(file)) ? files::rename(backupOf(file), file.path) : files::remove(file.path)))
        engine::log::error("cannot restore {}", file.path);
}

bool putAllInPlace(const std::vector<NewFile>& newFiles) {
    const auto failed = std::ranges::find_if_not(newFiles, putInPlace);
    if (failed == newFiles.end())
        return true;
    std::for_each(newFiles.begin(), failed, takeBack);
    return false;
}

} // namespace

bool replaceFiles(const std::vector<NewFile>& newFiles) {
    const bool replaced = std::ranges::all_of(newFiles, prepare) && putAllInPlace(newFiles);
    for (const NewFile& file : newFiles) {
        files::remove(draftOf(file));
        files::remove(backupOf(file));
    }
    return replaced;
}

} // namespace desktop
