#pragma once
// The built-in drum kit of a new drum track: five pad sounds made from the
// program's embedded WAVE resources 113 to 117 (kick, snare, clap, closed
// and open hi-hat), and the pads' own output channels.

#include <cstdint>

class CAudioFile;
class CChannel;
class CSequencer;
class CSound;
class CTrack;
class CUndoAction;

constexpr int kBuiltInSounds = 5;

// A drum hit names its pad by one byte in every file that stores it (songs,
// clips): a kit holds at most 256 pads, and nothing adds one past that.
constexpr int32_t kMaxDrumPads = 256;
// What the user is told when a kit has no room for another pad.
extern const char* const kDrumKitFullText;
// The pads the track's kit holds once the step's changes not yet applied
// are (the kit as it is without a step); 0 without a kit.
int32_t padsOnceApplied(CTrack* track, const CUndoAction* step);

// The resource id of built-in sound 0..4 ("kick", "snare", "clap",
// "hat-open", "hat-closed": 113, 114, 115, 117, 116), -1 outside.
int32_t builtInSoundResource(int32_t index);
const char* builtInSoundName(int32_t index);

// Where the embedded bytes come from: the program's resources on Windows;
// a test may hand in its own. True with the bytes (owned by the source and
// kept alive) of the resource.
typedef bool (*CBuiltInSoundSource)(int32_t resourceId, const uint8_t** bytes, int64_t* size);
void setBuiltInSoundSource(CBuiltInSoundSource source);
bool findBuiltInSound(int32_t resourceId, const uint8_t** bytes, int64_t* size);
// The platform's own source (win/, posix/).
bool findResourceSound(int32_t resourceId, const uint8_t** bytes, int64_t* size);

// Loads built-in sound 0..4 into the file and names it. A missing resource,
// or one that is not a RIFF WAVE file with its "fmt " and "data" chunks,
// leaves the file empty; false then.
bool loadBuiltInSound(CAudioFile* file, int32_t index);
// Fills a drum track's kit with the five built-in sounds (rows 0..4 are
// kick, snare, clap, closed hat, open hat; the two hats cut each other).
// A sound that cannot be loaded gives an empty pad; the kit is still built.
// The track is not in the song yet (a step still to be committed inserts
// it, whole with its kit) or no block runs; with that step the samples
// join the song's sample pool when it is applied and leave with its undo.
void buildDefaultDrumKit(CSequencer* sequencer, CTrack* track, CUndoAction* step = nullptr);

// The output channel of a drum pad sound, or null for another sound.
CChannel* padChannelOf(CSound* sound);

// The frame layout a RIFF WAVE holds, read chunk by chunk: every chunk is
// bounded by the bytes there are, so a damaged size ends the walk.
struct CWaveInfo {
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t bits = 0;
    int64_t dataOffset = -1;
    int64_t frames = 0;
};
bool parseRiffWave(const uint8_t* bytes, int64_t size, CWaveInfo* info);
