#pragma once

#include "core/GameTypes.h"
#include "engine/Layer.h"
#include "engine/Menu.h"

enum noticeType {
    eNotice_Ok,
    eNotice_OkClose,
    eNotice_YesNo,
    eNotice_ItemReward,
    eNotice_RubyReward,
    eNotice_Subscribe
};

// The one modal popup: a message, a question, the reward box of a milestone stage or the VIP offer. What its buttons do
// follows from the message.
class NoticeLayer : public engine::Layer {
public:
    // The user data of the buttons.
    enum ButtonId {
        eButton_Ok,
        eButton_Close,
        eButton_Yes,
        eButton_No,
        eButton_Buy,
        eButton_VipInfo,
        eButton_VipPrivacy,
        eButton_VipPrivacy2,
    };

    // The reward boxes take eNationWord_None, and their contents from the current stage.
    static NoticeLayer* createWithNotice(noticeType type, _nationWord message);
    // A question of the real-time game. The popup stays after `yes`, and goes with its scene.
    static NoticeLayer* createWithNonStopNotice(noticeType type, _nationWord message, std::function<void()> yes);

    // What the milestone box of a stage holds: items of the turn-based game (eNotice_ItemReward), or rubies.
    static tOwedReward milestoneReward(noticeType box, int stage);
    // A milestone box whose reward the screen has promised under this token; its claim hands that over.
    static NoticeLayer* createWithPromisedReward(noticeType box, int token);
    // Shows a reward that has been handed over already; its claim only closes it.
    static NoticeLayer* createWithPaidReward(_owedKind kind, int amount);

    void onExit() override;
    // Takes what a reward box holds, and removes it.
    void claimReward();

private:
    bool initWithNotice(noticeType type, _nationWord message);
    bool initWithPaidReward(_owedKind kind, int amount);
    engine::MenuItem::Callback buttonHandler();
    void addMessage();
    void addAnswerButtons();
    void addMilestoneBox();
    void addRewardBox(const char* box, const std::string& picture, int count);
    void checkFirework();
    void addVipOffer();
    void addVipLinks(engine::Node* popup, float noteSize);

    void ButtonCallback(engine::Node* sender);
    void answerVipOffer(int button);
    void answerInvitation(int button);
    void answerGiveUp(int button);
    void delayEventAction();

    std::function<void()> m_fnYesCallback;
    // What the claim of a reward box does besides closing it.
    std::function<void()> m_fnClaim;
    bool m_bNonStop = false;
    // Leaving hides the middle ad, unless that belongs to the pause popup underneath.
    bool m_bMidAdShown = true;
    _nationWord m_nNationWord = eNationWord_None;
    noticeType m_nNoticeType = eNotice_Ok;
};
