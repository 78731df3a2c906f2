// Range processing of a clip's file into a new file, and the part editor's
// delete and cut, on WAV files on disk; measured with sox where it runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor_song.h"
#include "editing/audio_range.h"
#include "editing/editor_delete.h"
#include "engine/recorder.h"
#include "framework/base/file_system.h"
#include "test_support.h"

using namespace edtest;

namespace {

// The song's messages while it lives.
struct RangeMessages {
    std::vector<std::string> texts;
    // The hook's lambda captures nothing and finds its object through current(), so one instance
    // may live at a time. The pointer is set before the hook, and the destructor clears them in
    // the opposite order, so the hook does not meet a null pointer.
    RangeMessages() {
        current() = this;
        CSequencer::messageHook = [](CSequencer*, const CStr&, const CStr& text) {
            current()->texts.push_back(text.text());
        };
    }
    ~RangeMessages() {
        CSequencer::messageHook = nullptr;
        current() = nullptr;
    }
    // Returns a reference to the static pointer, which lets the constructor and destructor assign
    // to it.
    static RangeMessages*& current() {
        static RangeMessages* c = nullptr;
        return c;
    }
};

std::string writeRangeWave(const std::string& path, int rate, int channels, const std::vector<int>& samples) {
    // EXPECT rather than ASSERT: a fatal assertion returns from the function without a value,
    // which a function returning a string cannot do.
    EXPECT_TRUE(audiotest::writeFile(path, audiotest::wav16(channels, rate, samples)));
    return path;
}

// Opens the file as a streamed one; the flag is set before open. The caller takes the new object:
// some tests put it in a unique_ptr, the fixture hands it to its clips.
CAudioFile* openRangeWave(const std::string& path) {
    CAudioFile* f = new CAudioFile;
    f->streamed = 1;
    EXPECT_TRUE(f->open(CStr(path.c_str())));
    return f;
}

int filesIn(const std::string& folder) {
    CStrList folders, files;
    listFolder(CStr(folder.c_str()), CStr(""), &folders, &files, false);
    return files.count();
}


std::vector<float> framesOf(CAudioFile* f) { return audiotest::readAllFrames(*f, 1024, 1); }

#ifndef _WIN32
// Runs a command and returns what it printed. Error output is joined in because sox writes its
// stat report there. If the command cannot be started the result is empty.
std::string soxLine(const std::string& cmd) {
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
}
// sox's "Maximum amplitude" of a stretch of the file.
double soxPeak(const std::string& path, double from, double seconds) {
    const std::string s = soxLine("sox '" + path + "' -n trim " + std::to_string(from) + " " +
                                  std::to_string(seconds) + " stat");
    const size_t at = s.find("Maximum amplitude:");
    // A missing label gives -1, so a failed sox run cannot pass for silence, whose peak is 0. The
    // 18 is the length of the label, and atof skips the blanks after it.
    return at == std::string::npos ? -1.0 : std::atof(s.c_str() + at + 18);
}
#endif

}  // namespace

