/*
 * Turns JSON text into plain structs in two stages. parseObject settles whether there is a usable
 * root, and small helpers then read single members, putting a fallback in place of what is missing
 * or mistyped. The entries of promotion, category and notice lists all go through readApps, which
 * applies the common checks and a filter given by the caller.
 */
#include "util/Documents.h"

#include "core/Parsing.h"
#include "util/Ascii.h"

#include <json/json.h>

#include <algorithm>

namespace util {
namespace {

constexpr char kListDelimiter = '|';

std::optional<Json::Value> parseObject(const std::string& text) {
    try {
        Json::Value root;
        if (Json::Reader().parse(text, root, false) && root.isObject())
            return root;
    } catch (const Json::Exception&) {
        // The reader throws on a document that is nested too deep.
    }
    return std::nullopt;
}

const Json::Value& member(const Json::Value& object, const std::string& key) {
    // Indexing a value that is neither an object nor null would throw, hence the test. The result
    // refers into the object or to the shared null, so it must not outlive the object.
    return object.isObject() ? object[key] : Json::Value::nullSingleton();
}

// The documents write "empty" for no value.
std::string textOf(const Json::Value& object, const std::string& key) {
    const Json::Value& value = member(object, key);
    // asString would also convert numbers and booleans, so isString is tested first and these
    // count as absent.
    return value.isString() && !sameText(value.asString(), "empty") ? value.asString() : std::string();
}

int integerOf(const Json::Value& object, const std::string& key, int fallback) {
    const Json::Value& value = member(object, key);
    // A number outside the range of int takes the fallback, where asInt would throw. isNumeric is
    // needed too, because null also counts as convertible. A fraction is cut, so 7.9 reads as 7.
    return value.isNumeric() && value.isConvertibleTo(Json::intValue) ? value.asInt() : fallback;
}

std::optional<std::string> catalogueEntry(const Json::Value& table, const std::string& key) {
    std::string value = textOf(table, key);
    // Only the beginning is compared, so "None" and "none_yet" both mean that there is no entry.
    if (value.empty() || beginsWith(value, "none"))
        return std::nullopt;
    return value;
}

bool barsApp(const Json::Value& root, const std::string& appId) {
    // Whole ids are compared, not parts: "com.a|com.b" bars com.b but not com.bc.
    return std::ranges::any_of(parse::split(textOf(root, "DENY_APPID"), kListDelimiter),
                               [&](std::string_view id) { return sameText(id, appId); });
}

bool restricts(const std::string& countries) {
    return !countries.empty() && !sameText(countries, "all");
}

bool listsCountry(const std::string& countries, const std::string& country) {
    // Two letters decide, so the code "USA" matches the country "US". An empty country would match
    // an empty code, so callers must rule it out first.
    return std::ranges::any_of(parse::split(countries, kListDelimiter), [&](std::string_view code) {
        return sameText(code.substr(0, 2), country.substr(0, 2));
    });
}

// An allow list overrules the deny list, and an unknown country passes neither.
bool isShownIn(const std::string& country, const std::string& allowed, const std::string& denied) {
    // With "KR|JP" allowed and "KR" denied, a Korean device is shown the app, because the deny
    // list is not consulted.
    if (restricts(allowed))
        return !country.empty() && listsCountry(allowed, country);
    return !restricts(denied) || (!country.empty() && !listsCountry(denied, country));
}

template <class Filter>
std::vector<PromotedApp> readApps(const Json::Value& list, const std::string& idKey, const std::string& imageKey,
                                  Filter keeps) {
    std::vector<PromotedApp> apps;
    // The JSON library would also iterate over an object's values, so anything but an array is
    // turned away here.
    if (!list.isArray())
        return apps;
    for (const Json::Value& entry : list) {
        PromotedApp app{textOf(entry, idKey), textOf(entry, imageKey)};
        // The id goes to the launcher of the Java side.
        if (isPlainName(app.id) && !app.image.empty() && keeps(entry, app))
            apps.push_back(std::move(app));
        // The limit counts kept apps, so refused entries do not use it up.
        if (apps.size() == kMostPromotedApps)
            break;
    }
    return apps;
}

std::vector<PromotedApp> readPackages(const Json::Value& root, const Audience& audience, const EntryKeys& keys) {
    return readApps(root["PACKAGE"], keys.id, keys.image, [&](const Json::Value& entry, const PromotedApp& app) {
        // An app is never promoted inside itself, whatever its country lists say.
        return !sameText(app.id, audience.appId) &&
               isShownIn(audience.country, textOf(entry, keys.allowedCountries), textOf(entry, keys.deniedCountries));
    });
}

std::vector<std::string> readDecorations(const Json::Value& root, const std::string& backgroundKey) {
    std::vector<std::string> addresses;
    for (const char* key :
         {backgroundKey.c_str(), "GOTIT_IMG_URL", "ICONBACK_IMG_URL", "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"}) {
        std::string address = textOf(root, key);
        // Callers know a decoration by its position, so a gap must end the list rather than shift
        // the rest. If START_IMG_URL is missing, four addresses are returned and X_IMG_URL is not
        // read.
        if (address.empty())
            break;
        addresses.push_back(std::move(address));
    }
    return addresses;
}

} // namespace

std::optional<Policy> readPolicy(const std::string& text) {
    const std::optional<Json::Value> root = parseObject(text);
    const int version = root ? integerOf(*root, "version", 0) : 0;
    if (version == 0)
        return std::nullopt;
    // The fallback 0 lets a missing chkday and a published 0 meet in one test, and both become 7
    // days.
    const int checkDays = integerOf(*root, "chkday", 0);
    return Policy{version, checkDays != 0 ? checkDays : kDefaultCheckDays};
}

std::optional<std::string> readCatalogue(const std::string& text, const std::string& appId) {
    const std::optional<Json::Value> root = parseObject(text);
    // Two lookups are chained: APPS maps the app id to a category name, and CATEGORYS maps that
    // name to an address. A miss in either gives nothing.
    const std::optional<std::string> category = root ? catalogueEntry((*root)["APPS"], appId) : std::nullopt;
    return category ? catalogueEntry((*root)["CATEGORYS"], *category) : std::nullopt;
}

std::optional<Category> readCategory(const std::string& text, const Audience& audience, const EntryKeys& keys,
                                     const std::string& backgroundKey) {
    const std::optional<Json::Value> root = parseObject(text);
    if (!root || barsApp(*root, audience.appId))
        return std::nullopt;
    return Category{integerOf(*root, "RATE", kDefaultRate), readDecorations(*root, backgroundKey),
                    readPackages(*root, audience, keys)};
}

std::optional<Promotion> readPromotion(const std::string& text, const Audience& audience, const EntryKeys& keys) {
    const std::optional<Json::Value> root = parseObject(text);
    if (!root || barsApp(*root, audience.appId))
        return std::nullopt;
    // Counts that are absent become 0, which makes advancePacing find every list due.
    return Promotion{integerOf(*root, "START_PLAY_COUNT", 0), integerOf(*root, "EXEC_PLAY_COUNT", 0),
                     readPackages(*root, audience, keys)};
}

std::optional<std::vector<PromotedApp>> readNotices(const std::string& text) {
    const std::optional<Json::Value> root = parseObject(text);
    if (!root)
        return std::nullopt;
    // Notices are filtered neither by country nor by app, and DENY_APPID is not consulted; an
    // entry still needs a plain id and an image.
    return readApps((*root)["notilist"], "id", "url", [](const Json::Value&, const PromotedApp&) { return true; });
}

} // namespace util
