#pragma once

#include "engine/Geometry.h"

#include <functional>
#include <string>

// How much of a digit image is face: what the eye reads as the digit, and where the next digit may begin.
namespace ui {

// Of ten digit images of one size, in points at scale 1.
struct DigitInk {
    // One digit's image, all of it.
    engine::Size box;
    // The narrowest clear margins around the faces of the ten, so that no face reaches further than these allow.
    float left = 0, right = 0, bottom = 0, top = 0;
    // Between the faces of two digits of one number, on average over the pairs of digits.
    float gap = 0;
};

// From the images of the digits 0 to 9, each a file of its own. All zero when none can be read.
DigitInk measureDigitFiles(const std::function<std::string(int digit)>& pathOf);
// From a sheet of the ten digits side by side, 0 first, as number labels use.
DigitInk measureDigitSheet(const std::string& path);

// The largest scale at which what reaches `reach` from a label's place at scale 1 stays within `room`, in one
// direction. What reaches no way at all sets no limit; a place at or beyond the edge of the room leaves no scale but 0.
float scaleToFit(float room, float reach);

} // namespace ui