// Each function over frames [200, 400) of a 1000-frame file.
TEST(AudioRange, FunctionsChangeTheRangeOnly) {
    const std::string dir = testTempDir();
    std::vector<int> samples(1000, 8192);  // 0.25
    // The sign alternates, so the range holds both peaks. Doubling gives -32768 and 32768; the
    // second is one step above the largest 16-bit sample, which the tolerance below allows for.
    for (int i = 200; i < 400; i++) samples[i] = i % 2 ? 16384 : -16384;  // peak 0.5
    std::vector<int> quiet = samples;
    // A range without a peak gives normalize nothing to scale by; the frames are expected back
    // unchanged.
    for (int i = 200; i < 400; i++) quiet[i] = 0;
    // One function with its source and a rule for the wanted value. The fades divide by the
    // range's 200 frames: fade in has factor 0 at frame 200, 0.5 at 300 and 0.995 at 399, and
    // frame 400 is already outside. Fade out runs from 1 down to 0.005.
    struct Case {
        const char* name;
        int function;
        const std::vector<int>* source;
        int frames;
        // expected value of frame i from the source value
        float (*expect)(int i, float v);
    } cases[] = {
        {"normalize", audioNormalize, &samples, 1000, [](int i, float v) { return i >= 200 && i < 400 ? v * 2 : v; }},
        {"silent range", audioNormalize, &quiet, 1000, [](int, float v) { return v; }},
        {"trim", audioTrim, &samples, 1000, [](int i, float v) { return i >= 200 && i < 400 ? v : 0.0f; }},
        {"delete", audioDelete, &samples, 1000, [](int i, float v) { return i >= 200 && i < 400 ? 0.0f : v; }},
        {"fade in", audioFadeIn, &samples, 1000,
         [](int i, float v) { return i >= 200 && i < 400 ? v * (i - 200) / 200.0f : v; }},
        {"fade out", audioFadeOut, &samples, 1000,
         [](int i, float v) { return i >= 200 && i < 400 ? v * (1 - (i - 200) / 200.0f) : v; }},
        {"copy", 3, &samples, 1000, [](int, float v) { return v; }},
    };
    for (const Case& c : cases) {
        const std::string src = writeRangeWave(dir + c.name + ".wav", 44100, 1, *c.source);
        std::unique_ptr<CAudioFile> in(openRangeWave(src));
        std::unique_ptr<CAudioFile> out(createAudioFileForWriting(CStr((dir + c.name + "-out.wav").c_str())));
        ASSERT_TRUE(out) << c.name;
        // The format is set before the processing writes samples, and keepFile before
        // finishWriting; the result is read back after that.
        out->setFormat(44100, 16, 1);
        ASSERT_EQ(processAudioRange(in.get(), out.get(), 200, 400, c.function), kRangeDone) << c.name;
        out->keepFile = 1;
        ASSERT_TRUE(out->finishWriting()) << c.name;
        ASSERT_EQ(out->frameCount, c.frames) << c.name;
        const std::vector<float> got = framesOf(out.get());
        int bad = 0;
        for (int i = 0; i < c.frames; i++) {
            // Source samples become floats by dividing by 32768, and the wanted value is held to
            // -1..1 as a stored sample would be.
            const float want = std::min(1.0f, std::max(-1.0f, c.expect(i, (*c.source)[i] / 32768.0f)));
            // Allows one and a half 16-bit steps of rounding. The counter moves on mismatches
            // alone, and reporting stops after three, so a wrong function does not flood the log.
            if (std::fabs(got[i] - want) > 1.5f / 32768 && bad++ < 3)
                ADD_FAILURE() << c.name << " frame " << i << ": " << got[i] << " vs " << want;
        }
    }
}

TEST(AudioRange, CutLeavesTheRangeOutAndReverseTurnsIt) {
    const std::string dir = testTempDir();
    std::vector<int> ramp(1000);
    // Each frame has a value of its own, at most 999 x 16 = 15984, so a sample in the result tells
    // which source frame it came from.
    for (int i = 0; i < 1000; i++) ramp[i] = i * 16;
    std::unique_ptr<CAudioFile> in(openRangeWave(writeRangeWave(dir + "ramp.wav", 44100, 1, ramp)));
    for (int function : {audioRemoveRange, audioReverse}) {
        std::unique_ptr<CAudioFile> out(
            createAudioFileForWriting(CStr((dir + std::to_string(function) + ".wav").c_str())));
        out->setFormat(44100, 16, 1);
        ASSERT_EQ(processAudioRange(in.get(), out.get(), 200, 400, function), kRangeDone);
        out->keepFile = 1;
        ASSERT_TRUE(out->finishWriting());
        const std::vector<float> got = framesOf(out.get());
        if (function == audioRemoveRange) {
            ASSERT_EQ(out->frameCount, 800);
            // Exact comparison works because a 16-bit value divided by 32768, a power of two, has
            // an exact float. Frames 199 and 200 are the two sides of the seam.
            EXPECT_EQ(got[199], 199 * 16 / 32768.0f);
            EXPECT_EQ(got[200], 400 * 16 / 32768.0f);
        } else {
            ASSERT_EQ(out->frameCount, 1000);
            // Within the range frame i comes from 599 - i, so the first and last frames change
            // places and frame 400 stays where it was.
            EXPECT_EQ(got[200], 399 * 16 / 32768.0f);
            EXPECT_EQ(got[399], 200 * 16 / 32768.0f);
            EXPECT_EQ(got[400], 400 * 16 / 32768.0f);
        }
    }
}

