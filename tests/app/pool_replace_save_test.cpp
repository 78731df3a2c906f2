// A project saved after clips were pasted around the audio pool's
// "Replace" (done, undone, redone, through a ghost's source) loads with
// every clip on the file it played: the file table carries each file a clip
// plays, and no clip is written without its file.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "project_fixture.h"
#include "sequencer/edit/clipboard.h"
#include "setup/audio_pool/audio_pool.h"
#include "test_support.h"

using namespace apptest;

namespace {

// Returns the path it was given, so that a caller can write the file and keep its name in one
// statement.
std::string writeWave(const std::string& path, int frames) {
    const std::vector<uint8_t> b = waveBytes(frames, 44100);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return path;
}

// Members are initialised in the order they are declared, so root must stay above seq, which is
// built on it.
struct ReplacedProject {
    std::string dir = testTempDir();
    CProject* root = newProject();
    CSequencer* seq = new CSequencer(root);
    CLane* audio;
    CPart* part;
    CAudioFile* old;
    std::string oldPath, newPath;

    // One clip (frames 10 to 20), or two: a part that can have ghosts.
    explicit ReplacedProject(bool multiClip) {
        root->createPorts();
        seq->createPorts();
        seq->setBlockSize(root->blockSize);
        root->children.add(seq);
        root->firstSequencer = seq;
        seq->grid->snapOn = 0;
        audio = seq->linkTrack(kTrackAudio, nullptr, -1);
        oldPath = writeWave(dir + "old.wav", 100);
        newPath = writeWave(dir + "new.wav", 1000);
        old = root->loadAudioFile(CStr(oldPath.c_str()), true);
        CAudioPart* p = new CAudioPart;
        for (int i = 0; i < (multiClip ? 2 : 1); ++i) {
            CAudioEvent* e = newAudioEvent(nullptr);
            e->sample = old;
            e->regionStart = 10;
            e->regionEnd = 20;
            p->insertEvent(960 * i, e);
        }
        p->multiclip = multiClip ? 1 : 0;
        // Two clips start at 0 and 960, so a length of 1920 gives each 960; a single clip's part
        // takes the length the sequencer works out.
        p->length = multiClip ? 1920 : seq->partLength(p);
        audio->parts.add(p);
        part = p;
    }
    ~ReplacedProject() { delete root; }
    // The destructor deletes root, so a copy of this object would delete the same project twice.
    ReplacedProject(const ReplacedProject&) = delete;
    ReplacedProject& operator=(const ReplacedProject&) = delete;

    // copyParts is given no part and goes by the selection, so all others are deselected first.
    void copy(CPart* p) {
        seq->deselectAllParts();
        p->flags |= kPartSelected;
        copyParts(seq);
    }
    void replace() { EXPECT_TRUE(replacePoolFile(root, old, CStr(newPath.c_str()))); }
    // 7680 lies beyond the two-clip part, 1920 long, and beyond its ghost made with 3840, so the
    // pasted part covers neither.
    void paste() { EXPECT_TRUE(pasteParts(seq, audio, 7680, nullptr, false)); }
    void ghostCopy() {
        seq->deselectAllParts();
        part->flags |= kPartSelected;
        seq->copySelectedParts(3840, 0, 0, nullptr);
    }
};

CSequencer* loadedSequencer(CProject* p) {
    for (CComp* c : listItems<CComp>(p->children))
        if (c->type == compSequencer) return static_cast<CSequencer*>(c);
    return nullptr;
}

}  // namespace

// Each case edits a new project, writes it to memory and reads it into a second one, so the clips
// compared come from the saved data and not from the edited objects.
TEST(PoolReplaceSave, EveryPastedClipLoadsWithTheFileItPlayed) {
    struct Case {
        const char* what;
        std::function<void(ReplacedProject&)> edit;
        bool multiClip;
        bool onNew;  // the clips play new.wav (else old.wav)
    };
    const Case cases[] = {
        {"copy, Replace, paste",
         [](ReplacedProject& r) {
             // The clip is copied while it still plays old.wav, yet the paste after the
             // replacement must play new.wav.
             r.copy(r.part);
             r.replace();
             r.paste();
         },
         false, true},
        {"copy, Replace, undo, paste",
         [](ReplacedProject& r) {
             r.copy(r.part);
             r.replace();
             r.root->undo();
             r.paste();
         },
         false, false},
        {"Replace, undo, copy, redo, paste",
         [](ReplacedProject& r) {
             r.replace();
             r.root->undo();
             // The copy is taken while the undo has old.wav back in place; the redo then means
             // that the paste must follow to new.wav.
             r.copy(r.part);
             r.root->redo();
             r.paste();
         },
         false, true},
        {"ghost copy, Replace",
         [](ReplacedProject& r) {
             // Nothing is pasted here: the source's two clips and the ghost's two make the four
             // expected.
             r.ghostCopy();
             r.replace();
         },
         true, true},
        {"ghost copy, copy the ghost, undo, Replace, paste",
         [](ReplacedProject& r) {
             r.ghostCopy();
             r.copy(r.part);
             // This takes the ghost away again, so the four clips expected are the source's two
             // and the two pasted from the clipboard.
             r.root->undo();
             r.replace();
             r.paste();
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplacedProject r(c.multiClip);
        c.edit(r);
        CProjectFileHost host;
        CMemStream saved;
        ASSERT_TRUE(writeProject(r.root, &host, &saved));
        // Held by a smart pointer because a failing ASSERT returns from the test at once, which
        // also skips the remaining cases.
        std::unique_ptr<CProject> loaded(newProject());
        CProjectFileHost host2;
        // Writing leaves the stream at its end, so it is wound back before reading.
        saved.seek(0, 0);
        ASSERT_TRUE(readProject(loaded.get(), &host2, &saved));
        CSequencer* seq = loadedSequencer(loaded.get());
        ASSERT_NE(seq, nullptr);
        CLane* lane = nullptr;
        // A lane may have no track, so that is tested before the track's type.
        for (CLane* l : listItems<CLane>(seq->currentProgram()->lanes))
            if (l->track && l->track->trackType == kTrackAudio) lane = l;
        ASSERT_NE(lane, nullptr);
        const std::string expected = c.onNew ? r.newPath : r.oldPath;
        int clips = 0;
        for (CPart* p : listItems<CPart>(lane->parts))
            for (CEventNode* n = p->firstEvent(); n; n = n->next) {
                const CAudioEvent* e = static_cast<CAudioEvent*>(n);
                // Counted before the file is checked, so a clip without its file still counts
                // towards the total and the loop goes on to the others.
                ++clips;
                if (!e->sample) {
                    ADD_FAILURE() << "the clip of the part at " << p->start << " lost its file";
                    continue;
                }
                EXPECT_EQ(std::string(e->sample->path.text()), expected) << p->start;
                // A replaced clip ends at the last of new.wav's 1000 frames, 999 counted from 0;
                // one on old.wav keeps the 20 set at the start.
                EXPECT_EQ(e->regionEnd, c.onNew ? 999 : 20) << p->start;
            }
        // Without this count a lane that loaded empty would pass, as the loops above would check
        // nothing.
        EXPECT_EQ(clips, c.multiClip ? 4 : 2);
    }
}
