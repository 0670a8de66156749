/*
 * Renders a sound described in XML to a wave file held in memory. makeSound lets addTone add each
 * tone to one shared mix of doubles, scales the whole so that its loudest sample meets the asked
 * peak, and packs it as 16-bit samples behind a header. Because of that scaling, the gains of the
 * tones count only relative to one another.
 */
#include "Assets.h"
#include "Sheet.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace content {
namespace {

constexpr int kRate = 44100;
constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kLongest = 10;

// Relative strengths of the first harmonics.
const std::map<std::string, std::vector<double>> kTimbres{{"sine", {1}},
                                                          {"soft", {1, 0.2, 0.08}},
                                                          {"bell", {1, 0.35, 0, 0.18, 0, 0.06}},
                                                          {"reed", {1, 0, 0.33, 0, 0.18, 0, 0.09}},
                                                          {"brass", {1, 0.5, 0.33, 0.22, 0.14, 0.08}},
                                                          {"noise", {}}};

// Starts and ends at zero, so that no tone clicks.
double envelope(double time, double length, double attack, double decay) {
    const double rise = std::min(1.0, time / attack);
    // The fall takes the last 30% of the tone: with a length of 0.2 it begins at 0.14 seconds.
    const double release = std::min(1.0, (length - time) / (0.3 * length));
    return rise * release * std::exp(-decay * time / length);
}

void addTone(pugi::xml_node tone, std::vector<double>& mix) {
    const auto timbre = kTimbres.find(tone.attribute("wave").as_string("soft"));
    if (timbre == kTimbres.end())
        fail("unknown wave '{}'", required(tone, "wave"));
    const double start = number(tone, "delay", 0), length = number(tone, "duration", 0.2);
    // Without "hz" the pitch comes from a note number, twelve to the octave: 81 gives 440 *
    // 2^(12/12) = 880.
    const double from = number(tone, "hz", 440 * std::exp2((number(tone, "note", 69) - 69) / 12));
    const double to = number(tone, "to", from), gain = number(tone, "gain", 1);
    const double attack = number(tone, "attack", 0.005), decay = number(tone, "decay", 3);
    // Length, attack and the first pitch are divisors further on, and the time limit keeps the mix
    // at 441000 samples or fewer.
    if (start < 0 || std::min({length, from, to, attack}) <= 0 || start + length > kLongest)
        fail("a tone needs a positive pitch, attack and duration, and ends within {} seconds", kLongest);

    const size_t first = std::lround(start * kRate), count = std::lround(length * kRate);
    // Only ever grows, as an earlier tone may end later than this one; the added samples are zero.
    mix.resize(std::max(mix.size(), first + count));
    // Seeded by the start alone, so that the same sheet gives the same noise each time.
    std::minstd_rand random(first + 1);
    double phase = 0, rough = 0, noise = 0;
    for (size_t i = 0; i < count; ++i) {
        const double time = static_cast<double>(i) / kRate;
        // The pitch glides by equal ratios: from 440 to 880 it is about 622 halfway. Summing the
        // steps keeps the wave unbroken while the pitch moves.
        const double step = kTurn * from * std::pow(to / from, time / length) / kRate;
        phase += step;
        double sample = 0;
        for (size_t harmonic = 0; harmonic < timbre->second.size(); ++harmonic)
            sample += timbre->second[harmonic] * std::sin(phase * (harmonic + 1));
        if (timbre->second.empty()) {
            // For noise the pitch is the cut-off of a two-pole low-pass filter.
            const double share = 1 - std::exp(-step);
            rough += share * (2.0 * random() / random.max() - 1 - rough);
            noise += share * (rough - noise);
            sample = 2 * noise / std::sqrt(share);
        }
        mix[first + i] += gain * sample * envelope(time, length, attack, decay);
    }
}

// Puts the lowest byte first and drops those beyond the size, so a negative sample keeps its two's
// complement: -2 in two bytes is FE FF.
std::string littleEndian(uint32_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>(value >> 8 * i);
    return bytes;
}

// Mono, 16 bits.
std::string waveFile(const std::string& samples) {
    const std::string format = littleEndian(1, 2) + littleEndian(1, 2) + littleEndian(kRate, 4) +
                               littleEndian(2 * kRate, 4) + littleEndian(2, 2) + littleEndian(16, 2);
    const auto chunk = [](const char* id, const std::string& body) { return id + littleEndian(body.size(), 4) + body; };
    return chunk("RIFF", "WAVE" + chunk("fmt ", format) + chunk("data", samples));
}

} // namespace

Files makeSound(pugi::xml_node sound) {
    std::vector<double> mix;
    for (const pugi::xml_node tone : sound.children("tone"))
        addTone(tone, mix);
    double loudest = 0;
    for (const double sample : mix)
        loudest = std::max(loudest, std::abs(sample));
    const double peak = number(sound, "peak", 0.5);
    // Silence, or no tone at all, must stop here, before the division by the loudest sample.
    if (loudest == 0 || peak <= 0 || peak > 1)
        fail("a sound needs an audible tone and a peak between 0 and 1");
    std::string samples;
    for (const double sample : mix)
        samples += littleEndian(std::lround(sample / loudest * peak * INT16_MAX), 2);
    return {{required(sound, "path"), waveFile(samples)}};
}

} // namespace content
