/*
 * Tests how CrossManager takes in promotion lists and notices, which of their pictures end up on
 * disk, and which push topics it asks Java for. The fixture launches in its constructor, so the
 * game is running when a test body begins. A test then hands JSON straight to the manager, calls
 * settle() to let the downloads finish, and checks the manager, the data folder or the recorded
 * Java calls.
 */
#include "HostedGame.h"
#include "engine/Files.h"
#include "support/TempFolder.h"
#include "util/CrossManager.h"
#include "util/Natives.h"

using namespace testing;

namespace {

CrossManager& cross() {
    return *CrossManager::getInstance();
}

class CrossPromotion : public HostedGame {
protected:
    CrossPromotion() {
        options.settings.country = "DE";
        launch();
        // These name the members and the ending that the lists below use: "ID" for the app, "BIG"
        // for the picture, and "png", which turns the address /a into /a.png.
        cross().setCrossOs("ID");
        cross().setCrossSize("BIG");
        cross().setCrossImgExt("png");
    }

    // Gives the changes since the last call as "+topic" or "-topic", in order, and clears the
    // records so that none is seen twice.
    std::vector<std::string> takeTopicChanges() {
        std::vector<std::string> changes;
        for (const java::Call& call : game->javaCalls())
            if (call.method.ends_with("Topic"))
                changes.push_back((call.method == "cross_setSubscribeTopic" ? "+" : "-") +
                                  std::get<std::string>(call.arguments.at(0)));
        game->clearRecords();
        return changes;
    }
};

TEST_F(CrossPromotion, EachLaunchCountsOnce) {
    // The fixture's launch and the relaunch make 2; this extra call within the first launch must
    // not add a third.
    natives::NativeCrossSet();
    settle();
    relaunch();
    EXPECT_EQ(engine::store::getInteger("CDN_CROSS_PLCNT"), 2);
    EXPECT_EQ(engine::store::getString("CDN_CROSS_COUNTRY"), "DE");

    // A launch without a content host leaves the count as it was.
    game->options().settings.contentHost = "";
    relaunch();
    EXPECT_EQ(engine::store::getInteger("CDN_CROSS_PLCNT"), 2);
}

TEST_F(CrossPromotion, ListsArePacedFilteredAndTheirImagesFetched) {
    const std::string picture = drive::greyPicture(8, 8);
    server.serve("/a.png", {picture});
    const std::string list = R"({"START_PLAY_COUNT":2,"EXEC_PLAY_COUNT":3,"PACKAGE":[
        {"ID":"barred","BIG":"x","DENY_CONTRY_CODE":"de"}, {"ID":"a","BIG":")" +
                             server.url("/a") + "\"}]}";
    // The count is set to 0 first, so a list that is turned away shows as 0. One that is taken
    // gives 1, since "barred" is denied to DE whatever the case of the letters.
    const auto isStored = [&] {
        cross().setCrossCnt(0);
        cross().setCrossJson(list);
        return cross().getCrossCnt() == 1;
    };
    EXPECT_FALSE(isStored());
    cross().setPlayCnt(2);
    // From play count 2 on, one call in three takes the list. The braces evaluate the four calls
    // from left to right, which the expected order relies on.
    EXPECT_THAT((std::vector{isStored(), isStored(), isStored(), isStored()}), ElementsAre(true, false, false, true));

    settle();
    EXPECT_EQ(cross().getCrossPackage(0), "a");
    EXPECT_EQ(cross().getCrossUrl(1), "empty");
    EXPECT_EQ(support::readFile(game->dataPath("a.png")), picture);
}

TEST_F(CrossPromotion, ANoticeCannotNameASaveFile) {
    server.serve("/savedGameData.txt", {"lost"});
    // Without the NUL or the "#" at its end, either address would name the save file itself.
    cross().setCrossCDNJson(fmt::format(R"({{"notilist":[{{"id":"a","url":"{0}\u0000"}},{{"id":"b","url":"{0}#"}}]}})",
                                        server.url("/savedGameData.txt")));
    settle();
    EXPECT_THAT(server.requests(), Not(Contains(HasSubstr("savedGameData"))));
    EXPECT_EQ(cross().getCrossPackage(0), "b");
    EXPECT_EQ(cross().getPlayCnt(), 1);
}

TEST_F(CrossPromotion, OnlyPicturesAreKeptAndOnlyWhileListed) {
    const std::string picture = drive::greyPicture(8, 8);
    for (const char* name : {"/a.png", "/b.png"})
        server.serve(name, {picture});
    server.serve("/junk.png", {std::string(5000, 'j')});
    // There before any list, so not the list's to remove.
    support::writeFile(game->dataPath("mine.png"), picture);
    const auto storeNotices = [&](std::initializer_list<const char*> names) {
        std::string entries;
        for (const char* name : names)
            entries += fmt::format(R"({}{{"id":"app.{}","url":"{}"}})", entries.empty() ? "" : ",", name,
                                   server.url(std::string("/") + name));
        cross().setCrossCDNJson(R"({"notilist":[)" + entries + "]}");
        settle();
    };

    storeNotices({"a", "junk", "mine"});
    EXPECT_EQ(support::readFile(game->dataPath("a.png")), picture);
    EXPECT_FALSE(engine::files::exists(game->dataPath("junk.png")));
    // The new list drops "a" and "mine", yet just a.png goes, because the earlier list had fetched
    // it.
    storeNotices({"b"});
    EXPECT_FALSE(engine::files::exists(game->dataPath("a.png")));
    EXPECT_EQ(support::readFile(game->dataPath("b.png")), picture);
    EXPECT_EQ(support::readFile(game->dataPath("mine.png")), picture);
}

TEST_F(CrossPromotion, ThePushTopicFollowsTheLanguage) {
    cross().setLanguage("sv");
    cross().checkPushTopic();
    cross().checkPushTopic();
    EXPECT_THAT(takeTopicChanges(), ElementsAre("+notion_en", "+notion_other"));

    cross().setLanguage("zh-Hant");
    // The old topics are left before the new ones are joined, even notion_other, which is in both
    // sets.
    cross().checkPushTopic();
    EXPECT_THAT(takeTopicChanges(), ElementsAre("-notion_en", "-notion_other", "+notion_zh_tw", "+notion_other"));

    cross().setLanguage("ko_KR");
    cross().setNotiOnKoreanAppname("Korvane");
    cross().setPushTopic(false);
    EXPECT_THAT(game->toasts(), ElementsAre(StartsWith("[Korvane] 푸시 수신거부가 처리되었습니다. (2026-06-1")));
    EXPECT_THAT(takeTopicChanges(), ElementsAre("-notion_ko"));
}

} // namespace
