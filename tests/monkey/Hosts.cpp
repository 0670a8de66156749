/*
 * Answers the game's web requests within the process, by the ending of the address. The directory
 * leads to the page, and the page names the pictures and the other games. An unknown address gets
 * a 404.
 */
#include "Hosts.h"

#include "drive/Driver.h"

#include <fmt/core.h>

namespace monkey {
namespace {

constexpr int kOtherGames = 12;
constexpr int kPictureSide = 90;

// Doubled braces come out as single ones. The address in it must end in /all.json, which
// answerRequest() serves with page().
std::string directory() {
    return fmt::format(R"({{"APPS":{{"com.vantiro.korvane2":"all"}},"CATEGORYS":{{"all":"https://{}/all.json"}}}})",
                       kHost);
}

std::string page() {
    std::string text = R"({"RATE":50,)";
    for (const char* picture :
         {"BG_IMG_URL_COL", "GOTIT_IMG_URL", "ICONBACK_IMG_URL", "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"})
        text += fmt::format(R"("{0}":"https://{1}/{0}",)", picture, kHost);
    // The loop above leaves a comma after its last entry, so another member has to follow.
    text += R"("PACKAGE":[)";
    for (int game = 0; game < kOtherGames; ++game)
        text += fmt::format(R"({0}{{"AOS_PACKAGE":"app.n{1}","IMG_URL":"https://{2}/icon{1}"}})", game ? "," : "", game,
                            kHost);
    return text + "]}";
}

} // namespace

engine::http::Response answerRequest(const std::string& url, std::int64_t serverTime) {
    // Static, so each picture is made once and shared by later requests.
    static const std::string icon = drive::greyPicture(kPictureSide, kPictureSide);
    static const std::string background = drive::greyPicture(720, 1280);

    if (url.ends_with("/ts"))
        return {true, 200, std::to_string(serverTime)};
    if (url.ends_with("/moregame/main.json"))
        return {true, 200, directory()};
    if (url.ends_with("/all.json"))
        return {true, 200, page()};
    // Of the names in page(), just BG_IMG_URL_COL has the ending that gets the large picture.
    if (url.ends_with(".webp"))
        return {true, 200, url.ends_with("_COL.webp") ? background : icon};
    return {true, 404, ""};
}

} // namespace monkey
