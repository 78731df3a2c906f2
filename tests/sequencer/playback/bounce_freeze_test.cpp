// Bounce and freeze: the refusals while playing, where rendered files go
// and how they are named, the new audio track a bounce makes (its file
// kept), and freezing: muted tracks render, a second freeze unfreezes and
// removes the files, silent output leaves the track unfrozen.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <direct.h>
#else
#include <fcntl.h>
#include <unistd.h>
#include <signal.h>
#include <sys/resource.h>
#endif

#include <string>
#include <vector>

#include "framework/base/file_system.h"
#include "framework/base/file_stream.h"
#include "engine/channel.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "render_fixture.h"
#include "engine/cable.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/freeze_entry.h"
#include "sequencer/model/program_selector.h"
#include "sequencer/playback/render_job.h"
#include "folder_entries.h"
#include "test_support.h"

using namespace seqtest;

namespace {

struct Bounce : ::testing::Test {
    SongMessages caught;
    std::vector<SongMessage>& messages = caught.messages;
    RenderSong render{0.8f};
    CProject* root = render.song.root;
    CSequencer* seq = render.song.seq;
    std::string dir = testTempDir();

    void SetUp() override {
        root->tempAudioFolderSetting = CStr(dir.c_str());
    }
    // A saved project: its audio folder is beside it.
    void save() {
        const std::string path = dir + "song.qv";
        CFileStream f(CStr(path.c_str()), 1);
        f.write("x", 1);
        f.close();
        root->projectPath = CStr(path.c_str());
    }
    // The job the command posted, run as the idle runs it.
    void runPosted() {
        ASSERT_NE(root->offlineJob, nullptr);
        root->idle();
        EXPECT_EQ(root->offlineJob, nullptr);
    }
    CLane* lastLane() { return static_cast<CLane*>(seq->currentLanes().getAt(seq->currentLanes().count - 1)); }
};

}  // namespace

TEST_F(Bounce, TheCommandsRefuseWhileTheSongPlays) {
    root->play();
    EXPECT_FALSE(seq->requestRender(CSequencer::kRenderBounce));
    EXPECT_FALSE(seq->requestRender(CSequencer::kRenderFreeze));
    EXPECT_FALSE(seq->requestRender(CSequencer::kRenderSampler));
    root->stop();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].caption, "Bounce to new track");
    EXPECT_EQ(messages[0].text, "Cant render while song is playing");
    EXPECT_EQ(messages[1].caption, "Render");
    EXPECT_EQ(messages[1].text, "Can't freeze while song is playing");
    EXPECT_EQ(messages[2].caption, "Bounce to Drum sampler");
    EXPECT_EQ(messages[2].text, "Cant render while song is playing");
    EXPECT_EQ(root->offlineJob, nullptr);
    // Stopped: posted; a second request leaves the waiting job.
    EXPECT_TRUE(seq->requestRender(CSequencer::kRenderBounce));
    EXPECT_FALSE(seq->requestRender(CSequencer::kRenderFreeze));
    runPosted();
}

