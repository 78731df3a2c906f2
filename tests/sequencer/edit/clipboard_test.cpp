// The part clipboard: copies of parts and of selected events, pastes on
// lanes and into parts, splicing audio and dropping files on a part.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/background_threads.h"
#include "engine/undo.h"
#include "sequencer/edit/audio_splice.h"
#include "sequencer/edit/clipboard.h"
#include "edit_fixture.h"

using namespace edittest;

namespace {

// A clip of a part the copy tests make: the whole file, at a tick.
struct ClipboardClip {
    int32_t at;
    CAudioFile* file;
    bool selected;
};

// A selected multi-clip audio part on the lane, holding the clips.
CAudioPart* addClipboardClipPart(CLane* lane, int32_t start, int32_t length, const std::vector<ClipboardClip>& clips) {
    CAudioPart* p = new CAudioPart;
    p->start = start;
    p->length = length;
    p->multiclip = 1;
    for (const ClipboardClip& c : clips) {
        CAudioEvent* e = newAudioEvent(nullptr);
        e->sample = c.file;
        e->regionEnd = c.file->frameCount - 1;
        if (c.selected) e->flags |= kEventSelected;
        p->insertEvent(c.at, e);
    }
    p->flags |= kPartSelected;
    lane->parts.add(p);
    return p;
}

}  // namespace

TEST(Clipboard, SelectedNotesCopyAloneAndMergeAtTheSnappedMouseTick) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    CMidiPart* p = song.midiPart(t, 3840, 3840);
    song.note(p, 3840, 60, 100, 240);
    song.note(p, 4320, 62, 100, 240)->flags |= kEventSelected;
    song.note(p, 4800, 64, 100, 240)->flags |= kEventSelected;
    p->flags |= kPartSelected;
    copyParts(song.seq);
    ASSERT_EQ(song.seq->clipboard.count, 1);
    CPart* c = static_cast<CPart*>(song.seq->clipboard.getAt(0));
    EXPECT_EQ(c->start, 0);
    EXPECT_EQ(midiEvents(c), (std::vector<NoteEv>{{0, 0x643E90, 240, true}, {480, 0x644090, 240, true}}));

    // Into the same part (in-track editor open) at a mouse tick that snaps
    // to 5760 on the 240 grid: the copies arrive selected, the rest not.
    song.seq->grid->setIndex(3);
    song.seq->grid->snapOn = 1;
    ASSERT_TRUE(pasteParts(song.seq, song.lane(t), 5700, p, true));
    EXPECT_EQ(midiEvents(p), (std::vector<NoteEv>{{0, 0x643C90, 240, false},
                                              {480, 0x643E90, 240, false},
                                              {960, 0x644090, 240, false},
                                              {1920, 0x643E90, 240, true},
                                              {2400, 0x644090, 240, true}}));
    EXPECT_EQ(song.lane(t)->parts.count, 1);
    song.root->undo();
    EXPECT_EQ(midiEvents(p).size(), 3u);
}

TEST(Clipboard, PartsKeepTheirLaneDistanceAndTheEarliestLandsOnTheTick) {
    EditSong song;
    std::vector<CTrack*> tracks;
    for (int i = 0; i < 5; i++) tracks.push_back(song.addTrack(i == 2 ? kTrackAudio : kTrackInstrument));
    CMidiPart* a = song.midiPart(tracks[1], 1000, 960);
    CMidiPart* b = song.midiPart(tracks[3], 1500, 960);
    a->flags |= kPartSelected;
    b->flags |= kPartSelected;
    copyParts(song.seq);
    ASSERT_EQ(song.seq->clipboard.count, 2);
    song.seq->grid->setIndex(5);  // 960
    song.seq->grid->snapOn = 1;
    // Lane 0 under the mouse: the copies go to lanes 0 and 2; lane 2 is an
    // audio track and refuses the MIDI part.
    ASSERT_TRUE(pasteParts(song.seq, song.lane(tracks[0]), 7900, nullptr, false));
    std::vector<CPart*> l0 = partsOf(song.lane(tracks[0]));
    ASSERT_EQ(l0.size(), 1u);
    EXPECT_EQ(l0[0]->start, 7680);
    EXPECT_TRUE(l0[0]->flags & kPartSelected);
    EXPECT_FALSE(a->flags & kPartSelected);  // the old selection was cleared
    EXPECT_EQ(song.lane(tracks[2])->parts.count, 0);
    // Lane 3 under the mouse: the second copy would need lane 5, which does
    // not exist.
    ASSERT_TRUE(pasteParts(song.seq, song.lane(tracks[3]), 0, nullptr, false));
    std::vector<CPart*> l3 = partsOf(song.lane(tracks[3]));
    ASSERT_EQ(l3.size(), 2u);
    // The lane keeps its parts in start order: the copy comes first.
    EXPECT_EQ(l3[0]->start, 0);
    EXPECT_EQ(l3[1], b);
    // The part editor pastes only a single clipboard part.
    EXPECT_FALSE(pasteAtMouse(song.seq, a, 0));
}

