// Cutting parts in time: "Split" at a tick, "Insert bars" and "Remove bars"
// all cut through CSequencer::splitPart. Every part kind keeps what it
// played where it played it (events counted by song tick), and audio is
// measured sample by sample: the cut plays once, the gap is silent, the
// removed range is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "engine/undo.h"
#include "sequencer/files/song_pieces.h"
#include "sequencer/model/bar_edits.h"
#include "sequencer/model/part_operations.h"
#include "../playback/song_fixture.h"

using namespace seqtest;

namespace {

enum CutKind { kCutSplit, kCutInsert, kCutRemove };
constexpr int32_t kCutAt = 481;   // the left half's last frame is a zero of the tone
constexpr int32_t kCutCount = 192;

// Runs the cut the commands run, as one step.
void cutSong(Song& s, CutKind kind) {
    CProgram* p = s.program();
    if (kind == kCutInsert) {
        ASSERT_TRUE(insertBars(s.seq, p, kCutAt, kCutCount));
    } else if (kind == kCutRemove) {
        ASSERT_TRUE(removeBars(s.seq, p, kCutAt, kCutCount));
    } else {
        std::vector<CLane*> lanes;
        for (CLane* l : listItems<CLane>(p->lanes)) lanes.push_back(l);
        CUndoAction* step = s.root->beginUndoStep(CStr("Split"), s.seq, 0x1080);
        recordSplitAt(s.seq, lanes, kCutAt, step);
        s.root->commitUndoStep(step, false);
    }
}

// Where a song tick of the uncut song lands after the cut; -1: removed.
int64_t cutTick(CutKind kind, int64_t t) {
    if (t < kCutAt || kind == kCutSplit) return t;
    if (kind == kCutInsert) return t + kCutCount;
    return t < kCutAt + kCutCount ? -1 : t - kCutCount;
}

// What a lane plays: the song tick and first data byte (or value) of every
// main-list and automation event inside its part's window.
std::vector<std::pair<int64_t, int32_t>> playedEvents(Song& s, CLane* lane) {
    std::vector<std::pair<int64_t, int32_t>> v;
    for (CPart* p : listItems<CPart>(lane->parts)) {
        const int64_t length = s.seq->partLength(p), origin = static_cast<int64_t>(p->start) + p->offset;
        int64_t m = 0;
        for (CEventNode* e = p->rootPart()->firstEvent(); e; e = e->next) {
            m += e->delta;
            if (m - p->offset < 0 || m - p->offset >= length) continue;
            const int32_t what = p->type == kPartDrum ? static_cast<CDrumEvent*>(e)->row
                                                      : midiData1(static_cast<CMidiEvent*>(e)->message);
            v.push_back({origin + m, what});
        }
        for (int32_t list = 0; list < kAutomationLists; ++list) {
            int64_t t = 0;
            for (CLaneEvent* e = p->rootPart()->firstLaneEvent(list); e; e = nextEvent(e)) {
                t += e->delta;
                if (t - p->offset < 0 || t - p->offset >= length) continue;
                v.push_back({origin + t, 1000 + static_cast<int32_t>(std::lround(e->value * 100))});
            }
        }
    }
    std::sort(v.begin(), v.end());
    return v;
}

// A tone of 48 frames a period at 1920 Hz: one frame a tick, a zero every
// 24 frames. A clip voice fades its last value out after its region, so the
// cuts fall where the left half's last frame is 0.
std::vector<int16_t> cutTone() {
    std::vector<int16_t> v(1201);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(std::lround(12000.0 * std::sin(6.283185307179586 * i / 48.0)));
    for (size_t i = 0; i < v.size(); i += 24) v[i] = 0;
    return v;
}

// The track's output, one value a frame, from the song's start.
std::vector<float> renderTrack(Song& s, CTrack* t, int frames) {
    std::vector<float> out;
    s.root->loopOn = 0;
    s.program()->loopOn = 0;
    s.seq->setPosition(0);
    s.play();
    while (static_cast<int>(out.size()) < frames) {
        s.block();
        const CChannel* ch = t->firstOutputChannel();
        out.insert(out.end(), ch->bufferL, ch->bufferL + s.frames);
    }
    out.resize(static_cast<size_t>(frames));
    return out;
}

}  // namespace

TEST(TimeCuts, EveryPartKindPlaysItsEventsWhereTheyWereAfterEachCut) {
    // A part from 0 to 3840 with events at 100, kCutAt - 1, kCutAt, 600 and
    // 2000; the automation list 3 of each part has points at the same ticks.
    const int32_t ticks[] = {100, kCutAt - 1, kCutAt, 600, 2000};
    for (CutKind kind : {kCutSplit, kCutInsert, kCutRemove})
        for (int32_t type : {kPartMidi, kPartDrum}) {
            Song s;
            CTrack* t = s.addTrack(type == kPartMidi ? kTrackInstrument : kTrackDrum);
            CPart* p = newPartOfType(type);
            p->length = 3840;
            s.lane(t)->parts.add(p);
            int32_t n = 0;
            for (int32_t at : ticks) {
                if (type == kPartMidi) {
                    s.note(p, at, 40 + n, 100, 10);
                } else {
                    CDrumEvent* d = newDrumEvent(nullptr);
                    d->row = n;
                    d->length = 10;
                    p->insertEvent(at, d);
                }
                s.point(p, 3, at, 0.1f * ++n);
            }
            const auto before = playedEvents(s, s.lane(t));
            std::vector<std::pair<int64_t, int32_t>> want;
            for (const auto& e : before)
                if (cutTick(kind, e.first) >= 0) want.push_back({cutTick(kind, e.first), e.second});
            std::sort(want.begin(), want.end());
            cutSong(s, kind);
            const std::string what = std::to_string(kind) + " type " + std::to_string(type);
            EXPECT_EQ(playedEvents(s, s.lane(t)), want) << what;
            EXPECT_EQ(s.lane(t)->parts.count, 2) << what;
            s.root->undo();
            EXPECT_EQ(playedEvents(s, s.lane(t)), before) << what;
            ASSERT_EQ(s.lane(t)->parts.count, 1) << what;
            EXPECT_EQ(s.lane(t)->parts.head->item, p) << what;
        }
}

