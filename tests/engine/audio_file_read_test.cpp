#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "audio_test_util.h"
#include "engine/audio_file.h"
#include "engine/audio_file_header.h"
#include "engine/audio_sample_codec.h"
#include "engine/engine_messages.h"

using namespace audiotest;

namespace {

std::vector<CStr> gMessages;
void catchMessage(const CStr& text) { gMessages.push_back(text); }

struct MessageCatcher {
    MessageCatcher() {
        gMessages.clear();
        setEngineMessageSink(catchMessage);
    }
    ~MessageCatcher() { setEngineMessageSink(nullptr); }
};

struct Fixture {
    const char* name;
    int bits, channels, rate, frames;
    bool bigEndianInMemory;
};

const Fixture kFixtures[] = {
    {"pcm16_mono.wav", 16, 1, 44100, 1001, false},
    {"pcm16_stereo.wav", 16, 2, 48000, 777, false},
    {"pcm24_mono_odd.wav", 24, 1, 44100, 999, false},
    {"pcm24_stereo.wav", 24, 2, 96000, 500, false},
    {"float32_stereo.wav", 32, 2, 44100, 640, false},
    {"aiff16_stereo_comment.aiff", 16, 2, 44100, 701, false},
    {"aiff24_mono_odd.aiff", 24, 1, 22050, 333, false},
    {"aiff32_stereo.aiff", 32, 2, 44100, 257, true},
    {"aiff8_mono.aiff", 16, 1, 8000, 300, false},
};

// Every sample of every sox-made file equals sox's own decoding, in memory
// and streamed (with and without the stream thread's read-ahead).
TEST(AudioFileRead, EverySampleMatchesSoxDecoding) {
    for (const Fixture& fx : kFixtures) {
        std::vector<float> expected = readFloats(fixture(std::string(fx.name).substr(0, std::string(fx.name).rfind('.')) + ".f32"));
        ASSERT_EQ(expected.size(), static_cast<size_t>(fx.frames * fx.channels)) << fx.name;
        for (int streamed = 0; streamed < 2; ++streamed) {
            for (int service = 0; service < (streamed ? 2 : 1); ++service) {
                CAudioFile f;
                f.streamed = streamed;
                bool is8bit = strstr(fx.name, "aiff8") != nullptr;
                ASSERT_TRUE(f.open(CStr(fixture(fx.name).c_str()))) << fx.name;
                // Widened on loading, an 8-bit AIFF asked for streamed is held in memory.
                if (is8bit) {
                    EXPECT_EQ(f.streamed, 0);
                }
                EXPECT_EQ(f.bits, fx.bits) << fx.name;
                EXPECT_EQ(f.channels, fx.channels) << fx.name;
                EXPECT_EQ(f.sampleRate, fx.rate) << fx.name;
                EXPECT_EQ(f.frameCount, fx.frames) << fx.name;
                EXPECT_EQ(f.frameBytes, fx.bits / 8 * fx.channels) << fx.name;
                EXPECT_FLOAT_EQ(f.invRate, 1.0f / fx.rate);
                if (!streamed) {
                    EXPECT_EQ(f.bigEndian != 0, fx.bigEndianInMemory) << fx.name;
                }
                std::vector<float> got = readAllFrames(f, 97, service ? 1 : 0);
                ASSERT_EQ(got.size(), expected.size()) << fx.name;
                // sox rounds 32-bit integers to 25 bits before it converts them;
                // the reader keeps every bit a float holds. Everything else is exact.
                bool int32 = fx.bits == 32 && fx.bigEndianInMemory;
                float tolerance = int32 ? 1.0f / (1 << 24) : 0.0f;
                int bad = 0;
                for (size_t i = 0; i < got.size(); ++i)
                    if (std::fabs(got[i] - expected[i]) > tolerance && bad++ < 3)
                        ADD_FAILURE() << fx.name << " streamed " << streamed << " sample " << i << ": " << got[i]
                                      << " vs sox " << expected[i];
            }
        }
    }
}

TEST(AudioFileRead, RefusesWhatItDoesNotPlay) {
    for (const char* name : {"reject_pcm8.wav", "reject_pcm32int.wav", "reject_extensible24.wav"}) {
        CAudioFile f;
        EXPECT_FALSE(f.open(CStr(fixture(name).c_str()))) << name;
        EXPECT_EQ(f.loaded, 0) << name;
    }
    CAudioFile missing;
    EXPECT_FALSE(missing.open(CStr(fixture("no-such-file.wav").c_str())));
}

struct HeaderCase {
    const char* what;
    Bytes bytes;
    bool loads;
    int frames, loopOn, loopStart;
};

Bytes wavWith(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    Bytes c;
    for (const auto& ch : chunks) chunkLE(c, ch.first, ch.second);
    return riff(c);
}

// Hand-built headers: chunk order, the sampler loop, pad bytes and damage.
TEST(AudioFileRead, HeaderScanCases) {
    Bytes fmt16 = fmtBody(1, 1, 44100, 16), data4 = pcm16({1, 2, 3, 4});
    Bytes odd24 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};  // 5 frames, odd size
    Bytes zeroCh = fmtBody(1, 0, 44100, 16), threeCh = fmtBody(1, 3, 44100, 16);
    Bytes truncated = wavWith({{"fmt ", fmt16}, {"data", data4}});
    truncated[42] = 0x10;  // data size 0x100008: far beyond the file
    Bytes negative = wavWith({{"fmt ", fmt16}, {"data", data4}});
    {
        Bytes junk;
        putId(junk, "junk");
        putLE(junk, 0xFFFFFFF8u, 4);  // -8 would walk back onto itself
        negative.insert(negative.end(), junk.begin(), junk.end());
    }
    Bytes hugeLoops = smplBody({7});
    hugeLoops[28] = hugeLoops[29] = hugeLoops[30] = 0xFF;  // 0x00FFFFFF loops claimed, one present
    std::vector<HeaderCase> cases = {
        {"plain", wavWith({{"fmt ", fmt16}, {"data", data4}}), true, 4, 0, 0},
        {"smpl before data", wavWith({{"fmt ", fmt16}, {"smpl", smplBody({3})}, {"data", data4}}), true, 4, 0, 3},
        {"smpl after data", wavWith({{"fmt ", fmt16}, {"data", data4}, {"smpl", smplBody({3})}}), true, 4, 1, 3},
        {"two loops", wavWith({{"fmt ", fmt16}, {"data", data4}, {"smpl", smplBody({3, 9})}}), true, 4, 0, 9},
        {"odd 24-bit data, pad byte, smpl",
         wavWith({{"fmt ", fmtBody(1, 1, 44100, 24)}, {"data", odd24}, {"smpl", smplBody({2})}}), true, 5, 1, 2},
        {"data before fmt", wavWith({{"data", data4}, {"fmt ", fmt16}}), true, 4, 0, 0},
        {"other chunks skipped", wavWith({{"LIST", Bytes(13, 'x')}, {"fmt ", fmt16}, {"fact", Bytes(4)}, {"data", data4}}),
         true, 4, 0, 0},
        {"smpl claims more loops than it holds",
         wavWith({{"fmt ", fmt16}, {"data", data4}, {"smpl", hugeLoops}}), true, 4, 0, 7},
        {"fmt with 0 channels", wavWith({{"fmt ", zeroCh}, {"data", data4}}), false, 0, 0, 0},
        {"data first, then 0 channels", wavWith({{"data", data4}, {"fmt ", zeroCh}}), false, 0, 0, 0},
        {"fmt with 3 channels", wavWith({{"fmt ", threeCh}, {"data", data4}}), false, 0, 0, 0},
        {"no data", wavWith({{"fmt ", fmt16}}), false, 0, 0, 0},
        {"no fmt", wavWith({{"data", data4}}), false, 0, 0, 0},
        {"data size beyond the file", truncated, true, 4, 0, 0},
        {"negative chunk size", negative, true, 4, 0, 0},
        {"short fmt", wavWith({{"fmt ", Bytes(fmt16.begin(), fmt16.begin() + 6)}, {"data", data4}}), false, 0, 0, 0},
        {"float tag with 16 bits", wavWith({{"fmt ", fmtBody(3, 1, 44100, 16)}, {"data", data4}}), false, 0, 0, 0},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0, 0, 0},
        {"empty", Bytes{}, false, 0, 0, 0},
    };
    for (const HeaderCase& c : cases) {
        CAudioFile f;
        bool ok = f.openFromMemory(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
        EXPECT_EQ(ok, c.loads) << c.what;
        if (!ok || !c.loads) continue;
        EXPECT_EQ(f.frameCount, c.frames) << c.what;
        EXPECT_EQ(f.loopOn, c.loopOn) << c.what;
        EXPECT_EQ(f.loopStart, c.loopStart) << c.what;
        // Every frame is readable and nothing beyond the data is touched.
        std::vector<float> all = readAllFrames(f, 64);
        EXPECT_EQ(all.size(), static_cast<size_t>(c.frames)) << c.what;
    }
}