// A paste at the mouse goes to the nearest grid step whether snapping is
// on or off.
TEST(Clipboard, APasteAtTheMouseSnapsToTheGridStepAlsoWithSnappingOff) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.midiPart(t, 0, 960);
    a->flags |= kPartSelected;
    copyParts(song.seq);
    song.seq->grid->setIndex(5);  // 960
    for (int on : {1, 0}) {
        song.seq->grid->snapOn = on;
        ASSERT_TRUE(pasteParts(song.seq, song.lane(t), 4000, nullptr, false)) << on;
        CPart* pasted = nullptr;
        for (CPart* p : partsOf(song.lane(t)))
            if (p->flags & kPartSelected) pasted = p;
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->start, 3840) << "snap " << on;
        song.root->undo();
    }
}

// A paste deselects the parts of the program it pastes into; another
// arrangement program keeps its selection.
TEST(Clipboard, APasteLeavesTheSelectionOfOtherProgramsAlone) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* here = song.midiPart(t, 0, 960);
    CProgram* other = song.seq->newProgram();
    song.seq->programs.add(other);
    CMidiPart* there = new CMidiPart;
    there->flags |= kPartSelected;
    other->laneOf(t)->parts.add(there);
    here->flags |= kPartSelected;
    copyParts(song.seq);
    ASSERT_TRUE(pasteParts(song.seq, song.lane(t), 3840, nullptr, false));
    EXPECT_FALSE(here->flags & kPartSelected);
    EXPECT_TRUE(there->flags & kPartSelected);
}

// The part given as the one under the mouse is a target only while the
// lane holds it: one an undo took away (kept by the redo tail, which the
// new step drops) leaves the paste to go on the lane as a new part.
TEST(Clipboard, APartTheLaneNoLongerHoldsIsNoTargetOfAPaste) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    CMidiPart* p = song.midiPart(t, 0, 3840);
    song.note(p, 0, 60, 100, 240);
    p->flags |= kPartSelected;
    copyParts(song.seq);
    song.seq->grid->setIndex(5);  // 960
    ASSERT_TRUE(pasteParts(song.seq, song.lane(t), 7680, nullptr, true));
    ASSERT_EQ(song.lane(t)->parts.count, 2);
    CPart* gone = partsOf(song.lane(t))[1];
    ASSERT_NE(gone, p);
    song.root->undo();
    ASSERT_EQ(song.lane(t)->parts.count, 1);
    ASSERT_TRUE(pasteParts(song.seq, song.lane(t), 7680, gone, true));
    EXPECT_STREQ(song.root->undoName().text(), "Paste");
    const std::vector<CPart*> parts = partsOf(song.lane(t));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1]->start, 7680);
    EXPECT_EQ(midiEvents(parts[1]).size(), 1u);
    EXPECT_EQ(midiEvents(p).size(), 1u);
}

// An empty clipboard pastes nothing but still deselects every part; the
// step holds no change, so no undo step is kept and the redo tail stays.
TEST(Clipboard, APasteWithAnEmptyClipboardDeselectsAndKeepsNoStep) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.midiPart(t, 0, 960);
    p->flags |= kPartSelected;
    copyParts(song.seq);
    ASSERT_TRUE(pasteParts(song.seq, song.lane(t), 3840, nullptr, false));
    song.root->undo();
    p->flags |= kPartSelected;
    song.seq->clearClipboard();
    const int32_t steps = song.root->undoList.count, index = song.root->undoIndex;
    EXPECT_FALSE(pasteParts(song.seq, song.lane(t), 3840, nullptr, false));
    EXPECT_FALSE(p->flags & kPartSelected);
    EXPECT_EQ(song.lane(t)->parts.count, 1);
    EXPECT_EQ(song.root->undoList.count, steps);
    EXPECT_EQ(song.root->undoIndex, index);
}

