// The bytes the render loop writes, against checksums taken from a known
// good build: a mix-down into a 16-bit stereo WAV and, without mix-down,
// stems into a 24-bit mono AIFF and a float WAV, behind a pre-roll and
// with clipped peaks. Any change to how frames are gathered, converted,
// buffered or finished shows here byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "engine/device_components.h"
#include "render_fixture.h"
#include "sequencer/playback/render_job.h"
#include "test_support.h"

using namespace seqtest;

namespace {

uint32_t renderBytesCrc(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    uint32_t crc = 0xFFFFFFFFu;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        crc ^= static_cast<uint32_t>(c);
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    std::fclose(f);
    return ~crc;
}

// A clip of integer arithmetic only (no library maths, so every platform
// makes the same samples): a full-scale saw, which clips once gained.
std::vector<int16_t> renderBytesClip(int frames) {
    std::vector<int16_t> v(frames);
    for (int i = 0; i < frames; i++) v[i] = static_cast<int16_t>((i * 523) % 65536 - 32768);
    return v;
}

// Two audio tracks with clips into the Audio Out, the song 2 s long.
struct RenderBytesSong {
    Song song{kBlock, static_cast<float>(kRate)};
    CAudioOut* out;
    CTrack* a;
    CTrack* b;
    explicit RenderBytesSong(float master) {
        out = addRenderOut(song, master);
        song.root->trackLatencyMax = 300;
        a = song.addTrack(kTrackAudio);
        song.clip(a, 100, memoryFile(renderBytesClip(50000), kRate), 2000);
        b = song.addTrack(kTrackAudio);
        song.clip(b, 1500, memoryFile(renderBytesClip(40000), kRate, 2), 2300);
        out->audioCables.add(out->newAudioCable(a->firstOutputChannel(), out->firstAudioInput()));
        out->audioCables.add(out->newAudioCable(b->firstOutputChannel(), out->firstAudioInput()));
    }
};

std::unique_ptr<CAudioFile> renderBytesWriter(const std::string& path, int bits, int channels) {
    std::unique_ptr<CAudioFile> f(new CAudioFile);
    f->setFormat(kRate, bits, channels);
    f->create(CStr(path.c_str()));
    f->writeHeader();
    return f;
}

}  // namespace

TEST(RenderBytes, TheWrittenFilesMatchTheirKnownChecksums) {
    {
        // The master volume stays out of the file; the Audio Out's trim
        // (x 2) makes the saw's peaks clip.
        RenderBytesSong s(1.3f);
        s.out->firstOutputChannel()->inputGain = 0.5f;
        const std::string path = testTempDir() + "bytes-mix.wav";
        std::unique_ptr<CAudioFile> w = renderBytesWriter(path, 16, 2);
        CRenderJob job(s.song.root, s.song.seq);
        s.out->firstOutputChannel()->renderFile = w.get();
        job.channels.add(s.out->firstOutputChannel());
        ASSERT_TRUE(renderOffline(&job, 0, 3840));
        s.out->firstOutputChannel()->renderFile = nullptr;
        ASSERT_TRUE(w->finishWriting());
        EXPECT_EQ(w->frameCount, 2 * kRate);
        // What the checksum holds: both clips heard, their peaks clipped.
        int full = 0, heard = 0;
        for (float v : fileFrames(path)) {
            full += v >= 32767.0f / 32768.0f || v <= -1.0f;
            heard += v != 0.0f;
        }
        EXPECT_GT(full, 100);
        EXPECT_GT(heard, kRate);
        EXPECT_EQ(renderBytesCrc(path), 0xE47A0027u) << std::hex << renderBytesCrc(path);
    }
    {
        RenderBytesSong s(1.0f);
        const std::string monoPath = testTempDir() + "bytes-a.aif", floatPath = testTempDir() + "bytes-b.wav";
        std::unique_ptr<CAudioFile> mono = renderBytesWriter(monoPath, 24, 1);
        std::unique_ptr<CAudioFile> stereo = renderBytesWriter(floatPath, 32, 2);
        CRenderJob job(s.song.root, s.song.seq);
        job.mode[1] = 0;  // each stem its own file
        s.a->firstOutputChannel()->renderFile = mono.get();
        s.b->firstOutputChannel()->renderFile = stereo.get();
        job.channels.add(s.a->firstOutputChannel());
        job.channels.add(s.b->firstOutputChannel());
        // A range that ends inside a block.
        ASSERT_TRUE(renderOffline(&job, 50, 3000));
        s.a->firstOutputChannel()->renderFile = nullptr;
        s.b->firstOutputChannel()->renderFile = nullptr;
        ASSERT_TRUE(mono->finishWriting());
        ASSERT_TRUE(stereo->finishWriting());
        EXPECT_EQ(renderBytesCrc(monoPath), 0xCEF94158u) << std::hex << renderBytesCrc(monoPath);
        EXPECT_EQ(renderBytesCrc(floatPath), 0xEC4416FCu) << std::hex << renderBytesCrc(floatPath);
    }
}
