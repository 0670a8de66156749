#include "Report.h"

#include <fmt/core.h>

namespace bench {
namespace {

constexpr const char* kColumns = "{:<42}{:>11}   {:<26}{:>11}{:>8}{:>10}  {}\n";

std::string amount(double value, std::string_view unit) {
    return fmt::format("{:.{}f} {}", value, value < 1 ? 3 : value < 100 ? 2 : 1, unit);
}

} // namespace

void Report::printHeading() {
    fmt::print(kColumns, "work", "figure", "reference", "", "ratio", "at most", "");
}

void Report::addRatio(const Comparison& row, double mostTimes) {
    add(row, fmt::format("{}x", mostTimes), row.figure <= mostTimes * row.reference);
}

void Report::addExcess(const Comparison& row, double mostMore) {
    add(row, fmt::format("+{} {}", mostMore, row.unit), row.figure <= row.reference + mostMore);
}

void Report::addCount(const std::string& work, long count, long most) {
    fmt::print(kColumns, work, count, "", "", "", most, judge(count <= most));
}

void Report::addInformation(const Comparison& row) {
    fmt::print(kColumns, row.work, amount(row.figure, row.unit), row.referenceName, amount(row.reference, row.unit),
               fmt::format("{:.2f}x", row.figure / row.reference), "", "info");
}

void Report::addDetail(const std::string& text) const {
    fmt::print("    {}\n", text);
}

void Report::add(const Comparison& row, const std::string& target, bool holds) {
    fmt::print(kColumns, row.work, amount(row.figure, row.unit), row.referenceName, amount(row.reference, row.unit),
               fmt::format("{:.2f}x", row.figure / row.reference), target, judge(holds));
}

const char* Report::judge(bool holds) {
    m_bAllHold = m_bAllHold && holds;
    return holds ? "ok" : "MISSED";
}

} // namespace bench