TEST(Clipboard, CutTakesTheSelectedPartsAndUndoBringsThemBack) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.midiPart(t, 0, 960);
    CMidiPart* b = song.midiPart(t, 1920, 960);
    a->flags |= kPartSelected;
    b->flags |= kPartSelected;
    cutParts(song.seq);
    EXPECT_EQ(song.lane(t)->parts.count, 0);
    EXPECT_EQ(song.seq->clipboard.count, 2);
    // The song view's delete did it.
    EXPECT_STREQ(song.root->undoName().text(), "Delete");
    song.root->undo();
    EXPECT_EQ(song.lane(t)->parts.count, 2);
}

// Cut of a range marked in a clip takes the range's audio to the clipboard
// and runs the song view's delete on it, the audio function "Delete" (the
// range silenced in a new file); the part stays.
TEST(Clipboard, CutOfAMarkedRangeKeepsThePartAndDeletesTheRange) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackAudio);
    t->flags |= kTrackRowsOpen;  // a range is marked in the in-track editor
    CAudioFile* original = song.wav("clip.wav", std::vector<int16_t>(3000, 100));
    CAudioPart* p = song.audioPart(t, 0, original);
    p->flags |= kPartSelected;
    song.seq->editState->rangePart = p;
    song.seq->editState->rangeStart = 1000;  // a tick is a frame here
    song.seq->editState->rangeEnd = 2000;
    cutParts(song.seq);
    ASSERT_EQ(song.lane(t)->parts.count, 1);
    EXPECT_STREQ(song.root->undoName().text(), "Delete");
    CAudioEvent* e = static_cast<CAudioEvent*>(p->firstEvent());
    ASSERT_NE(e->sample, original);
    ASSERT_EQ(e->sample->frameCount, 3000);
    float l[3000], r[3000];
    std::vector<float> scratch(CAudioFile::scratchFloats(3000, 1.0));
    CAudioReadRequest q;
    q.count = 3000;
    q.left = l;
    q.right = r;
    q.scratch = scratch.data();
    e->sample->read(q);
    EXPECT_NEAR(l[999], 100.0f / 32768, 1e-4);
    EXPECT_EQ(l[1500], 0.0f);
    EXPECT_NEAR(l[2000], 100.0f / 32768, 1e-4);
    ASSERT_EQ(song.seq->clipboard.count, 1);
    const CAudioEvent* piece = static_cast<CAudioEvent*>(static_cast<CPart*>(song.seq->clipboard.getAt(0))->firstEvent());
    EXPECT_EQ(piece->regionStart, 1000);
    EXPECT_EQ(piece->regionEnd, 2000);
}

