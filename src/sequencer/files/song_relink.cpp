// GUI thread: turning a loaded or copied song's stored indexes into
// references to the project's components, pins and files.
#include <cstring>

#include "engine/audio_file.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/path_checks.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/freeze_entry.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// Copies the bytes instead of casting the pointer, so the offset needs no alignment. The value is
// in the machine's own byte order, just as buildTargetRecord puts it in.
int32_t intAt(const uint8_t* r, int at) {
    int32_t v;
    std::memcpy(&v, r + at, 4);
    return v;
}

// The component at index of the list of a place: children (1, 2), FX buses
// (3); any other place has no list and stands for the project root.
CComp* ownerAt(CProject* project, int place, int32_t index) {
    CList* list = place == 1 || place == 2 ? &project->children : place == 3 ? &project->buses : nullptr;
    // The index is ignored here, so a record whose owner sits in no list may carry -1 and still
    // resolve to the project.
    if (!list) return project;
    return index >= 0 && index < list->count ? static_cast<CComp*>(list->getAt(index)) : nullptr;
}

// Stored indexes come from the file, so both ends are checked; the -1 that stands for "not found"
// gives null like any other index out of range. The caller must name the type the list really
// holds.
template <typename T>
T* itemAt(CList& list, int32_t index) {
    return index >= 0 && index < list.count ? static_cast<T*>(list.getAt(index)) : nullptr;
}

// Byte 0 picks the kind and offset 4 holds the item's index in its own list; the owners follow
// outward. With kind 4, the values 2 at 4, 0 at 12, 1 at 16 and 5 at 20 mean the third insert on
// the first output channel of the sixth child. A step that finds nothing gives null.
CBase* resolveTarget(CProject* project, const uint8_t* r) {
    switch (r[0]) {
    case 1: return itemAt<CComp>(project->children, intAt(r, 4));
    case 3: return itemAt<CComp>(project->buses, intAt(r, 4));
    case 6: {
        CComp* owner = ownerAt(project, r[8], intAt(r, 12));
        return owner ? itemAt<CChannel>(owner->outputChannels, intAt(r, 4)) : nullptr;
    }
    case 4: {
        CComp* owner = ownerAt(project, r[16], intAt(r, 20));
        CChannel* ch = owner ? itemAt<CChannel>(owner->outputChannels, intAt(r, 12)) : nullptr;
        return ch ? itemAt<CComp>(ch->inserts, intAt(r, 4)) : nullptr;
    }
    case 7: {
        CComp* owner = ownerAt(project, r[16], intAt(r, 20));
        CChannel* ch = owner ? itemAt<CChannel>(owner->outputChannels, intAt(r, 12)) : nullptr;
        // Sends are a fixed array, not a list, so the slot is checked against kSendCount here
        // instead of in itemAt.
        const int32_t slot = intAt(r, 4);
        return ch && slot >= 0 && slot < kSendCount ? ch->sends[slot] : nullptr;
    }
    default: return nullptr;
    }
}

// The text after the last '/' or '\'.
CStr fileNameOf(const CStr& path) {
    const char* t = path.text();
    const char* name = t;
    // Both separators count on every platform: "a/b\c.wav" gives "c.wav". A path that ends in a
    // separator gives an empty name, which frozenFilePath turns away.
    for (const char* p = t; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return CStr(name);
}

// The frozen file's only place: the project's audio folder, by the stored
// path's file name. A name that is no plain file name finds nothing.
CStr frozenFilePath(CProject* project, const CStr& stored) {
    const CStr name = fileNameOf(stored);
    if (name.isEmpty() || !isPlainFolderName(name) || project->projectPath.isEmpty()) return CStr();
    const CStr folder = project->audioFolder(false);
    if (folder.isEmpty()) return CStr();
    return pathAddSlash(folder) + name;
}

}  // namespace

// Counts afresh: pooled parts are set to zero, then each lane part with a source adds one to it.
// Lanes of all programs count, so a source used only outside the current program is still seen as
// used.
void CSequencer::countAliases() {
    for (CPart* p : listItems<CPart>(partPool)) p->aliasCount = 0;
    for (CProgram* prog : listItems<CProgram>(programs))
        for (CLane* l : listItems<CLane>(prog->lanes))
            for (CPart* p : listItems<CPart>(l->parts))
                if (p->aliasSource) ++p->aliasSource->aliasCount;
}

