#pragma once

#include <filesystem>

namespace levels {

// Each writes one set of maps, with the table that goes with it, under the assets folder.
void writeStages(const std::filesystem::path& assets);
void writeMissions(const std::filesystem::path& assets);
void writeHundredBallMaps(const std::filesystem::path& assets);
void writeLiveStages(const std::filesystem::path& assets);

} // namespace levels
