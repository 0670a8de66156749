#pragma once

#include <cstddef>

namespace support {

// How far the resident memory of this process rises above what it was when this was made.
class PeakMemory {
public:
    PeakMemory();
    std::size_t growth() const;

private:
    std::size_t m_nStart;
};

} // namespace support
