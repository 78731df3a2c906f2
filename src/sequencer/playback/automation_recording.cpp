// GUI thread: a parameter changed while the song records goes to the armed
// track that plays the parameter's component, as values of that track's
// automation lane for the parameter (made when missing); the track idle
// writes them into the pass's part with what was played.
#include <cstdint>

#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "sequencer/playback/record_step.h"

namespace {

bool feeds(CTrack* track, CComp* comp) {
    CMidiBuffer* out = track->firstMidiOutput();
    if (!out) return false;
    for (CMidiCable* c : listItems<CMidiCable>(comp->midiCables))
        if (c->sourcePin == out) return true;
    return false;
}

bool hostsInsert(CTrack* track, CComp* comp) {
    for (CChannel* ch : listItems<CChannel>(track->outputChannels))
        if (ch->inserts.indexOf(comp) >= 0) return true;
    return false;
}

}  // namespace

int32_t freeAutomationIndex(CTrack* track) {
    bool used[kAutomationLists] = {};
    for (CControllerLane* l : listItems<CControllerLane>(track->controllerLanes))
        if (l->laneKind == kKindParam && l->automationList >= 0 && l->automationList < kAutomationLists)
            used[l->automationList] = true;
    for (int32_t i = 0; i < kAutomationLists; i++)
        if (!used[i]) return i;
    return -1;
}

CTrack* CSequencer::automationTrackOf(CBase* target) {
    if (!target) return nullptr;
    CChannel* channel = nullptr;
    if (target->kind == kindAudioPin && target->type == pinTypeChannel) channel = static_cast<CChannel*>(target);
    if (target->kind == kindSend && target->type == sendTypeSend) channel = static_cast<CSend*>(target)->channel;
    if (channel) {
        // A track's own channel; else the channel's component, as below
        // (an instrument's channel belongs to the armed track playing it).
        if (CComp* t = findByChannel(channel)) return static_cast<CTrack*>(t);
        if (!channel->owner) return nullptr;
        for (CTrack* t : listItems<CTrack>(tracks))
            if (t == channel->owner) return t;  // a drum pad's channel
        target = channel->owner;
    }
    if (target->kind != kindComp) return nullptr;
    CComp* comp = static_cast<CComp*>(target);
    // An insert on a track's channel belongs to that track, armed or not.
    for (CTrack* t : listItems<CTrack>(tracks))
        if (hostsInsert(t, comp)) return t;
    for (CTrack* t : listItems<CTrack>(tracks))
        if (t->armed.load() && feeds(t, comp)) return t;
    return nullptr;
}

bool CSequencer::playsTarget(CBase* target) { return automationTrackOf(target) != nullptr; }

void CSequencer::recordAutomation(CBase* target, int index, float value) {
    CProgram* program = currentProgram();
    if (!program || !project) return;
    CTrack* track = automationTrackOf(target);
    if (!track || !track->armed.load()) return;
    // A lane's target is a component, an output channel or a send, kept in
    // the lane's component pointer (the song file stores all three); the
    // lane's values reach a channel or a send through its owner's output
    // stage.
    const bool isComp = target->kind == kindComp;
    const bool isChannel = target->kind == kindAudioPin && target->type == pinTypeChannel;
    if (!isComp && !isChannel && !(target->kind == kindSend && target->type == sendTypeSend)) return;
    CComp* comp = reinterpret_cast<CComp*>(target);
    CControllerLane* lane = nullptr;
    for (CControllerLane* l : listItems<CControllerLane>(track->controllerLanes))
        if (l->laneKind == kKindParam && l->target == comp && l->number == index && l->automationList >= 0 &&
            l->automationList < kAutomationLists) {
            lane = l;
            break;
        }
    if (!lane) {
        const int32_t list = freeAutomationIndex(track);
        if (list < 0) return;  // every list of the track is taken
        lane = new CControllerLane;
        lane->laneKind = kKindParam;
        lane->target = comp;
        lane->number = index;
        lane->shown = 1;
        lane->automationList = list;
        if (isComp)
            lane->setName(static_cast<CComp*>(target)->paramName(index));
        else if (isChannel)
            lane->setName(static_cast<CChannel*>(target)->paramName(index));
        else
            lane->setName(CStr("Send"));
        if (CUndoAction* step = recordStepOf(project)) {
            step->recordInsert(lane, &track->controllerLanes, -1);
            applyRecordStep(project);
        } else {
            CProjectLock lock(project);
            track->controllerLanes.add(lane);
        }
        raiseChange(changeSeqRedraw);
    }
    track->touchedValues.push_back(
        CRecordEntry{static_cast<double>(program->position), 0, kRecordParameter, value, lane->automationList, program});
}