// Files made by sox (white noise, every bit used, full-scale samples among
// them): what a function leaves as it was comes out bit for bit, the
// frames before and after the range and a reversed range alike.
TEST(AudioRange, FramesOutsideTheRangeKeepEveryBit) {
    const std::string dir = testTempDir();
    struct Source {
        const char* file;
        int rate, bits, channels;
    } sources[] = {{"pcm16_stereo.wav", 48000, 16, 2}, {"pcm16_mono.wav", 44100, 16, 1}, {"pcm24_stereo.wav", 96000, 24, 2}};
    for (const Source& src : sources) {
        // A copy of the fixture: the reader opens the clip's path.
        const std::string path = dir + src.file;
        ASSERT_TRUE(audiotest::writeFile(path, audiotest::readFile(testDataPath(std::string("audio/") + src.file))));
        std::unique_ptr<CAudioFile> in(openRangeWave(path));
        CAudioFile whole;
        ASSERT_TRUE(whole.open(CStr(path.c_str())));  // in memory: its data are the stored bytes
        const int fb = whole.frameBytes, frames = whole.frameCount;
        // Ensures that the range 200..400 lies inside the file and that at least 100 frames follow
        // it to be compared.
        ASSERT_GE(frames, 500);
        // Trim is left out, since it silences the very frames this test expects unchanged.
        for (int function : {audioNormalize, audioDelete, audioFadeIn, audioFadeOut, audioReverse, audioRemoveRange}) {
            const std::string name = dir + src.file + std::to_string(function) + ".wav";
            std::unique_ptr<CAudioFile> out(createAudioFileForWriting(CStr(name.c_str())));
            ASSERT_TRUE(out);
            out->setFormat(src.rate, src.bits, src.channels);
            ASSERT_EQ(processAudioRange(in.get(), out.get(), 200, 400, function), kRangeDone);
            out->keepFile = 1;
            ASSERT_TRUE(out->finishWriting());
            CAudioFile back;
            ASSERT_TRUE(back.open(CStr(name.c_str())));
            const bool cut = function == audioRemoveRange;
            ASSERT_EQ(back.frameCount, cut ? frames - 200 : frames);
            const uint8_t* a = whole.data;
            const uint8_t* b = back.data;
            // Sizes are in bytes: a 16-bit stereo frame has 4, so 200 frames are 800 bytes; in
            // 24-bit stereo they are 1200.
            EXPECT_EQ(memcmp(a, b, 200 * fb), 0) << src.file << " " << function << ": before the range";
            // With the range removed, source frame 400 moves up to frame 200; the other functions
            // leave it in place.
            const int after = cut ? 200 : 400;
            EXPECT_EQ(memcmp(a + 400 * fb, b + after * fb, static_cast<size_t>(frames - 400) * fb), 0)
                << src.file << " " << function << ": after the range";
            if (function == audioReverse) {
                int differ = 0;
                // Compares whole frames, so the channels must keep their order inside a frame.
                // Reversing single samples would swap left and right and fail here.
                for (int i = 200; i < 400; i++) differ += memcmp(b + i * fb, a + (599 - i) * fb, fb) != 0;
                EXPECT_EQ(differ, 0) << src.file;
            }
        }
    }
}