// Needs the project's children, buses and channels in place and in the order they were saved in,
// because the stored indexes are plain list positions. The steps that drop things run after the
// links they judge by have been made.
void CSequencer::relinkAfterLoad() {
    CProject* root = project;
    // 1. Parameter lanes' targets.
    for (CTrack* t : listItems<CTrack>(tracks))
        for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) {
            // The reader fills savedTarget for lanes of kind -102 only.
            if (l->laneKind != -102 || !root) continue;
            // Any other kind byte, such as the 0 of an empty record, leaves the lane's target as
            // it is; a listed kind that resolves to nothing sets it to null.
            const uint8_t k = l->savedTarget[0];
            // The result may be a channel or a send, so the field's type can't be relied on: go
            // back to CBase and test kind first, as buildTargetRecord does.
            if (k == 1 || k == 3 || k == 4 || k == 6 || k == 7) l->target = reinterpret_cast<CComp*>(resolveTarget(root, l->savedTarget));
        }
    // 2. MIDI cables between tracks; one whose source track is gone is dropped.
    for (CTrack* t : listItems<CTrack>(tracks)) {
        // The index moves on only when a cable stays, since a removal brings the next cable into
        // the same slot.
        int i = 0;
        while (i < t->midiCables.count) {
            CMidiCable* c = static_cast<CMidiCable*>(t->midiCables.getAt(i));
            if (c->source) {  // a cable from outside the song
                ++i;
                continue;
            }
            // The reader left the source track's index in reserved. It can be resolved only now
            // that all tracks exist: track 0 may be fed by track 5.
            CTrack* src = c->reserved >= 0 && c->reserved < tracks.count ? trackAt(c->reserved) : nullptr;
            if (!src || !src->firstMidiOutput() || !t->firstMidiInput()) {
                t->midiCables.removeAt(i);
                delete c;
                continue;
            }
            c->source = src;
            c->sourcePin = src->firstMidiOutput();
            c->target = t;
            c->targetPin = t->firstMidiInput();
            ++i;
        }
    }
    // 3. Pool samples that no pad uses are dropped.
    for (CAudioFile* f : listItems<CAudioFile>(samplePool)) static_cast<CSampleZone*>(f)->spare = 0;
    // spare serves as a use count here: each pad zone that points at a pooled sample adds one. A
    // sample shared by two zones ends at 2 and stays, one at 0 is deleted, and survivors go back
    // to 0.
    for (CTrack* t : listItems<CTrack>(tracks)) {
        if (t->trackType != kTrackDrum || !t->drumLayer) continue;
        for (CSound* s : listItems<CSound>(t->drumLayer->sounds)) {
            if (s->type != kSoundSample) continue;
            CSampleSound* ss = static_cast<CSampleSound*>(s);
            for (int z = 0; z < ss->zoneCount; ++z)
                if (ss->zones[z] && samplePool.indexOf(ss->zones[z]) >= 0) ++ss->zones[z]->spare;
        }
    }
    for (int i = 0; i < samplePool.count;) {
        CSampleZone* z = static_cast<CSampleZone*>(samplePool.getAt(i));
        if (z->spare == 0) {
            samplePool.removeAt(i);
            delete z;
        } else {
            z->spare = 0;
            ++i;
        }
    }
    // 4. Freeze entries.
    for (CProgram* p : listItems<CProgram>(programs))
        for (CLane* l : listItems<CLane>(p->lanes)) {
            for (CFreezeEntry* f : listItems<CFreezeEntry>(l->freezeEntries)) {
                if (f->frozen) continue;  // already linked (a copy)
                // The writer stores -1 for lanes whose track is no instrument track: the track
                // itself is what was frozen.
                if (f->storedComp == -1) {
                    f->frozen = l->track;
                    f->channel = l->track ? l->track->firstOutputChannel() : nullptr;
                } else if (root) {
                    f->frozen = itemAt<CComp>(root->children, f->storedComp);
                    f->channel = f->frozen ? itemAt<CChannel>(f->frozen->outputChannels, f->storedChannel) : nullptr;
                }
                const CStr path = root ? frozenFilePath(root, f->text) : CStr();
                // A clip that already has a sample keeps it; only an empty one gets the file.
                if (!path.isEmpty() && fileExists(path) && f->clip && !f->clip->sample) {
                    CAudioFile* file = new CAudioFile;
                    file->streamed = 1;
                    if (file->open(path)) {
                        file->keepFile = 1;
                        f->clip->sample = file;
                        f->clip->regionStart = 0;
                        // The region's end is inclusive: 48000 frames give 0 to 47999.
                        f->clip->regionEnd = file->frameCount - 1;
                        f->clip->semitones = 0;
                        f->clip->fine = 0.0f;
                    } else {
                        delete file;
                    }
                }
            }
            // A second loop, so that nothing is removed from the list while the first one walks
            // it. An entry whose file was not found or did not open still has no sample and goes
            // here.
            for (int i = 0; i < l->freezeEntries.count;) {
                CFreezeEntry* f = static_cast<CFreezeEntry*>(l->freezeEntries.getAt(i));
                if (!f->frozen || !f->channel || !f->clip || !f->clip->sample) {
                    l->freezeEntries.removeAt(i);
                    delete f;
                } else {
                    ++i;
                }
            }
        }
    // 5. Pooled parts that nothing aliases any more.
    countAliases();
    // One pass is enough: pooled parts are never aliases, so deleting one can't lower the count of
    // another.
    for (int i = 0; i < partPool.count;) {
        CPart* p = static_cast<CPart*>(partPool.getAt(i));
        if (p->aliasCount == 0) {
            partPool.removeAt(i);
            delete p;
        } else {
            ++i;
        }
    }
    // 6. The project follows the song's position.
    if (root) root->setPosition(positionTicks());
}
