// Bounce and freeze: the refusals while playing, where rendered files go
// and how they are named, the new audio track a bounce makes (its file
// kept), and freezing: muted tracks render, a second freeze unfreezes and
// removes the files, silent output leaves the track unfrozen.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>
#endif

#include <string>
#include <vector>

#include "framework/base/file_system.h"
#include "framework/base/file_stream.h"
#include "render_fixture.h"
#include "sequencer/model/freeze_entry.h"
#include "sequencer/playback/render_job.h"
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
    root->stop();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, "Bounce to new track");
    EXPECT_EQ(messages[0].text, "Cant render while song is playing");
    EXPECT_EQ(messages[1].caption, "Render");
    EXPECT_EQ(messages[1].text, "Can't freeze while song is playing");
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
        runPosted();
        ASSERT_TRUE(messages.empty()) << messages[0].text;
        CLane* lane = lastLane();
        ASSERT_EQ(lane->track->trackType, kTrackAudio);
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
    }
    EXPECT_EQ(seq->trackCount(), tracks + 2);
    root->undo();
    EXPECT_EQ(seq->trackCount(), tracks + 1);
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
