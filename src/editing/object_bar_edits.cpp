#include "editing/object_bar_edits.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "editing/edit_copies.h"
#include "editing/edit_math.h"
#include "editing/event_edit.h"
#include "editing/lane_edit.h"
#include "editing/selection_summary.h"
#include "engine/audio_file.h"
#include "engine/list_items.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "processors/chords/chord_table.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/time_base.h"
#include "sequencer/model/track.h"

namespace {

constexpr int32_t kBarFlags = 0x1080;
constexpr int32_t kResizeFlags = 0x90;

std::atomic<CMoveOrEditEvents> moveOrEditHook{nullptr};

// Edits a copy of the part's events and exchanges it in one step; the
// change's kind and value are set before the step is made, which reads them.
CUndoChange* editCopy(CSequencer* seq, CPart* part, const char* label, int32_t flags,
                      const std::function<void(CPart*)>& edit, int32_t changeKind = 0, int32_t changeValue = 0) {
    if (!seq || !seq->project || !part) return nullptr;
    CPart* source = part->rootPart();
    CUndoAction* step = seq->project->beginUndoStep(CStr(label), seq, flags);
    CPart* copy = copyForStep(source);
    edit(copy);
    CUndoChange* c = recordEventSwap(step, source, copy);
    if (c) {
        c->changeKind = changeKind;
        c->changeValue = changeValue;
    }
    seq->project->commitUndoStep(step, false);
    return c;
}

// The selected MIDI events of a part with the status, given a new message.
bool editSelectedMessages(CSequencer* seq, CPart* part, const char* label, int status,
                          const std::function<uint32_t(uint32_t)>& change) {
    if (!part || part->type != kPartMidi) return false;
    return editCopy(seq, part, label, kBarFlags, [&](CPart* copy) {
        for (CEventNode* n = copy->firstEvent(); n; n = n->next) {
            CMidiEvent* e = static_cast<CMidiEvent*>(n);
            if (!(n->flags & kEventSelected)) continue;
            if (status == 0x90 ? !isNoteOn(e->message) : midiStatus(e->message) != status) continue;
            e->message = change(e->message);
        }
    }) != nullptr;
}

uint32_t setData1(uint32_t m, int32_t v) { return (m & 0xFFFF00FFu) | (static_cast<uint32_t>(v & 0x7F) << 8); }
uint32_t setData2(uint32_t m, int32_t v) { return (m & 0xFF00FFFFu) | (static_cast<uint32_t>(v & 0x7F) << 16); }

// The audio parts' sources (a ghost's source, else the part), each once and
// in the parts' order: a source shared by aliases is changed once.
std::vector<CPart*> audioSources(const std::vector<CPart*>& parts) {
    std::vector<CPart*> sources;
    std::unordered_set<const CPart*> seen;
    seen.reserve(parts.size());
    for (CPart* part : parts) {
        if (!part || part->type != kPartAudio) continue;
        CPart* source = part->rootPart();
        if (seen.insert(source).second) sources.push_back(source);
    }
    return sources;
}

// The clips of a source the audio fields change: every clip of a
// single-clip part, the selected ones of a multi-clip part.
template <typename F>
void forEachClip(CPart* source, F&& f) {
    const bool multi = static_cast<CAudioPart*>(source)->multiclip != 0;
    for (CEventNode* n = source->firstEvent(); n; n = n->next)
        if (!multi || (n->flags & kEventSelected)) f(static_cast<CAudioEvent*>(n), multi);
}

// The clips over the parts, each recorded as a value change in one step.
bool editClips(CSequencer* seq, const std::vector<CPart*>& parts, const char* label,
               const std::function<void(CUndoAction*, CPart*, CAudioEvent*)>& edit) {
    if (!seq || !seq->project) return false;
    CUndoAction* step = nullptr;
    for (CPart* source : audioSources(parts)) {
        if (!step) step = seq->project->beginUndoStep(CStr(label), seq, kBarFlags);
        forEachClip(source, [&](CAudioEvent* e, bool) { edit(step, source, e); });
    }
    if (!step) return false;
    const bool changed = !step->empty();
    seq->project->commitUndoStep(step, false);
    return changed;
}

// Which clips a value written at once makes the views repaint for.
enum CRepaintFor { kRepaintAlways, kRepaintNormalMode };

// The same clips written at once, without an undo step: the song is marked
// changed and the views repaint (for a transpose only over a clip in Normal
// mode, whose length follows the pitch). Each value crosses to the audio
// thread as one aligned word.
template <typename T>
bool writeClips(CSequencer* seq, const std::vector<CPart*>& parts, T CAudioEvent::*field, T value,
                CRepaintFor repaint = kRepaintAlways) {
    if (!seq) return false;
    bool any = false, shown = repaint == kRepaintAlways;
    for (CPart* source : audioSources(parts))
        forEachClip(source, [&](CAudioEvent* e, bool) {
            __atomic_store(&(e->*field), &value, __ATOMIC_RELAXED);
            if (e->stretchMode == kStretchNormal) shown = true;
            any = true;
        });
    if (!any) return false;
    if (seq->project) seq->project->modified = true;
    if (shown) seq->raiseChange(changeSeqParts);
    return true;
}

void setInt(CUndoAction* step, int32_t* field, int32_t value) {
    if (*field != value) step->setIntValue(field, value);
}

// A clip leaving Normal mode for Re-pitch or Stretch: its length in ticks
// from its region's frames at the tempo, snapped.
int32_t leavingNormalLength(CProject* project, const CAudioEvent* e, int32_t mode, int32_t snapStep,
                            CRegionCount count) {
    if (e->stretchMode != kStretchNormal || mode == kStretchNormal || !e->sample || !(e->sample->sampleRate > 0.0f))
        return -1;
    // The song view's bar counts the region's frames (both ends), the
    // editor's from its begin to its end.
    const int64_t span = static_cast<int64_t>(e->regionEnd) - e->regionStart;
    const int64_t frames = count == kRegionFrames ? span + 1 : span;
    return stretchLengthTicks(frames, project->tempo, e->sample->sampleRate, snapStep);
}

// The part editor's Resample: one undo step.
bool recordClipsMode(CSequencer* seq, const std::vector<CPart*>& parts, int32_t mode, int32_t snapStep,
                     CRegionCount count) {
    if (mode < kStretchNormal || mode > kStretchTime || !seq || !seq->project) return false;
    CProject* project = seq->project;
    const bool changed = editClips(seq, parts, "Resample", [&](CUndoAction* step, CPart* source, CAudioEvent* e) {
        const int32_t length = leavingNormalLength(project, e, mode, snapStep, count);
        if (length > 0) {
            setInt(step, &e->length, length);
            if (!static_cast<CAudioPart*>(source)->multiclip) setInt(step, &source->length, e->length);
        }
        setInt(step, &e->stretchMode, mode);
    });
    if (changed) project->modified = true;
    seq->raiseChange(kBarFlags);
    return changed;
}


}  // namespace

