#include <gtest/gtest.h>

#include <cmath>

#include <atomic>
#include <memory>
#include <thread>

#include "audio_test_util.h"
#include "engine/audio_file.h"
#include "engine/audio_sample_codec.h"

using namespace audiotest;

namespace {

uint32_t le(const Bytes& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return v;
}
uint32_t be(const Bytes& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b[at + i];
    return v;
}

// Writes frames of the given sample values (left and right) and finishes.
std::unique_ptr<CAudioFile> writeAudio(const std::string& path, int rate, int bits, int channels,
                                      const std::vector<float>& left, const std::vector<float>& right,
                                      bool buffered = true, int block = 1000) {
    std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr(path.c_str())));
    if (!f) return f;
    f->setFormat(rate, bits, channels);
    for (size_t at = 0; at < left.size(); at += block) {
        int n = static_cast<int>(left.size() - at < static_cast<size_t>(block) ? left.size() - at : block);
        f->writeFrames(n, left.data() + at, right.data() + at, buffered);
        if (buffered) f->flushBuffers(false);
    }
    f->finishWriting();
    f->keepFile = 1;
    return f;
}

TEST(AudioFileWrite, WavHeaderOfAStereo16BitFile) {
    std::string path = testTempDir() + "h.wav";
    std::vector<float> l(1000, 0.25f), r(1000, -0.25f);
    ASSERT_TRUE(writeAudio(path, 44100, 16, 2, l, r));
    Bytes b = readFile(path);
    ASSERT_EQ(b.size(), 4044u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le(b, 4, 4), 4036u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le(b, 16, 4), 16u);
    EXPECT_EQ(le(b, 20, 2), 1u);
    EXPECT_EQ(le(b, 22, 2), 2u);
    EXPECT_EQ(le(b, 24, 4), 44100u);
    EXPECT_EQ(le(b, 28, 4), 44100u * 4);
    EXPECT_EQ(le(b, 32, 2), 4u);
    EXPECT_EQ(le(b, 34, 2), 16u);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le(b, 40, 4), 4000u);
    EXPECT_EQ(static_cast<int16_t>(le(b, 44, 2)), 8191);   // 0.25 x 32767 truncated
    EXPECT_EQ(static_cast<int16_t>(le(b, 46, 2)), -8191);
}

