#include "arrangement/song_strip_key.h"

#include "arrangement/song_layout.h"
#include "engine/channel.h"
#include "engine/project.h"
#include "mixer/track_strip_plan.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

bool CSongStripKey::operator==(const CSongStripKey& o) const {
    return track == o.track && comp == o.comp && channel == o.channel && large == o.large && learn == o.learn &&
           target == o.target && targets == o.targets && output == o.output && outputs == o.outputs &&
           programs == o.programs && inserts == o.inserts && buses == o.buses && bits == o.bits &&
           trackType == o.trackType;
}

CTrack* songStripTrack(CSequencer* seq) {
    CTrack* last = nullptr;
    if (!seq) return nullptr;
    CProjectLock lock(seq->project);
    for (CLane* l : listItems<CLane>(seq->currentLanes()))
        if (l->track && (l->track->flags & kTrackSelected)) last = l->track;
    return last;
}

CSongStripKey songStripKey(CSequencer* seq, int32_t bits) {
    CSongStripKey k;
    CProject* project = seq ? seq->project : nullptr;
    k.bits = bits;
    if (!project) return k;
    CProjectLock lock(project);
    k.track = songStripTrack(seq);
    k.large = lookupViewValue(project, "mixer-panel", 0) != 0 ? 1 : 0;
    k.learn = project->learnStrip ? 1 : 0;
    k.buses = project->buses.count;
    if (!k.track) return k;
    k.trackType = k.track->trackType;
    const CTrackStripPlan plan = planTrackStrip(k.track);
    k.comp = plan.comp;
    k.channel = plan.channel;
    k.target = plan.targetIndex;
    k.targets = static_cast<int32_t>(plan.targetNames.size());
    k.output = plan.outputIndex;
    k.outputs = static_cast<int32_t>(plan.outputNames.size());
    k.programs = plan.programs ? 1 : 0;
    k.inserts = plan.channel ? plan.channel->inserts.count : 0;
    return k;
}