// Selected clips of a long multi-clip part copy into a new audio part
// named like it: a new part's length, grown to each clip's end rounded to
// the nearest quarter note, never the source's length or colour.
TEST(Clipboard, SelectedClipsCopyIntoANewPartAsLongAsTheyNeed) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackAudio);
    t->flags |= kTrackRowsOpen;
    CAudioFile* f = song.wav("clip.wav", std::vector<int16_t>(480, 100));  // 480 ticks
    struct Case {
        std::vector<int32_t> selectedAt;
        int32_t length;
        int32_t multiclip;
    } cases[] = {
        {{0, 960}, 3840, 1},     // 1440 rounds to 1920, inside a new part's 3840
        {{960, 6000}, 5760, 1},  // 5040 + 480 = 5520 rounds to 5760
        {{3000}, 3840, 0},       // one clip: a single-clip part
    };
    for (const Case& c : cases) {
        std::vector<ClipboardClip> clips;
        for (int32_t at : {0, 960, 3000, 6000})
            clips.push_back({at, f, std::count(c.selectedAt.begin(), c.selectedAt.end(), at) > 0});
        CAudioPart* p = addClipboardClipPart(song.lane(t), 7680, 8 * 3840, clips);
        p->colour = 0x123456;
        p->setName("Loops");
        copyParts(song.seq);
        ASSERT_EQ(song.seq->clipboard.count, 1);
        CAudioPart* copy = static_cast<CAudioPart*>(song.seq->clipboard.getAt(0));
        EXPECT_EQ(copy->length, c.length) << c.selectedAt.size();
        EXPECT_EQ(copy->multiclip, c.multiclip);
        EXPECT_EQ(copy->colour, -1);
        EXPECT_STREQ(copy->getName().text(), "Loops");
        std::vector<int32_t> ticks;
        int32_t tick = 0;
        for (CEventNode* n = copy->firstEvent(); n; n = n->next) {
            tick += n->delta;
            ticks.push_back(tick);
            EXPECT_FALSE(n->flags & kEventSelected);
        }
        std::vector<int32_t> want;
        for (int32_t s : c.selectedAt) want.push_back(s - c.selectedAt[0]);
        EXPECT_EQ(ticks, want);
        song.lane(t)->parts.remove(p);
        delete p;
    }
}

// Copied clips go into a new part, which counts one channel as every new
// audio part does, whatever count the part they came from had; a stereo
// first clip still tells the part editor its two channels.
TEST(Clipboard, SelectedClipsCopyIntoAPartOfOneChannel) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackAudio);
    t->flags |= kTrackRowsOpen;
    CAudioFile* mono = song.wav("mono.wav", std::vector<int16_t>(480, 100));
    CAudioFile* stereo = song.wav("stereo.wav", std::vector<int16_t>(960, 100), 1920, 2);
    ASSERT_TRUE(mono && stereo);
    ASSERT_EQ(stereo->channels, 2);
    struct Case {
        int32_t sourceChannels;
        CAudioFile* first;
        int selected;  // clips selected from the first on
    } cases[] = {
        {2, mono, 2},    // mono clips out of a part counted as 2
        {2, mono, 1},    // one of them: a single-clip copy
        {1, stereo, 2},  // a stereo first clip
        {2, stereo, 1},
    };
    for (const Case& c : cases) {
        CAudioPart* p = addClipboardClipPart(song.lane(t), 3840, 4 * 3840,
                                             {{0, c.first, c.selected > 0}, {960, mono, c.selected > 1},
                                              {3000, mono, c.selected > 2}});
        p->channels = c.sourceChannels;
        copyParts(song.seq);
        ASSERT_EQ(song.seq->clipboard.count, 1);
        CAudioPart* copy = static_cast<CAudioPart*>(song.seq->clipboard.getAt(0));
        EXPECT_EQ(copy->channels, 1) << c.sourceChannels << " " << c.first->channels << " " << c.selected;
        ASSERT_NE(copy->firstEvent(), nullptr);
        EXPECT_EQ(static_cast<CAudioEvent*>(copy->firstEvent())->sample, c.first);
        song.lane(t)->parts.remove(p);
        delete p;
    }
}

