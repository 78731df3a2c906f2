// Dragged track and controller-lane rows dropped on the track list move
// in one undo step; a REX loop dropped as an instrument becomes a drum
// track with a pad and a hit per slice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/song_drop_steps.h"
#include "arrangement/track_drop_moves.h"
#include "arrangement/track_row_drag_over.h"
#include "instruments/drum_pad.h"
#include "instruments/synth_layer.h"
#include "rex_test_api.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/events.h"
#include "test_support.h"

using namespace edtest;

namespace {

// Stands in for the song window so that dropInstrument can run without one: the context's
// callbacks answer from pointerY, inList and hoveredLane, which a test sets before each drop. The
// tests then compare the resulting order as a string and undo the step. The callbacks hold the
// address of this object, so it has to stay where it was built. The rest of the file covers
// controller lanes dragged within a track, and loop files that a small writer makes for the drop
// to turn into drum tracks.
struct MoveSong : Song {
    MoveSong() {
        ctx.sequencer = seq;
        ctx.editState = seq->editState;
        // One 40-pixel row per lane, in lane order.
        ctx.laneAtY = [this](int32_t y) -> CLane* {
            CList& lanes = seq->currentProgram()->lanes;
            // The sign is tested first because integer division rounds toward zero: -5 / 40 is 0
            // and would name the first lane. With five lanes, 125 gives lane 3, while 360 gives 9
            // and so null.
            return y >= 0 && y / 40 < lanes.count ? static_cast<CLane*>(lanes.getAt(y / 40)) : nullptr;
        };
        // The height is written even when the pointer counts as outside, so only the return value
        // tells the two apart.
        ctx.pointerInTrackList = [this](int32_t* y) {
            *y = pointerY;
            return inList;
        };
        ctx.controllerLaneAtPointer = [this] { return hoveredLane; };
    }
    // The track names in track order, and the lane order must agree.
    std::string order() {
        std::string s;
        // A track inside a folder reads "C<F> " and one outside reads "A ", so one string shows
        // both place and folder.
        for (CTrack* t : listItems<CTrack>(seq->tracks)) s += t->getName().text() + std::string(t->folder ? "<" + std::string(t->folder->getName().text()) + ">" : "") + " ";
        std::string l;
        for (CLane* lane : listItems<CLane>(seq->currentProgram()->lanes)) l += lane->track->getName().text() + std::string(" ");
        // Folders are left out here, since the lane string holds bare names. Every call thus also
        // checks that the track list and the program's lanes were moved together.
        EXPECT_EQ(l, [&] {
            std::string names;
            for (CTrack* t : listItems<CTrack>(seq->tracks)) names += t->getName().text() + std::string(" ");
            return names;
        }());
        return s;
    }
    CTrack* named(int type, const char* name) {
        CTrack* t = addTrack(type);
        t->setName(CStr(name));
        return t;
    }
    void drop(std::vector<CTrack*> tracks, int32_t y) {
        std::vector<CDragEntry> items;
        for (CTrack* t : tracks) items.push_back(CDragEntry{kDragInternal, CStr("Track"), t});
        // The drop point travels through pointerY, which the context's callback reports, so it
        // must be set before the call.
        pointerY = y;
        dropInstrument(ctx, nullptr, items, 0);
    }
    CSongDropContext ctx;
    int32_t pointerY = 0;
    bool inList = true;
    CControllerLane* hoveredLane = nullptr;
};

}  // namespace

TEST(TrackDropMoves, TracksMoveBeforeOrAfterTheTargetIntoItsFolderInOneUndoStep) {
    MoveSong song;
    song.named(kTrackInstrument, "A");
    CTrack* b = song.named(kTrackInstrument, "B");
    CTrack* f = song.named(kTrackFolder, "F");
    CTrack* c = song.named(kTrackAudio, "C");
    c->folder = f;
    CTrack* d = song.named(kTrackDrum, "D");
    const std::string start = song.order();
    EXPECT_EQ(start, "A B F C<F> D ");
    // A drag from below lands before the target and one from above lands after it. For D, index 4,
    // the height 125 is row 3, which is C, so D goes before C and takes its folder F. For A, index
    // 0, the height 85 is row 2, the folder itself, so A becomes its first track.
    struct Case {
        const char* what;
        std::vector<int> dragged;  // by index in the starting order
        int32_t y;                 // pointer's content y (rows of 40)
        bool inList;
        const char* order;
    } cases[] = {
        {"up onto C: before it, into F", {4}, 3 * 40 + 5, true, "A B F D<F> C<F> "},
        {"down onto A? no: B up onto A goes before A", {1}, 5, true, "B A F C<F> D "},
        {"down onto a folder: first inside it", {0}, 2 * 40 + 5, true, "B F A<F> C<F> D "},
        {"down onto C: after it, in its folder", {1}, 3 * 40 + 5, true, "A F C<F> B<F> D "},
        {"below the last row: to the end, out of its folder", {3}, 9 * 40, true, "A B F D C "},
        {"outside the list: nothing", {4}, 5, false, "A B F C<F> D "},
        {"onto itself: nothing", {1}, 1 * 40 + 5, true, "A B F C<F> D "},
        {"a folder onto a track inside it: nothing", {2}, 3 * 40 + 5, true, "A B F C<F> D "},
        {"two tracks follow the first one's target", {3, 4}, 0, true, "C D A B F "},
    };
    // Pointers are kept in starting order because the dragged numbers refer to that order, not to
    // where a track stands after a move.
    CTrack* all[] = {song.seq->trackAt(0), b, f, c, d};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<CTrack*> dragged;
        for (int i : k.dragged) dragged.push_back(all[i]);
        song.inList = k.inList;
        // Taken before the drop, so that a move must add exactly one step however many tracks it
        // carries, and a refused drop none.
        const int steps = song.root->undoIndex;
        song.drop(dragged, k.y);
        EXPECT_EQ(song.order(), k.order);
        const bool moved = std::string(k.order) != start;
        EXPECT_EQ(song.root->undoIndex, steps + (moved ? 1 : 0));
        // One undo brings everything back, folders included.
        if (moved) song.root->undo();
        // Each case relies on this: the next one counts its rows and indexes from the starting
        // order.
        EXPECT_EQ(song.order(), start);
    }
}