TEST(AudioFileRead, DataBeyondTheFileReadsOnlyWhatIsThere) {
    Bytes b = wavWith({{"fmt ", fmtBody(1, 1, 44100, 16)}, {"data", pcm16({1000, -1000, 2000})}});
    b[40] = 0x00, b[41] = 0x00, b[42] = 0x10, b[43] = 0x00;  // data size 1 MB
    for (int streamed = 0; streamed < 2; ++streamed) {
        std::string path = testTempDir() + "long.wav";
        ASSERT_TRUE(writeFile(path, b));
        CAudioFile f;
        f.streamed = streamed;
        ASSERT_TRUE(f.open(CStr(path.c_str())));
        EXPECT_EQ(f.frameCount, 3);
        std::vector<float> all = readAllFrames(f, 8);
        ASSERT_EQ(all.size(), 3u);
        EXPECT_EQ(all[2], 2000 / 32768.0f);
    }
}

TEST(AudioFileRead, AiffRateAndLayout) {
    struct RateCase { uint8_t ext[10]; uint32_t rate; } rates[] = {
        {{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 44100},
        {{0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}, 48000},
        {{0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 22050},
        {{0x40, 0x0F, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}, 96000},
        {{0x40, 0x0B, 0xFA, 0x00, 0, 0, 0, 0, 0, 0}, 8000},
        // 11025.5 rounds half up; the low mantissa bits beyond 32 are not used
        {{0x40, 0x0C, 0xAC, 0x46, 0, 0, 0, 0, 0, 0}, 11026},
        {{0x40, 0x0C, 0xAC, 0x45, 0xFF, 0xFF, 0, 0, 0, 0}, 11025},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {{0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, 0xFFFFFFFF},  // absurd exponent: no undefined shift
    };
    for (const RateCase& c : rates) EXPECT_EQ(aiffRateFromExtended(c.ext), c.rate) << c.rate;
    for (uint32_t rate : {8000u, 11025u, 22050u, 44100u, 48000u, 96000u, 192000u, 2u}) {
        uint8_t ext[10];
        aiffRateToExtended(rate, ext);
        EXPECT_EQ(aiffRateFromExtended(ext), rate);
    }
    uint8_t ext[10];
    aiffRateToExtended(44100, ext);
    const uint8_t expected[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(memcmp(ext, expected, 10), 0);

    // AIFF-C is not taken; a COMM frame count beyond the SSND data is cut.
    auto aiff = [&expected](const char* form, uint32_t frames) {
        Bytes comm, ssnd, chunks, b;
        putBE(comm, 1, 2);
        putBE(comm, frames, 4);
        putBE(comm, 16, 2);
        comm.insert(comm.end(), expected, expected + 10);
        putBE(ssnd, 0, 4);
        putBE(ssnd, 0, 4);
        putBE(ssnd, 0x1234, 2);
        putBE(ssnd, 0x8000, 2);
        chunkBE(chunks, "COMM", comm);
        chunkBE(chunks, "SSND", ssnd);
        putId(b, "FORM");
        putBE(b, static_cast<uint32_t>(chunks.size() + 4), 4);
        putId(b, form);
        b.insert(b.end(), chunks.begin(), chunks.end());
        return b;
    };
    Bytes a = aiff("AIFF", 1000);
    CAudioFile f;
    ASSERT_TRUE(f.openFromMemory(a.data(), static_cast<int64_t>(a.size())));
    EXPECT_EQ(f.frameCount, 2);
    EXPECT_EQ(f.sampleRate, 44100.0f);
    std::vector<float> all = readAllFrames(f, 4);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], 0x1234 / 32768.0f);
    EXPECT_EQ(all[1], -1.0f);
    Bytes c = aiff("AIFC", 2);
    EXPECT_FALSE(f.openFromMemory(c.data(), static_cast<int64_t>(c.size())));
}

// A 16-bit mono file whose sample k is k * 16 (a ramp), easy to predict.
CAudioFile* rampFile(int frames, int channels = 1) {
    std::vector<int> s;
    for (int k = 0; k < frames; ++k)
        for (int c = 0; c < channels; ++c) s.push_back(c == 0 ? k * 16 : -k * 8);
    static Bytes keep;
    keep = wav16(channels, 44100, s);
    CAudioFile* f = new CAudioFile();
    f->openFromMemory(keep.data(), static_cast<int64_t>(keep.size()));
    return f;
}

TEST(AudioFileRead, RawRangeStartsOneFrameEarlyWithZerosOutside) {
    std::unique_ptr<CAudioFile> f(rampFile(10));
    std::vector<float> out(32, -7.0f);
    f->readRaw(out.data(), 0, 4, 1.0);  // frames -1 .. 7
    EXPECT_EQ(out[0], 0.0f);
    for (int j = 1; j < 9; ++j) EXPECT_EQ(out[j], (j - 1) * 16 / 32768.0f) << j;
    EXPECT_EQ(out[9], -7.0f) << "only n + 5 frames are written";
    f->readRaw(out.data(), 8, 4, 1.0);  // frames 7 .. 15: 10 and on are past the end
    EXPECT_EQ(out[0], 7 * 16 / 32768.0f);
    EXPECT_EQ(out[2], 9 * 16 / 32768.0f);
    for (int j = 3; j < 9; ++j) EXPECT_EQ(out[j], 0.0f) << j;
    f->readRaw(out.data(), -20, 4, 1.0);  // wholly before the file
    for (int j = 0; j < 9; ++j) EXPECT_EQ(out[j], 0.0f) << j;
}

TEST(AudioFileRead, CatmullRomUsesTheFourNearestFrames) {
    // Samples v(k) = k^3 / 32768: a cubic, so the interpolant differs from
    // the curve and shows exactly which frames were taken.
    std::vector<int> s;
    for (int k = 0; k < 20; ++k) s.push_back(k * k * k);
    Bytes b = wav16(1, 44100, s);
    CAudioFile f;
    ASSERT_TRUE(f.openFromMemory(b.data(), static_cast<int64_t>(b.size())));
    auto v = [](int k) { return k * k * k / 32768.0f; };
    auto cr = [&](int k, float t) {
        float ym = v(k - 1), y0 = v(k), y1 = v(k + 1), y2 = v(k + 2);
        float c1 = 0.5f * (y1 - ym), c2 = ym - 2.5f * y0 + 2.0f * y1 - 0.5f * y2, c3 = 1.5f * (y0 - y1) + 0.5f * (y2 - ym);
        return y0 + t * (c1 + t * (c2 + t * c3));
    };
    struct Case { double position; int k; float t; } cases[] = {{10.4, 10, 0.4f}, {10.6, 11, -0.4f}, {10.5, 10, 0.5f},
                                                               {11.5, 12, -0.5f}, {3.0, 3, 0.0f}};
    float l[1], r[1], scratch[64];
    for (const Case& c : cases) {
        CAudioReadRequest q;
        q.count = 1, q.left = l, q.right = r, q.position = c.position, q.step = 1, q.scratch = scratch;
        f.read(q);
        EXPECT_NEAR(l[0], cr(c.k, c.t), 1e-6) << c.position;
        EXPECT_EQ(l[0], r[0]) << "mono feeds both sides";
    }
}

TEST(AudioFileRead, ReverseReadsTheRegionBackwards) {
    std::unique_ptr<CAudioFile> f(rampFile(100, 2));
    float l[8], r[8], scratch[64];
    CAudioReadRequest q;
    q.count = 8, q.left = l, q.right = r, q.position = 0, q.step = 1, q.scratch = scratch;
    q.reverse = 1, q.regionStart = 10, q.regionLength = 50;
    f->read(q);
    // Output frame i is source frame regionStart + regionLength - 1 - i.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(l[i], (59 - i) * 16 / 32768.0f) << i;
        EXPECT_EQ(r[i], -(59 - i) * 8 / 32768.0f) << i;
    }
}

TEST(AudioFileRead, MissingScratchGivesSilenceAndNoMessage) {
    MessageCatcher catcher;
    std::unique_ptr<CAudioFile> f(rampFile(100));
    float l[4] = {1, 1, 1, 1}, r[4] = {1, 1, 1, 1};
    CAudioReadRequest q;
    q.count = 4, q.left = l, q.right = r, q.position = 20, q.step = 1;
    f->read(q);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(l[i] + r[i], 0.0f);
    EXPECT_TRUE(gMessages.empty());
    // An unloaded file leaves the outputs as they are.
    CAudioFile empty;
    l[0] = 5;
    float scratch[64];
    q.scratch = scratch;
    empty.read(q);
    EXPECT_EQ(l[0], 5.0f);
}

TEST(AudioFileRead, RepitchedToneHasTheAskedFrequency) {
    Bytes b = wav16(1, 44100, tone16(440, 44100, 44100));
    CAudioFile f;
    ASSERT_TRUE(f.openFromMemory(b.data(), static_cast<int64_t>(b.size())));
    for (double step : {1.0, 1.5, 0.5, 1.0 / 1.0594630943592953}) {
        const int n = 8192;
        std::vector<float> l(n), r(n), scratch(CAudioFile::scratchFloats(n, step));
        CAudioReadRequest q;
        q.count = n, q.left = l.data(), q.right = r.data(), q.position = 1000.25, q.step = static_cast<float>(step);
        q.scratch = scratch.data();
        f.read(q);
        EXPECT_NEAR(measureFrequency(l.data(), n, 44100), 440 * step, 0.05) << step;
        EXPECT_NEAR(rms(l.data(), n), 0.5 / std::sqrt(2.0), 0.002) << step;
    }
}

TEST(AudioFilePeaks, OneMinMaxPairPerFinishedBlock) {
    // 256 mono frames: the first block's bytes only (the last block waits
    // for a frame that never comes).
    std::vector<int> s(256, 0);
    s[5] = 32767, s[6] = -32768, s[130] = 16384;
    Bytes b = wav16(1, 44100, s);
    CAudioFile f;
    ASSERT_TRUE(f.openFromMemory(b.data(), static_cast<int64_t>(b.size())));
    EXPECT_EQ(f.peaksNeeded.load(), 1);
    f.buildPeaks();
    EXPECT_EQ(f.peaksNeeded.load(), 0);
    ASSERT_EQ(peakBytes(f).size(), 2u);
    EXPECT_EQ(peakBytes(f)[0], 0);    // -1.0
    EXPECT_EQ(peakBytes(f)[1], 254);  // 32767/32768 rounds to 127
    f.buildPeaks();                    // built once
    EXPECT_EQ(peakBytes(f).size(), 2u);

    // Stereo, streamed from disk, against the same file in memory.
    // Square waves of +-16384 and +-8192: -63.5 rounds half up to -63.
    std::vector<int> inter;
    for (int k = 0; k < 5000; ++k) {
        int v = (k / 50) % 2 ? -16384 : 16384;
        inter.push_back(v), inter.push_back(-v / 2);
    }
    std::string path = testTempDir() + "peaks.wav";
    ASSERT_TRUE(writeFile(path, wav16(2, 44100, inter)));
    CAudioFile mem, disk;
    disk.streamed = 1;
    ASSERT_TRUE(mem.open(CStr(path.c_str())));
    ASSERT_TRUE(disk.open(CStr(path.c_str())));
    mem.buildPeaks();
    disk.buildPeaks();
    ASSERT_EQ(peakBytes(mem).size(), static_cast<size_t>(5000 / 128 * 4));
    EXPECT_EQ(peakBytes(mem), peakBytes(disk));
    // Channel 0 swings +-0.5, channel 1 +-0.25 in every block.
    const uint8_t first[4] = {127 - 63, 127 + 64, 127 - 32, 127 + 32};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(peakBytes(mem)[i], first[i]) << i;
}

TEST(AudioFileName, ExtensionIsPartOfTheFilter) {
    struct Case { const char* path; bool audio; } cases[] = {
        {"a.wav", true}, {"C:\\x\\B.AIFF", true}, {"c.aif", true}, {"d.wa", true}, {"e.W", true},
        {"f", false}, {"g.mp3", false}, {"h.", true}, {"i.wavx", false}, {"j.IF", false},
    };
    // "h." has the extension ".", which occurs in the filter text.
    for (const Case& c : cases) EXPECT_EQ(isAudioFileName(CStr(c.path)), c.audio) << c.path;
}

}  // namespace