TEST(AudioFileWrite, AiffHeaderOfAMono24BitFile) {
    std::string path = testTempDir() + "h.aiff";
    std::vector<float> l(1000, 0.5f), r(1000, 0.5f);
    ASSERT_TRUE(writeAudio(path, 44100, 24, 1, l, r));
    Bytes b = readFile(path);
    ASSERT_EQ(b.size(), 54u + 3000u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "FORM");
    EXPECT_EQ(be(b, 4, 4), 3046u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "AIFFCOMM");
    EXPECT_EQ(be(b, 16, 4), 18u);
    EXPECT_EQ(be(b, 20, 2), 1u);
    EXPECT_EQ(be(b, 22, 4), 1000u);
    EXPECT_EQ(be(b, 26, 2), 24u);
    const uint8_t rate[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(memcmp(b.data() + 28, rate, 10), 0);
    EXPECT_EQ(std::string(b.begin() + 38, b.begin() + 42), "SSND");
    EXPECT_EQ(be(b, 42, 4), 3008u);
    EXPECT_EQ(be(b, 46, 4), 0u);
    EXPECT_EQ(be(b, 50, 4), 0u);
    EXPECT_EQ(be(b, 54, 3), static_cast<uint32_t>(static_cast<int>(0.5f * 8388607.0f)));  // high byte first
}

// The encoding table: full scale is symmetric, mono is the mean of both sides.
TEST(AudioFileWrite, SampleEncoding) {
    struct Case { int bits, channels; const char* ext; float l, r; Bytes bytes; } cases[] = {
        {16, 1, ".wav", 1.0f, 1.0f, {0xFF, 0x7F}},
        {16, 1, ".wav", -1.0f, -1.0f, {0x01, 0x80}},
        {16, 1, ".wav", -3.0f, -3.0f, {0x01, 0x80}},
        {16, 1, ".wav", 1.0f, -1.0f, {0x00, 0x00}},
        {16, 2, ".wav", 0.5f, -0.5f, {0xFF, 0x3F, 0x01, 0xC0}},
        {16, 1, ".aif", 0.5f, 0.5f, {0x3F, 0xFF}},
        {24, 1, ".wav", 1.0f, 1.0f, {0xFF, 0xFF, 0x7F}},
        {24, 1, ".wav", -1.0f, -1.0f, {0x01, 0x00, 0x80}},
        {24, 1, ".aiff", -1.0f, -1.0f, {0x80, 0x00, 0x01}},
        {32, 1, ".wav", 2.0f, 2.0f, {0x00, 0x00, 0x80, 0x3F}},
        {32, 1, ".wav", -0.5f, -0.5f, {0x00, 0x00, 0x00, 0xBF}},
        {32, 1, ".aiff", 1.0f, 1.0f, {0x7F, 0xFF, 0xFF, 0xFF}},
        {32, 1, ".aiff", -1.0f, -1.0f, {0x80, 0x00, 0x00, 0x01}},
        {8, 1, ".wav", 1.0f, 1.0f, {0xFF, 0x7F}},  // 8 bits are written as 16
    };
    std::string dir = testTempDir();
    int i = 0;
    for (const Case& c : cases) {
        std::string path = dir + "enc" + std::to_string(i++) + c.ext;
        std::vector<float> l(1, c.l), r(1, c.r);
        ASSERT_TRUE(writeAudio(path, 44100, c.bits, c.channels, l, r, false));
        Bytes b = readFile(path);
        size_t header = strstr(c.ext, ".aif") ? 54 : 44;
        ASSERT_EQ(b.size(), header + c.bytes.size()) << path;
        EXPECT_EQ(Bytes(b.begin() + header, b.end()), c.bytes) << c.bits << " bits, " << c.l << " " << c.ext;
    }
}

TEST(AudioFileWrite, FormatChosenByThePath) {
    struct Case { const char* name; bool aiff; } cases[] = {
        {"a.aif", true}, {"b.aiff", true}, {"c.AIF", true}, {"d.wav", false}, {"e.raw", false}, {"f", false},
    };
    std::string dir = testTempDir();
    for (const Case& c : cases) {
        std::string path = dir + c.name;
        std::vector<float> l(3, 0.1f);
        ASSERT_TRUE(writeAudio(path, 48000, 16, 2, l, l)) << c.name;
        Bytes b = readFile(path);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), c.aiff ? "FORM" : "RIFF") << c.name;
    }
    // ".AIF" anywhere in the path counts, also in a folder name.
    std::unique_ptr<CAudioFile> f(new CAudioFile());
    f->create(CStr((dir + "x.AIF.wav").c_str()));
    EXPECT_EQ(f->bigEndian, 1);
    f->removeUnkept = 0;
}

