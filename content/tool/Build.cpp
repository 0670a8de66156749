#include "Assets.h"
#include "Commands.h"
#include "Sheet.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <set>
#include <sstream>

namespace content {
namespace {

// Several sheets are built side by side, so each takes only some of the cores.
constexpr size_t kMaxThreads = 4;
constexpr size_t kAssetsPerThread = 8;

// The paths of each asset's files, by the asset's fingerprint.
using Record = std::map<std::string, std::vector<std::string>>;

Record readRecord(const fs::path& path) {
    Record record;
    std::istringstream in(fs::exists(path) ? readFile(path) : "");
    int line = 0;
    for (std::string print, file; in >> print && std::getline(in, file);) {
        ++line;
        file = trim(file);
        if (!staysInside(file))
            fail("{}:{}: {} lies outside the assets folder", path.string(), line, file);
        record[print].push_back(file);
    }
    return record;
}

void writeRecord(const fs::path& path, const Record& record) {
    std::string text;
    for (const auto& [print, files] : record)
        for (const std::string& file : files)
            text += fmt::format("{} {}\n", print, file);
    // Other sheets, built side by side, read this record: they see it whole or not at all.
    const fs::path fresh = fs::path(path) += ".new";
    writeFile(fresh, text);
    fs::rename(fresh, path);
    fs::last_write_time(path, fs::file_time_type::clock::now());
}

// Leaves out the asset's place in its sheet, which moves with every edit above it.
std::string fingerprint(pugi::xml_node asset, const std::string& toolVersion) {
    const std::string text = replaceAll(markup(asset), required(asset, "source"), "");
    return fmt::format("{:016x}", std::hash<std::string>{}(toolVersion + text));
}

std::vector<Files> makeAll(const std::vector<pugi::xml_node>& assets) {
    std::vector<Files> made(assets.size());
    std::atomic<size_t> next = 0;
    std::vector<std::future<void>> workers;
    while (workers.size() < std::min(kMaxThreads, 1 + assets.size() / kAssetsPerThread))
        workers.push_back(std::async(std::launch::async, [&] {
            for (size_t i; (i = next++) < assets.size();)
                made[i] = makeAsset(assets[i]);
        }));
    for (auto& worker : workers)
        worker.get();
    return made;
}

std::set<std::string> pathsIn(const Record& record) {
    std::set<std::string> paths;
    for (const auto& [print, files] : record)
        paths.insert(files.begin(), files.end());
    return paths;
}

// What every record of the folder holds, this one included.
std::set<std::string> pathsInRecords(const fs::path& record) {
    std::set<std::string> paths;
    if (fs::is_directory(record.parent_path()))
        for (const fs::path& other : filesIn(record.parent_path(), record.extension().string()))
            paths.merge(pathsIn(readRecord(other)));
    return paths;
}

// A file that moved to another sheet is in that sheet's record, and must stay.
void removeOrphans(std::set<std::string> paths, const fs::path& folder, const fs::path& record) {
    for (const std::string& path : pathsInRecords(record))
        paths.erase(path);
    for (const std::string& path : paths)
        fs::remove(folder / path);
}

} // namespace

size_t build(const pugi::xml_document& assets, const fs::path& folder, const fs::path& record,
             const std::string& toolVersion) {
    const Record before = readRecord(record);
    // The records are read again at the end, as other sheets may have moved files meanwhile; a faulty one stops the
    // run here, before anything is written.
    pathsInRecords(record);
    const auto exists = [&](const std::string& path) { return fs::exists(folder / path); };
    Record after;
    std::vector<pugi::xml_node> stale;
    for (const pugi::xml_node asset : assets.children()) {
        const auto known = before.find(fingerprint(asset, toolVersion));
        if (known != before.end() && std::ranges::all_of(known->second, exists))
            after.insert(*known);
        else
            stale.push_back(asset);
    }
    const std::vector<Files> made = makeAll(stale);
    for (size_t i = 0; i < stale.size(); ++i) {
        for (const File& file : made[i]) {
            writeFile(folder / file.path, file.bytes);
            after[fingerprint(stale[i], toolVersion)].push_back(file.path);
        }
    }
    writeRecord(record, after);
    removeOrphans(pathsIn(before), folder, record);
    return stale.size();
}

} // namespace content