TEST(TrackDropMoves, ControllerLanesMoveWithinTheirTrack) {
    MoveSong song;
    CTrack* t = song.named(kTrackInstrument, "T");
    std::vector<CControllerLane*> lanes;
    for (const char* name : {"a", "b", "c", "d"}) {
        CControllerLane* l = new CControllerLane;
        l->setName(CStr(name));
        t->controllerLanes.add(l);
        lanes.push_back(l);
    }
    auto names = [&] {
        std::string s;
        for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) s += l->getName().text();
        return s;
    };
    // The press selects the pressed lane; the drag-over of the hovered
    // lane's row names the drop target, as the window's rows do.
    auto drop = [&](CControllerLane* pressed, CControllerLane* hovered, CTrack* owner = nullptr) {
        // Bit 1 marks a lane as selected. It is set before the drag target is asked for, because
        // selection decides what may be a target.
        pressed->flags |= 1;
        song.seq->editState->dragTrack = pressed;
        song.hoveredLane = hovered;
        const std::vector<CDragEntry> items = {CDragEntry{kDragInternal, CStr("param"), pressed}};
        // The target has to be worked out before the drop, which finds it in the edit state. The
        // owner defaults to T and is passed only for a lane of another track.
        song.seq->editState->hoverTrack =
            trackRowDragTarget(song.seq, items, owner ? owner : t, hovered, 10, 10, 100, 40).track;
        dropInstrument(song.ctx, nullptr, items, 0);
        // Clears the bit on all four lanes, also where the test set it by hand, so no selection
        // leaks into the next drop.
        for (CControllerLane* l : lanes) l->flags &= ~1;
    };
    // Lane d, index 3, is dropped on b, index 1, and takes its place, pushing b and c down.
    drop(lanes[3], lanes[1]);  // up: to the hovered lane's place
    EXPECT_EQ(names(), "adbc");
    song.root->undo();
    EXPECT_EQ(names(), "abcd");
    // Lane a, index 0, is dropped on c, index 2. With a taken out the rest is "bcd", and a goes in
    // behind c.
    drop(lanes[0], lanes[2]);  // down: after the hovered lane
    EXPECT_EQ(names(), "bcad");
    song.root->undo();
    drop(lanes[2], lanes[2]);  // onto itself: nothing
    EXPECT_EQ(names(), "abcd");
    // A lane of another track under the pointer moves nothing.
    CTrack* other = song.named(kTrackInstrument, "U");
    CControllerLane* foreign = new CControllerLane;
    other->controllerLanes.add(foreign);
    // Passing the other track as owner makes the hovered row a consistent one, so the drop is
    // refused for crossing tracks.
    drop(lanes[0], foreign, other);
    EXPECT_EQ(names(), "abcd");
    // A selected lane under the pointer is no drop target: nothing moves.
    lanes[1]->flags |= 1;
    drop(lanes[3], lanes[1]);
    EXPECT_EQ(names(), "abcd");
    lanes[2]->flags |= 1;
    // The same refusal for a downward drag; lane b was unselected again at the end of the previous
    // drop.
    drop(lanes[0], lanes[2]);
    EXPECT_EQ(names(), "abcd");
}