// Written files read back through sox (native build only: Wine cannot run it).
TEST(AudioFileWrite, SoxReadsWhatWasWritten) {
#ifdef _WIN32
    GTEST_SKIP() << "sox runs in the native build";
#else
    if (system("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox missing";
    struct Case { const char* name; int bits, channels, rate; const char* encoding; } cases[] = {
        {"s16.wav", 16, 2, 44100, "Signed Integer PCM"}, {"m24.wav", 24, 1, 96000, "Signed Integer PCM"},
        {"f32.wav", 32, 2, 48000, "Floating Point PCM"}, {"s16.aiff", 16, 1, 22050, "Signed Integer PCM"},
        {"s24.aif", 24, 2, 44100, "Signed Integer PCM"}, {"s32.aiff", 32, 2, 44100, "Signed Integer PCM"},
    };
    std::string dir = testTempDir();
    const int frames = 30011;  // several buffer switches and an odd count
    std::vector<float> l(frames), r(frames);
    for (int i = 0; i < frames; ++i) {
        l[i] = static_cast<float>(0.9 * std::sin(i * 0.01));
        r[i] = static_cast<float>(0.7 * std::cos(i * 0.003));
    }
    l[5] = 1.5f, r[6] = -1.5f;  // clamped
    for (const Case& c : cases) {
        std::string path = dir + c.name;
        ASSERT_TRUE(writeAudio(path, c.rate, c.bits, c.channels, l, r, true, 777));
        auto info = [&](const char* opt) {
            std::string cmd = std::string("soxi ") + opt + " '" + path + "'";
            FILE* p = popen(cmd.c_str(), "r");
            char buf[256] = "";
            if (p) {
                if (!fgets(buf, sizeof buf, p)) buf[0] = 0;
                pclose(p);
            }
            std::string s(buf);
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
            return s;
        };
        EXPECT_EQ(info("-s"), std::to_string(frames)) << c.name;
        EXPECT_EQ(info("-c"), std::to_string(c.channels)) << c.name;
        EXPECT_EQ(info("-r"), std::to_string(c.rate)) << c.name;
        EXPECT_EQ(info("-b"), std::to_string(c.bits)) << c.name;
        EXPECT_EQ(info("-e"), c.encoding) << c.name;
        std::string raw = path + ".f32";
        ASSERT_EQ(system(("sox '" + path + "' -t f32 '" + raw + "'").c_str()), 0) << c.name;
        std::vector<float> got = readFloats(raw);
        ASSERT_EQ(got.size(), static_cast<size_t>(frames * c.channels)) << c.name;
        double full = c.bits == 16 ? 32767 : (c.bits == 24 ? 8388607 : 2147483647.0);
        int bad = 0;
        for (int i = 0; i < frames; ++i) {
            for (int ch = 0; ch < c.channels; ++ch) {
                float v = c.channels == 1 ? (l[i] + r[i]) * 0.5f : (ch == 0 ? l[i] : r[i]);
                v = v > 1 ? 1 : (v < -1 ? -1 : v);
                // Samples are scaled in float and truncated; AIFF's 32-bit integers in double.
                double expected = c.bits == 32 ? (strstr(c.name, ".wav") ? v : std::trunc(v * full) / (full + 1))
                                               : std::trunc(v * static_cast<float>(full)) / (full + 1);
                double tol = c.bits == 32 ? 1e-7 : 1e-9;
                if (std::fabs(got[i * c.channels + ch] - expected) > tol && bad++ < 3)
                    ADD_FAILURE() << c.name << " frame " << i << " ch " << ch << ": " << got[i * c.channels + ch]
                                  << " vs " << expected;
            }
        }
    }
#endif
}

TEST(AudioFileWrite, RoundTripThroughTheReader) {
    std::string dir = testTempDir();
    std::vector<float> l(5000), r(5000);
    for (int i = 0; i < 5000; ++i) l[i] = std::sin(i * 0.05f) * 0.8f, r[i] = -l[i] * 0.5f;
    for (const char* name : {"rt16.wav", "rt24.aiff", "rt32.wav", "rt32.aiff"}) {
        int bits = strstr(name, "16") ? 16 : (strstr(name, "24") ? 24 : 32);
        std::unique_ptr<CAudioFile> w = writeAudio(dir + name, 44100, bits, 2, l, r);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->frameCount, 5000) << name;
        // The written object plays straight away (streamed) and equals a fresh open.
        std::vector<float> fromWriter = readAllFrames(*w, 128);
        CAudioFile f;
        ASSERT_TRUE(f.open(CStr((dir + name).c_str()))) << name;
        std::vector<float> got = readAllFrames(f, 128);
        ASSERT_EQ(got.size(), 10000u) << name;
        EXPECT_EQ(fromWriter, got) << name;
        float tol = bits == 16 ? 1.0f / 16000 : 1e-6f;
        for (int i = 0; i < 5000; ++i) {
            ASSERT_NEAR(got[2 * i], l[i], tol) << name << " " << i;
            ASSERT_NEAR(got[2 * i + 1], r[i], tol) << name << " " << i;
        }
        // Peaks grew while writing: the same as building them afresh.
        f.buildPeaks();
        EXPECT_EQ(peakBytes(*w), peakBytes(f)) << name;
        EXPECT_EQ(w->peaksNeeded.load(), 0);
    }
}

// 1024 stereo 16-bit frames are 4096 bytes: the 16th block would fill the
// 64 KB buffer, so it goes to the other one and the first waits as full.
TEST(AudioFileWrite, BufferedWritesSwitchBuffersAfterFifteenBlocks) {
    std::string path = testTempDir() + "buf.wav";
    std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr(path.c_str())));
    ASSERT_TRUE(f);
    f->setFormat(44100, 16, 2);
    f->realTimeWrites = 1;  // a take, which the record thread empties
    std::vector<float> l(1024), r(1024);
    for (int block = 0; block < 15; ++block) {
        for (int i = 0; i < 1024; ++i) l[i] = r[i] = (block * 1024 + i) / 65536.0f;
        f->writeFrames(1024, l.data(), r.data(), true);
    }
    EXPECT_EQ(f->writeIndex.load(), 0);
    EXPECT_EQ(f->streamBuf[0].fill, 15 * 4096);
    for (int i = 0; i < 1024; ++i) l[i] = r[i] = (15 * 1024 + i) / 65536.0f;
    f->writeFrames(1024, l.data(), r.data(), true);
    EXPECT_EQ(f->writeIndex.load(), 1);
    EXPECT_EQ(f->streamBuf[0].state.load(), kStreamFull);
    EXPECT_EQ(f->streamBuf[1].fill, 4096);
    EXPECT_EQ(f->frameCount, 0) << "nothing on disk before the record thread runs";
    EXPECT_TRUE(f->flushBuffers(false));
    EXPECT_EQ(f->frameCount, 15 * 1024);
    EXPECT_EQ(f->streamBuf[0].state.load(), kStreamIdle);
    EXPECT_FALSE(f->flushBuffers(false)) << "the current buffer is not full";
    EXPECT_TRUE(f->finishWriting());
    EXPECT_EQ(f->frameCount, 16 * 1024);
    CAudioFile back;
    ASSERT_TRUE(back.open(CStr(path.c_str())));
    std::vector<float> got = readAllFrames(back, 1000);
    for (int i = 0; i < 16 * 1024; ++i) ASSERT_NEAR(got[2 * i], i / 65536.0f, 1.0 / 32767) << i;
}

