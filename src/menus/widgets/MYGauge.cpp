/*
 * Draws a progress bar over a background and labels it with text or digit images. The bar itself
 * holds the current percentage, which the setters, the gain animation and the countdown read and
 * change. The labels do not follow an animation: their text changes only through calls such as
 * setSecPercentage, setPercentageText or setLabelText.
 */
#include "menus/widgets/MYGauge.h"

#include "ui/Ui.h"

#include <fmt/core.h>

using namespace engine;

namespace {

constexpr float kFull = 100;
constexpr int kCaptionTag = 10;
constexpr int kDigitsZ = 1;
constexpr int kCaptionZ = 2;
constexpr Vec2 kFillFromLeft = kAnchorLeft;
constexpr Vec2 kFillFromRight = kAnchorRight;

// 3725 seconds read "01h 02m 05s" with hours and "62m05s" without, where the minutes run on past
// 59.
std::string timeText(int seconds, bool withHours) {
    if (withHours)
        return fmt::format("{:02}h {:02}m {:02}s", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return fmt::format("{:02}m{:02}s", seconds / 60, seconds % 60);
}

} // namespace

MYGauge* MYGauge::createwithFileName(const std::string& backgroundFile, const std::string& barFile, float maxValue,
                                     bool fromLeft) {
    return createWith(&MYGauge::initwithFileName, backgroundFile, barFile, maxValue, fromLeft);
}

bool MYGauge::initwithFileName(const std::string& backgroundFile, const std::string& barFile, float maxValue,
                               bool fromLeft) {
    if (!Layer::init())
        return false;
    m_fMaxValue = maxValue;
    m_pBackground = addChild(Sprite::create(backgroundFile));
    m_pBar = addChild(ProgressTimer::createBar(Sprite::create(barFile), fromLeft ? kFillFromLeft : kFillFromRight));
    setAnchorPoint(kAnchorCentre);
    setContentSize(m_pBackground->getContentSize());
    return true;
}

void MYGauge::initGauge() {
    m_pBar->runAction(act::progressTo(m_fAniTime, kFull));
}

// Stops a running countdown or gain and counts from where the bar then stands. At 70, a gain of 20
// takes the full half second to reach 90. A gain of 50 has room for only 30 and takes 0.5 * 30 /
// 50 = 0.3 seconds, so the bar moves as fast as it would for the whole gain.
void MYGauge::setPercentage_Ani(float amount) {
    stopTimer();
    const float room = kFull - getPercentage();
    if (amount < room)
        m_pBar->runAction(act::progressTo(m_fAniTime, getPercentage() + amount));
    else if (room > 0)
        m_pBar->runAction(act::progressTo(m_fAniTime * room / amount, kFull));
}

void MYGauge::setSystemLFontString(const std::string& text, int size, Color3 color) {
    if (auto* caption = getChildByTag<Label>(kCaptionTag))
        caption->setString(text);
    else
        ui::addText(this, text, size, {Vec2{}, kCaptionZ, kCaptionTag})->setColor(color);
}

void MYGauge::setSecPercentage(int seconds, bool withHours) {
    // With a maximum of 120, 90 seconds give 75. A maximum of 0 gives an empty bar instead of a
    // division by zero.
    setPercentage(m_fMaxValue > 0 ? seconds / m_fMaxValue * kFull : 0);
    if (m_pTimeLabel)
        m_pTimeLabel->setString(timeText(seconds, withHours));
}

void MYGauge::startTimer() {
    stopTimer();
    // Turns the percentage back into seconds: at 75 with a maximum of 120, the bar takes 90
    // seconds to run out.
    m_pBar->runAction(act::progressFromTo(getPercentage() / kFull * m_fMaxValue, getPercentage(), 0));
}

void MYGauge::setEnableTimer(bool visible, Alignment alignment) {
    if (!m_pTimeLabel) {
        const std::string text = timeText(static_cast<int>(m_fMaxValue), true);
        m_pTimeLabel = addDigitLabel(text, ":hms", {"colon", "h", "m", "s"}, alignment);
    }
    m_pTimeLabel->setVisible(visible);
}

void MYGauge::setEnablePercent(bool visible, Alignment alignment) {
    if (!m_pPercentLabel) {
        const std::string text = fmt::format("{:.0f}%", getPercentage());
        m_pPercentLabel = addDigitLabel(text, ".%", {"11", "percent"}, alignment);
        // Done once, with the label: from then on the bar fills from the right, whatever
        // `fromLeft` was, even while the label is hidden.
        m_pBar->setMidpoint(kFillFromRight);
    }
    m_pPercentLabel->setVisible(visible);
}

void MYGauge::setPercentageText(const std::string& text) {
    if (m_pPercentLabel)
        m_pPercentLabel->setString(text);
}

void MYGauge::setLabel(MYLabelPerChar* label) {
    m_pCustomLabel = addChild(label, kCaptionZ);
}

void MYGauge::setLabelText(const std::string& text) {
    if (m_pCustomLabel)
        m_pCustomLabel->setString(text);
}

MYLabelPerChar* MYGauge::addDigitLabel(const std::string& text, const std::string& signs,
                                       std::initializer_list<const char*> signImages, Alignment alignment) {
    // Characters and images pair up by position: the digits first, then `signs` in the same order
    // as `signImages`. A new sign needs an entry in both.
    const std::string digits = "0123456789";
    std::vector<std::string> images;
    for (const char digit : digits)
        images.push_back(fmt::format("num/snum_{}.webp", digit));
    for (const char* sign : signImages)
        images.push_back(fmt::format("num/snum_{}.webp", sign));

    // Indexed by the value of Alignment, so the two must keep the same order.
    constexpr Vec2 kAnchors[] = {kAnchorLeft, kAnchorCentre, kAnchorRight};
    auto* label = MYLabelPerChar::create(text, images, digits + signs, kAnchors[static_cast<int>(alignment)]);
    label->setScale(0.95f);
    const Vec2 position = ui::at(m_pBackground, alignment == Alignment::Right ? 0.48f : 0, -0.05f);
    return ui::add(this, label, {position, kDigitsZ});
}