namespace {

// Stereo 16-bit frames across many 64 KB chunks, written to the temporary
// folder; "" when the file was not written.
std::string chunkedWave(const char* name, int frames) {
    std::vector<int> s;
    for (int i = 0; i < frames; ++i) s.push_back((i * 7) % 65536 - 32768), s.push_back((i * 13) % 60000 - 30000);
    std::string path = testTempDir() + name;
    return writeFile(path, wav16(2, 44100, s)) ? path : std::string();
}

// A streamed file across many 64 KB chunks reads the same as in memory,
// whether the stream thread keeps up, runs alongside, or never runs.
TEST(AudioFileStreamed, SameAsMemoryAcrossChunks) {
    const int frames = 200000;
    const std::string path = chunkedWave("big.wav", frames);
    ASSERT_FALSE(path.empty());
    CAudioFile mem;
    ASSERT_TRUE(mem.open(CStr(path.c_str())));
    for (int mode = 0; mode < 3; ++mode) {
        CAudioFile f;
        f.streamed = 1;
        ASSERT_TRUE(f.open(CStr(path.c_str())));
        std::atomic<bool> stop{false};
        std::thread streamer;
        if (mode == 2)
            streamer = std::thread([&] {
                while (!stop.load()) {
                    f.serviceStreamRequests();
                    std::this_thread::yield();
                }
            });
        // Forward at several speeds, a jump back, a reverse region.
        struct Step { double position; float step; int reverse; } steps[] = {
            {0, 1, 0}, {1000.5, 1.25f, 0}, {70000, 0.5f, 0}, {12345.7, 2.0f, 0}, {150000, 1, 1}, {199990, 1, 0},
        };
        const int n = 1024;
        std::vector<float> l(n), r(n), ml(n), mr(n), scratch(CAudioFile::scratchFloats(n, 2.0));
        for (const Step& st : steps) {
            for (int k = 0; k < 40; ++k) {
                CAudioReadRequest q;
                q.count = n, q.position = st.position + k * n * st.step, q.step = st.step, q.scratch = scratch.data();
                q.reverse = st.reverse, q.regionStart = 0, q.regionLength = frames;
                q.left = ml.data(), q.right = mr.data();
                mem.read(q);
                if (mode == 1) f.serviceStreamRequests();
                q.left = l.data(), q.right = r.data();
                f.read(q);
                ASSERT_EQ(l, ml) << "mode " << mode << " at " << q.position;
                ASSERT_EQ(r, mr) << "mode " << mode << " at " << q.position;
            }
        }
        stop = true;
        if (streamer.joinable()) streamer.join();
    }
}

// Played forward with the stream thread's read-ahead served between reads,
// a streamed file is read from disk by the reading (audio) thread only for
// its first chunk, also where a read's look-ahead runs into the next chunk
// and the read after it starts just before that chunk (reads of 1024
// frames meet the chunks of 16384 stereo frames there).
TEST(AudioFileStreamed, ReadAheadLeavesTheReaderOffTheDisk) {
    const int frames = 200000;
    const std::string path = chunkedWave("ahead.wav", frames);
    ASSERT_FALSE(path.empty());
    for (float step : {1.0f, 1.25f, 0.5f}) {
        CAudioFile f;
        f.streamed = 1;
        ASSERT_TRUE(f.open(CStr(path.c_str())));
        const int n = 1024;
        std::vector<float> l(n), r(n), scratch(CAudioFile::scratchFloats(n, step));
        long first = -1;
        for (double position = 0; position + n * step < frames - 8; position += n * step) {
            CAudioReadRequest q;
            q.count = n, q.position = position, q.step = step, q.scratch = scratch.data();
            q.regionStart = 0, q.regionLength = frames, q.left = l.data(), q.right = r.data();
            f.read(q);
            if (first < 0) first = f.file->tell();
            f.serviceStreamRequests();
        }
        EXPECT_EQ(f.file->tell(), first) << "step " << step;
    }
}

}  // namespace