namespace {

// Writes a loop file in the layout the test library reads: a four-byte tag, three header words
// with the slice count in the middle, then four words per slice starting with its position. Eight
// slices make 16 + 8 * 16 = 144 bytes.
std::string writeLoop(const char* name, const std::vector<int32_t>& positions) {
    std::vector<uint8_t> b = {'T', 'R', 'X', '1'};
    auto put = [&b](int32_t v) {
        // Lowest byte first whatever the machine's own order, so 100 becomes 64 00 00 00 in hex.
        // The unsigned cast keeps the sign out of the shift.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    put(1);
    put(static_cast<int32_t>(positions.size()));
    put(0);
    const float value = 0.5f;
    for (int32_t p : positions) {
        put(p);
        put(100);
        int32_t v;
        // Copies the float's bits; a plain conversion of 0.5 to an integer would store 0.
        std::memcpy(&v, &value, 4);
        put(v);
        put(0);
    }
    const std::string path = testTempDir() + testPathSep() + name;
    // Binary mode matters on Windows, where text mode would add a byte before each 0A.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return path;
}

}  // namespace

TEST(TrackDropMoves, ARexLoopBecomesADrumTrackWithAPadAndAHitPerSlice) {
    CRexApi api = CRexApi();
    ASSERT_TRUE(openTestRex(&api));
    setTestRexInit(api, 1);
    struct Case {
        const char* name;
        // The song has 960 ticks per quarter, so positions are divided by 16: 7680 becomes tick
        // 480. In the second loop 61440 becomes 3840, just past a bar of 0 to 3839, so its part
        // has to be longer than one bar.
        std::vector<int32_t> positions;  // 15360 per quarter
        int32_t length;
    } cases[] = {
        {"Break.rx2", {0, 7680, 15360, 23040, 30720, 38400, 46080, 53760}, 3840},  // 8 eighths in a bar
        {"Long.rex", {0, 61440}, 4800},                                            // a slice at 3840
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh song per loop, so the counts of one track and, after undo, none hold for each
        // case.
        MoveSong song;
        song.ctx.rex = &api;
        const std::string path = writeLoop(k.name, k.positions);
        dropInstrument(song.ctx, nullptr, {CDragEntry{kDragFile, CStr(path.c_str()), nullptr}}, 0);
        ASSERT_EQ(song.seq->trackCount(), 1);
        CTrack* t = song.seq->trackAt(0);
        EXPECT_EQ(t->trackType, kTrackDrum);
        // Both extensions have four characters with the dot, so "Break.rx2" must give a track
        // named "Break".
        EXPECT_EQ(std::string(t->getName().text()), std::string(k.name).substr(0, std::strlen(k.name) - 4));
        CSynthLayer* kit = t->drumKitLayer();
        // Stops the test on a wrong count, since the checks below pair pads and hits with slices
        // by index.
        ASSERT_EQ(kit->sounds.count, static_cast<int>(k.positions.size()));
        for (int i = 0; i < kit->sounds.count; ++i)
            EXPECT_EQ(kit->soundAt(i)->getName(), CStr("slice ") + intToStr(i + 1));
        CLane* lane = song.lane(t);
        ASSERT_EQ(lane->parts.count, 1);
        CPart* part = static_cast<CPart*>(lane->parts.getAt(0));
        EXPECT_EQ(part->type, kPartDrum);
        EXPECT_EQ(part->length, k.length);
        int row = 0;
        int32_t tick = 0;
        // The row counter is also the slice index: hit 0 plays pad 0, hit 1 pad 1, and so on.
        for (CEventNode* e = part->firstEvent(); e; e = e->next, ++row) {
            // The first loop's deltas are 0, 480, 480 and so on, and the sum is compared with the
            // slice's position.
            tick += e->delta;  // deltas from the one before
            EXPECT_EQ(static_cast<CDrumEvent*>(e)->row, row);
            EXPECT_EQ(tick, k.positions[static_cast<size_t>(row)] / 16);
        }
        // Without this a part with too few hits would pass, as the loop above would simply end
        // early.
        EXPECT_EQ(row, static_cast<int>(k.positions.size()));
        // One step: undo takes the track, pads and part away.
        EXPECT_STREQ(song.root->undoName().text(), "Drop");
        song.root->undo();
        EXPECT_EQ(song.seq->trackCount(), 0);
    }
    // A file the library cannot open leaves the empty drum track and is
    // named in the drop's message.
    MoveSong song;
    song.ctx.rex = &api;
    const std::string bad = testTempDir() + testPathSep() + "bad.rx2";
    // Opening for writing and closing at once leaves an empty file, which lacks even the tag.
    std::fclose(std::fopen(bad.c_str(), "wb"));
    // Static, so the hook's lambda can reach it without a capture. It is cleared because a static
    // keeps its contents if the test runs again in the same process.
    static std::vector<std::string> told;
    told.clear();
    CSequencer::messageHook = [](CSequencer*, const CStr&, const CStr& text) { told.push_back(text.text()); };
    dropInstrument(song.ctx, nullptr, {CDragEntry{kDragFile, CStr(bad.c_str()), nullptr}}, 0);
    // The hook is shared by all sequencers, so it is taken off right after the drop.
    CSequencer::messageHook = nullptr;
    // Comparing whole vectors also proves that the message came exactly once.
    EXPECT_EQ(std::vector<std::string>{"Could not read " + bad}, told);
    ASSERT_EQ(song.seq->trackCount(), 1);
    EXPECT_EQ(song.seq->trackAt(0)->drumKitLayer()->sounds.count, 0);
    closeTestRex(&api);
}
