// The pool's "Replace" reaches every clip the use count counts: the song's
// parts, the sources its ghosts play, the clipboard's parts and a kept
// source a clipboard ghost plays. A paste then plays the file the project
// lists, whichever way the Replace went (done, undone, redone), and the
// clipboard is never left on a file that only a done step holds.
#include <gtest/gtest.h>

#include <string>

#include "pool_fixture.h"
#include "sequencer/edit/clipboard.h"
#include "setup/audio_pool/audio_pool.h"

using namespace pooltest;

namespace {

// A song with the pool file "old.wav" (100 frames) on an audio lane, as
// one part at tick 0 of one clip, or of two (a part that can have ghosts),
// each playing frames 10 to 20; and "new.wav" (1000 frames) on disk.
struct ReplaceSong : PoolSong {
    CAudioFile* old;
    CLane* audio;
    CAudioPart* part;
    std::string fresh;
    explicit ReplaceSong(bool multiClip = false) {
        old = file(dir + "old.wav");
        audio = lane(kTrackAudio);
        if (multiClip) {
            part = PoolSong::part(audio, 0, {old, old});
            part->multiclip = 1;
        } else {
            part = PoolSong::part(audio, 0, {old});
        }
        fresh = previewtest::monoWav(dir + "new.wav", 44100, 1000, [](int) { return 0.25f; });
    }
    // The Replace of old by new.wav; the new pool file.
    CAudioFile* replace() {
        EXPECT_TRUE(replacePoolFile(root, old, CStr(fresh.c_str())));
        return static_cast<CAudioFile*>(root->audioFiles.last());
    }
    void copyPart(CPart* p) {
        seq->deselectAllParts();
        p->flags |= kPartSelected;
        copyParts(seq);
    }
    // The first clip the clipboard's part plays (through a ghost's source).
    CAudioEvent* clipboardClip() {
        CPart* c = static_cast<CPart*>(seq->clipboard.getAt(0));
        return c ? static_cast<CAudioEvent*>(c->firstEvent()) : nullptr;
    }
    // Pastes the clipboard on the audio lane at the tick; the pasted part.
    CPart* paste(int32_t tick) {
        EXPECT_TRUE(pasteParts(seq, audio, tick, nullptr, false));
        for (CPart* p : listItems<CPart>(audio->parts))
            if (p->start == tick) return p;
        ADD_FAILURE() << "nothing pasted at " << tick;
        return nullptr;
    }
};

// The clip plays the file from the region, and the project lists the file
// (the pool shows it, a save writes it).
void expectPlaysListed(PoolSong& s, CAudioEvent* e, CAudioFile* f, int32_t begin, int32_t end) {
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->sample, f);
    EXPECT_GE(s.root->audioFiles.indexOf(f), 0);
    EXPECT_EQ(e->regionStart, begin);
    EXPECT_EQ(e->regionEnd, end);
}

}  // namespace

// A clip on the clipboard when the Replace runs: a paste plays the new
// file. Undone, the clipboard plays the old file from its old region again,
// and a paste then plays that, listed once more.
TEST(AudioPoolReplace, TheClipboardsClipsFollowTheReplaceAndItsUndo) {
    ReplaceSong s;
    s.copyPart(s.part);
    CAudioFile* now = s.replace();
    expectPlaysListed(s, s.clipboardClip(), now, 0, 999);
    EXPECT_EQ(CPoolUseCounts(s.root).count(now), 2);
    CPart* pasted = s.paste(7680);
    ASSERT_NE(pasted, nullptr);
    expectPlaysListed(s, static_cast<CAudioEvent*>(pasted->firstEvent()), now, 0, 999);

    s.root->undo();  // the paste
    s.root->undo();  // the Replace
    expectPlaysListed(s, s.clipboardClip(), s.old, 10, 20);
    s.root->redo();
    expectPlaysListed(s, s.clipboardClip(), now, 0, 999);
    s.root->undo();
    pasted = s.paste(11520);
    ASSERT_NE(pasted, nullptr);
    expectPlaysListed(s, static_cast<CAudioEvent*>(pasted->firstEvent()), s.old, 10, 20);
    // The paste dropped the undone Replace: the new file went with it.
    EXPECT_EQ(s.root->audioFiles.count, 1);
    EXPECT_EQ(CPoolUseCounts(s.root).count(s.old), 3);
}

