// The song window's pure layer: edit state values, the layout table, view
// values from the song, tick and pixel conversions at the zoom limits, the
// follow position, bar lines and the track row table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/bar_lines.h"
#include "arrangement/song_layout.h"
#include "arrangement/tick_scale.h"
#include "arrangement/track_rows.h"
#include "editing/lane_captions.h"
#include "editing/lane_edit.h"
#include "engine/list_items.h"
#include "engine/project_options.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"

using namespace edtest;

TEST(SongEditState, NewStateAndResetKeepTheAudioRangeOnlyForMoveScrollAndMenu) {
    CEditState s;
    EXPECT_EQ(240, s.noteLength);
    EXPECT_EQ(100, s.velocity);
    EXPECT_FLOAT_EQ(64.0f, s.zoom);
    EXPECT_EQ(240, s.grid->stepTicks());
    CPart marked;
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 12}) {
        s.rangeStart = 10;
        s.rangeEnd = 500;
        s.rangePart = &marked;
        s.reset(kind, 3, 4, kMouseLeft);
        const bool keeps = kind == 2 || kind == 4 || kind == 5;
        EXPECT_EQ(keeps ? &marked : nullptr, s.rangePart) << kind;
        EXPECT_EQ(keeps ? 500 : 0, s.rangeEnd) << kind;
    }
}

TEST(SongEditState, OffsetsWithAndWithoutAltAndInAnAutomationLane) {
    CEditState s;
    s.laneKind = kKindNotes;
    s.reset(kEditMove, 0, 0, kMouseLeft | kMouseAlt);
    s.timeCarry = 100, s.deltaTime = 30, s.lengthCarry = 7, s.valueCarry = 2, s.deltaValue = 5, s.velocityCarry = 1;
    EXPECT_EQ(100, s.timeOffset());
    EXPECT_EQ(37, s.lengthOffset());
    EXPECT_EQ(2, s.valueOffset());
    EXPECT_EQ(6, s.velocityOffset());
    s.dragFlags = kMouseLeft;
    EXPECT_EQ(130, s.timeOffset());
    EXPECT_EQ(7, s.lengthOffset());
    EXPECT_EQ(7, s.valueOffset());
    EXPECT_EQ(1, s.velocityOffset());
    s.laneKind = kKindParam;
    s.dragFlags = kMouseLeft | kMouseAlt;
    EXPECT_EQ(30, s.timeOffset());
}

TEST(SongEditState, AbsoluteSnapLandsAPartOffTheGridOnTheNextLine) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 290, 960);  // 50 ticks past a 240 line
    p->flags |= kPartSelected;
    CTrackRows rows;
    rows.rebuild(song.seq);
    CEditState* s = song.seq->editState;
    for (int relative = 0; relative < 2; ++relative) {
        s->grid->relativeSnap = static_cast<uint8_t>(relative);
        s->laneKind = kKindParts;
        s->reset(kEditMove, 0, 0, kMouseLeft);
        computeEditLimits(nullptr, s, kEditMove, song.seq, &rows.laneList);
        // About one step (240 ticks are 16 pixels at zoom 64) to the right.
        const int32_t off = snappedOffset(17, s->zoom, s->snapStartRef, s->grid->snapStep());
        EXPECT_EQ(relative ? 530 : 480, p->start + off) << relative;
    }
}