// Selected notes or hits copy into a part whose content starts at its own
// start, whatever offset the source had (a negative one would put the
// first copy before the part's start, where nothing sounds): a paste plays
// the first copy at the pasted part's start.
TEST(Clipboard, SelectedEventsCopyWithoutTheSourcesOffset) {
    for (int32_t offset : {480, -480, -3000}) {
        for (bool drums : {false, true}) {
            EditSong song;
            CTrack* t = song.addTrack(drums ? kTrackDrum : kTrackInstrument);
            t->flags |= kTrackRowsOpen;  // the events are selected in the in-track editor
            CPart* p = drums ? static_cast<CPart*>(new CDrumPart) : static_cast<CPart*>(new CMidiPart);
            p->start = 3840;
            p->length = 3840;
            p->offset = offset;
            song.lane(t)->parts.add(p);
            for (int32_t at : {960, 3360, 3840}) {
                CEventNode* e;
                if (drums) {
                    CDrumEvent* hit = newDrumEvent(nullptr);
                    hit->row = at / 960;
                    e = hit;
                } else {
                    CMidiEvent* n = newMidiEvent(nullptr);
                    n->message = packMidi(0x90, 60, 100);
                    n->length = 240;
                    e = n;
                }
                if (at != 960) e->flags |= kEventSelected;
                p->insertEvent(at, e);
            }
            p->flags |= kPartSelected;
            copyParts(song.seq);
            ASSERT_EQ(song.seq->clipboard.count, 1);
            CPart* copy = static_cast<CPart*>(song.seq->clipboard.getAt(0));
            const std::string what = (drums ? "drum, offset " : "MIDI, offset ") + std::to_string(offset);
            EXPECT_EQ(copy->type, drums ? kPartDrum : kPartMidi) << what;
            EXPECT_EQ(copy->offset, 0) << what;
            EXPECT_EQ(copy->length, 3840) << what;
            std::vector<int32_t> ticks;
            int32_t tick = 0;
            for (CEventNode* n = copy->firstEvent(); n; n = n->next) ticks.push_back(tick += n->delta);
            EXPECT_EQ(ticks, (std::vector<int32_t>{0, 480})) << what;

            song.seq->grid->setIndex(5);  // 960
            song.seq->grid->snapOn = 1;
            ASSERT_TRUE(pasteParts(song.seq, song.lane(t), 11600, nullptr, false)) << what;
            CPart* pasted = nullptr;
            for (CPart* q : partsOf(song.lane(t)))
                if (q->flags & kPartSelected) pasted = q;
            ASSERT_NE(pasted, nullptr) << what;
            ASSERT_NE(pasted->firstEvent(), nullptr) << what;
            EXPECT_EQ(pasted->start, 11520) << what;
            EXPECT_EQ(pasted->start + pasted->offset + pasted->firstEvent()->delta, 11520) << what;
        }
    }
}

TEST(Clipboard, SplicingAClipMakesANewFileOfBothLengths) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackAudio);
    std::vector<int16_t> a(3000), b(1000);
    for (size_t i = 0; i < a.size(); i++) a[i] = 1000;
    for (size_t i = 0; i < b.size(); i++) b[i] = -2000;
    CAudioFile* fa = song.wav("a.wav", a);
    CAudioFile* fb = song.wav("b.wav", b);
    ASSERT_TRUE(fa && fb);
    CAudioPart* target = song.audioPart(t, 0, fa);
    CAudioPart* clip = song.audioPart(t, 20000, fb);
    clip->flags |= kPartSelected;
    copyParts(song.seq);
    // 1920 Hz at 120 bpm: a tick is a frame; the splice goes in at 1200.
    song.seq->grid->snapOn = 0;
    ASSERT_TRUE(pasteParts(song.seq, song.lane(t), 1200, target, true));
    CAudioEvent* e = static_cast<CAudioEvent*>(target->firstEvent());
    ASSERT_NE(e->sample, fa);
    EXPECT_EQ(e->sample->frameCount, 4000);
    EXPECT_EQ(e->regionEnd, 3999);
    EXPECT_EQ(fa->frameCount, 3000);  // the old file stays as it was
    EXPECT_EQ(song.root->audioFiles.indexOf(e->sample) >= 0, true);
    // The new file: a up to 1200, then b, then the rest of a.
    float l[4000], r[4000];
    CAudioReadRequest q;
    std::vector<float> scratch(CAudioFile::scratchFloats(4000, 1.0));
    q.count = 4000;
    q.left = l;
    q.right = r;
    q.scratch = scratch.data();
    e->sample->read(q);
    EXPECT_NEAR(l[1199], 1000.0f / 32768, 1e-4);
    EXPECT_NEAR(l[1200], -2000.0f / 32768, 1e-4);
    EXPECT_NEAR(l[2199], -2000.0f / 32768, 1e-4);
    EXPECT_NEAR(l[2200], 1000.0f / 32768, 1e-4);
    song.root->undo();
    EXPECT_EQ(static_cast<CAudioEvent*>(target->firstEvent())->sample, fa);
}

