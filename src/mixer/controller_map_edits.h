#pragma once
// The controller map window's model side: the project's maps and mappings
// edited as undo steps (change flag 0x200000, target the project, so the
// window rebuilds its rows), the rows' flow over the panel and the texts
// the window shows. GUI thread.

#include <cstdint>
#include <vector>

#include "framework/base/geometry.h"
#include "framework/base/str.h"

class CControllerMap;
class CControllerMapping;
class CProject;

// A map row's size and the step between rows.
constexpr int kMapRowWidth = 176;
constexpr int kMapRowHeight = 42;
constexpr int kMapRowStepX = 180;
constexpr int kMapRowStepY = 46;

// Appends a new map ("program") and makes it current.
void addControllerMap(CProject* project);
// Removes the current map; the index steps back when it was the last; the
// only map gives way to a new empty one. Nothing without a current map.
void deleteControllerMap(CProject* project);
// A new empty mapping at the end of the current map.
void addControllerMapping(CProject* project);
// Removes the mapping from the current map.
void deleteControllerMapping(CProject* project, CControllerMapping* mapping);
// Brings the current map index into 0..count-1 (0 without maps).
void clampControllerMap(CProject* project);

// The rows' places: left to right from (0, 4) in steps of 180, a new line
// 46 lower when a row would pass the width (never the first of a line).
// Returns the last row's y (4 without rows).
int flowMapRows(int count, int width, std::vector<CPoint>* places);

// A transport controller slot as its box shows it: "--", "?" (learning),
// "CC" + number.
CStr transportText(int32_t slot);
// "CC" + number + " : " + value for a controller message, else empty.
CStr controllerMessageText(int32_t message);

// How many parameters the mapping's target offers: a component's own, a
// channel's, a send's one level; 0 without target.
int mappingParamCount(const CControllerMapping* mapping);
// Entry i of the row's parameter selector.
CStr mappingParamText(CControllerMapping* mapping, int i);