// Renders, freezes and exports write up to 4 GB of data with valid
// headers: such a file opens again and reads to its last frame, through
// the read handle and through the stream buffers. The writer here claims
// the frames before the last few without writing them (the file is sparse).
TEST(AudioFileStreamed, DataBeyondTwoGigabytesReadsToTheLastFrame) {
    struct Case {
        const char* name;
        int bits, channels;
        int32_t frames;
    } cases[] = {
        {"huge16.wav", 16, 1, 2147481600},  // 4 GB less 4 KB of data
        {"huge24.aif", 24, 2, 600000000},   // 3.6 GB
        {"huge32.wav", 32, 2, 500000000},   // 4.0 GB
    };
    const int tail = 3000;
    for (const Case& c : cases) {
        const std::string path = testTempDir() + c.name;
        // Gone however the case ends (after the readers below close it).
        struct CRemoved {
            std::string path;
            ~CRemoved() { remove(path.c_str()); }
        } removed{path};
        std::vector<float> l(tail), r(tail);
        // A mono file holds the average of the two.
        for (int i = 0; i < tail; ++i) l[i] = ((i * 37) % 1000) / 1000.0f - 0.5f, r[i] = c.channels == 2 ? -l[i] : l[i];
        {
            std::unique_ptr<CAudioFile> w(createAudioFileForWriting(CStr(path.c_str())));
            ASSERT_TRUE(w) << c.name;
            w->keepFile = 1;
            w->setFormat(44100, c.bits, c.channels);
            w->frameCount = c.frames - tail;
            ASSERT_TRUE(w->writeHeader()) << c.name;
            ASSERT_TRUE(w->writeFrames(tail, l.data(), r.data(), false)) << c.name;
            ASSERT_TRUE(w->finishWriting()) << c.name;
        }
        CAudioFile f;
        f.streamed = 1;
        ASSERT_TRUE(f.open(CStr(path.c_str()))) << c.name;
        EXPECT_EQ(f.frameCount, c.frames) << c.name;
        // The stored bytes of the last frames, on the read handle.
        std::vector<uint8_t> stored(static_cast<size_t>(tail) * f.frameBytes);
        f.readFrameBytes(static_cast<int64_t>(c.frames) - tail, tail, stored.data());
        std::vector<float> decoded(static_cast<size_t>(tail) * c.channels);
        decodeSamples(stored.data(), tail * c.channels, f.bits, f.bigEndian, decoded.data());
        const float tol = c.bits == 16 ? 1.0f / 16000 : 1e-6f;
        for (int i = 0; i < tail; ++i) ASSERT_NEAR(decoded[i * c.channels], l[i], tol) << c.name << " " << i;
        // The same frames through the stream buffers, as playback reads them.
        std::vector<float> raw((static_cast<size_t>(tail) + 5) * c.channels);
        f.readRaw(raw.data(), c.frames - tail, tail, 1.0);
        for (int i = 0; i < tail; ++i) {
            ASSERT_NEAR(raw[(i + 1) * c.channels], l[i], tol) << c.name << " " << i;
            if (c.channels == 2) {
                ASSERT_NEAR(raw[(i + 1) * 2 + 1], r[i], tol) << c.name << " " << i;
            }
        }
    }
}