// The splice reads both files while their clips play: a streamed file's
// handle and read-ahead buffers are the audio thread's, so the splice reads
// through readers of its own and leaves them as the playing clip left them.
TEST(Clipboard, ASpliceLeavesThePlayingClipsReadAheadAlone) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackAudio);
    std::vector<int16_t> a(100000), b(50000, -2000);
    for (size_t i = 0; i < a.size(); i++) a[i] = static_cast<int16_t>(i % 1000);
    CAudioFile* fa = song.wav("long_a.wav", a);
    CAudioFile* fb = song.wav("long_b.wav", b);
    ASSERT_TRUE(fa && fb);
    ASSERT_TRUE(fa->streamed && fb->streamed);
    // The stream thread is held off: the buffers change only by the reads
    // made here, and this thread reads their fields without a hand-over.
    struct HeldOff {
        explicit HeldOff(CProject* p) : p(p) { p->pauseBackgroundThreads(); }
        ~HeldOff() { p->resumeBackgroundThreads(); }
        CProject* p;
    } heldOff(song.root);
    CAudioPart* target = song.audioPart(t, 0, fa);
    CAudioPart* clip = song.audioPart(t, 200000, fb);
    // The clips play: each file's read-ahead sits near its end.
    std::vector<float> l(256), r(256), scratch(CAudioFile::scratchFloats(256, 1.0));
    struct Held {
        int32_t state;
        int64_t start;
        int32_t count;
    };
    auto play = [&](CAudioFile* f, int at) {
        CAudioReadRequest q;
        q.count = 256;
        q.left = l.data();
        q.right = r.data();
        q.scratch = scratch.data();
        q.position = at;
        f->read(q);
        std::vector<Held> held;
        for (const CAudioStreamBuffer& s : f->streamBuf) held.push_back({s.state.load(), s.start, s.count});
        return held;
    };
    auto same = [](const std::vector<Held>& x, const std::vector<Held>& y) {
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].state != y[i].state || x[i].start != y[i].start || x[i].count != y[i].count) return false;
        return true;
    };
    const std::vector<Held> heldA = play(fa, 90500);
    EXPECT_NEAR(l[0], 500 / 32768.0f, 1e-4);
    const std::vector<Held> heldB = play(fb, 45000);

    clip->flags |= kPartSelected;
    copyParts(song.seq);
    song.seq->grid->snapOn = 0;
    ASSERT_TRUE(pasteParts(song.seq, song.lane(t), 1200, target, true));
    std::vector<Held> now;
    for (const CAudioStreamBuffer& s : fa->streamBuf) now.push_back({s.state.load(), s.start, s.count});
    EXPECT_TRUE(same(now, heldA)) << "the splice moved the target file's read-ahead";
    now.clear();
    for (const CAudioStreamBuffer& s : fb->streamBuf) now.push_back({s.state.load(), s.start, s.count});
    EXPECT_TRUE(same(now, heldB)) << "the splice moved the clip file's read-ahead";

    // The new file is whole: a up to 1200, b, then the rest of a.
    CAudioFile* spliced = static_cast<CAudioEvent*>(target->firstEvent())->sample;
    ASSERT_EQ(spliced->frameCount, 150000);
    for (int at : {0, 1199, 1200, 51199, 51200, 149999}) {
        SCOPED_TRACE(at);
        const float want = at < 1200 ? a[at] / 32768.0f : at < 51200 ? -2000 / 32768.0f : a[at - 50000] / 32768.0f;
        play(spliced, at);
        EXPECT_NEAR(l[0], want, 1e-4);
    }
}

TEST(Clipboard, DroppingThreeFilesNamesTheStepAfterThem) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioFile* base = song.wav("base.wav", std::vector<int16_t>(960, 10));
    CAudioPart* p = song.audioPart(t, 3840, base);
    std::vector<CAudioDrop> items(4);
    items[0].path = CStr((song.dir + "kick.wav").c_str());
    items[1].path = CStr((song.dir + "notes.txt").c_str());  // not audio: left out
    items[2].path = CStr((song.dir + "snare.wav").c_str());
    items[3].path = CStr((song.dir + "hat.wav").c_str());
    for (const char* n : {"kick.wav", "snare.wav", "hat.wav"}) song.wav(n, std::vector<int16_t>(480, 20));
    const int before = song.root->audioFiles.count;
    song.seq->grid->snapOn = 0;
    ASSERT_TRUE(dropOnPart(song.seq, p, items, 4800, song.seq->grid->snapStep()));
    EXPECT_STREQ(song.root->undoName().text(), "Drop kick.wav, snare.wav, hat.wav");
    EXPECT_EQ(static_cast<CAudioPart*>(p)->multiclip, 1);
    int clips = 0;
    for (CEventNode* n = p->firstEvent(); n; n = n->next) clips++;
    EXPECT_EQ(clips, 4);
    EXPECT_EQ(song.root->audioFiles.count, before);  // they were already open
    EXPECT_EQ(dropStepName({CStr("a"), CStr("b"), CStr("c")}), CStr("Drop a, b, c"));
}