TEST(SongLayout, ViewValuesAndOptionsGiveTheColumns) {
    Song song;
    uint8_t o[32] = {};
    setOptionFloat(o, kOptZoom, 0.0f);
    EXPECT_FLOAT_EQ(64.0f, viewZoomFromOptions(o, 64.0f));
    struct { float stored, expect; } zooms[] = {{std::numeric_limits<float>::infinity(), 64.0f},
                                                 {std::nanf(""), 64.0f}, {-3.0f, 64.0f}, {1e9f, 65565.0f},
                                                 {1e-6f, 0.001f}, {12.5f, 12.5f}};
    for (auto z : zooms) {
        setOptionFloat(o, kOptZoom, z.stored);
        EXPECT_FLOAT_EQ(z.expect, viewZoomFromOptions(o, 64.0f)) << z.stored;
    }
    setOptionInt(o, kOptScroll, -70);
    EXPECT_EQ(0, viewScrollFromOptions(o, kOptScroll));

    CSongLayoutInput in;
    in.width = 1000;
    in.height = 600;
    in.top = 40;
    in.options = o;
    in.stripBarHeight = 41;
    o[kOptMixerStrip] = 1;
    in.mixerPanel = lookupViewValue(song.root, "mixer-panel", 0);
    CSongLayout l;
    computeSongLayout(in, &l);
    EXPECT_EQ(86, l.mixerStrip.width);
    namedValueFor(&song.root->options, CStr("mixer-panel"))->value = 1;
    in.mixerPanel = lookupViewValue(song.root, "mixer-panel", 0);
    computeSongLayout(in, &l);
    EXPECT_EQ(168, l.mixerStrip.width);
    EXPECT_EQ(168, l.trackList.x);
    // Object-bar and learn strip off: the strip bar takes no room.
    EXPECT_FALSE(l.stripBar.visible);
    EXPECT_EQ(40, l.timeRuler.y);
    EXPECT_EQ(40 + kRulerHeight, l.grid.y);
    EXPECT_EQ(168 + 128 + 4, l.grid.x);
    EXPECT_EQ(l.vScroll.x, l.grid.right());
    EXPECT_EQ(1000 - 16, l.vScroll.x);
    EXPECT_FALSE(l.patternPanel.visible);
    o[kOptObjectBar] = 1;
    o[kOptMarkerTrack] = 1;
    in.patternMode = true;
    computeSongLayout(in, &l);
    EXPECT_TRUE(l.stripBar.visible);
    EXPECT_EQ(81, l.markerPanel.y);
    EXPECT_EQ(48, l.markerPanel.height);
    in.patternMode = false;
    computeSongLayout(in, &l);
    EXPECT_EQ(24, l.markerPanel.height);
    EXPECT_FALSE(l.patternPanel.visible);
    // The splitter collapses the track list; the mute/solo bar follows.
    EXPECT_EQ(0, trackListWidthAfterDrag(39));
    EXPECT_EQ(40, trackListWidthAfterDrag(40));
    in.tracksWidth = trackListWidthAfterDrag(20);
    computeSongLayout(in, &l);
    EXPECT_EQ(0, l.trackList.width);
    EXPECT_EQ(0, l.muteSoloBar.width);
    EXPECT_EQ(168 + 4, l.grid.x);
    // A window smaller than its columns gives empty boxes.
    in.width = 50;
    in.height = 30;
    computeSongLayout(in, &l);
    EXPECT_EQ(0, l.grid.width);
    EXPECT_EQ(0, l.grid.height);
}

TEST(SongTickScale, ConversionsHoldAtTheZoomLimits) {
    // 2,000,000,000 ticks at the largest zoom are far past what an int holds.
    EXPECT_EQ(INT64_C(136593750000), tickToPixel(2.0e9, 65565.0));
    EXPECT_EQ(2083, tickToPixel(2.0e9, 0.001));
    EXPECT_EQ(kMaxSongTick, pixelToTick(INT64_C(1) << 50, 0.001, true));
    EXPECT_EQ(kMaxSongTick, pixelToTick(INT64_C(136593750000), 65565.0, false));
    EXPECT_EQ(0, pixelToTick(-5, 64.0, true));
    EXPECT_EQ(0, pixelToTick(100, 0.0, true));
    EXPECT_EQ(15, pixelToTick(1, 64.0, false));
    EXPECT_EQ(15, pixelToTick(1, 64.0, true));
    EXPECT_EQ(8, pixelToTick(1, 120.0, true));
    EXPECT_EQ(kMaxCoord, clampCoord(INT64_C(136593750000)));
    EXPECT_EQ(-kMaxCoord, clampCoord(-(INT64_C(1) << 40)));
}