// A 10-second clip at 44.1 kHz in a selected single-clip part, a second
// part playing the same file, and the range 1 s..2 s marked.
class EditorDelete : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testTempDir();
        // Files rendered by the edits go into a folder of their own, apart from the source, so
        // that a test can count what an edit left behind.
        audioDir = dir + "audio" + testPathSep();
        ASSERT_TRUE(makeFolder(CStr((dir + "audio").c_str())));
        song.root->tempAudioFolderSetting = CStr(audioDir.c_str());
        samples = audiotest::tone16(441.0, 44100, 441000, 0.5);
        sourcePath = writeRangeWave(dir + "tone.wav", 44100, 1, samples);
        CTrack* t = song.addTrack(kTrackAudio);
        // 19200 ticks are ten seconds at 120 BPM, the length of the 441000-frame tone.
        part = song.part<CAudioPart>(t, 0, 19200);
        part->flags |= kPartSelected;
        CAudioFile* file = openRangeWave(sourcePath);
        clip = song.clip(part, 0, file, 0, 440999);
        other = song.part<CAudioPart>(t, 19200, 19200);
        otherClip = newAudioEvent(nullptr);
        // Both clips point to the same CAudioFile object, so an edit that changed the file in
        // place would be heard in the second part too.
        otherClip->sample = file;
        otherClip->regionStart = 0;
        otherClip->regionEnd = 440999;
        other->insertEvent(0, otherClip);
        song.seq->editState->rangePart = part;
        // Ticks 1920 to 3840 are frames 44100 up to, but not including, 88200.
        song.seq->editState->rangeStart = 1920;
        song.seq->editState->rangeEnd = 3840;
        // The bytes on disk before any edit, compared afterwards to show that the source was not
        // rewritten.
        sourceBytes = audiotest::readFile(sourcePath);
    }
    // Looks the clip up anew on each call: after an edit the part holds another event, while the
    // clip member still points to the earlier one.
    CAudioEvent* partClip() { return static_cast<CAudioEvent*>(part->firstEvent()); }

    Song song;
    // Declared after the song, so it is destroyed first and the hook is gone before the song is
    // torn down.
    RangeMessages messages;
    std::string dir, audioDir, sourcePath;
    std::vector<int> samples;
    audiotest::Bytes sourceBytes;
    CAudioPart* part = nullptr;
    CAudioPart* other = nullptr;
    CAudioEvent* clip = nullptr;
    CAudioEvent* otherClip = nullptr;
};

TEST_F(EditorDelete, CutOfOneSecondLeavesNine) {
    CAudioFile* source = clip->sample;
    // The last argument chooses the operation: true removes the range and closes the gap, false
    // leaves silence of the same length.
    ASSERT_TRUE(deleteEditorSelection(song.seq, part, true));
    CAudioFile* out = partClip()->sample;
    ASSERT_NE(out, source);
    EXPECT_EQ(out->frameCount, 396900);
    // 441000 - 44100 = 396900 frames, and the region's end is inclusive, hence one less.
    EXPECT_EQ(partClip()->regionEnd, 396899);
    EXPECT_EQ(song.seq->editState->rangeStart, 0);
    EXPECT_EQ(song.seq->editState->rangeEnd, 0);
    // The other part still plays the untouched source.
    EXPECT_EQ(otherClip->sample, source);
    EXPECT_EQ(audiotest::readFile(sourcePath), sourceBytes);
    const std::vector<float> got = framesOf(out), was = framesOf(source);
    for (int i : {0, 44099}) {
        EXPECT_EQ(got[i], was[i]) << i;
    }
    // The first frame after the seam and the last of the file: 44100 comes from 88200, and 396899
    // from 440999.
    for (int i : {44100, 396899}) {
        EXPECT_EQ(got[i], was[i + 44100]) << i;
    }
#ifndef _WIN32
    // sox is optional: without it the test rests on the frame comparisons above.
    if (system("sox --version >/dev/null 2>&1") == 0) {
        EXPECT_EQ(soxLine("soxi -s '" + std::string(out->path.text()) + "'"), "396900\n");
    }
#endif
    // One undo must bring back both the old file and the marked range, which the cut had cleared.
    song.root->undo();
    EXPECT_EQ(partClip()->sample, source);
    EXPECT_EQ(song.seq->editState->rangeEnd, 3840);
}

