/*
 * Shows queued texts one after another on a rounded plate that fades in and out. show only adds to
 * the queue. update builds the plate for the first text, ages it, sets its opacity, and at the end
 * removes plate and text together, so that the only child always belongs to the front of the
 * queue.
 */
#include "Toasts.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

#include <algorithm>

using namespace engine;

namespace desktop {
namespace {

constexpr float kShowSeconds = 3;
// When another is waiting.
constexpr float kHurriedSeconds = 1.5f;
constexpr float kFadeSeconds = 0.2f;
constexpr std::size_t kMaxQueued = 4;

constexpr float kFontSize = 28;
constexpr float kMaxTextWidth = 580;
constexpr Size kPadding{32, 20};
constexpr float kCornerRadius = 32;
constexpr Color3 kPlateColor{0xF4, 0xF6, 0xFF};
constexpr Color3 kTextColor{0x10, 0x14, 0x2B};

Image roundedPlate(Size size) {
    Image plate{static_cast<int>(size.width), static_cast<int>(size.height)};
    const Vec2 centre = size.centre();
    for (int y = 0; y < plate.height; ++y) {
        for (int x = 0; x < plate.width; ++x) {
            // Zero on an axis until the pixel is within a corner radius of that edge, so only the
            // corners are rounded.
            const Vec2 intoCorner(std::max(0.0f, std::abs(x + 0.5f - centre.x) - (centre.x - kCornerRadius)),
                                  std::max(0.0f, std::abs(y + 0.5f - centre.y) - (centre.y - kCornerRadius)));
            // Softens the rim over one pixel: a distance of 31.5 gives 1, 32 gives 0.5 and 32.5
            // gives 0. The value goes into all four channels, which makes white premultiplied by
            // its alpha, ready to be tinted by setColor.
            const float coverage = std::clamp(kCornerRadius + 0.5f - intoCorner.length(), 0.0f, 1.0f);
            plate.pixels.insert(plate.pixels.end(), 4, static_cast<std::uint8_t>(255 * coverage));
        }
    }
    return plate;
}

Node* createToast(const std::string& text) {
    TextLabel* label = TextLabel::create(text, {.size = kFontSize, .align = TextAlign::Centre});
    // A short text keeps its own width. This must come before the size is read for the plate.
    if (label->getContentSize().width > kMaxTextWidth)
        label->setDimensions({kMaxTextWidth, 0});
    label->setColor(kTextColor);

    const Size words = label->getContentSize();
    const Size size{words.width + 2 * kPadding.width, words.height + 2 * kPadding.height};
    Sprite* plate = Sprite::createWithTexture(Texture::create(roundedPlate(size)));
    plate->setColor(kPlateColor);
    plate->setCascadeOpacityEnabled(true);
    // Low enough to leave the buttons of a notice free.
    plate->setPosition(winSize().at(0.5f, 0.1f));
    plate->addChild(label)->setPosition(size.centre());
    return plate;
}

} // namespace

void Toasts::show(const std::string& text) {
    // The text on show counts towards the limit, so at most three wait; a further one is dropped.
    if (m_listTexts.size() < kMaxQueued && std::ranges::count(m_listTexts, text) == 0)
        m_listTexts.push_back(text);
}

void Toasts::update(float seconds) {
    if (m_listTexts.empty())
        return;
    if (getChildren().empty()) {
        addChild(createToast(m_listTexts.front()));
        m_fAge = 0;
    }

    m_fAge += seconds;
    // Jumps to the start of the fade-out: an age of 1.6 becomes 2.8. max keeps a fade that has
    // already begun from starting again.
    if (m_listTexts.size() > 1 && m_fAge > kHurriedSeconds)
        m_fAge = std::max(m_fAge, kShowSeconds - kFadeSeconds);
    // An age of 0.1 gives 0.5, 1 gives 1 and 2.9 gives 0.5. A long frame can carry the age past 3,
    // and the negative result is then raised to 0.
    const float shown = std::min({m_fAge, kShowSeconds - m_fAge, kFadeSeconds}) / kFadeSeconds;
    getChildren().front()->setOpacity(static_cast<int>(255 * std::max(shown, 0.0f)));

    if (m_fAge >= kShowSeconds) {
        removeAllChildren();
        m_listTexts.pop_front();
    }
}

} // namespace desktop