TEST_F(Bounce, BouncingAnUnsavedSongMakesRenderWavThenRender1OnANewAudioTrack) {
    const int tracks = seq->trackCount();
    for (const char* name : {"render.wav", "render1.wav"}) {
        ASSERT_TRUE(seq->requestRender(CSequencer::kRenderBounce));
        // The peak loader held off: the new file's overview is the one its
        // render made.
        root->pauseBackgroundThreads();
        runPosted();
        ASSERT_TRUE(messages.empty()) << messages[0].text;
        CLane* lane = lastLane();
        ASSERT_EQ(lane->track->trackType, kTrackAudio);
        // A track as the add-track command makes it: its volume lane and a
        // colour of the palette.
        ASSERT_EQ(lane->track->controllerLanes.count, 1);
        EXPECT_EQ(static_cast<CControllerLane*>(lane->track->controllerLanes.getAt(0))->laneKind, kKindParam);
        EXPECT_NE(lane->track->colour, -1);
        ASSERT_EQ(lane->parts.count, 1);
        CPart* part = static_cast<CPart*>(lane->parts.getAt(0));
        EXPECT_STREQ(part->getName().text(), name);
        EXPECT_EQ(part->start, 0);
        CAudioEvent* e = static_cast<CAudioEvent*>(part->firstEvent());
        ASSERT_NE(e, nullptr);
        // The file stays on disk with the whole song in it.
        EXPECT_TRUE(fileExists(e->sample->path));
        EXPECT_STREQ(pathFileName(e->sample->path).text(), name);
        EXPECT_TRUE(e->sample->takeFlag);
        const int64_t songFrames = std::llround(seq->ticksToSamples(0, seq->getLength(), kRate));
        EXPECT_EQ(e->sample->frameCount, songFrames);
        EXPECT_EQ(e->regionStart, 0);
        EXPECT_EQ(e->regionEnd, e->sample->frameCount - 1);
        EXPECT_GE(root->audioFiles.indexOf(e->sample), 0);
        EXPECT_EQ(root->undoName(), CStr("Bounce to new track"));
        EXPECT_EQ(e->sample->peaksNeeded.load(), 0);
        EXPECT_GT(e->sample->peaks.size(), 0);
        EXPECT_EQ(e->sample->peakFrames, e->sample->frameCount);
        root->resumeBackgroundThreads();
    }
    EXPECT_EQ(seq->trackCount(), tracks + 2);
    root->undo();
    EXPECT_EQ(seq->trackCount(), tracks + 1);
}

// A bounce's job starts from a new job's settings: 44.1 kHz, whatever rate
// the project runs at (the dialog shows it; the file is rendered at it).
TEST_F(Bounce, ABounceJobStartsAt44100HzWhateverTheProjectsRate) {
    static int32_t offered = 0;
    offered = 0;
    setRenderDialog([](CRenderJob* job, const CStr&, bool, CAudioFile*) {
        offered = job->sampleRate;
        return renderOffline(job, 0, 3840);
    });
    root->setSampleRate(48000.0);
    for (int kind : {static_cast<int>(CSequencer::kRenderBounce), static_cast<int>(CSequencer::kRenderSampler)}) {
        offered = 0;
        if (kind == CSequencer::kRenderSampler) {
            KitSource kit;
            render.song.addTrack(kTrackDrum)->flags |= kTrackSelected;
            ASSERT_TRUE(seq->requestRender(kind));
            runPosted();
        } else {
            ASSERT_TRUE(seq->requestRender(kind));
            runPosted();
        }
        ASSERT_TRUE(messages.empty()) << messages[0].text;
        EXPECT_EQ(offered, 44100) << kind;
        EXPECT_EQ(root->sampleRate, 48000.0f) << kind;
    }
    setRenderDialog(nullptr);
    CLane* lane = static_cast<CLane*>(seq->currentProgram()->lanes.getAt(seq->currentProgram()->lanes.count - 2));
    ASSERT_EQ(lane->track->trackType, kTrackAudio);
    ASSERT_EQ(lane->parts.count, 1);
    CAudioEvent* e = static_cast<CAudioEvent*>(static_cast<CPart*>(lane->parts.getAt(0))->firstEvent());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->sample->sampleRate, 44100.0f);
    // The bar rendered, counted at the file's rate.
    EXPECT_EQ(e->sample->frameCount, std::llround(seq->ticksToSamples(0, 3840, 44100)));
}

#ifndef _WIN32
TEST_F(Bounce, ARenderFileThatCannotBeCreatedIsToldAndChangesNothing) {
    const int tracks = seq->trackCount();
    // No file can be opened: every descriptor below a lowered limit is taken.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    struct rlimit few = old;
    few.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    std::vector<int> taken;
    for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) taken.push_back(fd);
    seq->renderToTrack();
    for (int fd : taken) close(fd);
    setrlimit(RLIMIT_NOFILE, &old);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Bounce to new track");
    EXPECT_EQ(messages[0].text.find("Could not create file "), 0u);
    EXPECT_NE(messages[0].text.find("render.wav"), std::string::npos) << messages[0].text;
    EXPECT_EQ(seq->trackCount(), tracks);
}
#endif