TEST_F(EditorDelete, DeleteSilencesTheSecondAndKeepsTheRest) {
    CAudioFile* source = clip->sample;
    const int steps = song.root->undoList.count;
    ASSERT_TRUE(deleteEditorSelection(song.seq, part, false));
    // Rendering the file and exchanging the clip count as a single undo step.
    EXPECT_EQ(song.root->undoList.count, steps + 1);
    CAudioFile* out = partClip()->sample;
    ASSERT_NE(out, source);
    ASSERT_EQ(out->frameCount, 441000);
    const std::vector<float> got = framesOf(out), was = framesOf(source);
    int outsideDiffers = 0, insideLoud = 0;
    for (int i = 0; i < 441000; i++) {
        // Half-open bounds: 44100 is the first silent frame and 88200 the first one kept.
        if (i >= 44100 && i < 88200) {
            insideLoud += got[i] != 0.0f;
        } else {
            // Exact equality: the kept frames must not go through any rounding.
            outsideDiffers += got[i] != was[i];
        }
    }
    EXPECT_EQ(outsideDiffers, 0);
    EXPECT_EQ(insideLoud, 0);
    EXPECT_EQ(otherClip->sample, source);
    EXPECT_EQ(audiotest::readFile(sourcePath), sourceBytes);
#ifndef _WIN32
    if (system("sox --version >/dev/null 2>&1") == 0) {
        const std::string p = out->path.text();
        EXPECT_EQ(soxLine("soxi -D '" + p + "'"), "10.000000\n");
        // The three seconds measured lie in, after and before the silence; the tone's amplitude is
        // 0.5.
        EXPECT_NEAR(soxPeak(p, 1.0, 1.0), 0.0, 1e-6);
        EXPECT_NEAR(soxPeak(p, 2.0, 1.0), 0.5, 0.01);
        EXPECT_NEAR(soxPeak(p, 0.0, 1.0), 0.5, 0.01);
    }
#endif
}

TEST_F(EditorDelete, ASourceDamagedOnDiskGivesOneMessageAndNoFile) {
    // The file lost its second half after the clip loaded it.
    audiotest::Bytes cut(sourceBytes.begin(), sourceBytes.begin() + sourceBytes.size() / 2);
    // The shortened file ends near five seconds, behind the marked range. A cut that read just the
    // marked second would miss the damage; the frames to be kept after it are what is lost.
    ASSERT_TRUE(audiotest::writeFile(sourcePath, cut));
    CAudioFile* source = clip->sample;
    const int steps = song.root->undoList.count;
    EXPECT_FALSE(deleteEditorSelection(song.seq, part, true));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Could not read file " + sourcePath);
    // A partly written result must not stay in the folder, and the clip, the undo list and the
    // marked range must be as before the attempt.
    EXPECT_EQ(filesIn(audioDir), 0);
    EXPECT_EQ(partClip()->sample, source);
    EXPECT_EQ(song.root->undoList.count, steps);
    EXPECT_EQ(song.seq->editState->rangeEnd, 3840);
}

