/*
 * Offers a lost game another go against a countdown and settles how it is had: for rubies, for a
 * video or for free. Giving up a turn-based game or letting the bar run out leads to
 * nextResultLayer, for which initWithContinue picks the screen. A continue that has become certain
 * closes the offer before anything else happens. The turn-based game is then charged and resumed
 * from here, while the real-time one is told through its callbacks.
 */
#include "popups/ResultLayer.h"

#include "core/LocalisedArt.h"
#include "core/Parsing.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "game/KorvaneGame.h"
#include "popups/ResultLayout.h"
#include "popups/Shared.h"

using namespace engine;
using namespace popups;
using namespace result;

namespace {

constexpr float kOfferSeconds = 15;

// Pulls the stored count itself back to the last price, not just the index. With four prices a
// count of 5 becomes 3, and the fourth price holds from then on. The list must not be empty.
int continuePrice() {
    int& count = control().m_nContinueCount;
    count = std::min<int>(count, nContinuePay.size() - 1);
    return nContinuePay[count];
}

// One of `video` and `rubies` says how it was paid for; the other is empty.
void reportContinue(const std::string& video, const std::string& rubies) {
    const auto send = [&](const std::string& stage, const std::string& nonstop, const std::string& mode) {
        bridge().sendFireBaseEvent(eAnalytics_Continue, {stage, nonstop, mode, video, rubies});
    };
    // The game's kind decides which of the first three fields is filled; the others stay empty. A
    // kind without a case reports nothing.
    switch (control().m_nGameKind) {
    case eGameKind_Stage:
        return send(std::to_string(control().m_nStage), "", "");
    case eGameKind_Nonstop:
        return send("", std::to_string(control().m_nStage), "");
    case eGameKind_Classic:
    case eGameKind_Today:
    case eGameKind_TodayClassic:
        return send("", "", modeWord(control().m_nGameKind));
    default:
        return;
    }
}

} // namespace

void ResultLayer::initWithContinue() {
    static constexpr std::pair<_gameKind, EndScreen> kEndScreens[] = {{eGameKind_Classic, eEnd_Classic},
                                                                      {eGameKind_Stage, eEnd_Stage},
                                                                      {eGameKind_Today, eEnd_TodayMission},
                                                                      {eGameKind_TodayClassic, eEnd_TodayClassic}};
    // A kind missing from the table leaves m_nNextResult as it was.
    for (const auto& [kind, screen] : kEndScreens)
        if (kind == control().m_nGameKind)
            m_nNextResult = screen;

    sound().Sound_Effect(sfx::kOffer);
    setCommonUI(kTagOfferPanel);
    initRubyPannel();
    ui::shrinkToFit(ui::addText(m_pPanel, control().getNationWord(eNationWord_Remove3Line), 36, onPanel(0.5f, 0.9f)),
                    m_pPanel->getContentSize().width * 0.85f);
    ui::addLoop(m_pPanel, "spine/continue_bomb", "bomb", onPanel(0.5f, 0.72f));
    addCountdown();
    m_pCloseBtn = addCloseButton(eButton_GiveUp);
    addContinueButton();
    // Has to follow addContinueButton, because without an ad button to add it moves the main
    // button instead.
    if (!bridge().m_bAdsDisabled)
        addOfferAdButton();
}

void ResultLayer::addCountdown() {
    constexpr float kRow = 0.46f;
    ui::addSprite(m_pPanel, "game/result/result_img_timegaugebg.webp", onPanel(0.5f, kRow));
    m_pGaugeTimer =
        ui::addBar(m_pPanel, "game/result/result_img_timegauge.webp", {onPanel(0.5f, kRow), 0, kTagCountdown});
    ui::addSprite(m_pPanel, "game/result/result_img_continuetime.webp", onPanel(0.16f, kRow));
    startCountdown();
}

// Only a game's first continue can be had without rubies.
void ResultLayer::addOfferAdButton() {
    // With ads, the first continue can be had for a video, and later offers have a video for
    // rubies. Without ads the first is free, and later offers have no second button, so the main
    // one takes another place.
    const bool first = control().m_nContinueCount == 0;
    if (!control().m_bNoAds)
        addVideoButton(first ? eButton_VideoContinue : eButton_VideoRubies);
    else if (first)
        addAdButton(languageWithSprite_16("playpass/bt_free_continue"), eButton_FreeContinue);
    else
        m_pMainBtn->getParent()->setPosition(onPanel(0.5f, kLowMainBtnRatio));
}