// When the record thread has not yet emptied the other buffer, the writer
// puts that older buffer on disk itself, under the lock: no frame is lost
// and the frames keep their order.
TEST(AudioFileWrite, AFullOtherBufferIsWrittenAtOnceAndNothingIsLost) {
    std::string path = testTempDir() + "behind.wav";
    std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr(path.c_str())));
    ASSERT_TRUE(f);
    f->setFormat(44100, 16, 2);
    f->realTimeWrites = 1;
    // Neighbouring frames differ by at least 1/1024: any frame out of order shows.
    auto sample = [](int k) { return ((k * 37) % 1024) / 1024.0f - 0.5f; };
    std::vector<float> l(1024), r(1024);
    auto block = [&](int b) {
        for (int i = 0; i < 1024; ++i) l[i] = r[i] = sample(b * 1024 + i);
        return f->writeFrames(1024, l.data(), r.data(), true);
    };
    // 15 blocks fill buffer 0, the next 15 go to buffer 1.
    for (int b = 0; b < 30; ++b) ASSERT_TRUE(block(b)) << b;
    EXPECT_EQ(f->frameCount, 0);
    EXPECT_EQ(f->streamBuf[0].state.load(), kStreamFull);
    EXPECT_EQ(f->streamBuf[1].fill, 15 * 4096);
    // The 31st would fill buffer 1, while buffer 0 still waits: buffer 0
    // goes to disk now and takes the new block.
    ASSERT_TRUE(block(30));
    EXPECT_EQ(f->frameCount, 15 * 1024);
    EXPECT_EQ(f->writeIndex.load(), 0);
    EXPECT_EQ(f->streamBuf[1].state.load(), kStreamFull);
    EXPECT_EQ(f->streamBuf[0].fill, 4096);
    EXPECT_TRUE(f->finishTake());
    EXPECT_EQ(f->frameCount, 31 * 1024);
    CAudioFile back;
    ASSERT_TRUE(back.open(CStr(path.c_str())));
    ASSERT_EQ(back.frameCount, 31 * 1024);
    std::vector<float> got = readAllFrames(back, 1000);
    for (int i = 0; i < 31 * 1024; ++i) ASSERT_NEAR(got[2 * i], sample(i), 1.0 / 16000) << i;
}

