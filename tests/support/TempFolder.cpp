/*
 * Gives tests a scratch folder that lasts as long as its object, and reads and writes whole files
 * in binary mode.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace support {

TempFolder::TempFolder() : m_strPath(std::filesystem::temp_directory_path() / "korvane-XXXXXX") {
    // mkdtemp overwrites the six X's in place and needs them at the very end, so the slash is
    // added afterwards.
    if (!mkdtemp(m_strPath.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_strPath += '/';
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // With an error_code a failed removal does not throw out of the destructor.
    std::filesystem::remove_all(m_strPath, ignored);
}

std::string readFile(const std::string& path) {
    std::ostringstream contents;
    contents << std::ifstream(path, std::ios::binary).rdbuf();
    return contents.str();
}

std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(folder)] = readFile(entry.path());
    return files;
}

void writeFile(const std::string& path, const std::string& contents) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The flush brings a failed write to light before the stream is tested.
    if (!(std::ofstream(path, std::ios::binary) << contents << std::flush))
        throw std::runtime_error("cannot write " + path);
}

} // namespace support
