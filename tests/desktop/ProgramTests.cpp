/*
 * Tests the built programs from outside, as a shell would start them, and judges them by exit
 * status, standard output and standard error. `run` writes a bash script into the fixture's
 * folder, runs it there and reads back what it left, so scripts may use relative names and find
 * files that the same test made earlier. Two tests also make a `Driver` in this process: one to
 * occupy a data folder, the other to prepare saves for the windowed program.
 */
#include "drive/Driver.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <sys/wait.h>

#include <sstream>

using namespace testing;

namespace {

// Runs shell scripts in a folder of their own, with the built programs on the path.
class Programs : public Test {
protected:
    struct Result {
        int status = 0;
        std::vector<std::string> output;
        std::vector<std::string> errors;
    };

    // The environment is emptied, so the caller's DISPLAY or KORVANE_ variables cannot reach the
    // programs; a case that needs one sets it in its script. `$PATH` stands outside the single
    // quotes, so the calling shell expands it before `env` clears it. The redirections follow `cd`
    // and therefore land in the folder.
    Result run(const std::string& script) const {
        support::writeFile(m_folder.path("script"), script);
        const std::string command = fmt::format(
            "cd '{0}' && env -i HOME='{0}' PATH='{1}':\"$PATH\" SDL_AUDIODRIVER=dummy bash script >output 2>errors",
            m_folder.path(), KORVANE_PROGRAMS);
        // This is a wait status, not yet the exit code: `exit 11` in a script becomes 11 only
        // through WEXITSTATUS.
        const int status = std::system(command.c_str());
        return {WEXITSTATUS(status), linesOf("output"), linesOf("errors")};
    }

