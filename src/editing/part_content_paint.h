#pragma once
// What a part holds, drawn inside a rectangle: controller values as bars,
// an automation curve with its handles, notes, drum hits, audio clips (or
// "Sample not loaded"). The song view and the part editor's lanes draw
// with it; while the edit state drags selected events they are drawn where
// the drag would put them. Reads the model only.

#include <cstdint>

class CControllerLane;
class CEditState;
class CPaintSink;
class CPart;
class CTrack;

// x = left + floor(tick / 960 x zoom) for ticks relative to tickOrigin;
// right is also cut to what the sink shows. noteRows: notes in rows of
// rowHeight and drum hits in the track's drum rows (with the step parameter
// of an expanded row as bars), scrolled by scroll; else compressed into the
// rectangle. A controller lane draws its kind instead of the content.
// Nothing is drawn in a rectangle narrower than 16 pixels.
void paintPartContent(CPaintSink* sink, int32_t left, int32_t top, int32_t right, int32_t bottom, CTrack* track,
                      CPart* part, int32_t tickOrigin, bool focused, bool noteRows, CControllerLane* lane,
                      CEditState* edit, int32_t scroll, int32_t rowHeight);
