#pragma once

#include "engine/Layer.h"

enum _pointKind { ePoint_Main, ePoint_Small };

// One dot of a guide, centred on its position.
class guidePoint : public engine::Node {
public:
    static guidePoint* createwithPointKind(_pointKind kind);

    // Shows the dot only where the centre of a ball could be.
    void clipToBoard(engine::Size ball);

private:
    bool initwithPointKind(_pointKind kind);
};

// A line of dots that starts at its position and points up, until it is turned.
class DottedLine : public engine::Layer {
public:
    // To be called after each move. Without a ball no dot shows.
    void clipToBoard(const engine::Node* ball);

protected:
    void addDots(_pointKind kind, float shareOfWindow, float firstY, int firstTag);
};

// The line of the shot.
class guidelineLayer : public DottedLine {
public:
    static guidelineLayer* create() { return engine::create<guidelineLayer>(); }
    bool init() override;

    // A point of the line, in world space.
    engine::Vec2 getGuideLinePoint() const;
};

// The line after the first wall.
class smallGuidelineLayer : public DottedLine {
public:
    static smallGuidelineLayer* create() { return engine::create<smallGuidelineLayer>(); }
    bool init() override;
};
