#include "answers/Answers.h"
#include "core/Natives.h"
#include "texts/Tables.h"

namespace desktop {
namespace {

struct Notice {
    _jniMessage command;
    const std::array<const char*, kLanguageCount>& text;
};

// The commands that the player asks for and waits on. Those that the game sends by itself (banners, interstitials,
// scores, attribution) need no reply.
constexpr Notice kNotices[] = {
    {eJni_Purchase, texts::desktopNoPurchases},   {eJni_SubscriptionPage, texts::desktopNoPurchases},
    {eJni_ShopNotice, texts::desktopNoPurchases}, {eJni_VipInfo, texts::desktopNoPurchases},
    {eJni_VipPrivacy, texts::desktopNoPurchases}, {eJni_VipPrivacy2, texts::desktopNoPurchases},
    {eJni_StorePage, texts::desktopNoStore},      {eJni_Market, texts::desktopNoStore},
    {eJni_MoreGames, texts::desktopNoStore},      {eJni_Share, texts::desktopNoSharing},
    {eJni_RewardAd, texts::desktopNoVideos},      {eJni_Help, texts::desktopHelp},
};

// Prices are never handed in, since nothing is for sale.
void introduceDevice(const Locale& locale) {
    natives::doneLangageCode(locale.language);
    natives::doneVerCode(KORVANE_VERSION);
    if (!locale.country.empty())
        natives::doneGooPlayNation(locale.lowerCaseCountry());
    natives::doneGooPlayMessage({'n', 1}); // ads are disabled
}

} // namespace

void addBridgeAnswers(JavaSide& side) {
    introduceDevice(side.locale());

    for (const Notice& notice : kNotices)
        side.onCommand(notice.command, [&side, &notice] { side.toast(notice.text); });
    side.react(kBridgeClass, "doGameCall", [&side](const java::Call&) { side.toast(texts::desktopNoStore); });
    side.react(kBridgeClass, "doMsgToast",
               [&side](const java::Call& call) { side.toast(argument<std::string>(call, 0)); });
    side.react(kBridgeClass, "doStringMessage", [&side](const java::Call& call) {
        if (argument<int>(call, 0) == eString_UserId)
            side.toast("ID " + argument<std::string>(call, 1));
    });
}

} // namespace desktop
