// The render loop's mix-down and its settings on known sources: Audio Outs
// sharing one writer hold their sum, clipped after each channel's addition
// in the job's order, and the peak holds start over; without mix-down
// each writer holds its channel; the job's rate is played and the
// project's rate and position come back; the tempo map gives the length;
// a write that fails stops the loop, and a file too large for its header
// is refused before anything renders.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "engine/device_components.h"
#include "instruments/synth.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/playback/render_job.h"
#include "render_fixture.h"
#include "test_support.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

using namespace seqtest;

namespace {

// Every sample of its channel is (l, r).
class CRenderDcSource : public CComp {
public:
    CRenderDcSource(CProject* p, float l, float r) : CComp(p), l(l), r(r) { addOutputChannel(); }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        CChannel* c = firstOutputChannel();
        for (int i = 0; i < frames; ++i) {
            c->bufferL[i] = l;
            c->bufferR[i] = r;
        }
        endBlock();
    }
    float l, r;
};

// A song of DC sources, each into its own Audio Out, and a part so the song
// has a length.
struct DcSong {
    Song song{kBlock, static_cast<float>(kRate)};
    std::vector<CAudioOut*> outs;
    std::vector<CRenderDcSource*> sources;
    explicit DcSong(std::vector<std::pair<float, float>> levels) {
        CProject* root = song.root;
        root->masterVolume = 1.0f;
        song.program()->loopOn = 0;
        for (auto lv : levels) {
            CRenderDcSource* s = new CRenderDcSource(root, lv.first, lv.second);
            s->allocPinBuffers(kBlock);
            root->children.add(s);
            CAudioOut* out = new CAudioOut(root);
            out->channelEnabled[0] = out->channelEnabled[1] = 1;
            out->createPorts();
            out->allocPinBuffers(kBlock);
            out->audioCables.add(out->newAudioCable(s->firstOutputChannel(), out->firstAudioInput()));
            root->children.insert(0, out);
            outs.push_back(out);
            sources.push_back(s);
        }
    }
};

#ifndef _WIN32
int64_t renderMixFileBytes(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    const int64_t n = std::ftell(f);
    std::fclose(f);
    return n;
}
#endif

// A float writer in a folder of the test's own; its path in *path.

std::unique_ptr<CAudioFile> dcWriter(const std::string& name, int channels, std::string* path) {
    *path = testTempDir() + name;
    return renderFile(*path, channels);
}

void clearWriters(CRenderJob* job) {
    for (CChannel* ch : listItems<CChannel>(job->channels)) ch->renderFile = nullptr;
}

}  // namespace

