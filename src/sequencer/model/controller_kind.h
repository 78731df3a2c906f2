#pragma once
// Controller kinds: which events a controller lane shows and edits.

#include <cstdint>

#include "framework/base/str.h"

enum CControllerKind : int32_t {
    kKindAll = 0,
    kKindNotes = -100,
    kKindParam = -102,  // a component parameter (an automation list)
    kKindVelocity = -6,
    kKindProgramChange = -5,
    kKindAftertouch = -4,
    kKindPitchBend = -3,
    kKindChannelPressure = -2,
    kKindControlChange = -1,  // of controller number n
};

// True when the packed message belongs to the kind (number: the controller
// of a control-change kind).
bool matchesControllerKind(uint32_t message, int32_t kind, int32_t number);
// "Velocity", "Pitch Wheel", "CC74" ...; "" for the kinds without a name.
CStr controllerKindName(int32_t kind, int32_t number);