TEST(SongTickScale, FollowPositionJumpsBackOrKeepsTheLineAQuarterIn) {
    struct { int32_t scroll; double position; int32_t expect; } cases[] = {
        {0, 13000, 667},    // right of the view: a quarter of the width in
        {1000, 3000, 192},  // left of it: the start of its quarter note
        {0, 5000, 0},       // inside: stays
        {0, 2.0e9, clampCoord(tickToPixel(2.0e9, 64.0) - 800 + 600)},
    };
    for (auto c : cases) EXPECT_EQ(c.expect, followScrollX(c.scroll, 800, c.position, 64.0f)) << c.position;
    // The largest zoom at the end of the song stays inside the coordinates.
    EXPECT_EQ(kMaxCoord, followScrollX(0, 800, 2.0e9, 65565.0f));
}

TEST(SongBarLines, EveryHBarsAcrossChangesAndDamagedSignatures) {
    std::vector<int32_t> xs;
    // 10 pixels per 4/4 bar: a line every 4 bars.
    barLinePositions(4, 4, {}, 2.5f, 0, 0, 200, &xs);
    EXPECT_EQ((std::vector<int32_t>{0, 40, 80, 120, 160}), xs);
    barLinePositions(4, 4, {}, 2.5f, 15, 0, 100, &xs);
    EXPECT_EQ((std::vector<int32_t>{25, 65}), xs);
    // A change to 3/4 at bar 8 (tick 30720) restarts the bars there with
    // 7.5-pixel bars: h stays 4 (30 pixels).
    barLinePositions(4, 4, {{30720, 3, 4}}, 2.5f, 0, 0, 200, &xs);
    EXPECT_EQ((std::vector<int32_t>{0, 40, 80, 110, 140, 170}), xs);
    // Signatures no bar can have count as 4/4: nothing loops or divides by 0.
    for (auto sig : {std::make_pair(0, 4), std::make_pair(4, 0), std::make_pair(-3, 3), std::make_pair(4, 3)}) {
        barLinePositions(sig.first, sig.second, {{0, 0, 0}, {100, 4, 0}}, 2.5f, 0, 0, 200, &xs);
        EXPECT_EQ((std::vector<int32_t>{0, 40, 80, 120, 160}), xs);
    }
    EXPECT_EQ(3840, barTicks(0, 4));
    // The zoom limits: lines stay 24 or more pixels apart, counted by width.
    barLinePositions(4, 4, {}, 0.001f, 0, 0, 1600, &xs);
    EXPECT_LE(xs.size(), 1600u / 24 + 1);
    // A zoom past the limits (a damaged song) is held to them, never looped through.
    barLinePositions(4, 4, {}, 1e-30f, 0, 0, 1600, &xs);
    EXPECT_LE(xs.size(), 1600u / 24 + 1);
    barLinePositions(4, 4, {{0, 1, 32}}, std::numeric_limits<float>::infinity(), 0, 0, 1600, &xs);
    EXPECT_FALSE(xs.empty());
    barLinePositions(4, 4, {}, 65565.0f, 2000000, 0, 1600, &xs);
    EXPECT_LE(xs.size(), 1u);
}