TEST_F(Bounce, FreezingAnUnsavedProjectIsRefused) {
    render.audioTrack->flags |= kTrackSelected;
    seq->freezeTracks();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Freeze");
    EXPECT_EQ(messages[0].text, "Project must be saved before you can freeze track");
}

TEST_F(Bounce, AMutedTrackFreezesAndASecondFreezeUnfreezesAndRemovesTheFiles) {
    save();
    CTrack* t = render.audioTrack;
    t->flags |= kTrackSelected;
    CLane* lane = render.song.lane(t);
    lane->setFlags(kLaneMuted);
    seq->freezeTracks();
    ASSERT_TRUE(messages.empty());
    ASSERT_EQ(lane->freezeEntries.count, 1);
    CFreezeEntry* entry = static_cast<CFreezeEntry*>(lane->freezeEntries.getAt(0));
    const CStr path = entry->clip->sample->path;
    EXPECT_STREQ(pathFileName(path).text(), "freeze.wav");
    EXPECT_TRUE(fileExists(path));
    EXPECT_GT(entry->clip->sample->frameCount, 0);
    EXPECT_TRUE(lane->readFlags() & kLaneMuted);  // restored
    EXPECT_TRUE(root->modified);

    seq->freezeTracks();
    EXPECT_EQ(lane->freezeEntries.count, 0);
    EXPECT_FALSE(fileExists(path));
}

#ifndef _WIN32
// A freeze file that does not reach the disk whole (here: the process's
// file size limit), whether a write fails during the render or only the
// last one at its end, is told, and the track stays as it was: playing
// live, naming no file.
TEST_F(Bounce, AFreezeFileThatCannotBeWrittenIsToldAndLeavesTheTrackUnfrozen) {
    save();
    CTrack* t = render.audioTrack;
    t->flags |= kTrackSelected;
    CLane* lane = render.song.lane(t);
    const int64_t songFrames = std::llround(seq->ticksToSamples(0, seq->getLength(), kRate));
    const rlim_t wholeFile = static_cast<rlim_t>(44 + songFrames * 4);  // 16-bit stereo
    for (rlim_t limit : {static_cast<rlim_t>(4096), wholeFile - 1}) {
        messages.clear();
        struct rlimit old;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        seq->freezeTracks();
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
        ASSERT_EQ(messages.size(), 1u) << limit;
        EXPECT_EQ(messages[0].caption, "Freeze");
        EXPECT_EQ(messages[0].text.find("Could not write file "), 0u) << messages[0].text;
        EXPECT_NE(messages[0].text.find("freeze.wav"), std::string::npos) << messages[0].text;
        EXPECT_EQ(lane->freezeEntries.count, 0) << limit;
        const std::string path = messages[0].text.substr(std::string("Could not write file ").size());
        EXPECT_FALSE(fileExists(CStr(path.c_str()))) << path;
    }
    // Room on the disk again: the track freezes.
    messages.clear();
    seq->freezeTracks();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(lane->freezeEntries.count, 1);
    EXPECT_EQ(static_cast<CFreezeEntry*>(lane->freezeEntries.getAt(0))->clip->sample->frameCount, songFrames);
}
#endif

TEST_F(Bounce, AFreezeWhoseOutputStaysSilentLeavesTheTrackUnfrozen) {
    save();
    CTrack* quiet = render.song.addTrack(kTrackAudio);
    quiet->flags |= kTrackSelected;
    CAudioPart* empty = new CAudioPart;
    empty->length = 3840;
    render.song.lane(quiet)->parts.add(empty);
    seq->freezeTracks();
    EXPECT_EQ(render.song.lane(quiet)->freezeEntries.count, 0);
    // Its file is gone again.
    const std::string folder = std::string(root->audioFolder(false).text());
    EXPECT_FALSE(fileExists(CStr(folder.c_str()) + CStr("\\freeze.wav")));
    EXPECT_FALSE(fileExists(CStr(folder.c_str()) + CStr("/freeze.wav")));
}

