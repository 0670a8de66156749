/*
 * Answers the agreement, consent and cross-promotion classes, with fixed values where the game
 * asks something and with toasts or links where the player does. The promotions are started last,
 * and only when a content host is set.
 */
#include "answers/Answers.h"
#include "texts/Tables.h"
#include "util/Natives.h"

namespace desktop {
namespace {

constexpr const char* kAgreeClass = "com/vantiro/util/AgreeManager";
constexpr const char* kGdprClass = "com/vantiro/util/GdprManager";
constexpr const char* kCrossClass = "com/vantiro/util/CrossManager";
constexpr const char* kPackageName = "com.vantiro.korvane2";

void addAgreementAnswers(JavaSide& side) {
    // The value is copied into the answer now, which is enough because the locale stays as it was
    // chosen. Both "zh-TW" and "zh-CN" give "zh".
    side.answer(kAgreeClass, "agm_getLanguage", side.locale().languageCode());
    // Made a std::string so that the variant takes its text type and not bool, to which a pointer
    // also converts.
    side.answer(kAgreeClass, "agm_getPackage", std::string(kPackageName));
    side.react(kAgreeClass, "agm_openUrl", [&side](const java::Call& call) {
        // The host only decides whether there is a page at all; the address comes from the call,
        // and openLink drops it unless it is HTTPS.
        if (side.settings().policyHost.empty())
            side.toast(texts::desktopNoPage);
        else
            side.openLink(argument<std::string>(call, 0));
    });
}

// Without ads there is nothing to consent to.
void addConsentAnswers(JavaSide& side) {
    side.answer(kGdprClass, "consentRequest", true);
    side.answer(kGdprClass, "getConsentProcessEnd", true);
    side.answer(kGdprClass, "getConsentOn", false);
}

void addCrossPromotionAnswers(JavaSide& side) {
    // In capitals, unlike the country that the bridge hands in, and empty when it is not known.
    side.answer(kCrossClass, "cross_getCountry", side.locale().country);
    side.answer(kCrossClass, "cross_getLanguage", side.locale().languageCode());
    side.react(kCrossClass, "cross_makeToast",
               [&side](const java::Call& call) { side.toast(argument<std::string>(call, 0)); });
    side.react(kCrossClass, "cross_goMarketApp", [&side](const java::Call&) { side.toast(texts::desktopNoStore); });
}

void startPromotions(const JavaSide& side) {
    natives::NativeCrossSet();
    natives::NativeMoreSet("AOS_PACKAGE", "webp", side.locale().country, kPackageName, true);
}

} // namespace

void addUtilAnswers(JavaSide& side) {
    addAgreementAnswers(side);
    addConsentAnswers(side);
    addCrossPromotionAnswers(side);
    if (!side.settings().contentHost.empty())
        startPromotions(side);
}

} // namespace desktop
