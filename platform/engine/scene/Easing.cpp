#include "engine/Action.h"

namespace engine::ease {
namespace {

// The same curve, run from its end.
Easing reversed(Easing curve) {
    return [curve = std::move(curve)](float t) { return 1 - curve(1 - t); };
}

// The curve for the first half, and reversed for the second.
Easing bothWays(Easing curve) {
    return [curve = std::move(curve)](float t) { return t < 0.5f ? curve(2 * t) / 2 : 1 - curve(2 - 2 * t) / 2; };
}

} // namespace

Easing in(float rate) {
    return [rate](float t) { return std::pow(t, rate); };
}

Easing out(float rate) {
    return in(1 / rate);
}

Easing inOut(float rate) {
    return bothWays(in(rate));
}

Easing circleIn() {
    return [](float t) { return 1 - std::sqrt(1 - t * t); };
}

Easing circleOut() {
    return reversed(circleIn());
}

Easing quarticOut() {
    return reversed(in(4));
}

Easing exponentialIn() {
    return [](float t) { return t <= 0 ? 0 : std::exp2(10 * (t - 1)); };
}

Easing exponentialOut() {
    return reversed(exponentialIn());
}

Easing backIn() {
    // Pulls back by a tenth of the way.
    constexpr float kOvershoot = 1.70158f;
    return [](float t) { return t * t * ((kOvershoot + 1) * t - kOvershoot); };
}

Easing backOut() {
    return reversed(backIn());
}

Easing bounceOut() {
    // A fall and three bounces on one parabola, each half as long as the one before. Time is in falls.
    return [](float t) {
        const float falls = t * 2.75f;
        if (falls < 1)
            return falls * falls;
        const float halfWidth = falls < 2 ? 0.5f : falls < 2.5f ? 0.25f : 0.125f;
        const float fromPeak = falls - (3 - 3 * halfWidth);
        return 1 - halfWidth * halfWidth + fromPeak * fromPeak;
    };
}

Easing elasticIn(float period) {
    return [period, swell = exponentialIn()](float t) { return swell(t) * std::cos((1 - t) * 2 * kPi / period); };
}

Easing elasticOut(float period) {
    return reversed(elasticIn(period));
}

Easing elasticInOut(float period) {
    return bothWays(elasticIn(period));
}

} // namespace engine::ease
