#pragma once

#include <string>

// Small values by key, kept in one file of the writable folder. Each change is saved at once. Engine thread only.
namespace engine::store {

std::string getString(const std::string& key, const std::string& fallback = {});
int getInteger(const std::string& key, int fallback = 0);
bool getBool(const std::string& key, bool fallback = false);

void setString(const std::string& key, const std::string& value);
void setInteger(const std::string& key, int value);
void setBool(const std::string& key, bool value);
void erase(const std::string& key);

} // namespace engine::store