std::vector<CPart*> selectedAudioPartsOfProgram(CSequencer* seq, CPart* shown) {
    std::vector<CPart*> parts;
    if (shown) parts.push_back(shown);
    CProgram* program = seq ? seq->currentProgram() : nullptr;
    if (!program) return parts;
    CProjectReadLock lock(seq->project);
    for (CLane* l : listItems<CLane>(program->lanes)) {
        if (!l->track || l->track->trackType != kTrackAudio) continue;
        for (CPart* p : listItems<CPart>(l->parts))
            if (p != shown && (p->flags & kPartSelected)) parts.push_back(p);
    }
    return parts;
}

bool setSelectedNoteKeys(CSequencer* seq, CPart* part, const CStr& text) {
    const int key = noteFromName(text);
    if (key < 0 || key > 127) return false;
    return editSelectedMessages(seq, part, "Transpose", 0x90, [key](uint32_t m) { return setData1(m, key); });
}

bool setSelectedVelocity(CSequencer* seq, CPart* part, int32_t v) {
    if (v < 1 || v > 127) return false;
    return editSelectedMessages(seq, part, "Velocity", 0x90, [v](uint32_t m) { return setData2(m, v); });
}

bool setSelectedProgram(CSequencer* seq, CPart* part, int32_t v) {
    if (v < 0 || v > 127) return false;
    return editSelectedMessages(seq, part, "Program Change", 0xC0, [v](uint32_t m) { return setData1(m, v); });
}

bool setSelectedPitch(CSequencer* seq, CPart* part, int32_t v) {
    if (v < -8192 || v > 8191) return false;
    const int32_t b = v + 8192;
    return editSelectedMessages(seq, part, "Pitch Wheel", 0xE0, [b](uint32_t m) {
        return packMidi(0xE0 | midiChannel(m), b & 0x7F, (b >> 7) & 0x7F);
    });
}

bool setSelectedControllerValue(CSequencer* seq, CPart* part, int32_t controller, int32_t v) {
    if (v < 0 || v > 127) return false;
    return editSelectedMessages(seq, part, "Control Change", 0xB0, [controller, v](uint32_t m) {
        return midiData1(m) == controller ? setData2(m, v) : m;
    });
}