// A saved song whose audio folder cannot be made (a file holds its name)
// renders nothing: each command that would write a new file says so in
// its own words (a sample function leaves the part as it was), and no file
// lands in the temporary folder, whose path the save would write into the
// song.
TEST(BlockedAudioFolder, ASavedSongWhoseAudioFolderCannotBeMadeMakesNoFileElsewhere) {
    struct Case {
        const char* what;
        std::function<void(RenderSong&)> run;
        const char* caption;  // "" for no message
        const char* text;     // the message's start
    };
    auto selectClip = [](RenderSong& r, int multiclip) {
        CAudioPart* p = static_cast<CAudioPart*>(r.song.lane(r.audioTrack)->parts.getAt(0));
        p->multiclip = multiclip;
        p->flags |= kPartSelected;
    };
    const Case cases[] = {
        {"bounce to new track", [](RenderSong& r) { r.song.seq->renderToTrack(); }, "Bounce to new track",
         "Could not create file "},
        {"bounce to drum sampler",
         [](RenderSong& r) {
             r.song.addTrack(kTrackDrum)->flags |= kTrackSelected;
             r.song.seq->bounceToSampler();
         },
         "Bounce to new track", "Could not create file "},
        {"freeze",
         [](RenderSong& r) {
             r.synthTrack->flags |= kTrackSelected;
             r.song.seq->freezeTracks();
         },
         "Freeze", "Project must be saved before you can freeze track"},
        {"flatten",
         [&](RenderSong& r) {
             selectClip(r, 1);
             r.song.seq->flatten();
         },
         "Flatten", "Could not write the flattened file"},
        {"normalize",
         [&](RenderSong& r) {
             selectClip(r, 0);
             r.song.seq->applyAudioFunction(0);
         },
         "Normalize", "Could not write a new audio file"},
    };
    KitSource kit;
    for (const Case& c : cases) {
        SongMessages caught;
        RenderSong render(0.8f);
        CProject* root = render.song.root;
        const std::string temp = testTempDir();
        const std::string dir = testTempDir();
        root->tempAudioFolderSetting = CStr(temp.c_str());
        for (const char* name : {"song.qv", "song_audio"}) {
            CFileStream f(CStr((dir + name).c_str()), 1);
            f.write("x", 1);
        }
        root->projectPath = CStr((dir + "song.qv").c_str());
        render.song.seq->refreshCurrentLanes();
        const int tracks = render.song.seq->trackCount();
        CLane* clipLane = render.song.lane(render.audioTrack);
        CPart* clipPart = static_cast<CPart*>(clipLane->parts.getAt(0));
        CAudioFile* clipFile = static_cast<CAudioEvent*>(clipPart->firstEvent())->sample;

        c.run(render);
        std::vector<SongMessage>& told = caught.messages;
        EXPECT_EQ(told.size(), *c.caption ? 1u : 0u) << c.what;
        if (*c.caption && told.size() == 1) {
            EXPECT_EQ(told[0].caption, c.caption) << c.what;
            EXPECT_EQ(told[0].text.find(c.text), 0u) << c.what << ": " << told[0].text;
            if (std::string(c.text) == "Could not create file ") {
                // The file the audio folder would have held.
                EXPECT_NE(told[0].text.find(dir + "song_audio"), std::string::npos) << told[0].text;
                EXPECT_EQ(told[0].text.substr(told[0].text.size() - 10), "render.wav") << told[0].text;
            }
        }
        EXPECT_EQ(testFolderEntryCount(temp), 0) << c.what;
        EXPECT_FALSE(isDirectory(CStr((dir + "song_audio").c_str()))) << c.what;
        // The song is as it was.
        EXPECT_EQ(render.song.seq->trackCount(), tracks + (std::string(c.what) == "bounce to drum sampler" ? 1 : 0))
            << c.what;
        ASSERT_EQ(clipLane->parts.count, 1) << c.what;
        EXPECT_EQ(clipLane->parts.getAt(0), clipPart) << c.what;
        EXPECT_EQ(static_cast<CAudioEvent*>(clipPart->firstEvent())->sample, clipFile) << c.what;
        EXPECT_EQ(render.song.lane(render.synthTrack)->freezeEntries.count, 0) << c.what;
    }
}

