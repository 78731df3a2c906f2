#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "audio_test_util.h"
#include "engine/audio_file.h"

using namespace audiotest;

namespace {

struct Op {
    char kind;  // 'l' line, 'r' rectangle, 't' text
    int x0, y0, x1, y1;
    bool operator==(const Op& o) const { return kind == o.kind && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

class RecordingSink : public CWaveSink {
public:
    void line(int x0, int y0, int x1, int y1) override { ops.push_back({'l', x0, y0, x1, y1}); }
    void fillRect(int x0, int y0, int x1, int y1) override { ops.push_back({'r', x0, y0, x1, y1}); }
    void text(int x0, int y0, int x1, int y1, const char* t) override {
        ops.push_back({'t', x0, y0, x1, y1});
        lastText = t;
    }
    std::vector<Op> ops;
    std::string lastText;
};

std::unique_ptr<CAudioFile> squareFile(int frames, int channels, int period) {
    std::vector<int> s;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) s.push_back(((i / period) % 2 ? -32767 : 32767) / (c + 1));
    static Bytes keep;
    keep = wav16(channels, 44100, s);
    std::unique_ptr<CAudioFile> f(new CAudioFile());
    f->openFromMemory(keep.data(), static_cast<int64_t>(keep.size()));
    return f;
}

TEST(AudioFileWave, DotsUntilThePeaksExist) {
    std::unique_ptr<CAudioFile> f = squareFile(1280, 1, 64);
    RecordingSink sink;
    f->drawWaveSteps(sink, 10, 20, 110, 60, 1.0 / 128, 0, 1280, false, 0);
    ASSERT_EQ(sink.ops.size(), 1u);
    EXPECT_EQ(sink.ops[0], (Op{'t', 18, 20, 110, 60}));
    EXPECT_EQ(sink.lastText, "...");
    sink.ops.clear();
    f->drawWaveSteps(sink, 10, 20, 10, 60, 1.0 / 128, 0, 1280, false, 0);  // empty rectangle
    f->drawWaveSteps(sink, 10, 20, 110, 60, 0, 0, 1280, false, 0);         // no scale
    EXPECT_TRUE(sink.ops.empty());
}

// One peak block per pixel: a column per block from the minimum to the
// maximum (+1), mono over the full height.
TEST(AudioFileWave, PeakColumnsForward) {
    std::unique_ptr<CAudioFile> f = squareFile(1280, 1, 64);
    f->buildPeaks();
    RecordingSink sink;
    f->drawWaveSteps(sink, 10, 20, 110, 60, 1.0 / 128, 0, 1280, false, 0);
    // 9 finished blocks (the last waits for a next frame) at x 10..18; each
    // swings -1 .. +1: y from 20 + round(0) to 20 + round(2 x 20 + 1).
    ASSERT_EQ(sink.ops.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(sink.ops[i], (Op{'l', 10 + i, 20, 10 + i, 61})) << i;
}

TEST(AudioFileWave, StereoHalvesWideBlocksAndReverse) {
    std::unique_ptr<CAudioFile> f = squareFile(128 * 11, 2, 64);
    f->buildPeaks();
    RecordingSink sink;
    // Two pixels per block: rectangles from one column to the next.
    f->drawWaveSteps(sink, 0, 0, 100, 80, 2.0 / 128, 0, 128 * 11, false, 0);
    ASSERT_EQ(sink.ops.size(), 20u);
    // Channel 0 in the top half (h = 20), channel 1 (half level) below.
    EXPECT_EQ(sink.ops[0], (Op{'r', 0, 0, 2, 41}));
    EXPECT_EQ(sink.ops[1], (Op{'r', 0, 50, 2, 71}));
    // Reversed: the walk starts at the region's right end and moves left.
    sink.ops.clear();
    f->drawWaveSteps(sink, 0, 0, 100, 80, 1.0 / 128, 0, 128 * 11, false, 1);
    ASSERT_FALSE(sink.ops.empty());
    EXPECT_EQ(sink.ops[0].x0, 11);
    EXPECT_EQ(sink.ops[2].x0, 10);
}

// Zoomed in with detail the samples themselves are drawn, and a jump between
// columns that do not overlap is joined by a line.
TEST(AudioFileWave, SamplesWhenZoomedIn) {
    std::unique_ptr<CAudioFile> f = squareFile(1280, 1, 4);
    f->buildPeaks();
    RecordingSink sink;
    f->drawWaveSteps(sink, 0, 0, 8, 40, 1.0, 0, 1280, true, 0);
    // x 0..3 at +1, 4..7 at -1; 8 is the last column drawn when the walk ends.
    int joins = 0, columns = 0;
    for (const Op& op : sink.ops) {
        ASSERT_EQ(op.kind, 'l');
        if (op.x0 == op.x1) ++columns;
        else ++joins;
    }
    EXPECT_EQ(columns, 9);
    EXPECT_EQ(joins, 2);  // down at 3 -> 4 and up at 7 -> 8
    EXPECT_EQ(sink.ops[0], (Op{'l', 0, 40, 0, 41}));
}

}  // namespace

// A float file may hold NaN, infinities and huge values: every column still
// gets a y within the rectangle's reach, never an int overflow.
TEST(AudioFileWave, FloatSamplesOutsideOneStillDraw) {
    const float samples[] = {std::nanf(""), 1e30f, -1e30f, INFINITY, -INFINITY, 0.5f, -0.5f, 0.0f};
    Bytes data;
    for (int i = 0; i < 160; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &samples[i % 8], 4);
        putLE(data, bits, 4);
    }
    Bytes c;
    chunkLE(c, "fmt ", fmtBody(3, 1, 44100, 32));
    chunkLE(c, "data", data);
    static Bytes keep;
    keep = riff(c);
    CAudioFile f;
    ASSERT_TRUE(f.openFromMemory(keep.data(), static_cast<int64_t>(keep.size())));
    for (int peaks = 0; peaks < 2; ++peaks) {
        if (peaks) f.buildPeaks();
        for (double scale : {1.0, 1.0 / 64}) {
            RecordingSink sink;
            f.drawWaveSteps(sink, 0, 0, 100, 40, scale, 0, f.frameCount, true, 0);
            for (const Op& op : sink.ops) {
                EXPECT_GE(op.y0, -1000000001);
                EXPECT_LE(op.y1, 1000000001);
            }
        }
    }
}