bool setSelectedLength(CSequencer* seq, CPart* part, int32_t value, bool relative) {
    if (!part || (relative ? value == 0 : value < 1)) return false;
    const int32_t kind = part->type == kPartDrum ? kKindDrumSteps : part->type == kPartAudio ? kKindAudio : kKindNotes;
    const int32_t selected = countSelectedEvents(part, kKindNotes, 0);
    // A relative change moves the notes' ends by the value; a length set
    // outright moves each by its own amount, so they end now.
    return editCopy(
               seq, part, "Resize", kResizeFlags,
               [&](CPart* copy) { editEvents(copy, kind, relative, 0, 0, 0, value, 0, 0, selected); },
               relative ? kChangeResized : 2, relative ? value : 0) != nullptr;
}

bool setSelectedChord(CSequencer* seq, CPart* part, const CStr& typed) {
    if (!seq || !part || part->type != kPartMidi) return false;
    CStr text = typed;
    if (!text.isEmpty()) text = text.mid(0, 1).upper() + text.mid(1, text.length() - 1);
    static const CChordTable table;
    const CChordEntry* entry = nullptr;
    int32_t count = 0;
    for (int size = 3; size <= 4 && !entry; size++)
        for (const CChordEntry& e : table.entriesOfSize(size))
            if (e.entryName == text) {
                entry = &e;
                count = size;
                break;
            }
    // The notes are collected again: the selection may have changed since
    // the bar showed it.
    CSelectionSummary summary;
    CCollectedNotes notes;
    summarizeSelection(part, &summary, &notes);
    if (!entry || notes.count == 0) {
        seq->raiseChange(changeSeqSelection);
        return false;
    }
    detectChordName(&notes);
    return editCopy(seq, part, "Transpose", kBarFlags, [&](CPart* copy) {
        int64_t sum = 0, n = 0;
        for (CEventNode* e = copy->firstEvent(); e; e = e->next)
            if ((e->flags & kEventSelected) && isNoteOn(static_cast<CMidiEvent*>(e)->message)) {
                sum += midiData1(static_cast<CMidiEvent*>(e)->message);
                ++n;
            }
        const int32_t octave = n > 0 ? static_cast<int32_t>(sum / n) / 12 : 10;
        copy->deleteSelectedEvents();
        CMidiEvent* made[4] = {};
        for (int32_t k = 0; k < count; k++) {
            const CCollectedNote& from = notes.notes[k < notes.count ? k : notes.count - 1];
            int32_t key = entry->notes[k] + 12 * octave;
            while (key > 127) key -= 12;  // an octave lower, as often as needed
            CMidiEvent* e = newMidiEvent(nullptr);
            e->message = packMidi(static_cast<int>(from.message & 0xFF), key, midiData2(from.message));
            e->length = from.length;
            e->delta = from.tick;
            e->flags = kEventSelected;
            made[k] = e;
        }
        // Pitch classes ascend, but an octave folded down may not: insert
        // in ascending key order.
        for (int32_t i = 0; i < count; i++)
            for (int32_t j = i + 1; j < count; j++)
                if (midiData1(made[j]->message) < midiData1(made[i]->message)) std::swap(made[i], made[j]);
        for (int32_t k = 0; k < count; k++) {
            const int32_t tick = made[k]->delta;
            made[k]->delta = 0;
            copy->insertEvent(tick, made[k]);
        }
    }) != nullptr;
}

bool setSelectedAudioDirection(CSequencer* seq, CPart* part, int32_t reverse) {
    if (reverse != 0 && reverse != 1) return false;
    const bool changed =
        editClips(seq, selectedAudioPartsOfProgram(seq, part), "Direction",
                  [reverse](CUndoAction* step, CPart*, CAudioEvent* e) { setInt(step, &e->direction, reverse); });
    if (seq) seq->raiseChange(kBarFlags);
    return changed;
}
bool setSelectedAudioMode(CSequencer* seq, CPart* part, int32_t mode, int32_t snapStep) {
    return recordClipsMode(seq, selectedAudioPartsOfProgram(seq, part), mode, snapStep, kRegionSpan);
}
bool setSelectedAudioCoarse(CSequencer* seq, CPart* part, int32_t v) {
    return setPartsAudioCoarse(seq, selectedAudioPartsOfProgram(seq, part), v);
}
bool setSelectedAudioFine(CSequencer* seq, CPart* part, int32_t v) {
    return setPartsAudioFine(seq, selectedAudioPartsOfProgram(seq, part), v);
}
bool setSelectedAudioGain(CSequencer* seq, CPart* part, int32_t percent) {
    return setPartsAudioGain(seq, selectedAudioPartsOfProgram(seq, part), percent);
}
bool setSelectedAudioFadeIn(CSequencer* seq, CPart* part, int32_t ms) {
    return setPartsAudioFadeIn(seq, selectedAudioPartsOfProgram(seq, part), ms);
}
bool setSelectedAudioFadeOut(CSequencer* seq, CPart* part, int32_t ms) {
    return setPartsAudioFadeOut(seq, selectedAudioPartsOfProgram(seq, part), ms);
}

