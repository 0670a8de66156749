/*
 * Resets the kernel's peak figure for this process, notes the resident size at that moment, and
 * later reports how far the peak in /proc/self/status has risen above it.
 */
#include "support/PeakMemory.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace support {
namespace {

std::size_t statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    std::size_t kilobytes = 0;
    // Goes word by word; the figure is in kB, hence the shift by 10.
    while (status >> name)
        if (name == field + ':' && status >> kilobytes)
            return kilobytes << 10;
    throw std::runtime_error("no " + field + " in /proc/self/status");
}

} // namespace

PeakMemory::PeakMemory() {
    // Starts the high-water mark again from here.
    std::ofstream("/proc/self/clear_refs") << "5";
    m_nStart = statusBytes("VmRSS");
}

std::size_t PeakMemory::growth() const {
    const std::size_t peak = statusBytes("VmHWM");
    // The sizes are unsigned, so a peak below the start would wrap round to a huge growth.
    return peak > m_nStart ? peak - m_nStart : 0;
}

} // namespace support
