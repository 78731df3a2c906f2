#pragma once
// The song's audio functions (numbers of recorder.h) rendered into a new
// file: the whole of a reader, block by block, the function applied to
// frames [start, end). Frames the function leaves as they are go over byte
// for byte where both files store frames alike, so they match the source
// exactly. GUI thread; the recorder and the part editor's range functions
// share it.

#include <cstdint>

class CAudioFile;

// Writes every frame of reader (Cut leaves the range out) to destination,
// which is created and has its header; false on a failed write. start and
// end are held to the file. Nothing is flushed or finished here.
bool renderAudioFunction(CAudioFile* reader, CAudioFile* destination, int32_t start, int32_t end, int32_t function,
                         bool buffered);

// Opens reader on the source's file, read-only and never removed: a reader
// of the caller's own, apart from the one the playing clips stream from.
// False when the file no longer opens or now holds another format or
// another number of frames.
bool openOwnReader(CAudioFile* source, CAudioFile* reader);
