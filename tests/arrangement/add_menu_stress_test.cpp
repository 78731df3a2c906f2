// The song window's walks while another thread picks from the add menus
// and the track menu's lane kinds: synthesizers and tracks of each kind
// added after the selection, lanes switched to other kinds and outputs,
// steps undone and redone (a redo tail dropped with the tracks it held).
// Meanwhile the rows are rebuilt, the grid is taken and painted, the track
// menu reads what the selected rows are, the lanes' targets are told
// apart and the song's samples are listed. Native build, under
// AddressSanitizer (and ThreadSanitizer in its build).
#include <gtest/gtest.h>

#include <random>

#include "../editing/editor_song.h"
#include "../editing/raster_sink.h"
#include "stress_rounds.h"
#include "arrangement/add_menu_actions.h"
#include "arrangement/controller_lane_target.h"
#include "arrangement/grid_paint.h"
#include "arrangement/grid_snapshot.h"
#include "arrangement/header_meters.h"
#include "arrangement/track_menu_rules.h"
#include "arrangement/track_rows.h"
#include "engine/audio_file.h"
#include "engine/list_items.h"
#include "sequencer/model/drum_kit.h"

using namespace edtest;

namespace {

// Every built-in sound is one 16-bit mono WAV of a third of a second here,
// so a drum track's kit brings samples into the song.
std::vector<uint8_t> addMenuKitWave() {
    const uint32_t frames = 16384, rate = 44100;
    std::vector<uint8_t> b;
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto tag = [&b](const char* id) { b.insert(b.end(), id, id + 4); };
    tag("RIFF");
    put(36 + 2 * frames, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(2 * rate, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(2 * frames, 4);
    for (uint32_t i = 0; i < frames; ++i) put(i * 37, 2);
    return b;
}

bool addMenuKitSound(int32_t, const uint8_t** bytes, int64_t* size) {
    static const std::vector<uint8_t> wave = addMenuKitWave();
    *bytes = wave.data();
    *size = static_cast<int64_t>(wave.size());
    return true;
}

}  // namespace

TEST(AddMenuStress, MenuPicksOnAnotherThreadWhileTheViewPaintsAndReadsTheSelection) {
    Song song;
    CProject* root = song.root;
    std::vector<CControllerLane*> lanes;
    for (int i = 0; i < 4; ++i) {
        CTrack* t = song.addTrack(i % 2 ? kTrackAudio : kTrackInstrument);
        t->flags |= kTrackRowsOpen | (i == 0 ? kTrackSelected : 0);
        CMidiPart* p = song.part<CMidiPart>(t, i * 960, 1920);
        song.note(p, 0, 60, 100, 240);
        CControllerLane* l = new CControllerLane;
        l->laneKind = i % 2 ? kKindParam : kKindVelocity;
        l->flags |= 1;
        t->controllerLanes.add(l);
        lanes.push_back(l);
    }
    root->readOption("part-outline", 0);
    setBuiltInSoundSource(addMenuKitSound);
    const int32_t kinds[] = {kAddMenuDrum, kAddMenuAudio, kAddMenuGuitar, kAddMenuMidi};
    const int32_t laneKinds[] = {kKindAftertouch, kKindPitchBend, kKindControlChange, kKindParam};

    CTrackRows rows;
    CGridSnapshot snap;
    RasterSink sink(320, 200);
    CGridColors colors{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    runStressRounds(
        1200,
        [&](std::mt19937& rng) {
            switch (rng() % 8) {
            case 0: addInstrumentFromMenu(song.seq, CStr("Synthesizer"), 0, rng() % 2 == 0); break;
            case 1: addTrackFromMenu(song.seq, kinds[rng() % 4], rng() % 2 == 0); break;
            case 2:
                setControllerLaneTarget(song.seq, lanes[rng() % lanes.size()], laneKinds[rng() % 4],
                                        static_cast<int32_t>(rng() % 130) - 1);
                break;
            case 3:
            case 4: root->undo(); break;
            case 7: addTrackFromMenu(song.seq, kAddMenuDrum, true); break;
            default: root->redo(); break;
            }
        },
        [&](std::mt19937& rng) {
            {
                // The track menu reads the rows the GUI thread has just rebuilt.
                CProjectLock lock(root);
                rows.rebuild(song.seq);
                trackMenuSelection(rows);
                for (CControllerLane* l : lanes) laneTargetKind(root, l);
            }
            {
                // A drum track's kit comes with its samples: they join the
                // song's list as the step inserts the track, not before.
                CProjectReadLock lock(root);
                for (CAudioFile* f : listItems<CAudioFile>(song.seq->samplePool)) EXPECT_EQ(f->frameCount, 16384);
            }
            takeGridSnapshot(&snap, song.seq, rows, sink.width, sink.height, static_cast<int32_t>(rng() % 3000), 0);
            sink.clear();
            paintGridSnapshot(&sink, snap, colors, 0, 0, sink.width, sink.height);
        });
    setBuiltInSoundSource(nullptr);
}