// Neighbouring frames differ by at least 1/1024: any frame out of order shows.
namespace {
float offlineWriterSample(int k) { return ((k * 37) % 1024) / 1024.0f - 0.5f; }
}  // namespace

// A render's writer has no record thread: each full buffer goes to disk
// at once, in one write, and the frames keep their order.
TEST(AudioFileWrite, AnOfflineWriterWritesEachFullBufferItself) {
    std::string path = testTempDir() + "offline.wav";
    std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr(path.c_str())));
    ASSERT_TRUE(f);
    f->setFormat(44100, 16, 2);
    std::vector<float> l(1024), r(1024);
    for (int block = 0; block < 40; ++block) {
        for (int i = 0; i < 1024; ++i) l[i] = r[i] = offlineWriterSample(block * 1024 + i);
        ASSERT_TRUE(f->writeFrames(1024, l.data(), r.data(), true));
        // A buffer goes when the next 4 KB block would not fit: every 15 blocks.
        EXPECT_EQ(f->frameCount, block / 15 * 15 * 1024) << "block " << block;
        EXPECT_EQ(f->framesGiven(), (block + 1) * 1024);
    }
    EXPECT_EQ(f->streamBuf[0].state.load(), kStreamIdle);
    EXPECT_EQ(f->streamBuf[1].state.load(), kStreamIdle);
    EXPECT_TRUE(f->finishWriting());
    EXPECT_EQ(f->frameCount, 40 * 1024);
    CAudioFile back;
    ASSERT_TRUE(back.open(CStr(path.c_str())));
    std::vector<float> got = readAllFrames(back, 1000);
    for (int i = 0; i < 40 * 1024; ++i) ASSERT_NEAR(got[2 * i], offlineWriterSample(i), 1.0 / 16000) << i;
}

