// GUI thread: renders a clip's file with one function over a range.
#include "editing/audio_range.h"

#include "engine/audio_file.h"
#include "engine/audio_function_render.h"

CAudioRangeResult renderAudioRange(CAudioFile* reader, CAudioFile* destination, int32_t start, int32_t end,
                                   int32_t function) {
    // A missing destination also gives kRangeUnreadable. Past this check, a false from the
    // renderer for whatever reason becomes kRangeWriteFailed.
    if (!reader || !reader->loaded || !destination) return kRangeUnreadable;
    return renderAudioFunction(reader, destination, start, end, function, true) ? kRangeDone : kRangeWriteFailed;
}

CAudioRangeResult processAudioRange(CAudioFile* source, CAudioFile* destination, int32_t start, int32_t end,
                                    int32_t function) {
    // The reader is local, so nothing may keep a pointer to it after this call returns.
    CAudioFile reader;
    if (!openOwnReader(source, &reader)) return kRangeUnreadable;
    return renderAudioRange(&reader, destination, start, end, function);
}