TEST(SongTrackRows, FoldersIndentAndClosedFoldersHideTheirTracks) {
    Song song;
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* inner = song.addTrack(kTrackFolder);
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackAudio);
    inner->folder = folder;
    a->folder = inner;
    folder->flags |= kTrackRowsOpen;
    inner->flags |= kTrackRowsOpen;
    CTrackRows rows;
    rows.rebuild(song.seq);
    ASSERT_EQ(4u, rows.rows.size());
    EXPECT_EQ(folder, rows.rows[0].track);
    EXPECT_EQ(inner, rows.rows[1].track);
    EXPECT_EQ(8, rows.rows[1].indent);
    EXPECT_EQ(a, rows.rows[2].track);
    EXPECT_EQ(16, rows.rows[2].indent);
    EXPECT_EQ(b, rows.rows[3].track);
    EXPECT_EQ(0, rows.rows[3].indent);
    const int32_t h = folder->rowHeight;
    EXPECT_EQ(song.lane(folder), rows.laneAtY(0));
    EXPECT_EQ(song.lane(inner), rows.laneAtY(h));
    EXPECT_EQ(nullptr, rows.laneAtY(rows.contentHeight));
    EXPECT_EQ(nullptr, rows.laneAtY(-1));
    inner->flags &= ~kTrackRowsOpen;
    rows.rebuild(song.seq);
    EXPECT_EQ(3u, rows.currentLanes.size());
    EXPECT_EQ(-1, rows.laneIndex(song.lane(a)));
    // A folder chain that loops back on itself shows each track once.
    folder->folder = a;
    a->folder = folder;
    inner->folder = nullptr;
    a->flags |= kTrackRowsOpen;
    rows.rebuild(song.seq);
    EXPECT_EQ(2u, rows.rows.size());
    // Without a program there is nothing.
    song.seq->currentProgramIndex = 5;
    rows.rebuild(song.seq);
    EXPECT_EQ(nullptr, rows.laneAtY(0));
    EXPECT_TRUE(rows.rows.empty());
}

TEST(SongTrackRows, HeightsDrumRowsNoteScrollAndLanes) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    setPadFlags(drumPadAt(drums, 1), kPadRowExpanded);
    EXPECT_EQ((std::vector<int32_t>{20, 40, 104}), drumRowTops(drums));
    keys->flags |= kTrackRowsOpen;
    keys->noteRowHeight = 8;
    keys->noteViewHeight = 256;
    keys->noteViewScroll = -1;
    CControllerLane* cc = new CControllerLane;
    cc->shown = 1;
    cc->height = 50;
    keys->controllerLanes.add(cc);
    keys->laneStacking = 1;
    keys->laneOverlay = 0;
    CTrackRows rows;
    rows.rebuild(song.seq);
    EXPECT_EQ(408, keys->noteViewScroll);  // key 60 in the middle
    ASSERT_EQ(3u, rows.rows.size());
    EXPECT_TRUE(rows.rows[1].subRow);
    EXPECT_EQ(cc, rows.rows[1].item);
    EXPECT_EQ(8, rows.rows[1].indent);
    EXPECT_EQ(256, rows.rows[0].height);
    EXPECT_EQ(306, rows.rows[0].laneHeight);
    EXPECT_EQ(song.lane(keys), rows.laneAtY(300));
    EXPECT_EQ(song.lane(drums), rows.laneAtY(306));
    // The resize zone: an open track's bottom 4 pixels, a sub-row's, never a closed row's.
    EXPECT_TRUE(isRowResizeZone(rows.rows[0], 252));
    EXPECT_FALSE(isRowResizeZone(rows.rows[0], 251));
    EXPECT_TRUE(isRowResizeZone(rows.rows[1], 46));
    EXPECT_FALSE(isRowResizeZone(rows.rows[2], rows.rows[2].height - 1));
    EXPECT_EQ(80, resizedOpenHeight(100, -500));
    EXPECT_EQ(40, resizedLaneHeight(60, -30));
    EXPECT_EQ(130, resizedOpenHeight(100, 30));
}

