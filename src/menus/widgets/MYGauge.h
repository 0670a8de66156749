#pragma once

#include "engine/Layer.h"
#include "engine/ProgressTimer.h"
#include "menus/widgets/MYLabelPerChar.h"

// A horizontal bar gauge, drawn centred on its position, with an optional caption and digit labels.
class MYGauge : public engine::Layer {
public:
    enum class Alignment { Left, Centre, Right };

    // `maxValue` stands for a full bar; the timer operations take it as seconds.
    static MYGauge* createwithFileName(const std::string& backgroundFile, const std::string& barFile, float maxValue,
                                       bool fromLeft);
    bool initwithFileName(const std::string& backgroundFile, const std::string& barFile, float maxValue, bool fromLeft);

    // Limited to 0..100.
    void setPercentage(float percentage) { m_pBar->setPercentage(percentage); }
    float getPercentage() const { return m_pBar->getPercentage(); }
    // Animates to a full bar.
    void initGauge();
    // Animates a gain, as far as a full bar.
    void setPercentage_Ani(float amount);

    // The first call fixes the caption's size and colour.
    void setSystemLFontString(const std::string& text, int size, engine::Color3 color);

    // ---- As a countdown.

    void setSecPercentage(int seconds, bool withHours);
    // Runs the bar down from where it stands.
    void startTimer();
    void pauseTimer() { m_pBar->pause(); }
    void resumeTimer() { m_pBar->resume(); }
    void stopTimer() { m_pBar->stopAllActions(); }

    // ---- Digit labels. Each is made, and aligned, by the first call for it.

    void setEnableTimer(bool visible, Alignment alignment);
    void setEnablePercent(bool visible, Alignment alignment);
    void setPercentageText(const std::string& text);
    // A label of the caller's own making.
    void setLabel(MYLabelPerChar* label);
    void setLabelText(const std::string& text);

private:
    MYLabelPerChar* addDigitLabel(const std::string& text, const std::string& signs,
                                  std::initializer_list<const char*> signImages, Alignment alignment);

    float m_fMaxValue = 0;
    float m_fAniTime = 0.5f;
    engine::Sprite* m_pBackground = nullptr;
    engine::ProgressTimer* m_pBar = nullptr;
    MYLabelPerChar* m_pTimeLabel = nullptr;
    MYLabelPerChar* m_pPercentLabel = nullptr;
    engine::RefPtr<MYLabelPerChar> m_pCustomLabel;
};
