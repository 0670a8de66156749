/*
 * Builds the VIP offer and answers its buttons. The words come from the text files of the current
 * language by number, and the bottom row depends on that language too: Korean gets notes and an
 * info button, the others two link buttons. addBenefits has to run before addVipLinks, because the
 * font size it ends up with sets the size of the notes. Purchases and links are only passed on to
 * the bridge.
 */
#include "popups/NoticeLayer.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "ui/Ui.h"

using namespace engine;

namespace {

// Serves both as the index of the price shown and as the argument of the purchase message, so the
// two always mean the same product.
constexpr int kVipProduct = 9;

// Ids in the per-language text files.
constexpr std::array kBenefitTexts{46, 22, 2, 1, 0, 3, 4};
// addTerms walks every id from kTextFirstTerm to kTextLastTerm, 29 to 35, so those seven have to
// stay one unbroken run.
enum Text {
    kTextFirstLink = 24,
    kTextSecondLink = 25,
    kTextNote1 = 26,
    kTextNote2 = 27,
    kTextInfo = 28,
    kTextFirstTerm = 29,
    kTextLastTerm = 35,
};

// Indexed by the bridge's language number, so the order must follow the languages. A new language
// needs its own entry: a list that is too short still compiles and leaves a size of 0.
constexpr std::array<float, kLanguageCount> kTermsFontSize{14, 18, 15, 18, 15, 14, 15, 15,
                                                           15, 18, 14, 16, 14, 15, 15, 16};

// Takes the plain numbers above as well as _nationWord values, since both index the same texts.
std::string vipText(int id) {
    return control().getLocalizingName15(static_cast<_nationWord>(id));
}

// `shares` is the text box as a part of the popup: {0.95, 0.23} on a popup of 600 by 1000 gives
// 570 by 230.
TextLabel* addParagraph(Node* popup, const std::string& words, float fontSize, Size shares, Vec2 position) {
    TextLabel* label = ui::addText(popup, words, fontSize, position);
    const Vec2 extent = ui::at(popup, shares.width, shares.height);
    label->setDimensions({extent.x, extent.y});
    label->setAlignment(TextAlign::Left, TextVAlign::Centre);
    return label;
}

void addTerms(Node* popup) {
    std::string terms;
    for (int id = kTextFirstTerm; id <= kTextLastTerm; ++id)
        terms += vipText(id) + '\n';
    addParagraph(popup, terms, kTermsFontSize[bridge().m_nLanguage], {0.95f, 0.23f}, ui::at(popup, 0.5f, 0.168f));
}

// Returns the font size at which the first line fits.
float addBenefits(Node* layer, const Node* popup) {
    constexpr float kLineHeight = 46;
    constexpr float kMaxWidth = 561.6f;

    std::vector<TextLabel*> lines;
    // Starts one line above the anchor row, so the second benefit sits on that row and the seventh
    // 230 below it.
    Vec2 position = ui::at(popup, 0.535f, 0.658f) + Vec2{0, kLineHeight};
    for (int id : kBenefitTexts) {
        // Each line shrinks on its own, so a long one can end up smaller than its neighbours.
        lines.push_back(ui::shrinkToFit(ui::addText(layer, vipText(id), 26, position), kMaxWidth));
        position.y -= kLineHeight;
    }
    return lines.front()->getStyle().size;
}

// Leaves a margin at the sides: on a button 200 wide the words get at most 184.
TextLabel* addCaption(Node* button, const std::string& words, float fontSize, float shareY) {
    return ui::shrinkToFit(ui::addText(button, words, fontSize, ui::at(button, 0.5f, shareY)),
                           button->getContentSize().width * 0.92f);
}

} // namespace

void NoticeLayer::addVipOffer() {
    if (control().m_nGameKind != eGameKind_MainMenu)
        bridge().JniMessage(eJni_AdBannerHide);

    Node* popup = ui::addSprite(this, "211206_subscribe/vip_popup.webp", {ui::windowCentre(), 0, 0});
    ui::addButton(popup, "211206_subscribe/vip_bt_close.webp", eButton_Close, buttonHandler(),
                  ui::at(popup, 0.9f, 0.95f));
    addCaption(popup, vipText(eNationWord_VipOffer), 38, 0.88f);
    ui::addSprite(popup, "220112_quest/vip_add.webp", ui::at(popup, 0.2f, 0.75f))
        ->runAction(act::forever(act::sequence(act::scaleTo(0.5f, 1.05f), act::scaleTo(0.5f, 0.95f))));

    MenuItem* buy = ui::addButton(popup, "211206_subscribe/vip_bt_buy.webp", eButton_Buy, buttonHandler(),
                                  ui::at(popup, 0.5f, 0.343f));
    addCaption(buy, vipText(eNationWord_VipOffer), 34, 0.65f)->setColor(kBlack);
    addCaption(buy, bridge().m_strInappPrice[kVipProduct], 48, 0.35f);

    const float benefitSize = addBenefits(this, popup);
    addTerms(popup);
    // A first benefit that kept its full 26 makes the notes 20; one that had to shrink takes the
    // notes down with it.
    addVipLinks(popup, benefitSize - 6);
}

void NoticeLayer::addVipLinks(Node* popup, float noteSize) {
    constexpr float kRow = 0.043f;
    const auto link = [this](const char* image, ButtonId id, int caption, float fontSize) {
        MenuItem* item = ui::button(image, id, buttonHandler());
        addCaption(item, vipText(caption), fontSize, 0.55f);
        return item;
    };

    const int language = bridge().m_nLanguage;
    if (language == eLanguage_Korean) {
        // Anchored at the left, so 0.035 is where the text begins and not its middle.
        addParagraph(popup, vipText(kTextNote1) + vipText(kTextNote2), noteSize, {0.65f, 0.15f},
                     ui::at(popup, 0.035f, kRow))
            ->setAnchorPoint(kAnchorLeft);
        ui::addItem(popup, link("211206_subscribe/vip_bt_bt_info.webp", eButton_VipInfo, kTextInfo, 28),
                    ui::at(popup, 0.82f, kRow));
        return;
    }

    const char* image = "211206_subscribe/vip_bt_bt_privacy.webp";
    // The smaller size is only where the caption starts; addCaption still shrinks it if the button
    // is too narrow.
    const float fontSize = language == eLanguage_Russian || language == eLanguage_German ? 19 : 24;
    ui::addRow(popup,
               {link(image, eButton_VipPrivacy, kTextFirstLink, fontSize),
                link(image, eButton_VipPrivacy2, kTextSecondLink, fontSize)},
               22, ui::at(popup, 0.5f, kRow));
}

// ButtonCallback gets here by the message alone, so the offer needs eNationWord_VipOffer besides
// eNotice_Subscribe; with another word its buy button would not reach the purchase. Only the close
// button removes the popup.
void NoticeLayer::answerVipOffer(int button) {
    switch (button) {
    case eButton_Close:
        return removeFromParent();
    case eButton_Buy:
        return bridge().JniMessage(eJni_Purchase, kVipProduct);
    case eButton_VipInfo:
        return bridge().JniMessage(eJni_VipInfo);
    case eButton_VipPrivacy:
        return bridge().JniMessage(eJni_VipPrivacy);
    case eButton_VipPrivacy2:
        return bridge().JniMessage(eJni_VipPrivacy2);
    }
}