#ifndef _WIN32
// A full disk: every write after the header fails, the render says so.
TEST(AudioRange, AFullDiskIsAFailedWrite) {
    const std::string dir = testTempDir();
    std::unique_ptr<CAudioFile> in(openRangeWave(writeRangeWave(dir + "a.wav", 44100, 1, std::vector<int>(200000, 100))));
    CAudioFile out;
    // The path is a device node rather than a file made by the test, so removeUnkept is cleared
    // before create.
    out.removeUnkept = 0;
    out.streamed = 1;
    out.create(CStr("/dev/full"));
    out.setFormat(44100, 16, 1);
    const CAudioRangeResult r = processAudioRange(in.get(), &out, 10, 20, audioDelete);
    const bool finished = out.finishWriting();
    // Buffered data may reach the device as late as finishWriting, so the error can show in either
    // result. The test asks only that the two do not both report success.
    EXPECT_FALSE(r == kRangeDone && finished);
}
#endif

TEST(EditorDeleteMidi, DeleteWithoutARangeIsOneStep) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    // The final true marks a note as selected: those at 0 and 960 are, the one at 480 is not and
    // must survive.
    song.note(p, 0, 60, 100, 240, true);
    song.note(p, 480, 62, 100, 240);
    song.note(p, 960, 64, 100, 240, true);
    const int steps = song.root->undoList.count;
    EXPECT_TRUE(deleteEditorSelection(song.seq, p, false));
    ASSERT_EQ(song.root->undoList.count, steps + 1);
    // The newest step is the last in the list.
    EXPECT_EQ(static_cast<CUndoAction*>(song.root->undoList.getAt(song.root->undoList.count - 1))->label, CStr("Delete"));
    EXPECT_EQ(Song::ticks(p), std::vector<int32_t>({480}));
    song.root->undo();
    EXPECT_EQ(Song::ticks(p), std::vector<int32_t>({0, 480, 960}));
}

// Ranges from damaged state: an end before the start is an empty range,
// ends past the file are held to it.
TEST(AudioRange, RangesOutsideTheFileAreHeldToIt) {
    const std::string dir = testTempDir();
    std::unique_ptr<CAudioFile> in(openRangeWave(writeRangeWave(dir + "a.wav", 44100, 1, std::vector<int>(3000, 8192))));
    // In the first case end - start would overflow 32 bits. The second is held to 0..3000 and
    // silences the whole file; the third lies wholly behind the end and silences nothing.
    struct Case { int32_t start, end; int silent; } cases[] = {{50, INT32_MIN, 0}, {-100, 2000000000, 3000}, {5000, 6000, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<CAudioFile> out(createAudioFileForWriting(CStr((dir + "o" + std::to_string(c.start) + ".wav").c_str())));
        out->setFormat(44100, 16, 1);
        ASSERT_EQ(processAudioRange(in.get(), out.get(), c.start, c.end, audioDelete), kRangeDone);
        out->keepFile = 1;
        ASSERT_TRUE(out->finishWriting());
        ASSERT_EQ(out->frameCount, 3000);
        int silent = 0;
        // The source holds 8192 in every frame, so a zero can come only from the delete.
        for (float v : framesOf(out.get())) silent += v == 0.0f;
        EXPECT_EQ(silent, c.silent) << c.start;
    }
}

// A Cut in a re-pitched clip whose region is one frame: no span to scale
// the clip's length by, so it stays.
TEST_F(EditorDelete, CutInAOneFrameStretchedRegionKeepsTheLength) {
    clip->regionStart = 44100;
    clip->regionEnd = 44100;
    clip->stretchMode = kStretchRepitch;
    clip->length = 960;
    // Replaces the range set by the fixture with one inside the clip's 960 ticks.
    song.seq->editState->rangeStart = 0;
    song.seq->editState->rangeEnd = 10;
    ASSERT_TRUE(deleteEditorSelection(song.seq, part, true));
    // The cut is still carried out and gives the part a new file, although the length stays.
    EXPECT_NE(partClip()->sample, clip->sample);
    EXPECT_EQ(partClip()->length, 960);
}
