#pragma once
// Controller kinds: which events a controller lane shows and edits.

#include <cstdint>

#include "framework/base/str.h"

enum CControllerKind : int32_t {
    kKindAll = 0,
    kKindParts = -105,  // whole parts on the arrangement's grid
    kKindAudio = -103,  // audio events (clips of a multi-clip part)
    kKindParam = -102,  // a component parameter (an automation list)
    kKindDrumSteps = -101,
    kKindNotes = -100,  // note-ons (and clips in the part editor)
    kKindVelocity = -6,
    kKindProgramChange = -5,
    kKindAftertouch = -4,
    kKindPitchBend = -3,
    kKindChannelPressure = -2,
    kKindControlChange = -1,  // of controller number n
};

// The kinds of one controller lane's events (-6..-1).
inline bool isControllerKind(int32_t kind) { return kind >= kKindVelocity && kind <= kKindControlChange; }

// True when the packed message belongs to the kind (number: the controller
// of a control-change kind).
bool matchesControllerKind(uint32_t message, int32_t kind, int32_t number);
// "Velocity", "Pitch Wheel", "CC74" ...; "" for the kinds without a name.
CStr controllerKindName(int32_t kind, int32_t number);
