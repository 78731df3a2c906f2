// The song view's preview note while another thread changes the selected
// notes (their keys exchanged in a copy), takes the part out and gives it
// back, and undoes and redoes it all: each preview walks the song as it
// stands and lets go only of keys of a track the song still holds. Native
// build, under AddressSanitizer (and ThreadSanitizer in its build).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../editing/editor_song.h"
#include "stress_rounds.h"
#include "arrangement/note_preview.h"
#include "editing/object_bar_edits.h"
#include "engine/midi_message.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/track.h"

using namespace edtest;

TEST(NotePreviewStress, PreviewsFollowNotesChangedAndPartsRemovedOnAnotherThread) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackSelected | kTrackRowsOpen;
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    p->flags |= kPartSelected;
    for (int k = 0; k < 16; ++k) song.note(p, k * 240, 48 + k, 100, 240, k < 3);
    song.seq->previewSwitch = 1;
    CProject* root = song.root;
    CNotePreview preview;
    int sounded = 0;
    const StressTurns turns = runStressRounds(
        1000,
        [&](std::mt19937& rng) {
            const int op = static_cast<int>(rng() % 4);
            if (op == 0) {
                root->undo();
            } else if (op == 1) {
                root->redo();
            } else if (op == 2) {
                // The GUI thread alone records: the guard is held meanwhile.
                CProjectLock lock(root);
                setSelectedNoteKeys(song.seq, p, noteName(static_cast<int32_t>(rng() % 100), true));
            } else {
                CProjectLock lock(root);
                CLane* lane = song.lane(t);
                CUndoAction* step = root->beginUndoStep(CStr("Delete"), song.seq, 0x80);
                if (lane->parts.indexOf(p) >= 0) step->recordRemove(p, &lane->parts);
                root->commitUndoStep(step, false);
            }
        },
        [&](std::mt19937& rng) {
            preview.update(song.seq, rng() % 8 == 0);
            if (preview.sounding()) ++sounded;
            preview.tick(song.seq);
        });
    preview.release(song.seq);
    // How often a preview was sounding depends on the turns each side got.
    RecordProperty("walks", turns.walks);
    RecordProperty("sounding", sounded);
}
