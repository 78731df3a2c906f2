// The sequencer's copy: the song goes through the song blocks (which give
// every copied track the pins of its type), the channels take the source's
// settings, and the copy's references are resolved as after a load.
#include "engine/channel.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "sequencer.h"
#include "track.h"

CComp* CSequencer::copy() {
    CSequencer* c = new CSequencer(project);
    c->copyBase(this);
    for (int i = 0; i < c->trackCount(); ++i) {
        CTrack* t = c->trackAt(i);
        // Pins the reader did not give are made here, once per kind.
        t->createTrackPins();
        c->adoptPins(t);
        CTrack* from = i < trackCount() ? trackAt(i) : nullptr;
        CChannel* to = t->firstOutputChannel();
        if (from && to && from->firstOutputChannel()) to->copySettings(from->firstOutputChannel());
    }
    c->allocPinBuffers(project ? project->blockSize : 0);
    c->relinkAfterLoad();
    return c;
}
