// korvane-fuzz --target=NAME [libFuzzer's flags] [folders or files]. libFuzzer ignores flags with two dashes.

#include "Targets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

// Supplied by libFuzzer's runtime.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t capacity);

namespace {

constexpr const char* kDigits = "0123456789";
constexpr const char* kEdgeNumbers[] = {
    "-1",         "9999",       "65536",       "1000000",      "214748365",           "1073741824",
    "2147483646", "2147483647", "-2147483648", "253402300799", "9223372036854775807", "-9223372036854775808",
};
// The kinds of block come in short runs that start at these numbers.
constexpr int kRunStarts[] = {0, 0, 0, 0, 10, 20, 100, 110, 120, 200, 300, 400, 500, 550};

// Set by LLVMFuzzerInitialize(), which ends the process if no target matches, so the later
// callbacks use it without a check.
const fuzz::Target* g_pTarget = nullptr;

// A game takes too long to run for blind changes of bytes to find the numbers and orders of steps that matter.
class TextMutator {
public:
    TextMutator(std::string text, unsigned seed) : m_text(std::move(text)), m_random(seed) {}

    // Makes one to six changes, about a quarter of them to whole lines and the rest to numbers.
    std::string mutate() {
        for (std::size_t changes = 1 + below(6); changes > 0; --changes)
            below(4) == 0 ? changeLines() : changeNumber();
        return m_text;
    }

private:
    // The limit must not be zero. Callers that pass a text's size add 1, which also covers the
    // empty text.
    std::size_t below(std::size_t limit) { return m_random() % limit; }

    void changeNumber() {
        // The search starts at a random place and does not wrap round, so a start behind the last
        // digit leaves the text as it is.
        const std::size_t digit = m_text.find_first_of(kDigits, below(m_text.size() + 1));
        if (digit == m_text.npos)
            return;
        // Widens the digit found to the whole number with its minus sign. In "wait 12" a hit on
        // the 2 gives start 5, after the space. If nothing else precedes the number, npos + 1
        // wraps to 0, and if nothing follows it, replace() cuts the huge count to the end of the
        // text.
        const std::size_t start = m_text.find_last_not_of("-0123456789", digit) + 1;
        m_text.replace(start, m_text.find_first_not_of(kDigits, digit) - start,
                       below(2) == 0 ? kEdgeNumbers[below(std::size(kEdgeNumbers))]
                                     : std::to_string(kRunStarts[below(std::size(kRunStarts))] + below(10)));
    }

    // Copies a line to another place, or removes one.
    void changeLines() {
        const std::size_t start = someLineStart();
        // A last line without a line break gets one here, so that its copy stays a line of its
        // own. The erase below may then ask for one character too many, which the string clips.
        const std::string line = m_text.substr(start, m_text.find('\n', start) - start) + '\n';
        if (below(3) == 0)
            m_text.erase(start, line.size());
        else
            m_text.insert(someLineStart(), line);
    }

    // Without an earlier line break, npos + 1 wraps to 0, the start of the first line.
    std::size_t someLineStart() { return m_text.rfind('\n', below(m_text.size() + 1)) + 1; }

    std::string m_text;
    std::mt19937 m_random;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    constexpr std::string_view kFlag = "--target=";
    for (int index = 1; index < *argc; ++index)
        if (const std::string_view argument = (*argv)[index]; argument.starts_with(kFlag))
            g_pTarget = fuzz::findTarget(argument.substr(kFlag.size()));
    if (!g_pTarget) {
        std::fputs("korvane-fuzz: --target= must name a folder of tests/fuzz/cases\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    g_pTarget->run({reinterpret_cast<const char*>(data), size});
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t capacity,
                                               unsigned seed) {
    // About a third of the seeds still go to libFuzzer's own changes of bytes, as does any target
    // that does not take text.
    if (!g_pTarget->takesText || seed % 3 == 0)
        return LLVMFuzzerMutate(data, size, capacity);
    // Copied lines can make the text outgrow the buffer, so it is cut to the capacity before it is
    // copied back.
    const std::string text = TextMutator({data, data + size}, seed).mutate().substr(0, capacity);
    std::ranges::copy(text, data);
    return text.size();
}
