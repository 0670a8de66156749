#pragma once

#include <map>
#include <string>

namespace support {

// A new, empty folder that goes away with this object.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // Without a name, the folder itself with a slash at its end.
    std::string path(const std::string& name = {}) const { return m_strPath + name; }

private:
    std::string m_strPath;
};

// Empty when the file is missing.
std::string readFile(const std::string& path);
// The contents of every file under the folder, by relative path.
std::map<std::string, std::string> filesIn(const std::string& folder);
// Creates the folders on the way. Throws when it cannot write.
void writeFile(const std::string& path, const std::string& contents);

} // namespace support
