/*
 * Checks the arithmetic between ticks and sample frames for audio clips: how long a clip is in
 * ticks, and which frame of its file belongs to a tick. Positions count 960 ticks to a quarter
 * note, so a second at 120 BPM is 1920 ticks. The length tests build a whole song, because tempo
 * comes from its root or its tempo list; the frame tests pass the tempo in and need just an event
 * and a file. regionStart and regionEnd are both inclusive.
 */
#include <gtest/gtest.h>

#include "editor_song.h"
#include "editing/audio_event_geometry.h"

using namespace edtest;

TEST(AudioEventLength, NormalFollowsTheRegionStretchKeepsItsLength) {
    Song song;
    CAudioFile* f = memoryWave(44100, 44100);
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* p = song.part<CAudioPart>(t, 0, 960);
    CAudioEvent* e = song.clip(p, 0, f, 0, 44099);
    // A length that no calculation here gives, so a result of 777 shows that the stored value was
    // taken.
    e->length = 777;
    EXPECT_EQ(audioEventLengthTicks(song.root, e), 1920);  // one second at 120 BPM
    EXPECT_EQ(audioEventLengthAt(song.seq, e, 0), 1920);
    // Twelve semitones up plays the file at double speed, which halves 1920 to 960.
    e->semitones = 12;
    EXPECT_EQ(audioEventLengthTicks(song.root, e), 960);
    e->semitones = 0;
    e->stretchMode = kStretchTime;
    EXPECT_EQ(audioEventLengthTicks(song.root, e), 777);
    EXPECT_EQ(audioEventLengthAt(song.seq, e, 0), 777);
    // A file of another rate: 44100 frames at 22.05 kHz are two seconds.
    e->stretchMode = kStretchNormal;
    f->sampleRate = 22050.0f;
    EXPECT_EQ(audioEventLengthTicks(song.root, e), 3840);
    // A file rate or tempo of 0 divides nothing: the stored length.
    f->sampleRate = 0.0f;
    EXPECT_EQ(audioEventLengthTicks(song.root, e), 777);
    f->sampleRate = 44100.0f;
    song.root->tempo = 0.0f;
    EXPECT_EQ(audioEventLengthTicks(song.root, e), 777);
}

TEST(AudioEventLength, ThroughTheTempoMap) {
    Song song;
    CAudioFile* f = memoryWave(88200, 44100);
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* p = song.part<CAudioPart>(t, 0, 960);
    CAudioEvent* e = song.clip(p, 0, f, 0, 88199);
    CTempoPart* slow = new CTempoPart;
    slow->start = 1920;
    slow->bpm = 60.0f;
    song.seq->currentProgram()->tempos.add(slow);
    song.seq->currentProgram()->tempoListChanged();
    // One second at 120 (1920 ticks), the second at 60 (960 ticks).
    EXPECT_EQ(audioEventLengthAt(song.seq, e, 0), 2880);
    // No tempo part covers the ticks before 1920, where the song's own tempo holds. A part counts
    // from its start tick on, while nextTempoAfter looks strictly later and so does not return the
    // part at 1920 itself.
    EXPECT_EQ(song.seq->tempoPartAt(1919), nullptr);
    EXPECT_EQ(song.seq->tempoPartAt(1920), slow);
    EXPECT_EQ(song.seq->nextTempoAfter(0), slow);
    EXPECT_EQ(song.seq->nextTempoAfter(1920), nullptr);
}

TEST(AudioEventSampleAt, ByStretchMode) {
    CAudioFile* f = memoryWave(100000, 44100);
    CAudioEvent e{};
    e.sample = f;
    e.regionStart = 1000;
    e.regionEnd = 44099;
    // 960 ticks at 120 BPM are half a second, 22050 frames. The clip length of 0 plays no role in
    // this mode.
    EXPECT_EQ(audioEventSampleAt(&e, 960, 0, 120.0), 1000 + 22050);
    e.semitones = 7;  // the transpose does not enter
    EXPECT_EQ(audioEventSampleAt(&e, 960, 0, 120.0), 1000 + 22050);
    EXPECT_EQ(audioEventSampleAt(&e, 960, 0, 0.0), 1000);
    e.stretchMode = kStretchRepitch;
    EXPECT_EQ(audioEventSampleAt(&e, 480, 1920, 120.0), 1000 + 10775);  // a quarter of 43100 frames, rounded
    EXPECT_EQ(audioEventSampleAt(&e, 480, 0, 120.0), 1000);  // a clip of 0 ticks
    e.stretchMode = 7;
    EXPECT_EQ(audioEventSampleAt(&e, 480, 1920, 120.0), -1);
    delete f;
}

TEST(AudioEventPlaySampleAt, TransposedInNormalModeFlooredAndMirroredWhenReversed) {
    CAudioFile* f = memoryWave(100000, 44100);
    CAudioEvent e{};
    e.sample = f;
    e.regionStart = 1000;
    e.regionEnd = 5000;
    // Normal: 2^(12/12) x 44100 x 100 / 1920 = 4593.75 frames.
    e.semitones = 12;
    EXPECT_EQ(audioEventPlaySampleAt(&e, 100, 960, 120.0), 1000 + 4593);
    e.semitones = 0;
    // 44100 x 100 / 1920 = 2296.875, where rounding would give 2297.
    EXPECT_EQ(audioEventPlaySampleAt(&e, 100, 960, 120.0), 1000 + 2296);
    // Re-pitch and stretch: 100 x 4001 / 960 = 416.8 frames.
    for (int32_t mode : {kStretchRepitch, kStretchTime}) {
        e.stretchMode = mode;
        EXPECT_EQ(audioEventPlaySampleAt(&e, 100, 960, 120.0), 1000 + 416) << mode;
        e.direction = 1;
        // The offset is cut to whole frames before it is taken from the region's end: 5000 - 416 =
        // 4584, where flooring 5000 - 416.8 would give 4583.
        EXPECT_EQ(audioEventPlaySampleAt(&e, 100, 960, 120.0), 5000 - 416) << mode;
        e.direction = 0;
    }
    e.stretchMode = 3;
    EXPECT_EQ(audioEventPlaySampleAt(&e, 100, 960, 120.0), -1);
    delete f;
}
