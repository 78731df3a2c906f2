// What an undone step held goes when a new edit drops the step, and only
// what nothing reaches any more: a ghost's source and a spliced file stay
// alive while the clipboard (or a part pasted from it) refers to them, and
// a clip voice still sounding a file that goes ends first. ASan finds a
// read of what a dropped step freed; the Windows build poisons freed
// blocks instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio_file.h"
#include "engine/channel.h"
#include "engine/undo.h"
#include "freed_memory.h"
#include "sequencer/edit/audio_splice.h"
#include "sequencer/edit/clipboard.h"
#include "edit_fixture.h"

using namespace edittest;

namespace {

// The part of the lane that starts at the tick, or null.
CPart* lifetimePartAt(CLane* lane, int32_t start) {
    for (CPart* p : listItems<CPart>(lane->parts))
        if (p->start == start) return p;
    return nullptr;
}

// A step that changes one value: a new edit that drops the redo tail.
void lifetimeUnrelatedEdit(EditSong& song, int32_t* value) {
    CUndoAction* step = song.root->beginUndoStep(CStr("Edit"), song.seq, 0);
    step->setIntValue(value, *value + 1);
    song.root->commitUndoStep(step, false);
}

// The frames of the file's first channel.
std::vector<float> lifetimeFrames(CAudioFile* f, int32_t count) {
    std::vector<float> l(static_cast<size_t>(count)), r(static_cast<size_t>(count));
    std::vector<float> scratch(CAudioFile::scratchFloats(count, 1.0));
    CAudioReadRequest q;
    q.count = count;
    q.left = l.data();
    q.right = r.data();
    q.scratch = scratch.data();
    f->read(q);
    return l;
}

}  // namespace

// Ghost-copy a part, copy the ghost, undo the ghost copy and paste: the
// paste brings the ghost's source back into the pool, where the pasted
// ghost plays it. With an unrelated edit before the paste, the undone step
// goes first and the clipboard alone keeps the source.
TEST(ClipboardLifetime, AGhostPastedAfterItsMakingWasUndoneBringsItsSourceBack) {
    for (bool editFirst : {false, true}) {
        SCOPED_TRACE(editFirst ? "an edit before the paste" : "the paste right after the undo");
        PoisonedFrees poison;
        EditSong song;
        CTrack* t = song.addTrack(kTrackInstrument);
        CMidiPart* p = song.midiPart(t, 0, 1920);
        song.note(p, 0, 60, 100, 240);
        song.note(p, 960, 64, 90, 240);
        p->flags |= kPartSelected;
        song.seq->copySelectedParts(3840, 0, 0, nullptr);  // a ghost at 3840
        CPart* ghost = lifetimePartAt(song.lane(t), 3840);
        ASSERT_NE(ghost, nullptr);
        ASSERT_TRUE(ghost->isAlias());
        EXPECT_FALSE(p->flags & kPartSelected);
        copyParts(song.seq);
        ASSERT_EQ(song.seq->clipboard.count, 1);
        ASSERT_TRUE(static_cast<CPart*>(song.seq->clipboard.getAt(0))->isAlias());
        song.root->undo();
        EXPECT_EQ(song.seq->partPool.count, 0);
        EXPECT_EQ(song.lane(t)->parts.count, 1);
        int32_t edited = 0;
        if (editFirst) lifetimeUnrelatedEdit(song, &edited);

        song.seq->grid->snapOn = 0;
        ASSERT_TRUE(pasteParts(song.seq, song.lane(t), 7680, nullptr, false));
        CPart* pasted = lifetimePartAt(song.lane(t), 7680);
        ASSERT_NE(pasted, nullptr);
        ASSERT_TRUE(pasted->isAlias());
        ASSERT_EQ(song.seq->partPool.count, 1);
        EXPECT_EQ(pasted->aliasSource, song.seq->partPool.getAt(0));
        EXPECT_EQ(pasted->aliasSource->aliasCount, 1);
        EXPECT_EQ(midiEvents(pasted), (std::vector<NoteEv>{{0, 0x643C90, 240, false}, {960, 0x5A4090, 240, false}}));

        // It plays its source's notes where it was pasted.
        song.program()->loopOn = 0;
        std::vector<seqtest::Ev>* out = song.watch(t);
        song.play();
        song.blocks(9600 / 64);
        std::vector<seqtest::Ev> ons;
        for (const seqtest::Ev& e : song.notesOf(*out))
            if (midiStatus(e.message) == 0x90 && e.time >= 7680) ons.push_back(e);
        EXPECT_EQ(ons, (std::vector<seqtest::Ev>{{7680, seqtest::on(60, 100)}, {8640, seqtest::on(64, 90)}}));

        // Undo takes the source out with the paste, redo brings it back.
        song.root->undo();
        EXPECT_EQ(song.seq->partPool.count, 0);
        song.root->redo();
        EXPECT_EQ(song.seq->partPool.count, 1);
        // The clipboard lets go of it; the song keeps it.
        song.seq->clearClipboard();
        EXPECT_EQ(midiEvents(pasted).size(), 2u);
        // Undone and dropped: nothing refers to it any more.
        song.root->undo();
        lifetimeUnrelatedEdit(song, &edited);
        EXPECT_EQ(song.seq->partPool.count, 0);
        EXPECT_EQ(song.lane(t)->parts.count, 1);
    }
}

