/*
 * Turns actions on the drum pad grid into sound and undo steps, beside small rules for tile
 * places, file names and keys. The edits first look up the track's drum kit layer and give up when
 * there is none. A step gathers the sample, the pad, its channel in the pad strip and the
 * renumbered drum rows, so that they are undone together. Recording a single pad only adds to a
 * step its caller has begun; the functions that begin a step also commit it.
 */
#include "mixer/pad_edits.h"

#include <cstdint>
#include <cstring>

#include "engine/command_queue.h"
#include "engine/channel.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "mixer/drum_row_edits.h"
#include "mixer/kit_steps.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/program.h"
#include "sequencer/model/record_ring.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr int32_t kKitChanges = 0x40010;

// Runs between blocks, holding the engine guard: the hit enters the
// track's record buffer as a played note would.
class CPadHitCommand : public CCommand {
public:
    CPadHitCommand(CProgram* program, CTrack* track, uint32_t message)
        : program(program), track(track), message(message) {}
    void invoke(void*) override {
        // The position is read when the command runs, so the hit lands where the song stands then,
        // not where it stood when the command was queued.
        if (program->sequencer) program->emitEvent(track, program->sequencer->positionTicks(), message, program, true, false);
    }
    CProgram* program;
    CTrack* track;
    uint32_t message;
};

}  // namespace

void recordPadStripRemoval(CUndoAction* step, CTrack* track, CSound* pad) {
    CDrumPad* drumPad = dynamic_cast<CDrumPad*>(pad);
    if (!step || !track || !track->padStrip || !drumPad) return;
    // A channel that is not in the strip records nothing. ownsHeld is cleared because the pad owns
    // its channel, and the step must not claim it as well.
    if (track->padStrip->outputChannels.indexOf(drumPad->channel) >= 0)
        step->recordRemove(drumPad->channel, &track->padStrip->outputChannels)->ownsHeld = 0;
}

void playDrumPad(CTrack* track, CSound* pad) {
    CSampleSound* sound = dynamic_cast<CSampleSound*>(pad);
    CSequencer* sequencer = track ? track->sequencer : nullptr;
    if (!sound || !sequencer) return;
    sequencer->previewSound(sound, 1.0f);
    CProject* project = sequencer->project;
    CSynthLayer* layer = track->drumKitLayer();
    // The pad's place in the kit picks its note, so a sound outside this kit is previewed but not
    // recorded.
    const int i = layer ? layer->sounds.indexOf(pad) : -1;
    CProgram* program = sequencer->currentProgram();
    if (track->trackType != kTrackDrum || !project || project->recording != 1 || i < 0 || !program) return;
    const uint32_t message = padHitMessage(i);
    if (message) project->queueCommand(new CPadHitCommand(program, track, message), nullptr);
}

std::vector<CPadTilePlace> padTileLayout(int count, int gridWidth, int* gridHeight) {
    std::vector<CPadTilePlace> places;
    int x = 0, y = 0;
    for (int i = 0; i < count; ++i) {
        places.push_back({x, y});
        x += kPadTileWidth + kPadTileGap;
        // x is already the next tile's place here. At a width of 300 the tiles go at 0, 86 and
        // 172, then 258 + 80 passes the width and wraps. At 166 a second tile would end exactly at
        // the edge, which wraps too and leaves one column.
        if (kPadTileWidth + x >= gridWidth) {
            x = 0;
            y += kPadTileHeight + kPadTileGap;
        }
    }
    if (gridHeight) *gridHeight = y + kPadTileHeight + kPadTileGap;
    return places;
}

bool isPadAudioFile(const CStr& path) {
    const CStr ext = pathExt(path).upper();
    // strstr finds an empty string in any text, so a file without an extension has to be refused
    // first.
    return !ext.isEmpty() && std::strstr(".WAV|.AIF|.AIFF", ext.text()) != nullptr;
}

CStr renamedPadName(const CStr& oldName, const CStr& typed) {
    // The extension is looked for in the file name alone, so a dot in a folder's name plays no
    // part.
    const CStr file = pathFileName(oldName);
    const CStr ext = pathExt(file);
    return ext.isEmpty() ? typed : typed + ext;
}

int padIndexOfKey(int key) {
    if (key >= '1' && key <= '9') return key - '1';
    return key == '0' ? 9 : -1;
}

uint32_t padHitMessage(int padIndex) {
    const int note = 36 + padIndex;
    // Pad 0 gives note 36 and the message 0x642490; pad 91 gives 127, the last note. A real
    // message has its 0x90 bits set, so 0 is free to mean none.
    if (padIndex < 0 || note > 127) return 0;
    return 0x90u | static_cast<uint32_t>(note) << 8 | 100u << 16;
}

