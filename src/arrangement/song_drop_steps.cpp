#include "arrangement/song_drop_steps.h"

#include <algorithm>

#include "arrangement/rex_drum_drop.h"
#include "arrangement/track_drop_moves.h"

#include "editing/library_settings.h"
#include "engine/audio_file.h"
#include "engine/cable.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/geometry.h"
#include "instruments/drum_pad.h"
#include "instruments/synth.h"
#include "instruments/synth_blocks.h"
#include "instruments/synth_layer.h"
#include "mixer/drum_row_edits.h"
#include "mixer/effect_insert.h"
#include "mixer/kit_file.h"
#include "mixer/pad_edits.h"
#include "sequencer/model/track_targets.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "sequencer/files/clip_file.h"
#include "sequencer/files/rex_import.h"
#include "sequencer/files/track_preset.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/file_names.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/time_base.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr int32_t kNewTrackFlags = 0x401;  // selected, shown by the next rebuild
constexpr int32_t kOpenTrackFlags = 0x403; // and its lane area open
constexpr int32_t kShiftOrAlt = 0x50;

int32_t snapStepOf(CSequencer* seq) { return seq->grid ? seq->grid->snapStep() : 1; }

CLane* laneAt(const CSongDropContext& c, int32_t y) { return c.laneAtY && y >= 0 ? c.laneAtY(y) : nullptr; }

// The new track's lane: the step lists it in the program only when it is
// applied, so it is not found there before.
CLane* newTrackLane(CSequencer* seq, int32_t type, CUndoAction* step, int32_t flags) {
    CLane* lane = seq->addTrack(type, seq->currentProgram(), step, -1);
    if (!lane || !lane->track) return nullptr;
    seq->clearTrackSelection();
    lane->track->flags |= flags;
    return lane;
}

CTrack* newTrack(CSequencer* seq, int32_t type, CUndoAction* step, int32_t flags) {
    CLane* lane = newTrackLane(seq, type, step, flags);
    return lane ? lane->track : nullptr;
}

CStr fileTitle(const CStr& path) { return pathChangeExt(pathFileName(path), CStr()); }

// A MIDI cable from the track's first MIDI output into the device.
void recordTrackCable(CUndoAction* step, CTrack* track, CComp* device) {
    if (!track || !device || !track->firstMidiOutput() || !device->firstMidiInput()) return;
    step->recordInsert(device->newMidiCable(device, track->firstMidiOutput(), device->firstMidiInput()),
                       &device->midiCables, -1);
}

// The device joins the project with its pin buffers and the cable to the
// first Audio Out (when it has an output).
void recordDevice(CProject* project, CUndoAction* step, CComp* device, bool audioCable) {
    device->allocPinBuffers(project->blockSize);
    if (audioCable) recordBusCable(project, step, device);
    step->recordInsert(device, &project->children, -1);
}

// The track an instrument goes to: the given instrument track, whose
// plug-ins leave unless Shift or Alt is held, else a new one. removed
// holds the plug-ins this drop already took off: each leaves once, and
// the instruments the drop adds are not among the track's targets before
// the step is applied.
CTrack* receivingTrack(CSequencer* seq, CTrack* track, int32_t modifiers, CUndoAction* step, bool* isNew,
                       std::vector<CComp*>* removed) {
    *isNew = false;
    if (track && track->trackType == kTrackInstrument) {
        if (!(modifiers & kShiftOrAlt)) {
            std::vector<CComp*> targets;
            collectTrackTargets(seq->project, track, &targets);
            for (CComp* t : targets) {
                if (t->type != compPlugin || seq->project->children.indexOf(t) < 0) continue;
                if (std::find(removed->begin(), removed->end(), t) != removed->end()) continue;
                seq->project->recordCableRemovals(t, step);
                step->recordRemove(t, &seq->project->children);
                removed->push_back(t);
            }
        }
        return track;
    }
    *isNew = true;
    return newTrack(seq, kTrackInstrument, step, kNewTrackFlags);
}

void selectOnly(CSequencer* seq, CTrack* track) {
    seq->clearTrackSelection();
    if (track) track->flags |= kTrackSelected;
}