// The audio thread writes while a record thread flushes: no frame is
// doubled, reordered or lost, whether the record thread keeps up or falls
// more than a buffer behind (the writer then writes the older buffer
// itself). What the record thread does is told by counts, not by how the
// threads happen to be scheduled.
TEST(AudioFileWrite, RecordThreadFlushingAlongTheWriter) {
    const int blocks = 600, n = 256;
    // The lazy record thread flushes twice in all, at the writer's request:
    // the writer must write most full buffers itself.
    const int flushRequests = 2;
    const int bufferFrames = kStreamBufferBytes / 3;
    ASSERT_LT((flushRequests + 1) * 2 * bufferFrames, blocks * n);
    for (int lazy = 0; lazy < 2; ++lazy) {
        std::string path = testTempDir() + "rec.wav";
        std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr(path.c_str())));
        ASSERT_TRUE(f);
        f->setFormat(44100, 24, 1);
        f->realTimeWrites = 1;
        std::atomic<bool> done{false};
        std::atomic<int> requested{0};
        std::thread recorder([&] {
            int served = 0;
            while (!done.load()) {
                if (!lazy) {
                    f->flushBuffers(false);
                } else if (served < requested.load()) {
                    ++served;
                    f->flushBuffers(false);
                }
                std::this_thread::yield();
            }
        });
        std::vector<float> l(n);
        for (int b = 0; b < blocks; ++b) {
            for (int i = 0; i < n; ++i) l[i] = ((b * n + i) % 8000000) / 8388607.0f;
            if (!lazy) {
                // A record thread that keeps up: the block comes once the
                // buffer before the one being filled is on disk.
                while (f->streamBuf[f->writeIndex.load() ^ 1].state.load() == kStreamFull) std::this_thread::yield();
            } else if (b % (blocks / flushRequests) == blocks / flushRequests / 2) {
                requested.fetch_add(1);
            }
            f->writeFrames(n, l.data(), l.data(), true);
        }
        done = true;
        recorder.join();
        ASSERT_TRUE(f->finishWriting());
        ASSERT_EQ(f->frameCount, blocks * n) << (lazy ? "lazy" : "keeping up");
        CAudioFile back;
        ASSERT_TRUE(back.open(CStr(path.c_str())));
        std::vector<float> got = readAllFrames(back, 4096);
        for (int i = 0; i < f->frameCount; ++i)
            ASSERT_EQ(std::lround(got[i] * 8388607.0), i) << "frame " << i << (lazy ? " (lazy)" : "");
    }
}

// A block larger than a write buffer (16384 frames of 24- or 32-bit
// stereo are more than 64 KB) goes in pieces: takes, renders and direct
// writes keep every frame at every block size.
TEST(AudioFileWrite, BlocksLargerThanABufferAreWrittenWhole) {
    struct Case {
        int bits, block;
        int realTime;  // 1 a take, 0 a render, -1 unbuffered
    } cases[] = {{24, 16384, 1}, {32, 16384, 1}, {16, 16385, 1}, {32, 24000, 0}, {24, 16384, -1}};
    const int blocks = 5;
    for (const Case& c : cases) {
        std::string path = testTempDir() + "big.wav";
        std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr(path.c_str())));
        ASSERT_TRUE(f);
        f->setFormat(44100, c.bits, 2);
        f->realTimeWrites = c.realTime > 0 ? 1 : 0;
        std::vector<float> l(c.block), r(c.block);
        for (int b = 0; b < blocks; ++b) {
            for (int i = 0; i < c.block; ++i) l[i] = r[i] = offlineWriterSample(b * c.block + i);
            ASSERT_TRUE(f->writeFrames(c.block, l.data(), r.data(), c.realTime >= 0)) << c.bits << " " << c.block;
            if (c.realTime > 0) f->flushBuffers(false);  // the record thread's turn
        }
        ASSERT_TRUE(c.realTime > 0 ? f->finishTake() : f->finishWriting());
        ASSERT_EQ(f->frameCount, blocks * c.block) << c.bits << " " << c.block;
        CAudioFile back;
        ASSERT_TRUE(back.open(CStr(path.c_str())));
        std::vector<float> got = readAllFrames(back, 4096);
        ASSERT_EQ(got.size(), 2u * blocks * c.block);
        for (int i = 0; i < blocks * c.block; ++i)
            ASSERT_NEAR(got[2 * i + 1], offlineWriterSample(i), 1.0 / 16000) << c.bits << " " << c.block << " " << i;
    }
}

