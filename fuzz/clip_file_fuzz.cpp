// Damaged clip files: every read ends, sample data and counts are bounded
// by the file before anything is allocated, and a placed part is written
// again.

#include <cstddef>
#include <cstdint>

#include "framework/base/mem_stream.h"
#include "sequencer/files/clip_file.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "song_fuzz_root.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    CMemStream in;
    in.write(data, static_cast<int>(size));
    in.seek(0, 0);
    CSequencer* seq = fuzzSong();
    // Half the inputs drop onto a drum track, as onto a kit already there.
    CLane* lane = size % 2 ? seq->linkTrack(5, nullptr, -1) : nullptr;
    if (CPart* p = readClip(seq, lane, &in, nullptr, 1920, kPluginsNever)) {
        CMemStream out;
        writeClip(&out, seq, seq->findTrackOfPart(p), p);
    }
    return 0;
}