CSynth* newSynth(CSequencer* seq, CUndoAction* step, CTrack* track, bool factoryPrograms) {
    CProject* project = seq->project;
    CSynth* synth = new CSynth(project);
    if (factoryPrograms)
        synth->createPorts();
    else
        synth->createPins();
    synth->boxX = seq->boxX + 100;
    synth->boxY = seq->boxY + 100;
    recordDevice(project, step, synth, true);
    recordTrackCable(step, track, synth);
    return synth;
}

// An audio file dropped on a drum track becomes a pad, where the pad rows'
// drag-over put it; without a drum track it gets a drum track of its own.
// placed counts the files this drop made into pads on the given track;
// full is set when the track's kit had no room for another pad.
CTrack* dropPad(const CSongDropContext& c, CTrack* track, const CStr& path, CUndoAction* step, int32_t* placed,
                bool* made, bool* full) {
    CSequencer* seq = c.sequencer;
    *made = false;
    *full = false;
    bool isNew = false;
    int32_t fresh = 0;
    if (!track || track->trackType != kTrackDrum) {
        track = newTrack(seq, kTrackDrum, step, kNewTrackFlags);
        if (!track) return nullptr;
        seq->deselectAllParts();
        isNew = true;
        placed = &fresh;
    }
    CSynthLayer* layer = track->drumKitLayer();
    if (!layer) return track;
    CEditState* es = c.editState;
    // The hovered pad counts only on the track the drag-over marked.
    const bool onHovered = es && es->hoverTrack == track;
    const int32_t hover = onHovered && es->hoverPadRow ? layer->sounds.indexOf(es->hoverPadRow) : -1;
    const CPadDrop plan = nextPadDrop(onHovered ? es->padDropMode : 0, hover, layer->sounds.count, *placed);
    CSound* replaced = plan.action == CPadDrop::replace ? es->hoverPadRow : nullptr;
    if (!replaced && padsOnceApplied(track, step) >= kMaxDrumPads) {
        *full = true;
        return track;
    }
    const int32_t at = plan.action == CPadDrop::append ? -1 : plan.index;
    CDrumPad* pad = recordPadFromFile(seq, track, path, step, at, replaced);
    if (!pad) return track;  // a file that does not open makes no pad
    // The hits move only for a pad that is there: without one they would
    // play the pad below.
    if (plan.renumber) renumberDrumRows(step, seq, track, -1, plan.index);
    ++*placed;
    *made = true;
    if (plan.grows) {
        step->recordIntValue(&track->noteViewHeight);
        if (isNew) {
            pad->flags |= 2;  // the first pad of a new track shows expanded
            track->noteViewHeight += 64;
        } else {
            track->noteViewHeight += 20;
        }
    }
    seq->clearTrackSelection();
    track->flags |= kTrackSelected | kTrackRowsOpen;
    return track;
}

bool hasExt(const CDragEntry& d, const char* ext) { return dragExtension(d.text) == ext; }

// Files of a drop that could not be read: one message naming them all,
// after the step (a damaged or unreachable file is never passed over in
// silence).
void reportUnreadFiles(CSequencer* seq, const std::vector<CStr>& files) {
    if (files.empty()) return;
    CStr text("Could not read ");
    for (size_t i = 0; i < files.size(); ++i) text = text + CStr(i ? ", " : "") + files[i];
    seq->showMessage(CStr("Drop"), text);
}

// Files a full drum kit took no pad or clip for: one message naming them.
void reportFullKit(CSequencer* seq, const std::vector<CStr>& files) {
    if (files.empty()) return;
    CStr text = CStr(kDrumKitFullText) + CStr(". Not added: ");
    for (size_t i = 0; i < files.size(); ++i) text = text + CStr(i ? ", " : "") + pathFileName(files[i]);
    seq->showMessage(CStr("Drop"), text);
}

}  // namespace

CPart* dropSampleOnLane(const CSongDropContext& c, CAudioFile* sample, CLane* lane, int32_t tick, CUndoAction* step,
                        CPart* into) {
    CSequencer* seq = c.sequencer;
    if (!seq || !sample || !step) return nullptr;
    if (into) return seq->insertSampleAt(sample, lane, tick, step, into);
    // The new part comes alone: every part and its events are let go.
    seq->selectParts(nullptr, false, true, nullptr);
    if (!lane || !lane->track || lane->track->trackType != kTrackAudio) {
        lane = seq->addTrack(kTrackAudio, seq->currentProgram(), step, -1);
        if (!lane) return nullptr;
        step->changeFlags |= 0x20;
        seq->clearTrackSelection();
        lane->track->flags |= kNewTrackFlags;
    }
    return seq->insertSampleAt(sample, lane, tick, step, nullptr);
}

