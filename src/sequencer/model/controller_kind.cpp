/*
 * Maps controller kinds to the MIDI messages they cover and to the labels shown for them. Both
 * functions are plain switches without state; a kind they do not list matches no message and has
 * an empty name.
 */
#include "controller_kind.h"

#include "engine/midi_message.h"

bool matchesControllerKind(uint32_t message, int32_t kind, int32_t number) {
    int status = midiStatus(message);
    switch (kind) {
    case kKindAll:
    case kKindParam:
        return true;
    case kKindNotes:
    case kKindVelocity:
        // Compares the status only, so a note-on with velocity 0 matches as well.
        return status == 0x90;
    case kKindProgramChange:
        return status == 0xC0;
    case kKindAftertouch:
        return status == 0xA0;
    case kKindPitchBend:
        return status == 0xE0;
    case kKindChannelPressure:
        return status == 0xD0;
    case kKindControlChange:
        // The one kind that looks at number: with 74, a change of controller 74 matches and one of
        // controller 7 does not.
        return status == 0xB0 && midiData1(message) == number;
    default:
        return false;
    }
}

CStr controllerKindName(int32_t kind, int32_t number) {
    switch (kind) {
    case kKindParam: return CStr("Param");
    case kKindVelocity: return CStr("Velocity");
    case kKindProgramChange: return CStr("Prog.change");
    case kKindAftertouch: return CStr("Aftertouch");
    case kKindPitchBend: return CStr("Pitch Wheel");
    case kKindChannelPressure: return CStr("Channel pressure");
    case kKindControlChange: return CStr("CC") + intToStr(number);
    default: return CStr("");
    }
}
