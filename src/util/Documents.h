#pragma once

#include <optional>
#include <string>
#include <vector>

// Readers of the content host's JSON documents. They take any bytes and touch nothing else. A text that is not a JSON
// object gives nothing; a member of the wrong type counts as absent.
namespace util {

constexpr int kDefaultCheckDays = 7;
constexpr int kDefaultRate = 10;
constexpr std::size_t kDecorationCount = 6;
// Every listed app costs a download and a file that is never removed, so a list is cut off here.
constexpr std::size_t kMostPromotedApps = 256;

struct Policy {
    int version = 0;
    int checkDays = kDefaultCheckDays;
};

// Neither number is ever 0, which the settings store takes for "not agreed".
std::optional<Policy> readPolicy(const std::string& text);

// Who a list is read for. The country may be empty.
struct Audience {
    std::string appId;
    std::string country;
};

// The names of the members of a list entry.
struct EntryKeys {
    std::string id;
    std::string image;
    std::string allowedCountries;
    std::string deniedCountries;
};

// Image addresses come without an extension.
struct PromotedApp {
    std::string id;
    std::string image;
};

// The address of this app's category document.
std::optional<std::string> readCatalogue(const std::string& text, const std::string& appId);

struct Category {
    int rate = kDefaultRate;
    // Background, badge, frame, more, start, close; ends before the first that is missing.
    std::vector<std::string> decorations;
    std::vector<PromotedApp> apps;
};

// Nothing also when the document bars this app.
std::optional<Category> readCategory(const std::string& text, const Audience& audience, const EntryKeys& keys,
                                     const std::string& backgroundKey);

struct Promotion {
    int startPlayCount = 0;
    int execPlayCount = 0;
    std::vector<PromotedApp> apps;
};

// Nothing also when the document bars this app.
std::optional<Promotion> readPromotion(const std::string& text, const Audience& audience, const EntryKeys& keys);
std::optional<std::vector<PromotedApp>> readNotices(const std::string& text);

} // namespace util
