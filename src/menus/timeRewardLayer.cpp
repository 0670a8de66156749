/*
 * Shows the ruby gift as a button when it is due and as a plain picture when it is not, and pays
 * it through a popup. initPannel makes sure the last claim time is in the shared game control, and
 * a reset rebuilds the panel from that time and the clock. The buttons and the back key meet in
 * press, which opens the popup or runs claim. A claim records the new time, has the rubies paid
 * and then resets the panel.
 */
#include "menus/timeRewardLayer.h"

#include "core/Parsing.h"
#include "core/SaveFiles.h"
#include "core/SaveValues.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Clock.h"
#include "ui/Ui.h"

using namespace engine;

namespace {

constexpr int kRewardRubies = 30;
constexpr std::int64_t kRewardIntervalSeconds = 3600;

constexpr int kPopupTag = 30;
constexpr int kPannelTag = 32;

std::string rewardTimePath() {
    return control().rewardTimePath();
}

// A time of 0 means that no claim is known, so the gift is due at once. Otherwise a full hour must
// have passed: claimed at 10000, it is due from 13600 on. When isClockTrusted() is false it is not
// due in either case.
bool isRewardDue() {
    const std::int64_t claimedAt = control().m_nRewardTime;
    return control().isClockTrusted() && (claimedAt == 0 || claimedAt <= clock::now() - kRewardIntervalSeconds);
}

} // namespace

timeRewardLayer* timeRewardLayer::createwithMainReward() {
    return createWith(&timeRewardLayer::initwithMainReward);
}

timeRewardLayer* timeRewardLayer::createwithResultReward(bool) {
    return createWith(&timeRewardLayer::initwithResultReward);
}

bool timeRewardLayer::initPannel(PannelKind kind) {
    if (!Layer::init())
        return false;
    m_nPannelKind = kind;
    // The file is read only while no time is known, so a time already in memory is not overwritten
    // from it.
    if (control().m_nRewardTime == 0)
        loadRewardTime();
    resetRewardPannel();
    return true;
}

void timeRewardLayer::loadRewardTime() {
    // A missing file or key leaves m_nRewardTime as it was.
    const auto stored = plist::read(rewardTimePath());
    if (stored && stored->contains(save::kRewardTimeKey))
        control().m_nRewardTime = parse::toLong(stored->at(save::kRewardTimeKey));
}

void timeRewardLayer::saveRewardTime() {
    // With a short id this is the account's etc file, which must not start without the player's other values.
    const bool isEtcFile = save::isRewardTimeInEtcFile(control().m_strAccountId);
    const SaveValues values(control());
    save::updateDictionary(rewardTimePath(), {{save::kRewardTimeKey, std::to_string(control().m_nRewardTime)}},
                           isEtcFile ? control().m_strWritablePath + save::kEtcFile : "", [&values, isEtcFile] {
                               return isEtcFile ? values.wholeFile(SaveValues::File::Etc) : engine::Dictionary();
                           });
}

void timeRewardLayer::resetRewardPannel() {
    if (m_nPannelKind == ePannel_Main)
        resetRewardPannel_Main();
    else
        resetRewardPannel_Result();
}

void timeRewardLayer::resetRewardPannel_Main() {
    showPannel(ui::inWindow(0.84f, 0.77f), 0.1f);
}

void timeRewardLayer::resetRewardPannel_Result() {
    showPannel(ui::inWindow(0.4f, 0.815f), 0.2f);
}

void timeRewardLayer::showPannel(Vec2 position, float giftShareX) {
    // Both looks carry the same tag, so a reset after a claim takes the old button away instead of
    // putting a second panel over it.
    removeChildrenByTag(kPannelTag);
    const ui::Place place{position, 0, kPannelTag};
    if (!isRewardDue()) {
        ui::addSprite(this, "playtime/playtime_off_ruby.webp", place);
        return;
    }
    MenuItem* button = ui::addButton(this, "playtime/playtime_on.webp", eButton_Open,
                                     ui::handler(this, &timeRewardLayer::MenuCallback), place);
    ui::addLoop(button, "spine/play_time_rewards", "animation", ui::at(button, giftShareX, 0.5f));
}

void timeRewardLayer::MenuCallback(Node* sender) {
    press(sender->getUserData());
}

bool timeRewardLayer::isPopupOpen() const {
    return getChildByTag(kPopupTag) != nullptr;
}

bool timeRewardLayer::destroyPopupLayer() {
    if (!isPopupOpen())
        return false;
    // The popup may still be there afterwards, since press does nothing while the input is locked;
    // the result is true all the same.
    press(eButton_Claim);
    return true;
}

void timeRewardLayer::press(int button) {
    if (control().m_bInputLock)
        return;
    ui::playClick();
    if (button == eButton_Open)
        setRewardTimeLayer();
    else
        claim();
}

void timeRewardLayer::setRewardTimeLayer() {
    // The dimmer and the popup share one tag, so claim removes both in a single call. The panel
    // has another tag and stays.
    const ui::Place centre{ui::windowCentre(), 0, kPopupTag};
    ui::addDimmer(this, centre);
    Sprite* popup = ui::addSprite(this, "playtime/playtime_rewards_popup.webp", centre);
    ui::addButton(popup, ui::lettered("reward_playtime/playtime_rewards_bt"), eButton_Claim,
                  ui::handler(this, &timeRewardLayer::MenuCallback), ui::at(popup, 0.5f, 0.18f));
}

void timeRewardLayer::claim() {
    removeChildrenByTag(kPopupTag);
    // The time and the rubies are in different files, so the rubies are promised first and hold only once the time
    // is saved; paid before it, an end between the two would pay them again.
    const std::int64_t now = clock::now();
    // A single reading of the clock serves both the promise and the saved time, so the two agree.
    const int token = control().oweReward(eOwed_Ruby, kRewardRubies, eOwedIf_RewardTime, now, [now] {
        control().m_nRewardTime = now;
        saveRewardTime();
    });
    control().payReward(token);
    bridge().JniMessage(eJni_Interstitial);
    // The new time is less than an hour old, so this swaps the button for the plain picture.
    resetRewardPannel();
}