// A saved song whose audio folder is missing, because the song file was
// copied alone or its empty folder was deleted, freezes: the folder is
// made again.
TEST_F(Bounce, FreezingASavedSongWhoseAudioFolderIsMissingMakesIt) {
    save();
    const std::string folder = dir + "song_audio";
    root->setAudioFolderName(CStr("song_audio"));  // as the song file names it
    ASSERT_FALSE(fileExists(CStr(folder.c_str())));
    render.audioTrack->flags |= kTrackSelected;
    CLane* lane = render.song.lane(render.audioTrack);
    for (const char* how : {"copied alone", "folder deleted"}) {
        seq->freezeTracks();
        ASSERT_TRUE(messages.empty()) << how << ": " << messages[0].text;
        ASSERT_EQ(lane->freezeEntries.count, 1) << how;
        const CStr path = static_cast<CFreezeEntry*>(lane->freezeEntries.getAt(0))->clip->sample->path;
        EXPECT_TRUE(isDirectory(CStr(folder.c_str()))) << how;
        EXPECT_EQ(std::string(path.text()).rfind(folder, 0), 0u) << how << ": " << path.text();
        EXPECT_STREQ(pathFileName(path).text(), "freeze.wav") << how;
        EXPECT_TRUE(fileExists(path)) << how;
        // Unfrozen, and the emptied folder taken away.
        seq->freezeTracks();
        ASSERT_EQ(lane->freezeEntries.count, 0) << how;
#ifdef _WIN32
        ASSERT_EQ(_rmdir(folder.c_str()), 0) << how;
#else
        ASSERT_EQ(rmdir(folder.c_str()), 0) << how;
#endif
    }
}

TEST_F(Bounce, BouncingToTheDrumSamplerNeedsASelectedDrumTrack) {
    KitSource kit;
    CTrack* drum = render.song.addTrack(kTrackDrum);
    const int pads = drum->drumKitLayer()->sounds.count;
    // Nothing selected, then an audio track first in the selection.
    EXPECT_FALSE(seq->requestRender(CSequencer::kRenderSampler));
    render.audioTrack->flags |= kTrackSelected;
    drum->flags |= kTrackSelected;
    EXPECT_FALSE(seq->requestRender(CSequencer::kRenderSampler));
    // The job itself checks again: the selection may change once posted.
    seq->bounceToSampler();
    ASSERT_EQ(messages.size(), 3u);
    for (const SongMessage& m : messages) {
        EXPECT_EQ(m.caption, "Bounce to Drum sampler");
        EXPECT_EQ(m.text, "Select a drum track to bounce to");
    }
    EXPECT_EQ(root->offlineJob, nullptr);
    EXPECT_EQ(drum->drumKitLayer()->sounds.count, pads);
    EXPECT_FALSE(fileExists(CStr(dir.c_str()) + CStr("render.wav")));
    // A kit of as many pads as a hit can name takes no further one.
    messages.clear();
    render.audioTrack->flags &= ~kTrackSelected;
    while (drum->drumKitLayer()->sounds.count < kMaxDrumPads)
        drum->drumKitLayer()->addSound(new CDrumPad(drum, kBlock, static_cast<float>(kRate)));
    EXPECT_FALSE(seq->requestRender(CSequencer::kRenderSampler));
    seq->bounceToSampler();
    ASSERT_EQ(messages.size(), 2u);
    for (const SongMessage& m : messages) {
        EXPECT_EQ(m.caption, "Bounce to Drum sampler");
        EXPECT_EQ(m.text, "A drum track holds at most 256 pads");
    }
    EXPECT_EQ(root->offlineJob, nullptr);
    EXPECT_EQ(drum->drumKitLayer()->sounds.count, kMaxDrumPads);
}