// The audio thread's own buffer writes put their overview into room kept
// for them and never make more: when a record thread that never comes has
// let them use it all up, the finished take's overview is built anew.
TEST(AudioFileWrite, AnOverviewTheAudioThreadCouldNotHoldIsBuiltAnew) {
    std::string path = testTempDir() + "stalled.wav";
    std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr(path.c_str())));
    ASSERT_TRUE(f);
    f->setFormat(44100, 16, 2);
    f->realTimeWrites = 1;
    std::vector<float> l(4096), r(4096);
    const int blocks = 100 * 16384 / 4096;  // 100 buffers: beyond the room of 64
    for (int b = 0; b < blocks; ++b) {
        for (int i = 0; i < 4096; ++i) l[i] = r[i] = offlineWriterSample(b * 4096 + i);
        ASSERT_TRUE(f->writeFrames(4096, l.data(), r.data(), true));
    }
    EXPECT_TRUE(f->finishTake());
    EXPECT_EQ(f->frameCount, blocks * 4096);
    EXPECT_EQ(f->peaksNeeded.load(), 1);
    EXPECT_EQ(f->peaks.size(), 0);
    f->buildPeaks();
    CAudioFile fresh;
    ASSERT_TRUE(fresh.open(CStr(path.c_str())));
    fresh.buildPeaks();
    EXPECT_EQ(peakBytes(*f), peakBytes(fresh));
    EXPECT_EQ(static_cast<int>(peakBytes(fresh).size()), 4 * (blocks * 4096 / 128 - 1));
}

TEST(AudioFileWrite, UnkeptFileIsRemovedKeptFileStays) {
    std::string dir = testTempDir();
    std::vector<float> l(10, 0.1f);
    {
        std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr((dir + "temp.wav").c_str())));
        f->setFormat(44100, 16, 2);
        f->writeFrames(10, l.data(), l.data(), false);
        EXPECT_TRUE(f->finishWriting());
    }
    EXPECT_TRUE(readFile(dir + "temp.wav").empty());
    {
        std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr((dir + "keep.wav").c_str())));
        f->setFormat(44100, 16, 2);
        f->writeFrames(10, l.data(), l.data(), false);
        EXPECT_TRUE(f->finishWriting());
        f->keepFile = 1;
    }
    EXPECT_EQ(readFile(dir + "keep.wav").size(), 84u);
}

TEST(AudioFileWrite, UncreatableFileGivesNoObjectAndTouchesNothing) {
    std::string dir = testTempDir();
    EXPECT_EQ(createAudioFileForWriting(CStr((dir + "no-such-folder" + testPathSep() + "x.wav").c_str())), nullptr);
    // A folder cannot be opened as a file; it must still be there afterwards.
    std::string folder = dir + "folder.wav";
#ifdef _WIN32
    ASSERT_EQ(system(("mkdir \"" + folder + "\"").c_str()), 0);
#else
    ASSERT_EQ(system(("mkdir '" + folder + "'").c_str()), 0);
#endif
    EXPECT_EQ(createAudioFileForWriting(CStr(folder.c_str())), nullptr);
    EXPECT_TRUE(writeFile(folder + testPathSep() + "inside", Bytes{1}));
}

// A full disk is reported and the file is not taken as a complete take.
TEST(AudioFileWrite, FullDiskIsReportedNotKept) {
#ifdef _WIN32
    GTEST_SKIP() << "/dev/full exists in the native build";
#else
    for (int buffered = 0; buffered < 2; ++buffered) {
        std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr("/dev/full")));
        ASSERT_TRUE(f);
        f->removeUnkept = 0;  // never remove the device node
        f->setFormat(44100, 16, 2);
        std::vector<float> l(4096, 0.5f);
        for (int i = 0; i < 40; ++i) {
            f->writeFrames(4096, l.data(), l.data(), buffered != 0);
            f->flushBuffers(false);
        }
        EXPECT_FALSE(f->finishWriting());
        EXPECT_TRUE(f->writeFailed());
        EXPECT_EQ(f->loaded, 0);
        EXPECT_EQ(f->keepFile, 0);
        EXPECT_LT(f->frameCount, 40 * 4096);
    }
    // Even the 44 header bytes alone, which sit in the runtime's buffer
    // until the file is closed.
    std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr("/dev/full")));
    ASSERT_TRUE(f);
    f->removeUnkept = 0;
    f->setFormat(44100, 16, 2);
    EXPECT_FALSE(f->finishWriting());