TEST(RenderMix, AudioOutsSharingOneWriterHoldTheirSumClippedAfterEachAddition) {
    struct Case {
        std::vector<std::pair<float, float>> levels;
        int channels;
        float wantL, wantR;
    };
    // +0.9 +0.9 -0.9: 0.9, then 1.8 clipped to 1, then 0.1. A mono writer
    // adds (L + R) / 2 of each channel and clips that.
    const Case cases[] = {
        {{{0.25f, 0.125f}, {0.25f, 0.5f}}, 2, 0.5f, 0.625f},
        {{{0.9f, 0.9f}, {0.9f, 0.9f}, {-0.9f, -0.9f}}, 2, 1.0f - 0.9f, 1.0f - 0.9f},
        {{{-0.9f, 0.9f}, {0.9f, -0.9f}, {0.9f, -0.9f}}, 2, 0.9f, -0.9f},
        {{{0.75f, -0.75f}, {0.75f, -0.75f}}, 2, 1.0f, -1.0f},
        {{{1.0f, 0.0f}, {1.0f, 0.0f}}, 1, 1.0f, 1.0f},
        {{{1.0f, 0.0f}, {1.0f, 0.0f}, {-0.5f, -0.5f}}, 1, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        DcSong s(c.levels);
        std::string path;
        std::unique_ptr<CAudioFile> w = dcWriter("dc-sum.wav", c.channels, &path);
        CRenderJob job(s.song.root, s.song.seq);
        for (CAudioOut* o : s.outs) {
            job.channels.add(o->firstOutputChannel());
            o->firstOutputChannel()->renderFile = w.get();
        }
        // A channel listed twice is captured once.
        job.channels.add(s.outs[0]->firstOutputChannel());
        ASSERT_TRUE(renderOffline(&job, 0, 960));  // half a second at 120 BPM
        clearWriters(&job);
        ASSERT_TRUE(w->finishWriting());
        const std::vector<float> got = fileFrames(path);
        if (c.channels == 1) {
            ASSERT_EQ(got.size(), 22050u);
            for (size_t i = 0; i < got.size(); i++) ASSERT_EQ(got[i], c.wantL) << "frame " << i;
            continue;
        }
        ASSERT_EQ(got.size(), 2u * 22050);
        for (size_t i = 0; i < got.size(); i += 2) {
            ASSERT_EQ(got[i], c.wantL) << "frame " << i / 2;
            ASSERT_EQ(got[i + 1], c.wantR) << "frame " << i / 2;
        }
    }
}

// The peak holds of the captured channels start over with the render: after
// it they hold what the render reached, not what played before.
TEST(RenderMix, ThePeakHoldsOfTheCapturedChannelsStartOver) {
    DcSong s({{0.25f, -0.125f}});
    CChannel* ch = s.outs[0]->firstOutputChannel();
    ch->holdL.set(0.9f);
    ch->holdR.set(1.5f);
    std::string path;
    std::unique_ptr<CAudioFile> w = dcWriter("dc-hold.wav", 2, &path);
    CRenderJob job(s.song.root, s.song.seq);
    job.channels.add(ch);
    ch->renderFile = w.get();
    ASSERT_TRUE(renderOffline(&job, 0, 480));
    clearWriters(&job);
    ASSERT_TRUE(w->finishWriting());
    EXPECT_EQ(static_cast<float>(ch->holdL), 0.25f);
    EXPECT_EQ(static_cast<float>(ch->holdR), 0.125f);
}

TEST(RenderMix, WithoutMixDownEachWriterHoldsOnlyItsChannelClipped) {
    // The third is mono: (1.5 + 0.25) / 2; the fourth clips on both sides.
    DcSong s({{0.5f, 0.25f}, {-0.25f, 0.125f}, {1.5f, 0.25f}, {1.5f, -2.0f}});
    CRenderJob job(s.song.root, s.song.seq);
    job.mode[1] = 0;
    std::vector<std::unique_ptr<CAudioFile>> writers;
    std::vector<std::string> paths(s.sources.size());
    for (size_t i = 0; i < s.sources.size(); i++) {
        writers.push_back(dcWriter("dc-own.wav", i == 2 ? 1 : 2, &paths[i]));
        CChannel* ch = s.sources[i]->firstOutputChannel();
        ch->renderFile = writers.back().get();
        job.channels.add(ch);
    }
    ASSERT_TRUE(renderOffline(&job, 0, 480));
    clearWriters(&job);
    for (size_t i = 0; i < writers.size(); i++) {
        ASSERT_TRUE(writers[i]->finishWriting());
        const std::vector<float> got = fileFrames(paths[i]);
        const CRenderDcSource* src = s.sources[i];
        auto clip = [](float v) { return v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v; };
        if (i == 2) {
            // Mono: (L + R) / 2, clipped.
            ASSERT_EQ(got.size(), 11025u);
            for (float v : got) ASSERT_EQ(v, 0.875f);
        } else {
            ASSERT_EQ(got.size(), 2u * 11025);
            for (size_t k = 0; k < got.size(); k += 2) {
                ASSERT_EQ(got[k], clip(src->l));
                ASSERT_EQ(got[k + 1], clip(src->r));
            }
        }
    }
}

TEST(RenderMix, TheJobsRateIsPlayedAndTheProjectsRateAndPositionComeBack) {
    Song song{kBlock, static_cast<float>(kRate)};
    CProject* root = song.root;
    root->masterVolume = 1.0f;
    song.program()->loopOn = 0;
    CAudioOut* out = new CAudioOut(root);
    out->channelEnabled[0] = out->channelEnabled[1] = 1;
    out->createPorts();
    out->allocPinBuffers(kBlock);
    root->children.insert(0, out);
    CTrack* t = song.addTrack(kTrackInstrument);
    CSynth* synth = new CSynth(root);
    synth->createPins();
    synth->addProgram(synth->createDefaultProgram());
    synth->midiCables.add(synth->newMidiCable(synth, t->firstMidiOutput(), synth->firstMidiInput()));
    out->audioCables.add(out->newAudioCable(synth->firstOutputChannel(), out->firstAudioInput()));
    root->children.add(synth);
    CMidiPart* p = song.midiPart(t, 0, 3840);
    song.note(p, 0, 69, 100, 3840);  // A4 for two seconds
    song.seq->setPosition(1234.0);

    const std::string path = testTempDir() + "rate48k.wav";
    std::unique_ptr<CAudioFile> w(new CAudioFile);
    w->setFormat(48000, 32, 1);
    w->create(CStr(path.c_str()));
    w->writeHeader();
    CRenderJob job(root, song.seq);
    job.sampleRate = 48000;
    out->firstOutputChannel()->renderFile = w.get();
    job.channels.add(out->firstOutputChannel());
    ASSERT_TRUE(renderOffline(&job, 0, 3840));
    out->firstOutputChannel()->renderFile = nullptr;
    ASSERT_TRUE(w->finishWriting());
    EXPECT_EQ(root->sampleRate, static_cast<float>(kRate));
    EXPECT_EQ(static_cast<int>(song.seq->positionTicks()), 1234);
    EXPECT_FALSE(root->playing);

    const std::vector<float> got = fileFrames(path);
    ASSERT_EQ(got.size(), 2u * 48000);
    // The period by autocorrelation over the second second: 440 Hz is 109.1
    // frames at 48 kHz (rendered at 44.1 kHz and played at 48 it would be
    // 479 Hz, 100.2 frames).
    int bestLag = 0;
    double best = -1e30;
    for (int lag = 80; lag <= 130; lag++) {
        double sum = 0.0;
        for (int i = 48000; i < 96000 - lag; i++) sum += static_cast<double>(got[i]) * got[i + lag];
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    EXPECT_NEAR(bestLag, 109, 1);
    song.root->children.remove(out);
    song.root->children.remove(synth);
    delete synth;
    delete out;
}

TEST(RenderMix, ATempoChangeInTheRangeGivesTheTempoMapsLength) {
    DcSong s({{0.5f, 0.5f}});
    // 120 BPM to tick 960 (half a second), then 60 to tick 1920 (a second).
    CTempoPart* slow = new CTempoPart;
    slow->start = 960;
    slow->bpm = 60.0f;
    s.song.program()->tempos.add(slow);
    s.song.program()->tempoListChanged();
    std::string path;
    std::unique_ptr<CAudioFile> w = dcWriter("dc-tempo.wav", 2, &path);
    CRenderJob job(s.song.root, s.song.seq);
    s.outs[0]->firstOutputChannel()->renderFile = w.get();
    job.channels.add(s.outs[0]->firstOutputChannel());
    ASSERT_TRUE(renderOffline(&job, 0, 1920));
    clearWriters(&job);
    ASSERT_TRUE(w->finishWriting());
    EXPECT_EQ(w->frameCount, kRate / 2 + kRate);
}

TEST(RenderMix, AFileTooLargeForItsHeaderIsRefusedBeforeRendering) {
    DcSong s({{0.5f, 0.5f}});
    std::unique_ptr<CAudioFile> w(new CAudioFile);
    w->setFormat(192000, 32, 2);
    const std::string path = testTempDir() + "dc-huge.wav";
    w->create(CStr(path.c_str()));
    w->writeHeader();
    CRenderJob job(s.song.root, s.song.seq);
    job.sampleRate = 192000;
    s.outs[0]->firstOutputChannel()->renderFile = w.get();
    job.channels.add(s.outs[0]->firstOutputChannel());
    // Two hours at 120 BPM: 2.8 G frames of 8 bytes.
    EXPECT_FALSE(renderOffline(&job, 0, 1920 * 60 * 60 * 2));
    clearWriters(&job);
    EXPECT_EQ(job.failure, renderTooLarge);
    EXPECT_EQ(std::string(job.failedPath.text()), path);
    EXPECT_EQ(w->frameCount, 0);
    EXPECT_FALSE(s.song.root->playing);
    EXPECT_EQ(s.song.root->sampleRate, static_cast<float>(kRate));
}

#ifndef _WIN32
TEST(RenderMix, AWriteThatFailsStopsTheLoopAtOnceAndNamesTheFile) {
    DcSong s({{0.5f, 0.5f}});
    std::string path;
    std::unique_ptr<CAudioFile> w = dcWriter("dc-full.wav", 2, &path);
    CRenderJob job(s.song.root, s.song.seq);
    int pumps = 0;
    job.context = &pumps;
    job.pump = [](CRenderJob* j) { ++*static_cast<int*>(j->context); };
    s.outs[0]->firstOutputChannel()->renderFile = w.get();
    job.channels.add(s.outs[0]->firstOutputChannel());
    // A disk with 64 KB left: the file may grow no further.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 65536;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = renderOffline(&job, 0, 3840);
    // Finished as a take: the header claims what reached the disk.
    EXPECT_FALSE(w->finishTake());
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    clearWriters(&job);
    EXPECT_FALSE(ok);
    EXPECT_EQ(job.failure, renderWriteFailed);
    EXPECT_EQ(std::string(job.failedPath.text()), path);
    // Stopped within a buffer's worth of blocks, not at the song's end.
    EXPECT_LT(pumps, 64);
    EXPECT_FALSE(s.song.root->playing);
    CAudioFile back;
    ASSERT_TRUE(back.open(CStr(path.c_str())));
    EXPECT_GT(back.frameCount, 0);
    EXPECT_LE(44 + static_cast<int64_t>(back.frameCount) * back.frameBytes, renderMixFileBytes(path));
}
#endif
