// GUI thread: kit files read into pads. Counts, sizes and zone numbers come
// from the file and are checked before use; a file of tiny "sound" blocks
// makes no pads, and no file more than the read's budget allows.
#include "engine/channel.h"
#include "engine/project.h"
#include "engine/read_budget.h"
#include "engine/undo.h"
#include "framework/base/block_stream.h"
#include "framework/base/file_stream.h"
#include "framework/base/mem_stream.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_blocks.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "instruments/zone_index.h"
#include "mixer/kit_file.h"
#include "mixer/kit_steps.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// A pad with its channel, the sound's two small effects and its lists.
constexpr int64_t kBuildPad = kBuildChannel + (8 << 10);

// The payload of the smallest "sound" block a pad can come from (a sample
// sound without name or zones): a shorter one builds nothing.
int minimumSoundPayload() {
    static const int bytes = [] {
        CSampleSound sound;
        sound.name = CStr();
        CMemStream m;
        sound.writeBlock(&m, CZoneIndex());
        m.seek(0, 0);
        CBlockReader r(&m);
        return r.next() ? r.size : 0;
    }();
    return bytes;
}

}  // namespace

CKitContent::~CKitContent() {
    for (CDrumPad* p : pads) delete p;
    for (CSampleZone* z : samples) delete z;
}

CDrumPad* newKitPad(CTrack* track) {
    CProject* project = track ? track->project : nullptr;
    const int block = project && project->blockSize > 0 ? project->blockSize : 1024;
    const float rate = project && project->sampleRate > 0.0f ? project->sampleRate : 44100.0f;
    CDrumPad* pad = new CDrumPad(track, block, rate);
    pad->layer = track ? track->drumKitLayer() : nullptr;
    return pad;
}

void readDrumKit(CStream* s, CTrack* track, CKitContent* out) {
    CReadBudget budget(static_cast<int64_t>(s->getSize()) - s->tell());
    CZoneIndex zones;
    CDrumPad* last = nullptr;
    CBlockReader r(s);
    while (r.next()) {
        bool damaged = false;
        if (r.name == "smp") {
            CSampleZone* z = readSampleBlock(s, r.payloadEnd());
            zones.add(z);  // a damaged one keeps its number, naming no zone
            if (z)
                out->samples.push_back(z);
            else
                damaged = true;
        } else if (r.name == "progid") {
            out->name = s->readString();
            out->named = true;
        } else if (r.name == "filetype") {
            s->readInt();
        } else if (r.name == "sound") {
            last = nullptr;
            if (r.size < minimumSoundPayload() || !takeReadBudget(kBuildPad)) {
                r.skip();
                continue;
            }
            last = newKitPad(track);
            out->pads.push_back(last);
            s->readByte();  // the kind: a pad is always a sample sound
            last->readBlock(s, zones);
        } else if (r.name == "soundmod" && last) {
            last->readModBlock(s);
        } else {
            r.skip();
            continue;
        }
        // A block read past its declared end is damaged (reading less than
        // it declares is not): the walk goes on at that end, and a pad
        // read from it goes.
        if (static_cast<int64_t>(r.payloadStart) + r.size > r.end() || s->tell() > r.payloadEnd()) damaged = true;
        if (damaged) {
            ++out->damagedBlocks;
            s->seek(r.payloadEnd(), 0);
            if (last && r.name == "sound") {
                delete last;
                out->pads.pop_back();
                last = nullptr;
            }
        }
    }
}

void dropPadsPast(CKitContent* kit, int room) {
    const size_t keep = room > 0 ? static_cast<size_t>(room) : 0;
    while (kit->pads.size() > keep) {
        delete kit->pads.back();
        kit->pads.pop_back();
    }
}

int countKitSounds(CStream* s) {
    int n = 0;
    CBlockReader r(s);
    while (r.next()) {
        if (r.name == "sound") ++n;
        r.skip();
    }
    return n;
}

int32_t kitPadHeight(const CKitContent& kit) {
    int32_t h = 0;
    for (CDrumPad* p : kit.pads) h += padExpanded(p) ? kDrumRowExpandedHeight - kDrumRowHeight : kDrumRowHeight;
    return h;
}

void appendKit(CSequencer* seq, CTrack* track, CKitContent* kit, CUndoAction* step) {
    CSynthLayer* layer = track->drumKitLayer();
    // Without a step the lists change at once, between blocks.
    CProjectLock lock(step ? nullptr : seq->project);
    for (CSampleZone* z : kit->samples) {
        z->ensurePeaks();
        seq->addToSamplePool(z, step);
    }
    kit->samples.clear();
    for (CDrumPad* pad : kit->pads) {
        if (step) {
            step->recordInsert(pad, &layer->sounds, -1);
            // The pad owns its channel, which joins the pad strip with it.
            if (track->padStrip) step->recordInsert(pad->channel, &track->padStrip->outputChannels, -1)->ownsHeld = 0;
        } else {
            layer->addSound(pad);
        }
    }
    kit->pads.clear();
    if (!step) track->syncPadStrip();
}

int readDrumPadBlocks(CSequencer* seq, CTrack* track, const CStr& path, CUndoAction* step) {
    CSynthLayer* layer = track ? track->drumKitLayer() : nullptr;
    if (!seq || !layer) return -1;
    CFileStream f(path, 0);
    if (!f.isOpen()) return -1;
    CKitContent kit;
    readDrumKit(&f, track, &kit);
    dropPadsPast(&kit, kKitMaxPads - padsOnceApplied(track, step));
    const int added = static_cast<int>(kit.pads.size());
    const int32_t height = track->noteViewHeight + kitPadHeight(kit);
    if (step)
        step->setIntValue(&track->noteViewHeight, height);
    else
        track->noteViewHeight = height;
    // The file's kit name ("progid") names the track's kit.
    if (kit.named && track->drumKitProgram()) {
        if (step)
            step->setName(track->drumKitProgram(), kit.name);
        else
            track->drumKitProgram()->setName(kit.name);
    }
    appendKit(seq, track, &kit, step);
    return added;
}
