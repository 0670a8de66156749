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

// Draws a figure as wide as the frame and about as high, with the strengths of its bricks. Consecutive numbers go
// through all the families and pictures in turn.
Board drawFigure(int number, Frame frame, Random& random);

// One of the hand-drawn pictures, which have their own heights and strengths. Any number names one.
Board drawPicture(int number, Frame frame, Random& random);

// Gives the bricks strengths that run through the colours in a pattern.
void shade(Board& figure, Random& random);

} // namespace levels
