/*
 * Names save files by account and merges new values into what they already hold. updateDictionary
 * gets the current content from dictionaryToUpdate, lays the changes over it and writes the whole
 * file back. When the old content cannot be read, or is damaged and cannot be copied aside, the
 * update fails and the file stays as it is.
 */
#include "core/SaveFiles.h"

#include "core/Parsing.h"
#include "engine/Files.h"
#include "engine/Log.h"

#include <algorithm>

namespace files = engine::files;

namespace {

constexpr std::string_view kExtension = ".txt";

bool isUnsafeInName(unsigned char character) {
    return character == '/' || character == '\\' || character < ' ' || character == 0x7F;
}

// Copied rather than renamed, so that the save's own name never goes missing. Earlier copies are kept.
bool setAside(const std::string& path, std::string_view contents) {
    std::string aside = path + ".damaged";
    // Counts past the names already taken: ".damaged", then ".damaged2", ".damaged3".
    for (int number = 2; files::exists(aside); ++number)
        aside = fmt::format("{}.damaged{}", path, number);
    engine::log::warning("{} is damaged; keeping it as {}", path, aside);
    const files::Outcome written = files::write(aside, contents);
    if (!written)
        engine::log::error("cannot keep {}: {}", aside, written.reason());
    return written;
}

// Nothing when replacing the file would lose what it holds.
std::optional<engine::Dictionary> dictionaryToUpdate(const std::string& path, const std::string& fallbackPath,
                                                     const std::function<engine::Dictionary()>& whole) {
    // `whole` may be empty, and calling an empty std::function throws.
    const auto afresh = [&whole] { return whole ? whole() : engine::Dictionary(); };
    if (!files::exists(path)) {
        if (fallbackPath.empty() || !files::exists(fallbackPath))
            return engine::Dictionary();
        // A damaged fallback needs no copy, because only `path` gets written and the fallback
        // keeps its content.
        std::optional<engine::Dictionary> fallback = engine::plist::read(fallbackPath);
        return fallback ? std::move(fallback) : afresh();
    }
    const std::optional<std::string> text = files::read(path);
    if (!text)
        return std::nullopt;
    if (auto dictionary = engine::plist::parse(*text))
        return dictionary;
    // Without a copy, the damaged text exists only in this file, so it must not be replaced.
    if (!setAside(path, *text))
        return std::nullopt;
    return afresh();
}

} // namespace

namespace save {

std::string withAccount(const std::string& path, std::string_view accountId, std::size_t pieceLength) {
    std::string piece(parse::cutUtf8(accountId, pieceLength));
    std::ranges::replace_if(piece, isUnsafeInName, '_');
    // With "etcGameData.txt" and the id "abcdefghij", the default length gives
    // "etcGameDataabcdefgh.txt". The piece goes in four characters before the end, whatever the
    // ending is, or at the front of a shorter path.
    return std::string(path).insert(path.size() - std::min(path.size(), kExtension.size()), piece);
}

std::string unsentProgressKey(std::string_view accountId) {
    return fmt::format("unsent {}", accountId);
}

bool isRewardTimeInEtcFile(std::string_view accountId) {
    // The two names match only when the short cut loses nothing, that is, for an id of at most 8
    // bytes.
    return withAccount(kEtcFile, accountId) == withAccount(kEtcFile, accountId, kWholeAccountPiece);
}

files::Outcome updateDictionary(const std::string& path, const engine::Dictionary& changes,
                                const std::string& fallbackPath, const std::function<engine::Dictionary()>& whole) {
    std::optional<engine::Dictionary> dictionary = dictionaryToUpdate(path, fallbackPath, whole);
    // What the file holds now cannot be read, so writing it afresh would lose that.
    if (!dictionary)
        return std::make_error_code(std::errc::io_error);
    for (const auto& [key, value] : changes)
        (*dictionary)[key] = value;
    return engine::plist::write(path, *dictionary);
}

std::string readText(const std::string& path) {
    return files::read(path).value_or("");
}

bool writeText(const std::string& path, std::string_view text) {
    const files::Outcome written = files::write(path, text);
    if (!written) {
        engine::log::error("write plist file failed");
        engine::log::warning("cannot write {}: {}", path, written.reason());
    }
    return written;
}

} // namespace save
