// What a drag over a track row marks as its target, without a window: the
// pad places of an open drum track, tracks, controller lanes and devices.
#include <gtest/gtest.h>

#include "../editing/editor_song.h"
#include "arrangement/track_row_drag_over.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"

using namespace edtest;

namespace {

std::vector<CDragEntry> trdoItems(int kind, const char* text, CBase* object = nullptr) {
    return {CDragEntry{kind, CStr(text), object}};
}

}  // namespace

TEST(TrackRowDragOver, PadPlacesOfAnOpenDrumTrack) {
    Song song;
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 2);
    const auto wav = trdoItems(kDragFile, "C:\\a\\kick.WAV");
    // Closed: the rows show no pads.
    EXPECT_EQ(trackRowDragTarget(song.seq, wav, drums, drums, 10, 30, 120, 60).track, nullptr);
    drums->flags |= kTrackRowsOpen;
    struct Case {
        int y, mode, pad;
    } cases[] = {{0, 1, -1}, {19, 1, -1}, {20, 2, 0}, {39, 2, 0}, {40, 2, 1}, {59, 2, 1}, {60, 5, 1}};
    for (const Case& c : cases) {
        const CRowDragTarget d = trackRowDragTarget(song.seq, wav, drums, drums, 10, c.y, 120, 80);
        EXPECT_EQ(d.track, drums) << c.y;
        EXPECT_EQ(d.padDropMode, c.mode) << c.y;
        EXPECT_EQ(d.pad, c.pad < 0 ? nullptr : drumPadAt(drums, c.pad)) << c.y;
    }
    // An expanded row: the upper 28 pixels before the pad, the rest in its place.
    setPadFlags(drumPadAt(drums, 0), padFlags(drumPadAt(drums, 0)) | kPadRowExpanded);
    EXPECT_EQ(trackRowDragTarget(song.seq, wav, drums, drums, 10, 20 + 27, 120, 120).padDropMode, 2);
    EXPECT_EQ(trackRowDragTarget(song.seq, wav, drums, drums, 10, 20 + 28, 120, 120).padDropMode, 3);
    // Outside the row: nothing.
    EXPECT_EQ(trackRowDragTarget(song.seq, wav, drums, drums, 10, 120, 120, 120).track, nullptr);
    EXPECT_EQ(trackRowDragTarget(song.seq, wav, drums, drums, -1, 30, 120, 120).track, nullptr);
}

TEST(TrackRowDragOver, TracksLanesAndDevices) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackAudio);
    CControllerLane* la = new CControllerLane;
    CControllerLane* lb = new CControllerLane;
    CControllerLane* other = new CControllerLane;
    for (CControllerLane* l : {la, lb}) {
        l->laneKind = kKindControlChange;
        a->controllerLanes.add(l);
    }
    other->laneKind = kKindControlChange;
    b->controllerLanes.add(other);
    // A track over an unselected track row; over a selected one or a lane row nothing.
    const auto track = trdoItems(kDragInternal, "Track", b);
    EXPECT_EQ(trackRowDragTarget(song.seq, track, a, a, 5, 5, 100, 40).track, a);
    EXPECT_EQ(trackRowDragTarget(song.seq, track, a, la, 5, 5, 100, 40).track, nullptr);
    a->flags |= kTrackSelected;
    EXPECT_EQ(trackRowDragTarget(song.seq, track, a, a, 5, 5, 100, 40).track, nullptr);
    a->flags &= ~kTrackSelected;
    // A lane over an unselected lane of its own track.
    const auto lane = trdoItems(kDragInternal, "param", la);
    EXPECT_EQ(trackRowDragTarget(song.seq, lane, a, lb, 5, 5, 100, 40).track, a);
    lb->flags |= 1;
    EXPECT_EQ(trackRowDragTarget(song.seq, lane, a, lb, 5, 5, 100, 40).track, nullptr);
    EXPECT_EQ(trackRowDragTarget(song.seq, lane, b, other, 5, 5, 100, 40).track, nullptr);
    // Devices: a ".dll" file, a browser plug-in, the synthesizer; an arpeggiator is none.
    EXPECT_EQ(trackRowDragTarget(song.seq, trdoItems(kDragFile, "C:\\p\\x.dll"), b, b, 5, 5, 100, 40).track, b);
    EXPECT_EQ(trackRowDragTarget(song.seq, trdoItems(kDragPlugin, "C:\\p\\x.dll"), b, b, 5, 5, 100, 40).track, b);
    EXPECT_EQ(trackRowDragTarget(song.seq, trdoItems(kDragInternal, "Synthesizer"), b, b, 5, 5, 100, 40).track, b);
    EXPECT_EQ(trackRowDragTarget(song.seq, trdoItems(kDragInternal, "Arpeggiator"), b, b, 5, 5, 100, 40).track,
              nullptr);
}
