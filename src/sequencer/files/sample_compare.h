#pragma once
// Identical samples are shared, not loaded twice: the comparisons the track
// presets, clip files and loop import use. All read only.

class CAudioFile;
class CList;
class CSampleZone;

// Two different samples held in memory (neither streamed) with the same
// frame count, encoding (bits, channels, byte order) and rate whose frames
// are byte-identical; two such samples without frames count as identical.
bool sameAudioData(const CAudioFile* a, const CAudioFile* b);
// The same loop start and loop end, and sameAudioData.
bool sameSampleZone(const CSampleZone* a, const CSampleZone* b);
// The first entry of the list (of CAudioFile) identical to the sample, or null.
CAudioFile* findIdenticalSample(const CAudioFile* sample, const CList& list);