TEST_F(Bounce, BouncingToTheDrumSamplerAddsAPadHoldingTheMixInMemory) {
    KitSource kit;
    CTrack* drum = render.song.addTrack(kTrackDrum);
    CSynthLayer* layer = drum->drumKitLayer();
    const int pads = layer->sounds.count;
    const int strip = drum->padStrip->outputChannels.count;
    const int pool = seq->samplePool.count;
    drum->flags |= kTrackSelected;
    ASSERT_TRUE(seq->requestRender(CSequencer::kRenderSampler));
    runPosted();
    ASSERT_TRUE(messages.empty()) << messages[0].text;
    ASSERT_EQ(layer->sounds.count, pads + 1);
    CDrumPad* pad = dynamic_cast<CDrumPad*>(static_cast<CSound*>(layer->sounds.getAt(pads)));
    ASSERT_NE(pad, nullptr);
    EXPECT_STREQ(pad->getName().text(), "render");
    ASSERT_NE(pad->firstZone(), nullptr);
    CSampleZone* zone = pad->firstZone();
    EXPECT_EQ(seq->samplePool.count, pool + 1);
    EXPECT_GE(seq->samplePool.indexOf(zone), 0);
    EXPECT_EQ(drum->padStrip->outputChannels.count, strip + 1);
    EXPECT_GE(drum->padStrip->outputChannels.indexOf(pad->channel), 0);
    ASSERT_NE(pad->channel->bufferL, nullptr);
    EXPECT_GE(pad->channel->bufferFrames, kBlock);
    // In memory only: the rendered file is gone from disk.
    EXPECT_TRUE(zone->loaded);
    EXPECT_FALSE(fileExists(zone->path));
    EXPECT_EQ(root->undoName(), CStr("Bounce to new track"));

    // The same mix as a bounce of the same song to a new track, frame for
    // frame (a fresh song: the synthesizer's voices run on between renders).
    RenderSong same(0.8f);
    same.song.root->tempAudioFolderSetting = CStr((dir + "same").c_str());
    makeFolder(same.song.root->tempAudioFolderSetting);
    same.song.addTrack(kTrackDrum);
    same.song.seq->renderToTrack();
    CLane* last = static_cast<CLane*>(same.song.seq->currentLanes().getAt(same.song.seq->currentLanes().count - 1));
    ASSERT_EQ(last->parts.count, 1);
    CAudioEvent* e = static_cast<CAudioEvent*>(static_cast<CPart*>(last->parts.getAt(0))->firstEvent());
    ASSERT_NE(e, nullptr);
    const std::vector<float> b = fileFrames(std::string(e->sample->path.text()));
    const int n = zone->frameCount;
    ASSERT_EQ(b.size(), static_cast<size_t>(n) * 2);
    std::vector<float> raw(static_cast<size_t>(n + 5) * 2);
    zone->readRaw(raw.data(), 0, n, 1.0);
    const std::vector<float> a(raw.begin() + 2, raw.begin() + 2 + 2 * n);
    EXPECT_EQ(a, b);
    float peak = 0;
    for (float v : a) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);

    // Undo takes the pad, its channel and its sample out again.
    root->undo();
    root->undo();
    EXPECT_EQ(layer->sounds.count, pads);
    EXPECT_EQ(drum->padStrip->outputChannels.count, strip);
    EXPECT_EQ(seq->samplePool.count, pool);
    root->redo();
    EXPECT_EQ(layer->sounds.count, pads + 1);
    EXPECT_EQ(drum->padStrip->outputChannels.count, strip + 1);
}