    std::vector<std::string> linesOf(const std::string& file) const {
        std::istringstream text(support::readFile(m_folder.path(file)));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    support::TempFolder m_folder;
};

TEST_F(Programs, WhatKeepsTheGameFromStartingIsSaidInOneLine) {
    // Must outlive the loop: it holds the folder that the `--data taken` case runs into. The
    // `--data script` case names the script file that `run` has just written, so that path exists
    // but is no folder.
    const drive::Driver firstCopy({.settings = {.dataFolder = m_folder.path("taken")}});
    const std::pair<const char*, const char*> kCases[] = {
        {"korvane", "no display"},
        {"DISPLAY=/no/such/socket:0 korvane", "cannot open the display"},
        {"SDL_VIDEODRIVER=dummy korvane", "OpenGL ES 2"},
        {"korvane --data taken", "already running"},
        {"korvane --data script", "cannot use"},
        {"korvane --assets nowhere", "assets are missing"},
        {"korvane --lang 99", "--lang"},
        {"korvane --account me", "requires --cloud-dir"},
        {"korvane --cloud-dir cloud", "requires --account"},
        {"korvane --cloud-dir cloud --account ''", "--account"},
    };
    for (const auto& [script, reason] : kCases) {
        const Result result = run(script);
        EXPECT_THAT(result.status, AnyOf(1, 2)) << script;
        EXPECT_THAT(result.errors, ElementsAre(HasSubstr(reason))) << script;
    }
}

TEST_F(Programs, TheDriverAnswersEveryLineAndSurvivesBadOnes) {
    // Eleven commands go in and eleven replies are expected in the same order, so one reply too
    // few or too many fails the match. The five bad commands come before `set noAds 1`, whose ok
    // shows that the program still obeys after them.
    const Result result = run(R"(korvane-drive --stages 3 --rubies 40 <<END
wait 2
int w 0 0 0
wait 0.2
state
java
jump
tap 1
wait nan
press no-such-image
shot /no/such/folder/a.png
set noAds 1
END)");
    const auto ok = Eq(R"({"ok":true})");
    const auto error = StartsWith(R"({"error":")");
    const auto state = AllOf(HasSubstr(R"("gameKind":3,"gameOrder":null)"), HasSubstr(R"("ruby":60)"),
                             HasSubstr(R"("userData":)"), HasSubstr("MAINMENU"));
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.output,
                ElementsAre(ok, ok, ok, state, R"({"java":[],"ok":true})", error, error, error, error, error, ok));
}

TEST_F(Programs, TheSameSeedAndInputGiveTheSameRun) {
    // `play` empties `saves` first, because progress left by one run would change the next. Seed 2
    // must give a different picture; without that last check the test would pass even if the seed
    // had no effect.
    const Result result = run(R"(
        play() {
            rm -rf saves
            printf '%s\n' 'wait 2' 'press mode_classic' 'wait 3' 'drag 360 500 250 800' 'wait 1' "shot $2.png" state |
                korvane-drive --data saves --stages 1 --seed $1
        }
        play 1 first >first.txt && play 1 again >again.txt && play 2 other >other.txt &&
        cmp first.txt again.txt && cmp first.png again.png && ! cmp first.png other.png)");
    EXPECT_EQ(result.status, 0) << PrintToString(result.output);
}

TEST_F(Programs, TheWindowHasTheGameIconTakesKeysAndClicksAndExitsCleanly) {
    // The script below has an exit code for each step that can fail: 10 no X server, 11 no main
    // menu, 14 wrong icon, 12 no exit dialog, 13 still running after the clicks. `await` tries a
    // condition up to 600 times, 0.1 s apart, unless given another count. At the end `wait` passes
    // on the game's own status.
    if (run("command -v Xvfb && command -v xdotool && command -v xprop").status != 0)
        GTEST_SKIP() << "needs Xvfb, xdotool and xprop";

    // The driver leaves the saves of a known player, and finds the exit dialog's "yes" for us.
    engine::Vec2 yes;
    {
        // The enclosing block ends the driver before the program starts, since two users of one
        // data folder would end in "already running". It begins at the real time instead of the
        // driver's fixed default date.
        drive::Driver game(
            {.settings = {.dataFolder = m_folder.path("saves")}, .player = drive::Player{}, .now = std::time(nullptr)});
        game.skipIntro();
        constexpr int kYes = 10;
        // Back may have to close something else first, so up to three presses are tried. If the
        // button never appears, `value` below throws and the test fails there.
        for (int presses = 0; presses < 3 && !game.findButton("yes", kYes); ++presses) {
            game.back();
            game.wait(1);
        }
        // Design y points up and window y down, hence the subtraction below: a button at (200,
        // 600) is clicked at x = 320 + 100 = 420 and y = 640 - 300 = 340.
        yes = game.findButton("yes", kYes).value().position;
    }

    // In a window of 1000 x 640 the game is half its size, with a bar of 320 on either side.
    const Result result = run(fmt::format("x={:.0f} y={:.0f}", 320 + yes.x / 2, 640 - yes.y / 2) + R"(
        Xvfb -displayfd 3 -screen 0 1200x800x24 -nolisten tcp -noreset 3>display 2>/dev/null &
        server=$!
        trap 'kill $server $game 2>/dev/null' EXIT
        await() { for _ in $(seq ${2:-600}); do eval "$1" && return; sleep 0.1; done; return 1; }
        await '[ -s display ]' || exit 10
        export DISPLAY=:$(cat display)

        korvane --data saves --log-level debug 2>log &
        game=$!
        await 'grep -q MAINMENU log' || exit 11
        window=$(xdotool search --name Korvane)
        xprop -id $window _NET_WM_ICON | grep -q 'Icon (176 x 176)' || exit 14
        xdotool windowmove $window 0 0 windowsize --sync $window 1000 640 windowfocus $window mousemove $x $y

        # A day's gift may have to be closed first.
        await 'xdotool key Escape; await "grep -q \(115, log" 30' 4 || exit 12
        await 'xdotool click 1; ! kill -0 $game 2>/dev/null' || exit 13
        wait $game)");
    EXPECT_EQ(result.status, 0) << PrintToString(linesOf("log"));
}

} // namespace
