// Damaged drum kit files: every read ends, pads are bounded by the kit and
// the read's budget, and what loads is written and read again.
#include <cstddef>
#include <cstdint>

#include "framework/base/mem_stream.h"
#include "mixer/kit_file.h"
#include "mixer/kit_steps.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/track.h"
#include "song_fuzz_root.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    CMemStream in;
    in.write(data, static_cast<int>(size));
    in.seek(0, 0);
    CSequencer* seq = fuzzSong();
    CLane* lane = seq->linkTrack(kTrackDrum, nullptr, -1);
    if (!lane || !lane->track) return 0;
    CTrack* t = lane->track;
    {
        CKitContent kit;
        readDrumKit(&in, t, &kit);
        appendKit(seq, t, &kit, nullptr);
    }
    CMemStream out;
    writeDrumKit(&out, t);
    out.seek(0, 0);
    CKitContent again;
    readDrumKit(&out, t, &again);
    return 0;
}
