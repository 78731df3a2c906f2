#include "editing/lane_captions.h"

#include <algorithm>

#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// The index of the send among its channel's sends, -1 when not found.
int sendIndexIn(CComp* comp, CBase* send) {
    if (!comp) return -1;
    for (CChannel* ch : listItems<CChannel>(comp->outputChannels))
        for (int i = 0; i < kSendCount; i++)
            if (ch->sends[i] == send) return i;
    return -1;
}

int sendIndex(CSequencer* seq, CBase* send) {
    CProject* project = seq ? seq->project : nullptr;
    if (!project) return -1;
    int i = -1;
    for (CComp* c : listItems<CComp>(project->children)) {
        if ((i = sendIndexIn(c, send)) >= 0) return i;
        if (c->type == compSequencer)
            for (CTrack* t : listItems<CTrack>(static_cast<CSequencer*>(c)->tracks))
                if ((i = sendIndexIn(t, send)) >= 0) return i;
    }
    for (CComp* c : listItems<CComp>(project->buses))
        if ((i = sendIndexIn(c, send)) >= 0) return i;
    return -1;
}

}  // namespace

CStr controllerLaneName(CSequencer* seq, CControllerLane* lane) {
    if (!lane) return CStr();
    switch (lane->laneKind) {
    case kKindVelocity: return CStr("Velocity");
    case kKindProgramChange: return CStr("Program Change");
    case kKindAftertouch: return CStr("Aftertouch");
    case kKindPitchBend: return CStr("Pitch Wheel");
    case kKindChannelPressure: return CStr("Channel pressure");
    case kKindControlChange: return CStr("CC") + intToStr(lane->number);
    case kKindParam: break;
    default: return CStr();
    }
    // Stored as a component pointer whatever it holds (as the song writer reads it).
    CBase* target = reinterpret_cast<CBase*>(lane->target);
    if (!target) {
        if (lane->outputKind == kLaneOutputPitchBend) return CStr("Pitch Wheel");
        if (lane->outputKind == kLaneOutputController) return CStr("CC") + intToStr(lane->number);
        return CStr();
    }
    // The target holds a component, an output channel or a send: told
    // apart by their kind.
    if (target->kind == kindComp) return static_cast<CComp*>(target)->paramName(lane->number);
    if (target->kind == kindAudioPin && target->type == pinTypeChannel)
        return static_cast<CChannel*>(target)->paramName(lane->number);
    if (target->kind == kindSend && target->type == sendTypeSend) {
        const int i = sendIndex(seq, target);
        CBase* bus = i >= 0 && seq && seq->project ? static_cast<CBase*>(seq->project->buses.getAt(i)) : nullptr;
        return bus ? CStr("Send > ") + bus->getName() : CStr();
    }
    return CStr();
}

void toggleDrumRowExpanded(CSound* pad, CTrack* track, CSequencer* seq) {
    if (!pad || !track) return;
    const int32_t flags = padFlags(pad);
    if (flags & kPadRowExpanded) {
        setPadFlags(pad, flags & ~kPadRowExpanded);
        // A height dragged short of the rows stops at the least a row keeps:
        // below it the row could not be clicked, and a song would read it
        // back taller.
        track->noteViewHeight = std::max(kTrackMinOpenHeight, track->noteViewHeight - kDrumParamAreaHeight);
    } else {
        setPadFlags(pad, flags | kPadRowExpanded);
        track->noteViewHeight += kDrumParamAreaHeight;
    }
    if (seq) seq->raiseChange(0x90);
}
