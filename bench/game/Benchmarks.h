#pragma once

#include "Report.h"

// Each adds its rows to the report, and throws std::runtime_error when it cannot measure what they claim.
namespace bench {

void measureFrames(Report& report);
void measureDrawing(Report& report);
void measureLaunch(Report& report);
void measureMenu(Report& report);
void measurePeakMemory(Report& report);
void measureSceneChanges(Report& report);
void measureFileUse(Report& report);
void measureStillScreens(Report& report);

// What `measureFileUse` traces, in a process that it starts with this argument.
constexpr const char* kPlayVolleysFlag = "--play-volleys";
void playMarkedVolleys();

} // namespace bench
