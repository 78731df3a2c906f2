#include "app/project_templates.h"

#include "sequencer/model/track.h"
#include "sequencer/model/sequencer.h"

void applyProjectTemplate(CSequencer* s, int kind) {
    static const int layouts[6][5] = {
        {0, 0, 0, 0, 0},
        {kTrackInstrument, kTrackDrum, kTrackAudio, 0, 0},
        {kTrackDrum, kTrackInstrument, kTrackInstrument, 0, 0},
        {kTrackInstrument, kTrackInstrument, kTrackInstrument, kTrackInstrument, 0},
        {kTrackAudio, kTrackAudio, kTrackAudio, kTrackAudio, 0},
        {kTrackAudio, kTrackAudio, kTrackDrum, 0, 0},
    };
    if (kind < 1 || kind > 5) return;
    for (int type : layouts[kind])
        if (type) s->linkTrack(type, nullptr, -1);
}