CPart* dropSampleAt(const CSongDropContext& c, CAudioFile* sample, int32_t x, int32_t y, CUndoAction* step) {
    CSequencer* seq = c.sequencer;
    if (!seq || !sample || !step) return nullptr;
    const double zoom = c.editState ? c.editState->zoom : 64.0;
    const int32_t tick = dropTick(x, zoom, snapStepOf(seq), kDropTruncate);
    CLane* lane = laneAt(c, y);
    CPart* into = nullptr;
    if (lane && lane->track && (lane->track->flags & kTrackRowsOpen) && c.partAt) {
        CPart* under = c.partAt(x, y);
        if (under && under->type == kPartAudio && static_cast<CAudioPart*>(under)->multiclip) into = under;
    }
    return dropSampleOnLane(c, sample, lane, tick, step, into);
}

namespace {

// Where the files of a drop land: the lane (null: none, below the rows),
// the tick of MIDI, clip and REX files and the tick of samples, and how a
// sample or an MP3 file is placed there.
struct CDropSpot {
    CLane* lane = nullptr;
    int32_t fileTick = 0;
    std::function<CPart*(CAudioFile* sample, CUndoAction* step)> placeSample;
};

std::vector<CDragEntry> dropFilesAtSpot(const CSongDropContext& c, const CDropSpot& at,
                                        const std::vector<CDragEntry>& items) {
    std::vector<CDragEntry> rest;
    CSequencer* seq = c.sequencer;
    if (!seq || !seq->project) return rest;
    CProject* project = seq->project;
    CUndoAction* step = project->beginUndoStep(CStr("Drop"), seq, 0x400010);
    int32_t named = 0;
    std::vector<CStr> failed, full;
    for (const CDragEntry& d : items) {
        const bool file = d.kind == kDragFile;
        if (file && isAudioFileName(pathFileName(d.text))) {
            // Opened streamed: a file already open on the same path is
            // reused; a new one joins the audio pool in the step.
            CAudioFile* f = project->loadAudioFileInStep(d.text, step);
            if (!f) failed.push_back(d.text);
            if (f && at.placeSample(f, step)) addDropName(&step->label, &named, pathFileName(d.text));
        } else if (d.kind == kDragPoolEntry && d.object && project->audioFiles.indexOf(d.object) >= 0) {
            CAudioFile* f = static_cast<CAudioFile*>(d.object);
            if (at.placeSample(f, step)) addDropName(&step->label, &named, pathFileName(f->path));
        } else if (file && hasExt(d, ".MID")) {
            CLane* lane = at.lane;
            if (!lane || !lane->track || lane->track->trackType != kTrackInstrument)
                lane = newTrackLane(seq, kTrackInstrument, step, kNewTrackFlags);
            if (!lane) continue;
            seq->deselectAllParts();
            // The reader tells what it finds wrong itself, in its own words
            // and a box of its own.
            seq->importMidiFile(lane, d.text, step, at.fileTick);
        } else if (file && hasExt(d, ".QVC")) {
            seq->deselectAllParts();
            bool kitFull = false;
            if (!readTrackContent(seq, at.lane, d.text, step, at.fileTick, kPluginsAskOutside, &kitFull))
                (kitFull ? full : failed).push_back(d.text);
        } else if (file && (hasExt(d, ".RX2") || hasExt(d, ".REX"))) {
            seq->deselectAllParts();
            if (!importRexLoop(seq, at.lane, d.text, step, at.fileTick)) failed.push_back(d.text);
        } else if (file && hasExt(d, ".MP3")) {
            // Decoded now, placed as a sample in this step; the step keeps
            // its name.
            const CStr wav = c.decodeMp3 ? c.decodeMp3(d.text) : CStr();
            if (wav.isEmpty()) continue;
            CAudioFile* f = project->loadAudioFileInStep(wav, step);
            if (!f) {
                failed.push_back(wav);
                continue;
            }
            // Not kept: a project closed unsaved, or a drop undone and
            // forgotten, takes the decoded file with it (a save keeps it).
            f->keepFile = 0;
            at.placeSample(f, step);
        } else {
            rest.push_back(d);
        }
    }
    project->commitUndoStep(step, false);
    project->startBackgroundThreads();
    project->wakeLoader();
    reportUnreadFiles(seq, failed);
    reportFullKit(seq, full);
    return rest;
}

}  // namespace

