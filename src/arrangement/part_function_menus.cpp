/*
 * Builds the lists of functions offered for the selected parts and carries out the crossfade.
 * summarizeParts() walks the shown lanes once and counts what is selected; the MIDI and audio
 * entry builders decide from those counts alone and never look at the sequencer. An entry carries
 * a kind and an index, and the index counts within the names of its kind. crossfadeSelected()
 * stands apart: it searches the lanes itself and writes its changes through one undo step.
 */
#include "arrangement/part_function_menus.h"

#include <algorithm>

#include "engine/audio_file.h"
#include "engine/list_items.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/edit/audio_functions.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

// A null sequencer gives the all-zero summary. The range stays 0..0 unless the part that holds it
// is selected and its track is open, so a range left behind in another part does not count.
CPartSummary summarizeParts(CSequencer* seq) {
    CPartSummary s;
    if (!seq) return s;
    CEditState* edit = seq->editState;
    for (CLane* l : shownLanes(seq))
        for (CPart* p : listItems<CPart>(l->parts)) {
            if (!(p->flags & kPartSelected)) continue;
            // The marked range counts while its part is selected in a track
            // whose lane area is open.
            if (edit && p == edit->rangePart && l->track && (l->track->flags & kTrackRowsOpen)) {
                s.rangeStart = edit->rangeStart;
                s.rangeEnd = edit->rangeEnd;
            }
            if (p->type != kPartAudio) continue;
            ++s.audioParts;
            // The multi-clip mark is read from the root part, not from the selected part itself.
            if (static_cast<CAudioPart*>(p->rootPart())->multiclip) ++s.multiclipParts;
            for (CEventNode* e = p->firstEvent(); e; e = e->next) {
                const CAudioFile* f = static_cast<CAudioEvent*>(e)->sample;
                // A clip without a file, or with a channel count below 1, counts as neither mono
                // nor stereo.
                if (f && f->channels == 1) ++s.monoClips;
                else if (f && f->channels > 1) ++s.stereoClips;
            }
        }
    return s;
}

// The MIDI and drum entries store this same index, so reordering the names means changing the
// numbers in drumFunctionEntries() too, and a tenth name needs the bound and the MIDI loop raised.
CStr partFunctionName(int32_t index) {
    static const char* const names[] = {"Quantize length", "Legato",      "Slice",        "Fixed length", "Reverse",
                                        "Delete doubles",  "Half tempo", "Double tempo", "Random"};
    return index >= 0 && index < 9 ? CStr(names[index]) : CStr();
}

namespace {

void add(std::vector<CPartFunctionEntry>& out, int32_t kind, int32_t index, const CStr& text) {
    out.push_back({kind, index, text});
}
void sep(std::vector<CPartFunctionEntry>& out) { add(out, kFunctionSeparator, 0, CStr()); }
void audio(std::vector<CPartFunctionEntry>& out, int32_t f) { add(out, kFunctionAudio, f, audioFunctionName(f)); }

// The program's file name without folder and extension.
CStr programName(const CStr& path) { return pathChangeExt(pathFileName(path), CStr("")); }

}  // namespace

std::vector<CPartFunctionEntry> midiFunctionEntries(const CPartSummary& summary) {
    std::vector<CPartFunctionEntry> out;
    if (summary.multiclipParts > 0) return out;
    for (int32_t i = 0; i < 9; ++i) add(out, kFunctionMidi, i, partFunctionName(i));
    return out;
}

std::vector<CPartFunctionEntry> drumFunctionEntries() {
    std::vector<CPartFunctionEntry> out;
    // Places in partFunctionName()'s table: Reverse, Half tempo, Double tempo and Random.
    for (int32_t i : {4, 6, 7, 8}) add(out, kFunctionMidi, i, partFunctionName(i));
    return out;
}

