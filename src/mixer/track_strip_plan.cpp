/*
 * Resolves a track to the component and output channel its strip shows and gathers the texts and
 * counts needed to build it. Drum and audio tracks stand for themselves; an instrument track goes
 * through the targets collected from the song. Both lookups replace an out-of-range stripTarget
 * with 0 in the track itself, so planning can write to the model.
 */
#include "mixer/track_strip_plan.h"

#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/project.h"
#include "sequencer/model/track.h"
#include "sequencer/model/track_targets.h"

// Other track types leave the list empty and so return null, as an instrument track without
// targets does.
CComp* currentTrackTarget(CTrack* track) {
    std::vector<CComp*> targets;
    if (track && track->trackType == kTrackInstrument) collectTrackTargets(track->project, track, &targets);
    if (targets.empty()) return nullptr;
    if (track->stripTarget < 0 || track->stripTarget >= static_cast<int32_t>(targets.size())) track->stripTarget = 0;
    return targets[static_cast<size_t>(track->stripTarget)];
}

namespace {

// Expects plan->channel to be set already, so it is called last; a missing channel or project
// counts as 0.
void countSlots(CTrackStripPlan* plan, CProject* root) {
    plan->inserts = plan->channel ? plan->channel->inserts.count : 0;
    plan->buses = root ? root->buses.count : 0;
}

}  // namespace

// The early returns leave shown false, though the track's name is filled in for any track that
// isn't null.
CTrackStripPlan planTrackStrip(CTrack* track) {
    CTrackStripPlan plan;
    if (!track) return plan;
    plan.trackName = track->getName();
    switch (track->trackType) {
    case kTrackDrum:
    case kTrackAudio:
        plan.comp = track;
        plan.sectionText = track->trackType == kTrackDrum ? "Drum Sampler" : "Audio recording";
        plan.channel = track->firstOutputChannel();
        plan.outputLabel = true;
        plan.shown = true;
        countSlots(&plan, track->project);
        return plan;
    case kTrackInstrument: break;
    default: return plan;
    }
    std::vector<CComp*> targets;
    collectTrackTargets(track->project, track, &targets);
    if (targets.empty()) return plan;
    if (track->stripTarget < 0 || track->stripTarget >= static_cast<int32_t>(targets.size())) track->stripTarget = 0;
    plan.targetIndex = track->stripTarget;
    CComp* inst = targets[static_cast<size_t>(plan.targetIndex)];
    plan.comp = inst;
    plan.shown = true;
    plan.sectionText = inst->getName();
    // The names stay empty for a single target, which tells the builder that no selector is
    // needed.
    if (targets.size() > 1)
        for (CComp* c : targets) plan.targetNames.push_back(c->getName());
    plan.programs = inst->programCount() > 1;
    const int count = inst->outputChannels.count;
    plan.outputIndex = track->outputChannel();
    plan.channel = static_cast<CChannel*>(inst->outputChannels.getAt(plan.outputIndex));
    if (count > 1) plan.outputNames = outputChannelNames(inst);
    // One output gives the label, several give the selector names, and none gives neither.
    plan.outputLabel = count == 1;
    countSlots(&plan, track->project);
    return plan;
}

// Positions match the channel list, so a selector index can be used as a channel index: entry 1
// reads "2: " and its pin name.
std::vector<CStr> outputChannelNames(CComp* comp) {
    std::vector<CStr> names;
    if (!comp) return names;
    for (int i = 0; i < comp->outputChannels.count; ++i)
        names.push_back(intToStr(i + 1) + ": " + comp->pinName(static_cast<CChannel*>(comp->outputChannels.getAt(i))));
    return names;
}

const char* learnButtonText(bool learning) { return learning ? "Done" : "Start"; }
