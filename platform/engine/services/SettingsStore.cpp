/*
 * Keeps settings as text in one property list, with numbers in decimal and flags as 1 or 0. Each
 * getter reads the whole file, and each setter reads it, changes one entry and writes everything
 * back. No lock spans those steps, so changes must not overlap, or one of them is lost.
 */
#include "engine/SettingsStore.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"

#include <charconv>

namespace engine::store {
namespace {

// The store is small and seldom used, so the file is its only copy.
std::string path() {
    return files::writablePath() + "settings.plist";
}

Dictionary load() {
    // A list that cannot be read or parsed counts as an empty store, so the getters return their
    // fallbacks.
    return plist::read(path()).value_or(Dictionary{});
}

void save(const Dictionary& values) {
    if (!plist::write(path(), values))
        log::warning("cannot write {}", path());
}

} // namespace

std::string getString(const std::string& key, const std::string& fallback) {
    const Dictionary values = load();
    const auto found = values.find(key);
    return found == values.end() ? fallback : found->second;
}

int getInteger(const std::string& key, int fallback) {
    const std::string text = getString(key);
    int value = fallback;
    // Leaves value untouched when the text does not start with a number or the number overflows:
    // "abc" gives the fallback, "12px" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool getBool(const std::string& key, bool fallback) {
    return getInteger(key, fallback) != 0;
}

void setString(const std::string& key, const std::string& value) {
    Dictionary values = load();
    values[key] = value;
    save(values);
}

void setInteger(const std::string& key, int value) {
    setString(key, std::to_string(value));
}

void setBool(const std::string& key, bool value) {
    setInteger(key, value);
}

void erase(const std::string& key) {
    if (Dictionary values = load(); values.erase(key) > 0)
        save(values);
}

} // namespace engine::store
