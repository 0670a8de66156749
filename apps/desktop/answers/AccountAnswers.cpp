#include "answers/Answers.h"
#include "core/Natives.h"
#include "texts/Tables.h"

namespace desktop {
namespace {

void reportSignedOut() {
    natives::doneGooPlayMessage({'p', 0});
}

} // namespace

void addAccountAnswers(JavaSide& side) {
    // Said before launch, so that the intro does not wait for it.
    reportSignedOut();

    side.onCommand(eJni_SignIn, [&side] {
        side.toast(texts::desktopNoSignIn);
        reportSignedOut();
    });
    for (const _jniMessage command : {eJni_ShowLeaderBoard, eJni_ShowAchievement})
        side.onCommand(command, [&side] { side.toast(texts::desktopNoLeaderboards); });
}

} // namespace desktop
