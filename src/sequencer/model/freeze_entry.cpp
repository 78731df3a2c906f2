/*
 * Ties a rendered file to the clip that plays it whole; destruction takes the entry off the
 * sequencer's stream before file and clip are freed.
 */
#include "freeze_entry.h"

#include "engine/audio_file.h"
#include "events.h"
#include "lane.h"
#include "program.h"
#include "sequencer.h"

CFreezeEntry::CFreezeEntry(CComp* f, CChannel* c, CAudioFile* file, CLane* l)
    : clip(newAudioEvent(nullptr)), lane(l), frozen(f), channel(c) {
    clip->sample = file;
    clip->regionStart = 0;
    // The last frame is inclusive: 100 frames give 0 to 99.
    clip->regionEnd = file && file->frameCount > 0 ? file->frameCount - 1 : 0;
}

CFreezeEntry::~CFreezeEntry() {
    // The disk-streaming thread may be filling the file's buffers.
    if (lane && lane->program && lane->program->sequencer) lane->program->sequencer->dropFrozenStream(this);
    delete clip->sample;
    freeEventNode(clip);
}
