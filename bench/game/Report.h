#pragma once

#include <string>
#include <string_view>

namespace bench {

// A figure, and the reference that was measured beside it.
struct Comparison {
    std::string work;
    double figure = 0;
    std::string referenceName;
    double reference = 0;
    std::string_view unit = "ms";
};

// Prints the table, a row at a time. Every target is an upper limit.
class Report {
public:
    static void printHeading();

    void addRatio(const Comparison& row, double mostTimes);
    // `mostMore` is in the row's unit.
    void addExcess(const Comparison& row, double mostMore);
    void addCount(const std::string& work, long count, long most);
    // A figure beside its reference that is not judged.
    void addInformation(const Comparison& row);
    // Says more about the row above.
    void addDetail(const std::string& text) const;

    bool allHold() const { return m_bAllHold; }

private:
    void add(const Comparison& row, const std::string& target, bool holds);
    const char* judge(bool holds);

    bool m_bAllHold = true;
};

} // namespace bench
