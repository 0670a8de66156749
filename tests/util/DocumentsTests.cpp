/*
 * Tests the parsers for the JSON documents that hosts send, without a game or a server. A text
 * that cannot be used as a whole gives an empty optional, while a bad member or entry inside a
 * usable one is replaced by a default or left out. The app that asks is "our.app" throughout.
 */
#include "util/Documents.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

using namespace testing;

namespace {

// Fixes the app, the member names and the background key, so that a test varies just the text and
// the country.
std::optional<util::Category> category(const std::string& text, const std::string& country = "de") {
    return util::readCategory(text, {"our.app", country}, {"id", "img", "allow", "deny"}, "BG");
}

TEST(Documents, OnlyAnObjectOfSaneDepthIsRead) {
    // This is well-formed JSON, refused for its 5000 nested arrays alone.
    const std::string deep = R"({"version":1,"a":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
    for (const std::string& text : std::vector<std::string>{"", "{", "[1]", "7", "\"text\"", "null", deep}) {
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_FALSE(util::readPolicy(text));
        EXPECT_FALSE(util::readCatalogue(text, "our.app"));
        EXPECT_FALSE(category(text));
        EXPECT_FALSE(util::readPromotion(text, {}, {}));
        EXPECT_FALSE(util::readNotices(text));
    }
}

TEST(Documents, APolicyNeedsAVersionAndNeverHasAnIntervalOfZero) {
    for (const char* text : {"{}", R"({"version":0})", R"({"version":"3"})", R"({"version":1e40})"})
        EXPECT_FALSE(util::readPolicy(text)) << text;
    // A missing interval, a 0 and a value of the wrong type all become 7.
    for (const char* text : {R"({"version":3})", R"({"version":3,"chkday":0})", R"({"version":3,"chkday":[]})"})
        EXPECT_THAT(util::readPolicy(text), Optional(FieldsAre(3, 7))) << text;
}

TEST(Documents, TheCatalogueLeadsToTheCategoryOfThisApp) {
    const char* text = R"({"APPS":{"a":"arcade","b":"NONEsuch","c":"lost","d":4,"e":"off"},
                           "CATEGORYS":{"arcade":"https://host/arcade.json","NONEsuch":"https://host/x","off":"none"}})";
    EXPECT_EQ(util::readCatalogue(text, "a"), "https://host/arcade.json");
    // "b" is refused although its category has an address, "c" names a category that is not
    // listed, "d" is no string, and the address for "e" is "none".
    for (const char* app : {"b", "c", "d", "e", "unlisted"})
        EXPECT_FALSE(util::readCatalogue(text, app)) << app;
    EXPECT_FALSE(util::readCatalogue(R"({"APPS":[1],"CATEGORYS":2})", "a"));
}

TEST(Documents, EntriesAreFilteredByIdAndCountry) {
    // The columns are the members of an entry, the player's country and whether the entry stays. A
    // country named in "allow" wins over "deny", but one let in by "ALL" can still be denied.
    const std::tuple<const char*, const char*, bool> kCases[] = {
        {R"("id":"Some.app_2-b")", "", true},
        {R"("id":"OUR.app")", "de", false},
        {R"("id":"Empty")", "de", false},
        {R"("id":12)", "de", false},
        {R"("id":"a&referrer=x")", "de", false},
        {R"("id":"intent://a")", "de", false},
        {R"("id":"a\u0000b")", "de", false},
        {R"("id":"a","allow":"FR|DE","deny":"de")", "de", true},
        {R"("id":"a","allow":"FR")", "de", false},
        {R"("id":"a","allow":"ALL","deny":"fr|de")", "DE", false},
        {R"("id":"a","allow":"all","deny":"fr")", "de", true},
        {R"("id":"a","allow":"all","deny":"fr")", "", false},
        {R"("id":"a","allow":"empty","deny":"all")", "", true},
    };
    for (const auto& [members, country, kept] : kCases) {
        // The 3 in front is no object and must be passed over without spoiling the entry behind
        // it.
        const std::string text = fmt::format(R"({{"PACKAGE":[3,{{"img":"x",{}}}]}})", members);
        EXPECT_EQ(category(text, country).value().apps.size(), kept ? 1u : 0u) << members << " in " << country;
    }
    EXPECT_FALSE(category(R"({"DENY_APPID":"other|OUR.APP"})"));
    // An unreadable rate becomes 10, and a PACKAGE that is an object yields no apps.
    EXPECT_THAT(category(R"({"RATE":"x","PACKAGE":{"k":{"id":"a","img":"x"}}})"),
                Optional(FieldsAre(10, IsEmpty(), IsEmpty())));
}

TEST(Documents, AnEndlessListIsCutOff) {
    std::string text = R"({"PACKAGE":[)";
    for (int i = 0; i < 5000; ++i)
        text += R"({"id":"a","img":"x"},)";
    // The 0 takes the place after the last comma, so the text stays valid JSON.
    EXPECT_EQ(category(text + "0]}").value().apps.size(), util::kMostPromotedApps);
}

} // namespace