bool movePad(CSequencer* sequencer, CTrack* track, CSound* dragged, CSound* hover) {
    CSynthLayer* layer = track ? track->drumKitLayer() : nullptr;
    if (!sequencer || !sequencer->project || !layer || dragged == hover) return false;
    const int from = layer->sounds.indexOf(dragged);
    const int at = layer->sounds.indexOf(hover);
    if (from < 0 || at < 0) return false;
    CProject* project = sequencer->project;
    CUndoAction* step = project->beginUndoStep(CStr("Drop"), sequencer, kKitChanges);
    renumberDrumRows(step, sequencer, track, from, at);
    // The index counts the dragged pad as still in the list. With A, B, C, D, dragging D onto B
    // gives 1 and the order A, D, B, C; dragging A onto C gives 3 and B, C, A, D.
    step->recordMove(dragged, &layer->sounds, &layer->sounds, from > at ? at : at + 1);
    project->commitUndoStep(step, false);
    return true;
}

CDrumPad* recordPadFromFile(CSequencer* sequencer, CTrack* track, const CStr& path, CUndoAction* step, int at,
                            CSound* replaced) {
    CSynthLayer* layer = track ? track->drumKitLayer() : nullptr;
    if (!sequencer || !sequencer->project || !layer || !step || !isPadAudioFile(path)) return nullptr;
    const bool replacing = replaced && layer->sounds.indexOf(replaced) >= 0;
    // Counts what this step will have added as well, so several files in one drop cannot together
    // pass the limit. A replacement leaves the number of pads as it is and skips the test.
    if (!replacing && padsOnceApplied(track, step) >= kMaxDrumPads) return nullptr;
    CSampleZone* zone = new CSampleZone;
    // Opened before anything is recorded, so a file that fails leaves the step as it was and only
    // the zone has to be freed.
    if (!zone->open(path)) {
        delete zone;
        return nullptr;
    }
    zone->buildPeaks();
    step->recordInsert(zone, &sequencer->samplePool, -1);
    // A pad of the kit as every kit pad maker makes it (it knows its kit).
    CDrumPad* pad = newKitPad(track);
    pad->addZone(zone);
    // The track's pad strip runs every pad's channel: it changes with
    // the kit in the same step.
    // (The pad owns its channel, not the step.)
    if (track->padStrip) step->recordInsert(pad->channel, &track->padStrip->outputChannels, -1)->ownsHeld = 0;
    if (replacing) {
        // The new pad takes the old one's place and settings.
        pad->copySettings(*replaced);
        // The new pad goes in at the old one's index and pushes it one place on: A, B, C becomes
        // A, new, B, C, and removing B leaves A, new, C.
        step->recordInsert(pad, &layer->sounds, layer->sounds.indexOf(replaced));
        step->recordRemove(replaced, &layer->sounds);
        recordPadStripRemoval(step, track, replaced);
    } else {
        step->recordInsert(pad, &layer->sounds, at);
    }
    return pad;
}

int addPadsFromFiles(CSequencer* sequencer, CTrack* track, const std::vector<CStr>& paths, CSound* hover,
                     int* refused) {
    if (refused) *refused = 0;
    CSynthLayer* layer = track ? track->drumKitLayer() : nullptr;
    if (!sequencer || !sequencer->project || !layer) return 0;
    CProject* project = sequencer->project;
    int at = hover ? layer->sounds.indexOf(hover) : -1;
    if (at < 0) hover = nullptr;
    int failed = 0;
    CUndoAction* step = project->beginUndoStep(CStr("Drop"), sequencer, kKitChanges);
    for (const CStr& path : paths) {
        // Files of other kinds are passed over and count neither as failed nor as refused.
        if (!isPadAudioFile(path)) continue;
        // A full kit takes no further pad (the hovered one is still replaced).
        if (!hover && padsOnceApplied(track, step) >= kMaxDrumPads) {
            if (refused) ++*refused;
            continue;
        }
        // The first file takes the hovered pad's place; the rest follow it
        // (the pad is removed once).
        const int insertAt = hover || at < 0 ? at : at + 1;
        if (!recordPadFromFile(sequencer, track, path, step, insertAt, hover)) {
            // hover is kept here, so the next file that opens takes the hovered pad's place
            // instead.
            ++failed;
            continue;
        }
        // A pad inserted before others moves their hits down a row with
        // them (each insertion builds on the rows the last one left).
        if (!hover && at >= 0) {
            renumberDrumRows(step, sequencer, track, -1, insertAt);
            ++at;
        }
        hover = nullptr;
    }
    project->commitUndoStep(step, false);
    return failed;
}
