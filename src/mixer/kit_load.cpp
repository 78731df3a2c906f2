// GUI thread: a drum track's kit replaced from a kit file or a REX loop, as
// one undo step "Replace".
#include "engine/channel.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/file_stream.h"
#include "instruments/drum_pad.h"
#include "instruments/synth_blocks.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "mixer/kit_file.h"
#include "mixer/kit_steps.h"
#include "sequencer/files/rex_library.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/events.h"
#include "sequencer/model/file_names.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_consistency.h"
#include "sequencer/model/track.h"

namespace {

enum class CKitKind { kNone, kFile, kLoop };

// The extension is upper-cased first, so "Kit.qvd" and "KIT.QVD" are both kFile.
CKitKind kitKind(const CStr& path) {
    const CStr ext = pathExt(path).upper();
    if (ext == ".QVS" || ext == ".QVD") return CKitKind::kFile;
    if (ext == ".REX" || ext == ".RX2") return CKitKind::kLoop;
    return CKitKind::kNone;
}

// A library passed in stays loaded for its caller; one loaded here is released after the read. If
// loading fails, the kit stays empty.
void readLoop(const CRexApi* rex, const CStr& path, CTrack* track, CKitContent* kit) {
    if (rex) {
        readRexKit(*rex, path, track, kKitMaxPads, kit);
        return;
    }
    CRexApi api = CRexApi();
    if (!loadRexLibrary(rexLibraryPath(), &api)) return;
    readRexKit(api, path, track, kKitMaxPads, kit);
    releaseRexLibrary(&api);
}

}  // namespace

int32_t drumRowsUsed(CSequencer* seq, CTrack* track) {
    int32_t most = -1;
    if (!seq || !track) return 0;
    for (CProgram* p : listItems<CProgram>(seq->programs))
        for (CLane* l : listItems<CLane>(p->lanes)) {
            if (l->track != track) continue;
            for (CPart* part : listItems<CPart>(l->parts)) {
                // Only drum parts are walked, since their events are cast to CDrumEvent unchecked.
                if (part->type != kPartDrum) continue;
                for (CEventNode* e = part->firstEvent(); e; e = e->next) {
                    // Only the row's low byte is stored.
                    const int32_t row = static_cast<CDrumEvent*>(e)->row & 0xFF;
                    if (row > most) most = row;
                }
            }
        }
    // Rows count from 0, so a highest row of 7 gives 8; without events most is still -1 and the
    // result 0.
    return most + 1;
}

bool loadDrumPadFile(CSequencer* seq, CTrack* track, const CStr& path, const CRexApi* rex) {
    CSynthLayer* layer = track ? track->drumKitLayer() : nullptr;
    CProject* project = seq ? seq->project : nullptr;
    if (!project || !layer) return false;
    const CKitKind kind = kitKind(path);
    // Checked before the step is opened, so a refusal leaves the kit and the undo history as they
    // were.
    if (kind == CKitKind::kFile && readFileType(path) == kSynthFileType) return false;
    const int32_t rowsUsed = drumRowsUsed(seq, track);
    // An open drum window rebuilds on 0x40000 and shows the new kit.
    CUndoAction* step = project->beginUndoStep("Replace", seq, changeSeqRedraw | changeSeqParts | 0x40000);
    // The height is recorded before the plain assignment near the end, which replaces it.
    step->recordIntValue(&track->noteViewHeight);
    for (CSound* s : listItems<CSound>(layer->sounds)) {
        CDrumPad* pad = dynamic_cast<CDrumPad*>(s);
        // The pad owns its channel, so the strip's record must not claim it as well; otherwise two
        // records would own one channel.
        if (pad && track->padStrip) step->recordRemove(pad->channel, &track->padStrip->outputChannels)->ownsHeld = 0;
        step->recordRemove(s, &layer->sounds);
    }
    CKitContent kit;
    if (kind == CKitKind::kFile) {
        CFileStream f(path, 0);
        if (f.isOpen()) readDrumKit(&f, track, &kit);
    } else if (kind == CKitKind::kLoop) {
        readLoop(rex, path, track, &kit);
    }
    // The full limit applies, without counting the present pads, because this same step removes
    // them all.
    dropPadsPast(&kit, kKitMaxPads);
    // Taken before appendKit, which empties kit.pads once the pads are handed over.
    int32_t count = static_cast<int32_t>(kit.pads.size());
    // In the step: undo brings the old kit back with its name.
    if (kit.named && track->drumKitProgram()) step->setName(track->drumKitProgram(), kit.name);
    appendKit(seq, track, &kit, step);
    // Every row the song uses keeps a pad; each of these becomes the
    // current one as it joins.
    while (count < rowsUsed && count < kKitMaxPads) {
        CDrumPad* pad = newKitPad(track);
        pad->setName("<empty>");
        step->recordInsert(pad, &layer->sounds, -1)->changeKind = kChangePadBecomesCurrent;
        if (track->padStrip) step->recordInsert(pad->channel, &track->padStrip->outputChannels, -1)->ownsHeld = 0;
        ++count;
    }
    // With 5 pads in the file and 8 rows in use, three "<empty>" pads raise count to 8 and the
    // height is 8 * kDrumRowHeight + 64. The larger of the two is needed when the pad limit stops
    // the filling early, so that the used rows still fit.
    track->noteViewHeight = (count > rowsUsed ? count : rowsUsed) * kDrumRowHeight + kKitRowsBase;
    project->commitUndoStep(step, false);
    return true;
}

bool isDrumKitPath(const CStr& path) { return kitKind(path) != CKitKind::kNone; }

// The kind is tested here because loadDrumPadFile does not refuse an unknown extension: it would
// replace the kit with "<empty>" pads at most.
bool openDrumPadFile(CSequencer* seq, CTrack* track, const CStr& path) {
    if (kitKind(path) == CKitKind::kNone) return false;
    return loadDrumPadFile(seq, track, path, nullptr);
}