void ResultLayer::startCountdown() {
    // An earlier run has to go first, or it would still end the offer at its own time.
    m_pGaugeTimer->stopAllActions();
    m_pGaugeTimer->setPercentage(100);
    m_pGaugeTimer->runAction(
        act::sequence(act::progressTo(kOfferSeconds, 0), act::call([this] { nextResultLayer(); })));
}

// It fades in first, so that a tap still meant for the game buys nothing.
void ResultLayer::addContinueButton() {
    addMainButton(createMainButton("continue", eButton_Continue), g_fMainBtnRatio);
    // Shows the same continuePrice that buyContinue charges, as the count does not change while
    // the offer is up.
    ui::addDigits(m_pMainBtn, kScoreDigits, continuePrice(), kAnchorCentre,
                  {ui::at(m_pMainBtn, 0.8f, 0.5f), 0, kTagPrice});
    m_pMainBtn->setOpacity(0);
    m_pMainBtn->setEnabled(false);
    m_pMainBtn->runAction(act::sequence(act::fadeIn(1), act::call([this] { continueEnable(); })));
}

void ResultLayer::continueEnable() {
    m_pMainBtn->setEnabled(true);
}

void ResultLayer::giveUp() {
    control().m_nContinueCount = 0;
    if (!m_bNonstop)
        return nextResultLayer();
    callIfSet(m_fnContinueNo);
    removeFromParent();
}

void ResultLayer::buyContinue() {
    const int price = continuePrice();
    // Too few rubies leave the offer open and nothing charged. A balance equal to the price is
    // enough.
    if (control().m_nRuby < price) {
        if (!m_bNonstop)
            m_pGaugeTimer->pause();
        return openShop();
    }

    settleOffer();
    reportContinue("", std::to_string(price));
    // The real-time game does its own charging, so the lines below are for the turn-based one.
    if (m_bNonstop) {
        callIfSet(m_fnContinueYes);
        return removeFromParent();
    }
    control().addRuby(-price);
    // Raised after the price was read, so it is the next offer that costs more or less.
    ++control().m_nContinueCount;
    runAfter(0.2f, [this] { delayContinueGame(); });
}

// The continue itself comes with the Java side's report that the video was watched.
void ResultLayer::watchForContinue() {
    // Emptied before the new callback goes in, so that pressing twice does not leave two continues
    // waiting for one video.
    control().destroyRewardCallbackList();
    if (m_bNonstop)
        control().m_vecRewardCallback.push_back([this] { setRewardContinue_Nonstop(); });
    // The continue is not certain yet, so the clock starts again from its full 15 seconds instead
    // of stopping.
    startCountdown();

    const bool first = control().m_nContinueCount == 0;
    showVideo(first ? eRewardAd_Continue : eRewardAd_ContinueRuby);
    if (first)
        reportContinue("1", "");
}

void ResultLayer::takeFreeContinue() {
    disableAdButton();
    settleOffer();
    if (m_bNonstop)
        return setRewardContinue_Nonstop();
    // A free continue counts as well, so the next offer is no longer a first one.
    ++control().m_nContinueCount;
    runAfter(0.2f, [this] { delayRewardContinue(); });
}

void ResultLayer::settleOffer() {
    closeOffer();
    control().setQuestClear(eQuestTab_Main, eMainQuest_Continue, 1);
}

// Once the continue is certain, neither the clock nor another button may still end the game or buy a second one.
void ResultLayer::closeOffer() {
    // From here on buttonCallback drops taps.
    m_bBusy = true;
    m_pGaugeTimer->stopAllActions();
}

// False means that the video came too late: a continue is already settled, or the panel has moved
// on to an end screen. Accepting closes the offer, so a second call is refused.
bool ResultLayer::acceptVideoContinue() {
    if (m_bBusy || m_pPanel->getTag() != kTagOfferPanel)
        return false;
    closeOffer();
    return true;
}

void ResultLayer::delayRewardContinue() {
    // On top of the 0.2 seconds already waited, this resumes a free continue after about 0.3.
    runAfter(0.1f, [this] { delayContinueGame(); });
}

void ResultLayer::delayContinueGame() {
    KorvaneGame::getInstance()->setContinueGame();
    removeFromParent();
}

void ResultLayer::setRewardContinue_Nonstop() {
    // Without the callback nothing would charge the price, so none is handed out either.
    if (m_fnContinueYes) {
        // The real-time game charges for every continue, so a free one is handed its price first.
        control().m_nRuby = saturatedSum(control().m_nRuby, continuePrice());
        // With 30 rubies and a price of 20, the balance rises to 50 and the charge brings it back
        // to 30.
        m_fnContinueYes();
    }
    removeFromParent();
}