bool setPartsAudioDirection(CSequencer* seq, const std::vector<CPart*>& parts, int32_t reverse) {
    if (reverse != 0 && reverse != 1) return false;
    const bool changed = writeClips(seq, parts, &CAudioEvent::direction, reverse);
    if (seq) seq->raiseChange(kBarFlags);
    return changed;
}

int32_t stretchLengthTicks(int64_t frames, double tempo, double rate, int32_t snapStep) {
    if (!(rate > 0.0) || frames <= 0) return snapStep > 1 ? snapStep : 1;
    // In doubles: frames x tempo x 16 passes int32 after 25 s.
    const int32_t ticks = snapToGrid(snapStep, roundClamped(static_cast<double>(frames) * tempo * 16.0 / rate), true);
    // A length of 0 would divide by zero where the clip is stretched.
    return ticks > 0 ? ticks : (snapStep > 1 ? snapStep : 1);
}

bool setPartsAudioMode(CSequencer* seq, const std::vector<CPart*>& parts, int32_t mode, int32_t snapStep,
                       CRegionCount count) {
    if (mode < kStretchNormal || mode > kStretchTime || !seq || !seq->project) return false;
    CProject* project = seq->project;
    // The clips and their new lengths are found without the lock: only this
    // thread, the one that applies steps, changes them.
    struct CClipWrite {
        CPart* source;
        CAudioEvent* clip;
        int32_t length;
        bool multi;
    };
    std::vector<CClipWrite> writes;
    for (CPart* source : audioSources(parts))
        forEachClip(source, [&](CAudioEvent* e, bool multi) {
            writes.push_back({source, e, leavingNormalLength(project, e, mode, snapStep, count), multi});
        });
    bool changed = false;
    {
        // A clip's mode and lengths change together between blocks: no
        // block plays a stretch of the old length.
        CProjectLock lock(project);
        for (const CClipWrite& w : writes) {
            if (w.length > 0) {
                changed = changed || w.clip->length != w.length;
                w.clip->length = w.length;
                if (!w.multi) {
                    changed = changed || w.source->length != w.length;
                    w.source->length = w.length;
                }
            }
            changed = changed || w.clip->stretchMode != mode;
            w.clip->stretchMode = mode;
        }
    }
    if (changed) project->modified = true;
    seq->raiseChange(kBarFlags);
    return changed;
}

bool setPartsAudioCoarse(CSequencer* seq, const std::vector<CPart*>& parts, int32_t v) {
    if (v < -48 || v > 48) return false;
    return writeClips(seq, parts, &CAudioEvent::semitones, v, kRepaintNormalMode);
}

bool setPartsAudioFine(CSequencer* seq, const std::vector<CPart*>& parts, int32_t v) {
    if (v < -100 || v > 100) return false;
    return writeClips(seq, parts, &CAudioEvent::fine, v * 0.01f, kRepaintNormalMode);
}

bool setPartsAudioGain(CSequencer* seq, const std::vector<CPart*>& parts, int32_t percent) {
    if (percent < 0 || percent > 100) return false;
    return writeClips(seq, parts, &CAudioEvent::gain, percent * 0.01f);
}

bool setPartsAudioFadeIn(CSequencer* seq, const std::vector<CPart*>& parts, int32_t ms) {
    if (ms < 0) return false;
    return writeClips(seq, parts, &CAudioEvent::fadeIn, static_cast<float>(ms));
}

bool setPartsAudioFadeOut(CSequencer* seq, const std::vector<CPart*>& parts, int32_t ms) {
    if (ms < 0) return false;
    return writeClips(seq, parts, &CAudioEvent::fadeOut, static_cast<float>(ms));
}

void setMoveOrEditEventsHook(CMoveOrEditEvents hook) { moveOrEditHook.store(hook); }

bool moveSelectedEvents(CSequencer* seq, CEditState* s, CPart* part, int32_t direction) {
    CMoveOrEditEvents hook = moveOrEditHook.load();
    if (!hook || !seq || !s || !part || direction == 0) return false;
    computeEditLimits(part, s, kEditMove, seq, nullptr);
    const int32_t step = s->grid->snapStep();
    int32_t delta = direction < 0 ? -step : step;
    if (delta < s->minDeltaTime) delta = s->minDeltaTime;
    hook(seq, s, part, s->laneKind, delta, 0);
    return true;
}

bool transposeSelectedEvents(CSequencer* seq, CEditState* s, CPart* part, int32_t keyChange) {
    CMoveOrEditEvents hook = moveOrEditHook.load();
    if (!hook || !seq || !s || !part) return false;
    computeEditLimits(part, s, kEditMove, seq, nullptr);
    hook(seq, s, part, kKindNotes, 0, keyChange);
    return true;
}