std::vector<CPartFunctionEntry> audioFunctionEntries(const CPartSummary& s, const CStr& editorPath,
                                                     bool editorExists) {
    std::vector<CPartFunctionEntry> out;
    // One multi-clip part in the selection is enough to reduce the menu to the flatten entry; the
    // crossfade below is then withheld as well.
    if (s.multiclipParts > 0) {
        add(out, kFunctionFlatten, 10, audioFunctionName(10));
    } else {
        audio(out, 0);
        // These three need a range of some length; start equal to end does not count.
        if (s.rangeStart < s.rangeEnd) {
            sep(out);
            audio(out, 1);
            audio(out, 8);
            audio(out, 2);
        }
        // Offered only when the clips counted are all stereo; a single mono clip among them takes
        // it away.
        if (s.stereoClips > 0 && s.monoClips == 0) {
            sep(out);
            audio(out, 9);
        }
        sep(out);
        audio(out, 7);
        sep(out);
        audio(out, 5);
        audio(out, 6);
        // Both ends at 0 is what the summary holds when no range was found, so the slicing entries
        // and the range functions above never appear together.
        if (s.rangeStart == 0 && s.rangeEnd == 0) {
            sep(out);
            add(out, kFunctionBeatslice, 3, audioFunctionName(3));
            add(out, kFunctionAutoslice, 4, audioFunctionName(4));
        }
        sep(out);
        if (editorExists && !editorPath.isEmpty())
            add(out, kFunctionEditStored, 0, CStr("Open with '") + programName(editorPath) + "'");
        add(out, kFunctionEditChoose, 0, CStr("Open with..."));
    }
    // Exactly two audio parts are asked for. Whether they overlap is not tested here;
    // crossfadeSelected() finds that out and then changes nothing.
    if (s.audioParts == 2 && s.multiclipParts == 0) {
        sep(out);
        add(out, kFunctionCrossfade, 0, CStr("Crossfade"));
    }
    return out;
}

std::vector<CStr> chordNames(int32_t key) {
    const CStr root = noteName(std::min(127, std::max(0, key)), false);
    return {root, root + "m", root + "7", root + "m7"};
}

int32_t crossfadeTicks(int64_t aEnd, int64_t bStart) {
    // With a ending at 3840 and b starting at 2880 the fade is 960 ticks; b starting at 3840 or
    // later gives 0.
    const int64_t overlap = aEnd - bStart;
    return overlap > 0 ? static_cast<int32_t>(std::min<int64_t>(overlap, INT32_MAX)) : 0;
}

void crossfadeSelected(CSequencer* seq) {
    if (!seq || !seq->project) return;
    // Opened before the parts are known to qualify, so each way through must reach the commit at
    // the end.
    CUndoAction* step = seq->project->beginUndoStep(CStr("Crossfade"), seq, changeSeqParts);
    CPart* found[2] = {nullptr, nullptr};
    int n = 0;
    for (CLane* l : shownLanes(seq))
        for (CPart* p : listItems<CPart>(l->parts))
            if (n < 2 && (p->flags & kPartSelected) && p->type == kPartAudio) found[n++] = p;
    if (n == 2) {
        // List order says nothing about time, so the part that starts earlier becomes a and fades
        // out. With equal starts the first one found stays a.
        CPart* a = found[1]->start < found[0]->start ? found[1] : found[0];
        CPart* b = a == found[0] ? found[1] : found[0];
        const int64_t aEnd = static_cast<int64_t>(a->start) + seq->partLength(a);
        const int32_t overlap = crossfadeTicks(aEnd, b->start);
        CAudioEvent* out = static_cast<CAudioEvent*>(a->firstEvent());
        CAudioEvent* in = static_cast<CAudioEvent*>(b->firstEvent());
        const double rate = seq->project->sampleRate > 0 ? seq->project->sampleRate : 44100.0;
        if (overlap > 0 && out && in) {
            const double samples = seq->ticksToSamples(b->start, overlap, static_cast<int32_t>(rate));
            // Fades are kept in whole milliseconds, the fraction cut off: 22050 samples at 44100
            // give 500.
            const float ms = static_cast<float>(static_cast<int32_t>(samples / rate * 1000.0));
            step->setFloatValue(&out->fadeOut, ms);
            step->setFloatValue(&in->fadeIn, ms);
        }
    }
    seq->project->commitUndoStep(step, false);
}
