#pragma once

#include <string>

namespace engine {
class Sprite;
}

// The variants of images and animations that carry words. A missing image gives an empty sprite.

constexpr int kCurrentLanguage = -1;
// The folder of most lettered images.
constexpr const char* kLetteredArt = "210729_featured";

// "dir/N/name.webp", where N is the language; Simplified Chinese, Italian, Hindi and Turkish use the English art.
engine::Sprite* languageWithSprite_11(const std::string& dir, const std::string& name, int language = kCurrentLanguage);
// The same, but Hindi has its own.
engine::Sprite* languageWithSprite_11_addhi(const std::string& dir, const std::string& name,
                                            int language = kCurrentLanguage);
// "prefix_N.webp"; every language has its own.
engine::Sprite* languageWithSprite_16(const std::string& prefix);

// "name_en", "name_ko"...
std::string getlanguageWithSpineAniName_11(const std::string& name, int language = kCurrentLanguage);