namespace {

// An insert that reports a latency; it has no pins, so blocks pass it by.
class CLateInsert : public CComp {
public:
    CLateInsert(CProject* p, int samples) : CComp(p), late(samples) {}
    int latency() override { return late; }
    int late;
};

}  // namespace

// A frozen track plays its file in place of its channel's work: its
// inserts no longer run, so they delay nothing. The track cables' delays
// follow the freeze, the unfreeze and the program that is current.
TEST_F(Bounce, AFrozenTracksInsertsDelayNoOtherTrack) {
    save();
    CTrack* t = render.audioTrack;
    CChannel* ch = t->firstOutputChannel();
    ch->inserts.add(new CLateInsert(root, 500));
    CAudioCable* synthCable = static_cast<CAudioCable*>(render.out->audioCables.getAt(0));
    ASSERT_EQ(synthCable->sourceChannel->owner->type, compSynth);
    root->prepare(kBlock);
    EXPECT_EQ(root->pathLatency(t, ch), 500);
    EXPECT_EQ(root->compensateLatency(), 500);
    EXPECT_EQ(synthCable->delay->delaySamples, 500);

    t->flags |= kTrackSelected;
    seq->freezeTracks();
    ASSERT_TRUE(messages.empty());
    ASSERT_EQ(render.song.lane(t)->freezeEntries.count, 1);
    EXPECT_TRUE(seq->isActiveTarget(reinterpret_cast<CComp*>(ch)));
    EXPECT_EQ(root->pathLatency(t, ch), 0);
    root->applyRoutingChange();  // the idle's, after the freeze asked for it
    EXPECT_EQ(root->trackLatencyMax, 0);
    EXPECT_EQ(synthCable->delay->delaySamples, 0);

    // A second program does not hold the frozen lane: the inserts count
    // while it is current.
    seq->programs.add(seq->newProgram());
    selectProgram(seq, 1);
    EXPECT_EQ(root->pathLatency(t, ch), 500);
    root->applyRoutingChange();
    EXPECT_EQ(root->trackLatencyMax, 500);
    selectProgram(seq, 0);
    root->applyRoutingChange();
    EXPECT_EQ(root->trackLatencyMax, 0);

    // Unfrozen, they count again.
    seq->freezeTracks();
    EXPECT_EQ(render.song.lane(t)->freezeEntries.count, 0);
    root->applyRoutingChange();
    EXPECT_EQ(root->trackLatencyMax, 500);
    EXPECT_EQ(synthCable->delay->delaySamples, 500);
}

// Only an entry for the track itself, with a channel and a file, makes the
// track's first channel a frozen one; audio and drum tracks alike.
TEST(FrozenLatency, OnlyAnEntryOfTheTrackWithAChannelAndAFileCounts) {
    struct Case {
        const char* what;
        int32_t trackType;
        bool ofTrack, channel, file;
        int latency;
    };
    const Case cases[] = {
        {"audio track, whole entry", kTrackAudio, true, true, true, 0},
        {"drum track, whole entry", kTrackDrum, true, true, true, 0},
        {"entry of another component", kTrackAudio, false, true, true, 300},
        {"entry without a channel", kTrackAudio, true, false, true, 300},
        {"entry without a file", kTrackDrum, true, true, false, 300},
    };
    for (const Case& c : cases) {
        Song song(256, 44100.0f);
        CTrack* other = song.addTrack(kTrackAudio);
        CTrack* t = song.addTrack(c.trackType);
        CChannel* ch = t->firstOutputChannel();
        ASSERT_NE(ch, nullptr) << c.what;
        ch->inserts.add(new CLateInsert(song.root, 300));
        EXPECT_EQ(song.root->pathLatency(t, ch), 300) << c.what;
        CAudioFile* file = c.file ? memoryFile(std::vector<int16_t>(100, 1000), 44100) : nullptr;
        CComp* frozen = c.ofTrack ? static_cast<CComp*>(t) : static_cast<CComp*>(other);
        song.lane(t)->freezeEntries.add(new CFreezeEntry(frozen, c.channel ? ch : nullptr, file, song.lane(t)));
        EXPECT_EQ(song.root->pathLatency(t, ch), c.latency) << c.what;
        // Only the first channel of a frozen track: another track's is not.
        EXPECT_FALSE(song.seq->isActiveTarget(reinterpret_cast<CComp*>(other->firstOutputChannel()))) << c.what;
        EXPECT_FALSE(song.seq->isActiveTarget(nullptr)) << c.what;
    }
}