// The clipboard took a clip of the old file while the Replace was undone:
// the redo replaces it there too, so a paste never plays a file that only
// the done Replace holds; its undo gives the clip back.
TEST(AudioPoolReplace, ARedoReachesWhatTheClipboardTookWhileTheReplaceWasUndone) {
    ReplaceSong s;
    CAudioFile* now = s.replace();
    s.root->undo();
    s.copyPart(s.part);
    expectPlaysListed(s, s.clipboardClip(), s.old, 10, 20);
    s.root->redo();
    EXPECT_LT(s.root->audioFiles.indexOf(s.old), 0);
    expectPlaysListed(s, s.clipboardClip(), now, 0, 999);
    CPart* pasted = s.paste(7680);
    ASSERT_NE(pasted, nullptr);
    expectPlaysListed(s, static_cast<CAudioEvent*>(pasted->firstEvent()), now, 0, 999);
    s.root->undo();
    s.root->undo();
    expectPlaysListed(s, s.clipboardClip(), s.old, 10, 20);
}

// The clipboard's parts change after the Replace (a copy of the new clip):
// the undo leaves them be (the clips it changed are gone: ASan) and a paste
// brings the new file back with it.
TEST(AudioPoolReplace, AnUndoAfterANewCopyLeavesTheClipboardAsItIs) {
    for (bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "the clipboard emptied" : "a new copy");
        ReplaceSong s;
        s.copyPart(s.part);
        CAudioFile* now = s.replace();
        if (cleared) {
            s.seq->clearClipboard();
            s.root->undo();
            EXPECT_EQ(s.seq->clipboard.count, 0);
            continue;
        }
        s.copyPart(s.part);
        s.root->undo();
        EXPECT_LT(s.root->audioFiles.indexOf(now), 0);
        CAudioEvent* kept = s.clipboardClip();
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->sample, now);
        CPart* pasted = s.paste(7680);
        ASSERT_NE(pasted, nullptr);
        expectPlaysListed(s, static_cast<CAudioEvent*>(pasted->firstEvent()), now, 0, 999);
    }
}

// Ghosts play their source's clips: the Replace changes the source, in the
// pool or kept for a ghost on the clipboard whose making was undone and
// dropped. A paste of that ghost brings the source back, playing a listed
// file, before and after the Replace's undo.
TEST(AudioPoolReplace, GhostsPlayTheNewFileThroughTheirSources) {
    {
        ReplaceSong s(true);
        s.part->flags |= kPartSelected;
        s.seq->copySelectedParts(3840, 0, 0, nullptr);
        ASSERT_EQ(s.seq->partPool.count, 1);
        ASSERT_TRUE(s.part->isAlias());
        CAudioFile* now = s.replace();
        for (CPart* p : listItems<CPart>(s.audio->parts)) {
            ASSERT_TRUE(p->isAlias());
            expectPlaysListed(s, static_cast<CAudioEvent*>(p->firstEvent()), now, 0, 999);
        }
        s.root->undo();
        expectPlaysListed(s, static_cast<CAudioEvent*>(s.part->firstEvent()), s.old, 10, 20);
    }
    ReplaceSong s(true);
    s.part->flags |= kPartSelected;
    s.seq->copySelectedParts(3840, 0, 0, nullptr);
    CPart* source = s.part->aliasSource;
    ASSERT_NE(source, nullptr);
    s.copyPart(s.part);
    ASSERT_EQ(static_cast<CPart*>(s.seq->clipboard.getAt(0))->aliasSource, source);
    s.root->undo();  // the ghost copy: the source leaves the pool
    CAudioFile* now = s.replace();  // drops the ghost copy; the root keeps the source
    ASSERT_GE(s.root->clipboardKept.indexOf(source), 0);
    expectPlaysListed(s, s.clipboardClip(), now, 0, 999);
    CPart* pasted = s.paste(7680);
    ASSERT_NE(pasted, nullptr);
    EXPECT_GE(s.seq->partPool.indexOf(source), 0);
    expectPlaysListed(s, static_cast<CAudioEvent*>(pasted->firstEvent()), now, 0, 999);
    s.root->undo();
    s.root->undo();
    expectPlaysListed(s, static_cast<CAudioEvent*>(source->firstEvent()), s.old, 10, 20);
    pasted = s.paste(11520);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->aliasSource, source);
    expectPlaysListed(s, static_cast<CAudioEvent*>(pasted->firstEvent()), s.old, 10, 20);
}