#endif
}

TEST(AudioFileWrite, SetFormatKeepsFramesWhole) {
    CAudioFile f;
    struct Case { int bits, channels, frameBytes, bitsOut; } cases[] = {
        {16, 2, 4, 16}, {24, 1, 3, 24}, {32, 2, 8, 32}, {8, 1, 2, 16}, {12, 2, 4, 16}, {16, 0, 4, 16}, {24, 6, 6, 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.setFormat(48000, c.bits, c.channels), c.frameBytes) << c.bits << "/" << c.channels;
        EXPECT_EQ(f.bits, c.bitsOut);
        EXPECT_FLOAT_EQ(f.invRate, 1.0f / 48000);
    }
}

}  // namespace

// The 16-bit encoder works eight frames at a time with a tail after them:
// every value must come out the same in each lane and in the tail, for
// stereo, mono and both byte orders.
TEST(AudioFileWrite, SixteenBitEncodingIsTheSameInEveryPosition) {
    const float nan = std::nanf(""), inf = INFINITY;
    struct Value { float v; int16_t want; } values[] = {
        {0.0f, 0}, {-0.0f, 0}, {0.5f, 16383}, {-0.5f, -16383}, {1.0f, 32767}, {-1.0f, -32767},
        {1.5f, 32767}, {-3.0f, -32767}, {inf, 32767}, {-inf, -32767}, {nan, 0}, {1e-40f, 0},
        {0.99999994f, 32766}, {-0.7f, -22936}, {0.25f, 8191},
    };
    const int kinds = static_cast<int>(sizeof values / sizeof values[0]);
    for (int n : {1, 7, 8, 9, 16, 23}) {
        for (int shift = 0; shift < kinds; ++shift) {
            std::vector<float> l(n), r(n);
            std::vector<int16_t> wantL(n), wantR(n);
            for (int i = 0; i < n; ++i) {
                const Value& a = values[(i + shift) % kinds];
                const Value& b = values[(i * 7 + shift) % kinds];
                l[i] = a.v, r[i] = b.v, wantL[i] = a.want, wantR[i] = b.want;
            }
            for (bool bigEndian : {false, true}) {
                std::vector<uint8_t> stereo(4 * n + 4, 0xEE), mono(2 * n + 2, 0xEE);
                encodeFrames(l.data(), r.data(), n, 16, 2, bigEndian, stereo.data());
                encodeFrames(l.data(), l.data(), n, 16, 1, bigEndian, mono.data());
                auto at = [&](const std::vector<uint8_t>& b, int k) {
                    const int hi = bigEndian ? b[2 * k] : b[2 * k + 1], lo = bigEndian ? b[2 * k + 1] : b[2 * k];
                    return static_cast<int16_t>(hi << 8 | lo);
                };
                for (int i = 0; i < n; ++i) {
                    EXPECT_EQ(at(stereo, 2 * i), wantL[i]) << "n " << n << " frame " << i << " value " << l[i];
                    EXPECT_EQ(at(stereo, 2 * i + 1), wantR[i]) << "n " << n << " frame " << i << " value " << r[i];
                    EXPECT_EQ(at(mono, i), wantL[i]) << "mono, n " << n << " frame " << i << " value " << l[i];
                }
                // Nothing past the frames.
                EXPECT_EQ(stereo[4 * n], 0xEE);
                EXPECT_EQ(mono[2 * n], 0xEE);
            }
        }
    }
}
