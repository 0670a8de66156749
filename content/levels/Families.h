#pragma once

#include "Board.h"
#include "Random.h"

namespace levels {

// The room a figure may take. The width is odd, so that there is a middle column.
struct Frame {
    int width = 0;
    int height = 0;

    int half() const { return width / 2; }
    int bottom() const { return height - 1; }
};

// Draws a figure as wide as the frame and about as high, with the strengths of its bricks. Any number names a family;
// consecutive numbers name families that look unlike each other, and all of them come round in turn.
Board drawFigure(int family, Frame frame, Random& random);

// One of the hand-drawn pictures, which have their own heights and strengths.
Board drawPicture(Frame frame, Random& random);

// Gives the bricks strengths that run through the colours in a pattern.
void shade(Board& figure, Random& random);

} // namespace levels