// Splice a clip into an audio part, copy the spliced part, undo the splice
// and paste the copy elsewhere: the spliced file comes back into the
// project with the paste, and the pasted clip plays it.
TEST(ClipboardLifetime, ASplicedPartPastedAfterTheSpliceWasUndonePlaysTheSplicedFile) {
    for (bool editFirst : {false, true}) {
        SCOPED_TRACE(editFirst ? "an edit before the paste" : "the paste right after the undo");
        PoisonedFrees poison;
        EditSong song;
        CTrack* t = song.addTrack(kTrackAudio);
        CAudioFile* fa = song.wav("a.wav", std::vector<int16_t>(3000, 1000));
        CAudioFile* fb = song.wav("b.wav", std::vector<int16_t>(1000, -2000));
        ASSERT_TRUE(fa && fb);
        CAudioPart* target = song.audioPart(t, 0, fa);
        CAudioPart* clip = song.audioPart(t, 20000, fb);
        clip->flags |= kPartSelected;
        copyParts(song.seq);
        song.seq->grid->snapOn = 0;
        ASSERT_TRUE(pasteParts(song.seq, song.lane(t), 1200, target, true));
        CAudioFile* spliced = static_cast<CAudioEvent*>(target->firstEvent())->sample;
        ASSERT_NE(spliced, fa);
        const int files = song.root->audioFiles.count;

        song.seq->deselectAllParts();
        target->flags |= kPartSelected;
        copyParts(song.seq);
        song.root->undo();
        EXPECT_EQ(song.root->audioFiles.indexOf(spliced), -1);
        EXPECT_EQ(static_cast<CAudioEvent*>(target->firstEvent())->sample, fa);
        int32_t edited = 0;
        if (editFirst) lifetimeUnrelatedEdit(song, &edited);

        ASSERT_TRUE(pasteParts(song.seq, song.lane(t), 40320, nullptr, false));
        CPart* pasted = lifetimePartAt(song.lane(t), 40320);
        ASSERT_NE(pasted, nullptr);
        CAudioEvent* e = static_cast<CAudioEvent*>(pasted->firstEvent());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->sample, spliced);
        EXPECT_EQ(song.root->audioFiles.count, files);
        EXPECT_GE(song.root->audioFiles.indexOf(e->sample), 0);
        ASSERT_EQ(e->sample->frameCount, 4000);
        const std::vector<float> l = lifetimeFrames(e->sample, 4000);
        EXPECT_NEAR(l[1199], 1000.0f / 32768, 1e-4);
        EXPECT_NEAR(l[1200], -2000.0f / 32768, 1e-4);
        EXPECT_NEAR(l[2200], 1000.0f / 32768, 1e-4);

        // Undo takes the file out with the paste, redo brings it back.
        song.root->undo();
        EXPECT_EQ(song.root->audioFiles.indexOf(spliced), -1);
        song.root->redo();
        EXPECT_GE(song.root->audioFiles.indexOf(spliced), 0);
        song.seq->clearClipboard();
        EXPECT_NEAR(lifetimeFrames(spliced, 4000)[1500], -2000.0f / 32768, 1e-4);
    }
}

// A file dropped on a playing part sounds; undo takes it out and a new edit
// drops the step that held it before the lane's next block: the clip's
// voice, which would still read the file through its tail, ends first.
// With the part on the clipboard the file outlives the step, and the voice
// ends when the clipboard lets go of it.
TEST(DroppedStepLifetime, AClipVoiceEndsBeforeTheFileItSoundsIsFreed) {
    for (bool onClipboard : {false, true}) {
        SCOPED_TRACE(onClipboard ? "the part on the clipboard" : "nothing else refers to the file");
        PoisonedFrees poison;
        EditSong song;
        CTrack* t = song.addTrack(kTrackAudio);
        CAudioFile* base = song.wav("quiet.wav", std::vector<int16_t>(4000, 0));
        CAudioPart* p = song.audioPart(t, 0, base);
        song.program()->loopOn = 0;
        song.seq->grid->snapOn = 0;
        std::vector<CAudioDrop> items(1);
        items[0].path = CStr(song.writeWav("loud.wav", std::vector<int16_t>(4000, 8000)).c_str());
        ASSERT_TRUE(dropOnPart(song.seq, p, items, 0, song.seq->grid->snapStep()));
        CAudioFile* dropped = static_cast<CAudioFile*>(song.root->audioFiles.last());
        if (onClipboard) {
            p->flags |= kPartSelected;
            copyParts(song.seq);
        }
        song.play();
        CChannel* ch = t->firstOutputChannel();
        float heard = 0.0f;
        for (int b = 0; b < 10; ++b) {
            song.block();
            heard = std::max(heard, std::fabs(ch->bufferL[song.frames - 1]));
        }
        EXPECT_GT(heard, 0.1f);  // the dropped file sounds
        song.root->undo();
        EXPECT_EQ(song.root->audioFiles.indexOf(dropped), -1);
        int32_t edited = 0;
        lifetimeUnrelatedEdit(song, &edited);
        if (onClipboard) {
            // Kept for the clipboard: the tail plays on from the file.
            song.block();
            EXPECT_NE(ch->bufferL[song.frames - 1], 0.0f);
            song.seq->clearClipboard();
        }
        // The voice ended with the file: no tail after it.
        song.blocks(80);
        EXPECT_EQ(ch->bufferL[song.frames - 1], 0.0f);
    }
}
