// The offline render loop: a rendered range is the real-time output of that
// range sample for sample (same block size) at full master volume, since
// the master volume is the device's and not the file's; the latency pre-roll
// is rendered but not written; mono files get (L + R) / 2 of the channel;
// cancelling stops the loop; settings outside a file's range fall back to
// the defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "sequencer/playback/render_job.h"
#include "render_fixture.h"
#include "test_support.h"

using namespace seqtest;


TEST(RenderLoop, ARenderedRangeIsTheRealTimeOutputSampleForSample) {
    const int32_t from = 960, to = 960 + 3840;  // a bar at 120 BPM: 88200 frames
    const int frames = 88200;
    std::vector<float> wantL, wantR;
    {
        RenderSong live(1.0f);
        live.realTime(from, frames / kBlock + 1, &wantL, &wantR);
    }
    // Master at 0.5 (a quarter in gain): the file is as loud as at 1.0.
    RenderSong offline(0.5f);
    const std::string path = testTempDir() + "range.wav";
    std::unique_ptr<CAudioFile> file = renderFile(path, 2);
    CRenderJob job(offline.song.root, offline.song.seq);
    job.mode[1] = 0;  // each file its own channel
    offline.mixChannel()->renderFile = file.get();
    job.channels.add(offline.mixChannel());
    // The audio track's channel as a stem of its own: its clip is heard.
    const std::string stemPath = testTempDir() + "range-clip.wav";
    std::unique_ptr<CAudioFile> stem = renderFile(stemPath, 1);
    CChannel* clipChannel = offline.audioTrack->firstOutputChannel();
    clipChannel->renderFile = stem.get();
    job.channels.add(clipChannel);
    ASSERT_TRUE(renderOffline(&job, from, to));
    ASSERT_TRUE(file->finishWriting());
    ASSERT_TRUE(stem->finishWriting());
    offline.mixChannel()->renderFile = nullptr;
    clipChannel->renderFile = nullptr;
    // The clip starts 40 ticks (919 frames) in and plays its part's 960
    // ticks (22050 frames) of a 0.8 sine: RMS 0.566.
    const std::vector<float> clip = fileFrames(stemPath);
    ASSERT_EQ(clip.size(), static_cast<size_t>(frames));
    double sum = 0.0;
    for (int i = 1000; i < 22000; i++) sum += static_cast<double>(clip[i]) * clip[i];
    EXPECT_NEAR(std::sqrt(sum / 21000), 0.8 / std::sqrt(2.0), 0.01);
    for (int i = 0; i < 900; i++) ASSERT_EQ(clip[i], 0.0f) << "frame " << i;
    const std::vector<float> got = fileFrames(path);
    ASSERT_EQ(got.size(), static_cast<size_t>(2 * frames));
    float peak = 0.0f;
    for (int i = 0; i < frames; i++) {
        ASSERT_EQ(got[2 * i], wantL[i]) << "frame " << i;
        ASSERT_EQ(got[2 * i + 1], wantR[i]) << "frame " << i;
        peak = std::max(peak, std::fabs(wantL[i]));
    }
    EXPECT_GT(peak, 0.1f);  // something was heard
}

TEST(RenderLoop, ThePreRollIsRenderedButNotWrittenAndMonoIsTheMeanOfTheSides) {
    const int32_t from = 0, to = 1920;  // a second
    const int frames = 44100;
    const int preroll = 300;
    std::vector<float> wantL, wantR;
    {
        RenderSong live(1.0f);
        live.mixChannel()->volume = 0.5f;  // below full scale: the device does not clip
        live.song.root->trackLatencyMax = preroll;
        live.realTime(from, frames / kBlock + 3, &wantL, &wantR);
    }
    RenderSong offline(2.0f);  // the master volume stays out of the file
    offline.mixChannel()->volume = 0.5f;
    offline.song.root->trackLatencyMax = preroll;
    const std::string path = testTempDir() + "mono.wav";
    std::unique_ptr<CAudioFile> file = renderFile(path, 1);
    CRenderJob job(offline.song.root, offline.song.seq);
    offline.mixChannel()->renderFile = file.get();
    job.channels.add(offline.mixChannel());
    ASSERT_TRUE(renderOffline(&job, from, to));
    ASSERT_TRUE(file->finishWriting());
    const std::vector<float> got = fileFrames(path);
    ASSERT_EQ(got.size(), static_cast<size_t>(frames));
    float peak = 0.0f;
    for (int i = 0; i < frames; i++) {
        const float l = wantL[preroll + i], r = wantR[preroll + i];
        peak = std::max(peak, std::fabs(l));
        ASSERT_EQ(got[i], (l + r) * 0.5f) << "frame " << i;
    }
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 1.0f);  // the live output did not clip
}

TEST(RenderLoop, CancellingStopsTheLoopAndTheDefaultRunRendersTheWholeSong) {
    RenderSong song(0.5f);
    const std::string path = testTempDir() + "cancel.wav";
    std::unique_ptr<CAudioFile> file = renderFile(path, 2);
    CRenderJob job(song.song.root, song.song.seq);
    song.mixChannel()->renderFile = file.get();
    job.channels.add(song.mixChannel());
    int told = 0;
    job.context = &told;
    job.progress = [](CRenderJob* j, int64_t done, int64_t total) {
        int* n = static_cast<int*>(j->context);
        if (++*n == 2) j->cancelled = 1;
        EXPECT_LE(done, total);
    };
    EXPECT_FALSE(renderOffline(&job, 0, 3840 * 4));
    EXPECT_EQ(job.cancelled, 1);
    EXPECT_EQ(told, 2);
    // Frames reach the file in large writes; finished, it holds what was rendered.
    ASSERT_TRUE(file->finishWriting());
    EXPECT_GT(file->frameCount, 32768);
    EXPECT_LE(file->frameCount, 3 * 32768);
    EXPECT_FALSE(song.song.root->playing);

    // Without a dialog: from the start tick to the song's end.
    job.cancelled = 0;
    job.progress = nullptr;
    file.reset();
    file = renderFile(path, 2);
    song.mixChannel()->renderFile = file.get();
    ASSERT_TRUE(runRenderDialog(&job, CStr("Export Project"), false, nullptr));
    ASSERT_TRUE(file->finishWriting());
    const int64_t end = std::llround(song.song.seq->ticksToSamples(0, song.song.seq->getLength(), kRate));
    EXPECT_EQ(file->frameCount, end);
    song.mixChannel()->renderFile = nullptr;
}

TEST(RenderJob, SettingsOutsideWhatAFileHoldsFallBackToTheDefaults) {
    struct Case {
        int32_t rate, chs, bits, bitrate;
        int32_t wantRate, wantChs, wantBits, wantBitrate;
    };
    for (Case c : {Case{0, 0, 0, 0, 44100, 2, 16, 128}, Case{48000, 1, 24, 320, 48000, 1, 24, 320},
                   Case{-5, 3, 20, 100000, 44100, 2, 16, 128}, Case{96000, 2, 32, 64, 96000, 2, 32, 64}}) {
        CRenderJob job(nullptr, nullptr);
        job.sampleRate = c.rate;
        job.channelCount = c.chs;
        job.bits = c.bits;
        job.bitrate = c.bitrate;
        job.checkFormat();
        EXPECT_EQ(job.sampleRate, c.wantRate);
        EXPECT_EQ(job.channelCount, c.wantChs);
        EXPECT_EQ(job.bits, c.wantBits);
        EXPECT_EQ(job.bitrate, c.wantBitrate);
    }
}

