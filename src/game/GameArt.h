#pragma once

#include <string>
#include <string_view>

namespace board {

// "game/NAME_S.webp", where S is the skin in use.
std::string skinned(std::string_view name);
// The name of a brick's image in the frame cache.
std::string brickFrame(int kind, int colour = 0, int skin = 0);
std::string medalImage(int rubies);

// Reads all that a volley can show, so that no frame of one waits for the disk.
void preloadArt();
// The same for the ball skin in use.
void preloadBallArt();

} // namespace board
