// The object-bar's plans walk the selection while another thread applies
// undo steps: the selected parts' events exchanged, a selected part taken
// out and given back, the track's MIDI cable made and removed, and the
// redo tail dropped with what it held. Native build, under AddressSanitizer
// (and ThreadSanitizer in its build).
#include <gtest/gtest.h>

#include <random>

#include "../editing/editor_song.h"
#include "stress_rounds.h"
#include "arrangement/object_bar_actions.h"
#include "arrangement/object_bar_plan.h"
#include "engine/midi_buffer.h"
#include "engine/undo.h"

using namespace edtest;

TEST(ObjectBarStress, ThePlansWalkTheSelectionWhileStepsChangeItOnAnotherThread) {
    Song song;
    CProject* root = song.root;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* voice = song.addTrack(kTrackAudio);
    keys->flags |= kTrackSelected;
    voice->flags |= kTrackSelected;
    CMidiPart* notes = song.part<CMidiPart>(keys, 0, 3840);
    notes->flags |= kPartSelected;
    for (int n = 0; n < 32; ++n) song.note(notes, n * 60, 40 + n, 100, 60)->flags |= n % 3 == 0 ? kEventSelected : 0;
    CAudioPart* clip = song.part<CAudioPart>(voice, 0, 960);
    clip->flags |= kPartSelected;
    song.clip(clip, 0, memoryWave(4410, 44100), 0, 4409);
    CComp* synth = new CComp(root);
    synth->addMidiInput();
    root->children.add(synth);
    CLane* voiceLane = song.lane(voice);
    runStressRounds(
        1200,
        [&](std::mt19937& rng) {
            switch (rng() % 5) {
            case 0: {
                CUndoAction* step = root->beginUndoStep(CStr("Edit"), song.seq, 0x80);
                CPart* copy = notes->clone(false);
                for (CEventNode* e = copy->firstEvent(); e; e = e->next) e->flags ^= kEventSelected;
                recordEventSwap(step, notes, copy);
                root->commitUndoStep(step, false);
                break;
            }
            case 1: {
                // Taken out by a step; an undo gives it back.
                bool listed;
                {
                    CProjectReadLock lock(root);
                    listed = voiceLane->parts.indexOf(clip) >= 0;
                }
                if (!listed) break;
                CUndoAction* step = root->beginUndoStep(CStr("Delete"), song.seq, 0x80);
                step->recordRemove(clip, &voiceLane->parts);
                root->commitUndoStep(step, false);
                break;
            }
            case 2: toggleDestinationCables(song.seq, {keys}, synth->firstMidiInput()); break;
            case 3: root->undo(); break;
            default: root->redo(); break;
            }
        },
        [&](std::mt19937&) {
            (void)chooseObjectBar(song.seq);
            CPartBarPlan parts;
            planPartBar(song.seq, &parts);
            CTrackBarPlan tracks;
            planTrackBar(song.seq, &tracks);
        });
}