TEST(TimeCuts, AudioPlaysOnceThroughEachCutForwardAndReversedSingleAndMultiClip) {
    const std::vector<int16_t> tone = cutTone();
    const int total = 1201 + kCutCount + 200;
    for (CutKind kind : {kCutSplit, kCutInsert, kCutRemove})
        for (bool multi : {false, true})
            for (int direction : {0, 1}) {
                Song s;
                CTrack* t = s.addTrack(kTrackAudio);
                CAudioEvent* e = s.clip(t, 0, memoryFile(tone, 1920), 1201);
                e->direction = direction;
                CAudioPart* part = static_cast<CAudioPart*>(s.lane(t)->parts.head->item);
                part->multiclip = multi ? 1 : 0;
                ASSERT_EQ(s.seq->partLength(part), 1201);
                // What the clip plays, frame by frame, cut as the song is.
                std::vector<float> want(static_cast<size_t>(total), 0.0f);
                for (int i = 0; i < 1201; ++i) {
                    const int64_t at = cutTick(kind, i);
                    if (at >= 0) want[static_cast<size_t>(at)] = tone[static_cast<size_t>(direction ? 1200 - i : i)] / 32768.0f;
                }
                cutSong(s, kind);
                const std::string what = std::to_string(kind) + (multi ? " multi" : " single") + (direction ? " reversed" : "");
                EXPECT_EQ(s.lane(t)->parts.count, 2) << what;
                // Single clips stay single: both halves' lengths come from
                // their regions and meet at the cut.
                int64_t covered = 0;
                for (CPart* h : listItems<CPart>(s.lane(t)->parts)) {
                    EXPECT_EQ(static_cast<CAudioPart*>(h)->multiclip, multi ? 1 : 0) << what;
                    covered += s.seq->partLength(h);
                }
                EXPECT_EQ(covered, kind == kCutRemove ? 1201 - kCutCount : 1201) << what;
                const std::vector<float> got = renderTrack(s, t, total);
                for (int i = 0; i < total; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], want[static_cast<size_t>(i)]) << what << " frame " << i;
            }
}

TEST(TimeCuts, ATransposedClipIsCutAtTheFrameItPlaysThere) {
    // An octave up plays two frames a tick: the split at tick 240 falls on
    // frame 480, in a single clip and in a multi-clip part alike.
    for (bool multi : {false, true}) {
        Song s;
        CTrack* t = s.addTrack(kTrackAudio);
        CAudioEvent* e = s.clip(t, 0, memoryFile(cutTone(), 1920), 600);
        e->semitones = 12;
        CAudioPart* part = static_cast<CAudioPart*>(s.lane(t)->parts.head->item);
        part->multiclip = multi ? 1 : 0;
        part->length = 600;
        ASSERT_EQ(s.seq->partLength(part), 600);
        CUndoAction* step = s.root->beginUndoStep(CStr("Split"), s.seq, 0x1080);
        ASSERT_EQ(recordSplitAt(s.seq, {s.lane(t)}, 240, step), 1);
        s.root->commitUndoStep(step, false);
        ASSERT_EQ(s.lane(t)->parts.count, 2);
        const CAudioEvent* l = static_cast<CAudioEvent*>(static_cast<CPart*>(s.lane(t)->parts.getAt(0))->firstEvent());
        const CAudioEvent* r = static_cast<CAudioEvent*>(static_cast<CPart*>(s.lane(t)->parts.getAt(1))->firstEvent());
        EXPECT_EQ(l->regionStart, 0) << multi;
        EXPECT_EQ(l->regionEnd, 479) << multi;
        EXPECT_EQ(r->regionStart, 480) << multi;
        EXPECT_EQ(r->regionEnd, 1200) << multi;
    }
}

TEST(TimeCuts, SplitTakesTheSelectedPartsElseEveryPartUnderTheTick) {
    Song s;
    CTrack* t = s.addTrack(kTrackInstrument);
    CTrack* u = s.addTrack(kTrackInstrument);
    CMidiPart* a = s.midiPart(t, 0, 3840);
    CMidiPart* b = s.midiPart(u, 0, 3840);
    s.midiPart(u, 3840, 3840);  // starts at the tick: not cut
    auto split = [&](int32_t at) {
        CUndoAction* step = s.root->beginUndoStep(CStr("Split"), s.seq, 0x1080);
        const int32_t n = recordSplitAt(s.seq, {s.lane(t), s.lane(u)}, at, step);
        s.root->commitUndoStep(step, false);
        return n;
    };
    b->flags |= kPartSelected;
    EXPECT_EQ(split(1920), 1);
    EXPECT_EQ(s.lane(t)->parts.head->item, a);
    EXPECT_EQ(s.lane(u)->parts.count, 3);
    s.root->undo();
    b->flags &= ~kPartSelected;
    EXPECT_EQ(split(3840), 0);  // the parts end or start there: nothing inside
    EXPECT_EQ(split(1920), 2);
    EXPECT_EQ(s.lane(t)->parts.count, 2);
    EXPECT_EQ(s.lane(u)->parts.count, 3);
}