// Files new to the project join its list through the drop's step, never
// outside it, while the loader walks that list to build their overviews;
// undo takes them out again and redo brings them back. ASan and TSan.
TEST(Clipboard, NewFilesDroppedOnAPartJoinTheProjectWithTheStepWhileTheLoaderWalksIt) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioFile* base = song.wav("base.wav", std::vector<int16_t>(960, 10));  // the loader runs from here
    CAudioPart* p = song.audioPart(t, 3840, base);
    song.seq->grid->snapOn = 0;
    std::vector<CAudioFile*> dropped;
    for (int i = 0; i < 40; ++i) {
        std::vector<CAudioDrop> items(1);
        const std::string path = song.writeWav("new" + std::to_string(i) + ".wav", std::vector<int16_t>(2400, 30));
        items[0].path = CStr(path.c_str());
        const int before = song.root->audioFiles.count;
        ASSERT_TRUE(dropOnPart(song.seq, p, items, 4800 + 20 * i, song.seq->grid->snapStep()));
        ASSERT_EQ(song.root->audioFiles.count, before + 1) << i;
        CAudioFile* f = static_cast<CAudioFile*>(song.root->audioFiles.last());
        EXPECT_EQ(std::string(f->path.text()), path);
        dropped.push_back(f);
        if (i % 2 == 1) {
            song.root->undo();
            EXPECT_EQ(song.root->audioFiles.indexOf(f), -1) << i;
            song.root->redo();
            EXPECT_EQ(song.root->audioFiles.indexOf(f), before) << i;
        }
    }
    // Every file gets its overview from the loader.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto built = [&] {
        for (CAudioFile* f : dropped)
            if (f->peaksNeeded.load()) return false;
        return true;
    };
    while (!built() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(built());
}

// A long file dropped and undone at once, while the loader still builds its
// overview outside the list, then a new edit: the step that held the file
// goes, and the file with it, only once the loader has let go of it.
TEST(Clipboard, AFileWhoseDropWasUndoneGoesWithItsStepOnlyOnceTheLoaderLetsGo) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioFile* base = song.wav("base.wav", std::vector<int16_t>(960, 10));
    CAudioPart* p = song.audioPart(t, 3840, base);
    song.seq->grid->snapOn = 0;
    int32_t edited = 0;
    int caught = 0;
    for (int round = 0; round < 3; ++round) {
        std::vector<CAudioDrop> items(1);
        // Long enough that its overview takes the loader a while.
        const std::string path = song.writeWav("long" + std::to_string(round) + ".wav",
                                               std::vector<int16_t>(1024 * 1024, static_cast<int16_t>(100 + round)));
        items[0].path = CStr(path.c_str());
        ASSERT_TRUE(dropOnPart(song.seq, p, items, 4800, song.seq->grid->snapStep()));
        CAudioFile* f = static_cast<CAudioFile*>(song.root->audioFiles.last());
        ASSERT_NE(song.root->loaderThread, nullptr);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (song.root->loaderThread->building.load() != f && f->peaksNeeded.load() &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        if (song.root->loaderThread->building.load() == f) ++caught;
        song.root->undo();
        // A new step drops the undone one from the history.
        CUndoAction* step = song.root->beginUndoStep(CStr("Edit"), song.seq, 0);
        step->setIntValue(&edited, round + 1);
        song.root->commitUndoStep(step, false);
        EXPECT_EQ(song.root->audioFiles.indexOf(f), -1);
    }
    EXPECT_EQ(edited, 3);
    RecordProperty("caught", caught);
}
