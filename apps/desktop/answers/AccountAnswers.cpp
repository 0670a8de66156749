/*
 * Answers sign-in, the cloud commands and the requests for leaderboards and achievements. With
 * both a cloud folder and an account set, one SnapshotService does the work; otherwise signing in
 * brings a toast and the signed-out message. The account claims its save files before the service
 * is made, so a clash of accounts throws before any signing in.
 */
#include "answers/Answers.h"
#include "cloud/SnapshotService.h"
#include "core/Natives.h"
#include "core/SaveFiles.h"
#include "engine/Files.h"
#include "texts/Tables.h"

namespace desktop {
namespace {

// With the account piece in its name; holds the whole id.
constexpr const char* kOwnerFile = "accountOwner.txt";

void reportSignedOut() {
    natives::doneGooPlayMessage({'p', 0});
}

void addAnswersWithoutCloud(JavaSide& side) {
    // Said before launch, so that the intro does not wait for it.
    reportSignedOut();
    side.onCommand(eJni_SignIn, [&side] {
        side.toast(texts::desktopNoSignIn);
        reportSignedOut();
    });
}

// Save files carry only the start of an id, so "player-01" and "player-02" would share theirs.
void claimSaveFiles(const std::string& account) {
    const std::string path = save::withAccount(engine::files::writablePath() + kOwnerFile, account);
    // Ids with the same start lead to the same file, and the whole id inside tells them apart. If
    // "player-01" has claimed it, "player-02" reads that name and is refused. An empty text counts
    // as unclaimed.
    const std::string owner = save::readText(path);
    if (owner.empty())
        save::writeText(path, account);
    else if (owner != account)
        throw std::runtime_error(fmt::format(R"(the account "{}" begins too much like "{}", whose saves are here; )"
                                             "give it its own folder with --data",
                                             account, owner));
}

void addCloudAnswers(JavaSide& side) {
    const Settings& settings = side.settings();
    claimSaveFiles(settings.account);
    // The reactions below share the service and keep it alive for as long as the JavaSide holds
    // them.
    const auto service = std::make_shared<SnapshotService>(settings.cloudFolder, settings.account,
                                                           [&side] { side.toast(texts::desktopCloudFailed); });
    side.react(kBridgeClass, "doSaveGame_SaveInfo", [service](const java::Call& call) {
        service->registerSlot(argument<int>(call, 0), argument<std::string>(call, 1), argument<std::string>(call, 2));
    });
    side.onCommand(eJni_SignIn, [service] { service->signIn(); });
    side.onCommand(eJni_PlayIdDone, [service] { service->fetchDate(); });
    side.onCommand(eJni_CloudLoad, [service] { service->download(); });
    side.onCommand(eJni_CloudSave, [service] { service->upload(); });
    // Comes after the reactions are in place, and does not wait for the game to send eJni_SignIn.
    service->signIn();
}

} // namespace

void addAccountAnswers(JavaSide& side) {
    if (side.settings().cloudFolder.empty() || side.settings().account.empty())
        addAnswersWithoutCloud(side);
    else
        addCloudAnswers(side);

    // Added in both cases, since a cloud account brings no leaderboards either.
    for (const _jniMessage command : {eJni_ShowLeaderBoard, eJni_ShowAchievement})
        side.onCommand(command, [&side] { side.toast(texts::desktopNoLeaderboards); });
}

} // namespace desktop