// A drum track's pad area grows with its pads (20 a row, 64 an expanded
// one): the rebuild takes the heights as they are, however tall, and
// writes none of them back.
TEST(SongTrackRows, TheRebuildKeepsEveryHeightTheSongHolds) {
    Song song;
    CTrack* drums = song.addTrack(kTrackDrum);
    drums->flags |= kTrackRowsOpen;
    song.addPads(drums, 70);
    drums->noteViewHeight = 64 + 70 * 20;
    for (int i = 0; i < 70; ++i) toggleDrumRowExpanded(drumPadAt(drums, i), drums, nullptr);
    ASSERT_EQ(64 + 70 * 64, drums->noteViewHeight);
    CTrackRows rows;
    rows.rebuild(song.seq);
    EXPECT_EQ(64 + 70 * 64, drums->noteViewHeight);
    ASSERT_EQ(1u, rows.rows.size());
    EXPECT_EQ(64 + 70 * 64, rows.rows[0].height);
    EXPECT_EQ(64 + 70 * 64, rows.contentHeight);
    for (int i = 0; i < 70; ++i) toggleDrumRowExpanded(drumPadAt(drums, i), drums, nullptr);
    rows.rebuild(song.seq);
    EXPECT_EQ(64 + 70 * 20, drums->noteViewHeight);
    // Nor are the other stored heights held: a closed row, a lane, a key row.
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->rowHeight = 5000;
    keys->noteViewHeight = 9000;
    keys->noteRowHeight = 4500;
    keys->noteViewScroll = 600000;
    for (CControllerLane* l : listItems<CControllerLane>(keys->controllerLanes)) l->shown = 0;
    CControllerLane* cc = new CControllerLane;
    cc->height = 7000;
    keys->controllerLanes.add(cc);
    rows.rebuild(song.seq);
    EXPECT_EQ(5000, rows.rows[1].height);
    keys->flags |= kTrackRowsOpen;
    keys->laneStacking = 1;
    keys->laneOverlay = 0;
    rows.rebuild(song.seq);
    EXPECT_EQ(9000, rows.rows[1].height);
    EXPECT_EQ(16000, rows.rows[1].laneHeight);
    EXPECT_EQ(7000, rows.rows[2].height);
    EXPECT_EQ(5000, keys->rowHeight);
    EXPECT_EQ(9000, keys->noteViewHeight);
    EXPECT_EQ(7000, cc->height);
    EXPECT_EQ(4500, keys->noteRowHeight);
    EXPECT_EQ(600000, keys->noteViewScroll);
}

// A height drag has no upper bound but the one that keeps the rows' sums
// within range; heights past it (a damaged song's) stack without overflow.
TEST(SongTrackRows, HeightDragsGrowPastAnyScreenAndHugeRowsStackInRange) {
    EXPECT_EQ(4490, resizedOpenHeight(3990, 500));
    EXPECT_EQ(20040, resizedLaneHeight(40, 20000));
    EXPECT_EQ(kMaxRowHeight, resizedOpenHeight(kMaxRowHeight - 10, 500));
    EXPECT_EQ(kMaxRowHeight, resizedLaneHeight(kMaxRowHeight, 1));
    // A height above the bound does not snap down when dragged further.
    EXPECT_EQ(kMaxRowHeight + 100, resizedOpenHeight(kMaxRowHeight + 100, 30));
    EXPECT_EQ(kMaxRowHeight + 70, resizedOpenHeight(kMaxRowHeight + 100, -30));
    Song song;
    std::vector<CTrack*> tracks;
    for (int i = 0; i < 10; ++i) {
        CTrack* t = song.addTrack(kTrackInstrument);
        t->flags |= kTrackRowsOpen;
        t->noteViewHeight = std::numeric_limits<int32_t>::max();
        tracks.push_back(t);
    }
    CTrackRows rows;
    rows.rebuild(song.seq);
    ASSERT_EQ(10u, rows.rows.size());
    for (const CTrackRowInfo& r : rows.rows) {
        EXPECT_GE(r.top, 0);
        EXPECT_LE(static_cast<int64_t>(r.top) + r.height, std::numeric_limits<int32_t>::max());
    }
    EXPECT_GT(rows.contentHeight, 0);
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), tracks[0]->noteViewHeight);
    EXPECT_EQ(song.lane(tracks[0]), rows.laneAtY(5));
}

TEST(SongTrackRows, ShiftClickReachesTheNearestSelectedRow) {
    int a = -1, b = -1;
    EXPECT_FALSE(shiftSelectionRange({false, false, false}, 1, &a, &b));
    ASSERT_TRUE(shiftSelectionRange({true, false, false, false, true}, 2, &a, &b));
    EXPECT_EQ(0, a);  // equal distance: the upper one
    EXPECT_EQ(2, b);
    ASSERT_TRUE(shiftSelectionRange({false, true, false, false, false, true}, 4, &a, &b));
    EXPECT_EQ(4, a);
    EXPECT_EQ(5, b);
}