std::vector<CDragEntry> dropFilesOnGrid(const CSongDropContext& c, const std::vector<CDragEntry>& items, int32_t x,
                                        int32_t y) {
    CDropSpot at;
    if (c.sequencer) {
        const double zoom = c.editState ? c.editState->zoom : 64.0;
        at.lane = laneAt(c, y);
        at.fileTick = dropTick(x, zoom, snapStepOf(c.sequencer), kDropNearest);
    }
    at.placeSample = [&c, x, y](CAudioFile* f, CUndoAction* step) { return dropSampleAt(c, f, x, y, step); };
    return dropFilesAtSpot(c, at, items);
}

std::vector<CDragEntry> dropFilesOnLane(const CSongDropContext& c, CLane* lane, int32_t tick,
                                        const std::vector<CDragEntry>& items) {
    CDropSpot at;
    if (c.sequencer) at.fileTick = snapToGrid(snapStepOf(c.sequencer), std::max(0, tick), false);
    at.lane = lane;
    const int32_t sampleTick = at.fileTick;
    at.placeSample = [&c, lane, sampleTick](CAudioFile* f, CUndoAction* step) {
        return dropSampleOnLane(c, f, lane, sampleTick, step, nullptr);
    };
    return dropFilesAtSpot(c, at, items);
}

