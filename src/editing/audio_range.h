#pragma once
// Destructive processing of a range of an audio clip's file into a new
// file: the whole source is rendered block by block, the function applied
// to frames [start, end) (Normalize, Delete, Trim, fades, Reverse, Cut;
// any other number copies). The numbers are the song's audio functions
// (engine/recorder.h).

#include <cstdint>

class CAudioFile;

enum CAudioRangeResult : int32_t {
    kRangeDone = 0,
    kRangeUnreadable = 1,   // the source could not be opened or is not the file the clip plays
    kRangeWriteFailed = 2,  // a write to the destination failed
};

// Renders the whole of reader into destination (created, header written);
// reader is the caller's own, never a file that voices stream from. Every
// write is checked; the destination is neither flushed nor finished here.
CAudioRangeResult renderAudioRange(CAudioFile* reader, CAudioFile* destination, int32_t start, int32_t end,
                                   int32_t function);

// The same through a reader of its own on the source's path (the source
// object belongs to the playing clips): a file that no longer opens, or
// that now holds another format or fewer frames, is unreadable and nothing
// is written. The source is only ever opened for reading.
CAudioRangeResult processAudioRange(CAudioFile* source, CAudioFile* destination, int32_t start, int32_t end,
                                    int32_t function);