// A frozen instrument track is heard through the engine callback as its
// file holds it, and lights the meters, whether the graph pass runs on the
// audio thread alone or, as in the program, with workers (the synthesizer
// then renders as a job of its own, which is where its channel is cleared).
TEST(FrozenPlayback, AFrozenInstrumentTrackIsHeardThroughTheDeviceCallback) {
    for (int workers : {0, 2}) {
        SongMessages caught;
        RenderSong render(1.0f, workers);
        CProject* root = render.song.root;
        CSequencer* seq = render.song.seq;
        const std::string dir = testTempDir();
        root->tempAudioFolderSetting = CStr(dir.c_str());
        const std::string song = dir + "frozen.qv";
        {
            CFileStream f(CStr(song.c_str()), 1);
            f.write("x", 1);
        }
        root->projectPath = CStr(song.c_str());
        // Blocks before the freeze, as the device runs them while stopped:
        // the synthesizer has rendered as a job by then.
        currentProject.store(root);
        runDeviceBlocks(4, [](const std::vector<float>&, const std::vector<float>&) {});
        render.synthTrack->flags |= kTrackSelected;
        seq->freezeTracks();
        ASSERT_TRUE(caught.messages.empty()) << caught.messages[0].text;
        CLane* lane = render.song.lane(render.synthTrack);
        ASSERT_EQ(lane->freezeEntries.count, 1) << workers;
        const CFreezeEntry* entry = static_cast<CFreezeEntry*>(lane->freezeEntries.getAt(0));
        const std::vector<float> file = fileFrames(std::string(entry->clip->sample->path.text()));
        // Only the frozen track sounds.
        render.song.lane(render.audioTrack)->setFlags(kLaneMuted);
        runDeviceBlocks(4, [](const std::vector<float>&, const std::vector<float>&) {});

        root->setPosition(0);
        root->play();
        std::vector<float> heard;
        float outMeter = 0.0f, stripMeter = 0.0f;
        CChannel* strip = entry->channel;
        // What the freeze's render left on the meters is no evidence.
        for (CChannel* ch : {render.mixChannel(), strip}) {
            ch->peakL.set(0.0f);
            ch->peakR.set(0.0f);
        }
        runDeviceBlocks(200, [&](const std::vector<float>& l, const std::vector<float>&) {
            heard.insert(heard.end(), l.begin(), l.end());
            outMeter = std::max(outMeter, static_cast<float>(render.mixChannel()->peakL));
            stripMeter = std::max(stripMeter, static_cast<float>(strip->peakL));
            seq->refillStreams();  // the stream thread's call between blocks
        });
        root->stop();
        currentProject.store(nullptr);

        ASSERT_GE(file.size(), heard.size() * 2) << workers;
        float loudest = 0.0f, worst = 0.0f;
        for (size_t i = 0; i < heard.size(); i++) {
            loudest = std::max(loudest, std::fabs(file[2 * i]));
            worst = std::max(worst, std::fabs(heard[i] - file[2 * i]));
        }
        EXPECT_GT(loudest, 0.1f) << workers;
        EXPECT_LT(worst, 1e-3f) << workers;
        EXPECT_GT(outMeter, 0.1f) << workers;
        EXPECT_GT(stripMeter, 0.1f) << workers;
    }
}
