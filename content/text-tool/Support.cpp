/*
 * Gives the tools their file access and small text operations. An unreadable file, a failed write
 * or a missing folder ends in `fail`, which throws Error, so callers test no return codes.
 */
#include "Support.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace content {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read {}", path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, std::string_view bytes) {
    if (fs::exists(path) && readFile(path) == bytes)
        return;
    // A bare name such as a.txt has an empty parent; the absolute path gives a real folder to
    // create.
    fs::create_directories(fs::absolute(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Closing flushes the buffer, so a write that fails only then still shows in the check below.
    out.close();
    if (!out)
        fail("cannot write {}", path.string());
}

bool staysInside(const fs::path& path) {
    if (path.has_root_path())
        return false;
    // Depth below the starting folder: a/../b goes 1, 0, 1 and passes, ../a drops to -1 and fails
    // at once, and a/.. ends at 0, the folder itself, which does not count.
    int depth = 0;
    for (const fs::path& part : path) {
        if (part == "..")
            --depth;
        else if (part != "." && !part.empty())
            ++depth;
        if (depth < 0)
            return false;
    }
    return depth > 0;
}

std::vector<fs::path> filesIn(const fs::path& folder, std::string_view extension) {
    if (!fs::is_directory(folder))
        fail("no folder {}", folder.string());
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == extension)
            files.push_back(entry.path());
    std::ranges::sort(files);
    return files;
}

std::string trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    return first == text.npos ? "" : std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::vector<std::string> split(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces;
    size_t start = 0;
    int depth = 0;
    // Runs one step past the end so that the last piece is cut too, even with a parenthesis left
    // open. Split at spaces, a(b c) d gives a(b c) and d.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size()) {
            depth += (text[i] == '(') - (text[i] == ')');
            if (depth > 0 || separators.find(text[i]) == separators.npos)
                continue;
        }
        if (std::string piece = trim(text.substr(start, i - start)); !piece.empty())
            pieces.push_back(std::move(piece));
        start = i + 1;
    }
    return pieces;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // Skips what was just put in, so a backslash turned into two is not found again.
    for (size_t at = 0; (at = text.find(from, at)) != text.npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::string quote(const std::string& text) {
    // Backslashes go first, as those added for quotes and line breaks would otherwise be doubled.
    const std::string escaped = replaceAll(replaceAll(text, "\\", "\\\\"), "\"", "\\\"");
    return '"' + replaceAll(replaceAll(escaped, "\n", "\\n"), "\t", "\\t") + '"';
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string joined;
    for (const std::string& piece : pieces)
        joined.append(&piece == pieces.data() ? "" : separator).append(piece);
    return joined;
}

} // namespace content