TEST(SongTrackRows, LinkAndHeaderTexts) {
    EXPECT_STREQ("MIDI Out - 4", deviceLinkText(CStr("MIDI Out"), compMidiOut, 3).text());
    EXPECT_STREQ("MIDI Out", deviceLinkText(CStr("MIDI Out"), compMidiOut, -1).text());
    EXPECT_STREQ("Synth", deviceLinkText(CStr("Synth"), compSynth, 3).text());
    EXPECT_STREQ("frozen // Bass", trackHeaderName(CStr("Bass"), true).text());
}

TEST(SongTrackRows, EditPointersToWhatAnUndoRemovedAreForgotten) {
    Song song;
    CUndoAction* step = song.root->beginUndoStep(CStr("Add Track"), song.seq, 0x31);
    CLane* lane = song.seq->linkTrack(kTrackInstrument, step, -1);
    commitAndApply(song.root, step);
    CTrack* t = lane->track;
    t->flags |= kTrackRowsOpen;
    CMidiPart* p = song.part<CMidiPart>(t, 0, 960);
    CTrackRows rows;
    rows.rebuild(song.seq);
    CEditState* s = song.seq->editState;
    int rowWidget = 0;
    s->reset(kEditResizeEnd, 0, 0, kMouseLeft);
    s->resizeTrack = reinterpret_cast<CBase*>(&rowWidget);
    s->editTrack = t;
    s->hoverTrack = t;
    s->editPart = p;
    s->dragTrack = t;
    forgetGoneEditObjects(s, song.seq, rows, {&rowWidget});
    EXPECT_EQ(t, s->editTrack);
    EXPECT_EQ(p, s->editPart);
    // Undo during the row-height drag: the track leaves the song, the rows
    // are rebuilt and the next mouse move finds nothing to resize.
    undoStep(song.root);
    rows.rebuild(song.seq);
    forgetGoneEditObjects(s, song.seq, rows, {});
    EXPECT_EQ(nullptr, s->resizeTrack);
    EXPECT_EQ(nullptr, s->editTrack);
    EXPECT_EQ(nullptr, s->hoverTrack);
    EXPECT_EQ(nullptr, s->editPart);
    EXPECT_EQ(nullptr, s->dragTrack);
}

TEST(SongTrackRows, ControllerLaneUnderAnOpenTracksArea) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CControllerLane* a = new CControllerLane;
    CControllerLane* hidden = new CControllerLane;
    CControllerLane* b = new CControllerLane;
    a->shown = b->shown = 1;
    a->height = 40;
    b->height = 50;
    hidden->height = 1000;
    hidden->shown = 0;
    for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) l->shown = 0;  // a new track's own
    for (CControllerLane* l : {a, hidden, b}) t->controllerLanes.add(l);
    t->noteViewHeight = 200;
    EXPECT_EQ(nullptr, controllerLaneAtY(t, 230));  // closed
    t->flags |= kTrackRowsOpen;
    struct Case {
        int32_t y;
        CControllerLane* lane;
    } cases[] = {{199, nullptr}, {200, a}, {239, a}, {240, b}, {289, b}, {290, nullptr}, {-5, nullptr}};
    for (const Case& c : cases) EXPECT_EQ(c.lane, controllerLaneAtY(t, c.y)) << c.y;
    t->laneOverlay = 1;  // stacked: no lane below the area
    EXPECT_EQ(nullptr, controllerLaneAtY(t, 230));
    // The stacked area shows the current visible lane, else the first.
    t->currentLaneIndex = 1;
    EXPECT_EQ(b, currentShownLane(t));
    t->currentLaneIndex = 5;
    EXPECT_EQ(a, currentShownLane(t));
    a->shown = b->shown = 0;
    EXPECT_EQ(nullptr, currentShownLane(t));
    a->shown = b->shown = 1;
    t->laneOverlay = 0;
    t->laneStacking = 0;  // lanes hidden
    EXPECT_EQ(nullptr, controllerLaneAtY(t, 230));
    EXPECT_EQ(nullptr, controllerLaneAtY(nullptr, 230));
}
