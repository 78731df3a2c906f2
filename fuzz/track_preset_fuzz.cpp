// Damaged track presets: every read ends, sizes and counts are bounded by
// the file before anything is allocated, and what loads is written again.

#include <cstddef>
#include <cstdint>

#include "framework/base/mem_stream.h"
#include "sequencer/files/track_preset.h"
#include "song_fuzz_root.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    CMemStream in;
    in.write(data, static_cast<int>(size));
    in.seek(0, 0);
    CSequencer* seq = fuzzSong();
    if (CTrack* t = readTrackPreset(seq, &in, nullptr, kPluginsNever)) {
        CMemStream out;
        writeTrackPreset(&out, seq, t);
    }
    return 0;
}