void dropInstrument(const CSongDropContext& c, CTrack* track, const std::vector<CDragEntry>& items,
                    int32_t modifiers) {
    CSequencer* seq = c.sequencer;
    if (!seq || !seq->project || items.empty()) return;
    CProject* project = seq->project;
    CUndoAction* step = project->beginUndoStep(CStr("Drop"), seq, 0x40013);
    int32_t n = 0, pads = 0;
    std::vector<CComp*> removed;
    CTrackRowDrop rowDrop(seq);
    std::vector<CStr> failed, full;
    std::vector<CDragEntry> clips;
    for (const CDragEntry& d : items) {
        const bool file = d.kind == kDragFile;
        bool isNew = false;
        if (d.kind == kDragPlugin || hasExt(d, ".DLL")) {
            CTrack* t = receivingTrack(seq, track, modifiers, step, &isNew, &removed);
            if (!t) continue;
            // Loaded with the questions allowed: a library outside the
            // plug-in folders loads only when the user says so.
            CComp* plugin = newPluginComp(project, d.text);
            if (n++ == 0)
                step->label = CStr("Drop ") + plugin->getName();
            else
                step->label = step->label + CStr(", ") + plugin->getName();
            recordDevice(project, step, plugin, true);
            recordTrackCable(step, t, plugin);
            selectOnly(seq, t);
            addRecentItem(CStr("recent-instruments"), d.text);
        } else if (file && isAudioFileName(pathFileName(d.text))) {
            bool made = false, kitFull = false;
            dropPad(c, track, d.text, step, &pads, &made, &kitFull);
            if (!made) (kitFull ? full : failed).push_back(d.text);
        } else if (file && (hasExt(d, ".QVS") || hasExt(d, ".QVD"))) {
            if (readFileType(d.text) == kSynthFileType) {
                CTrack* t = receivingTrack(seq, track, modifiers, step, &isNew, &removed);
                if (!t) continue;
                if (isNew) t->setName(fileTitle(d.text));
                CSynth* synth = newSynth(seq, step, t, false);
                step->label = CStr("Add ") + synth->getName();
                // The sound stands in place of factory program 0.
                if (synth->loadProgramFile(d.text) >= 0) {
                    const int count = synth->factoryPreset(nullptr, -1, nullptr, 0);
                    for (int i = 1; i < count; ++i) synth->factoryPreset(nullptr, i, nullptr, 1);
                } else {
                    failed.push_back(d.text);
                }
                selectOnly(seq, t);
            } else {
                CTrack* t = newTrack(seq, kTrackDrum, step, kOpenTrackFlags);
                if (!t) continue;
                t->setName(fileTitle(d.text));
                // A file of no pads is as damaged as one that does not open.
                if (readDrumPadBlocks(seq, t, d.text, step) <= 0) failed.push_back(d.text);
            }
        } else if (d.kind == kDragInternal && d.text == "Synthesizer") {
            CTrack* t = receivingTrack(seq, track, modifiers, step, &isNew, &removed);
            if (!t) continue;
            if (isNew) t->setName(d.text);
            CSynth* synth = newSynth(seq, step, t, true);
            step->label = CStr("Add ") + synth->getName();
            selectOnly(seq, t);
        } else if (d.kind == kDragInternal && d.text == "Arpeggiator") {
            CTrack* t = receivingTrack(seq, track, modifiers, step, &isNew, &removed);
            if (!t) continue;
            if (isNew) t->setName(d.text);
            CArpeggiator* arp = new CArpeggiator(project);
            arp->createPorts();
            arp->boxX = seq->boxX + 100;
            arp->boxY = seq->boxY + 100;
            recordDevice(project, step, arp, false);
            recordTrackCable(step, t, arp);
            step->label = CStr("Add ") + arp->getName();
            selectOnly(seq, t);
        } else if (file && hasExt(d, ".SF2")) {
            CTrack* t = receivingTrack(seq, track, modifiers, step, &isNew, &removed);
            if (!t) continue;
            CSynth* synth = newSynth(seq, step, t, false);
            step->label = CStr("Add ") + synth->getName();
            // A bank takes a while to read: the busy pointer meanwhile.
            if (c.setCursor) c.setCursor(2);
            const CSoundFontImport bank = synth->importSoundFont(d.text, nullptr);
            if (c.setCursor) c.setCursor(1);
            if (!bank.error.isEmpty()) failed.push_back(d.text + CStr(" (") + bank.error + CStr(")"));
            selectOnly(seq, t);
        } else if (d.kind == kDragInternal && d.text == "Track") {
            // Only a track of this song, and only with the pointer over the list.
            CTrack* moved = seq->tracks.indexOf(d.object) >= 0 ? static_cast<CTrack*>(d.object) : nullptr;
            int32_t y = 0;
            if (moved && c.pointerInTrackList && c.pointerInTrackList(&y))
                dropTrackRow(seq, step, moved, laneAt(c, y), &rowDrop);
            ++n;
        } else if (d.kind == kDragInternal && d.text == "param") {
            CEditState* es = c.editState;
            CControllerLane* hovered = c.controllerLaneAtPointer ? c.controllerLaneAtPointer() : nullptr;
            // Only where the drag-over named a target: an unselected lane
            // of the same track, kept as its track (one still in the song).
            CTrack* target = es ? es->hoverTrack : nullptr;
            if (target && seq->tracks.indexOf(target) < 0) target = nullptr;
            // The pressed row and the dragged one are checked against the
            // track's list before either is used as a lane.
            if (es && es->dragTrack && target && hovered && target->controllerLanes.indexOf(hovered) >= 0) {
                dropControllerLaneRow(seq, step, static_cast<CControllerLane*>(d.object),
                                      static_cast<CControllerLane*>(es->dragTrack), hovered, n);
                ++n;
            }
        } else if (file && (hasExt(d, ".RX2") || hasExt(d, ".REX"))) {
            bool read = false;
            dropRexDrumTrack(seq, d.text, step, c.rex, &read);
            if (!read) failed.push_back(d.text);
        } else if (file && hasExt(d, ".QVC")) {
            clips.push_back(d);
        } else if (file && hasExt(d, ".QVT")) {
            seq->deselectAllParts();
            if (!loadTrackPreset(seq, d.text, step)) failed.push_back(d.text);
        }
    }
    if (CEditState* es = c.editState) {
        es->hoverTrack = nullptr;
        es->hoverPadRow = nullptr;
        es->padDropMode = 0;
    }
    project->commitUndoStep(step, false);
    reportUnreadFiles(seq, failed);
    reportFullKit(seq, full);
    // Clips go to the grid's drop at the grid's visible point (0, -1): its
    // left edge, and the lane above its top (none unscrolled). The grid's
    // drop hands nothing back, so the two never call each other in turn.
    if (!clips.empty()) {
        const CPoint scroll = c.editState ? c.editState->scroll : CPoint{0, 0};
        dropFilesOnGrid(c, clips, scroll.x, scroll.y - 1);
    }
}
