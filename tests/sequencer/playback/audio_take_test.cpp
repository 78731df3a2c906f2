// Audio takes: file names, where takes go, the part a take becomes (the
// signal sample for sample after the latency trim), the record thread
// running beside the blocks and the GUI idle (TSan), and what a pass that
// never started or a take the disk refuses leaves behind.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_pin.h"
#include "engine/project_options.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "sequencer/playback/record_thread.h"
#include "song_fixture.h"
#include "test_support.h"

using namespace seqtest;

namespace {

// A signal 16-bit files hold exactly: sample value k of frame n, written
// as k / 32767 (the encoder's full scale); the reader gives k / 32768.
int sampleAt(int64_t n) { return static_cast<int>((n * 37) % 2000 - 1000); }
float signalAt(int64_t n) { return static_cast<float>(sampleAt(n)) / 32767.0f; }
int sampleOf(float read) { return static_cast<int>(std::lround(read * 32768.0f)); }

struct Takes : ::testing::Test {
    SongMessages caught;
    std::vector<SongMessage>& messages = caught.messages;
    Song song{256, 44100.0f};
    std::string dir = testTempDir();
    int64_t fed = 0;  // frames fed to the inputs so far

    void SetUp() override {
        // Unsaved: takes go to the temporary audio folder.
        song.root->tempAudioFolderSetting = CStr(dir.c_str());
        song.program()->loopOn = 0;
        song.beforeBlock = [this] { feed(); };
    }

    CTrack* audioTrack(const char* name) {
        CTrack* t = song.addTrack(kTrackAudio);
        t->setName(CStr(name));
        t->flags |= kTrackSelected;
        return t;
    }
    void feed() {
        for (CTrack* t : listItems<CTrack>(song.seq->tracks)) {
            CAudioInPin* pin = t->firstAudioInput();
            if (!pin || !pin->bufferL) continue;
            for (int i = 0; i < song.frames; i++) {
                pin->bufferL[i] = signalAt(fed + i);
                pin->bufferR[i] = -signalAt(fed + i);
            }
        }
        fed += song.frames;
    }
    void setOption(const char* name, int value) {
        for (COption* o : listItems<COption>(song.root->options))
            if (o->name == CStr(name)) {
                o->value = value;
                return;
            }
        COption* o = new COption;
        o->name = CStr(name);
        o->value = value;
        song.root->options.add(o);
    }
    void record(int blocks, int64_t maxDataBytes = 0) {
        song.seq->startRecording(kRecordArm);
        if (maxDataBytes > 0 && song.seq->recordThread) song.seq->recordThread->maxDataBytes = maxDataBytes;
        song.root->recording = 1;
        song.play();
        for (int b = 0; b < blocks; b++) {
            song.block();
            if (b % 8 == 0) song.root->idle();
            // Near a device's pace (5.8 ms a block): the record thread
            // empties a buffer before the next one fills.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        song.root->recording = 0;
        song.root->idle();
    }
    CAudioEvent* takeEvent(CTrack* t) {
        CLane* l = song.lane(t);
        if (l->parts.count != 1) return nullptr;
        CPart* p = static_cast<CPart*>(l->parts.getAt(0));
        return p->type == kPartAudio ? static_cast<CAudioEvent*>(p->firstEvent()) : nullptr;
    }
};

// The song's blocks on a thread of their own, as a device runs them, with
// a pause after each (none: it only yields) and at most `most` of them.
struct TakesDeviceThread {
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread thread;
    TakesDeviceThread(Song& song, std::chrono::microseconds pause, int most = INT_MAX)
        : thread([this, &song, pause, most] {
              while (!stop.load() && blocks.load() < most) {
                  if (song.root->engine.enterBlock(100000)) {
                      song.block();
                      song.root->engine.leaveBlock();
                      blocks.fetch_add(1);
                  }
                  if (pause.count() > 0)
                      std::this_thread::sleep_for(pause);
                  else
                      std::this_thread::yield();
              }
          }) {}
    ~TakesDeviceThread() { end(); }
    void end() {
        stop.store(true);
        if (thread.joinable()) thread.join();
    }
    // Until n more blocks ran (or four seconds passed).
    void wait(int n) {
        const int until = blocks.load() + n;
        for (int i = 0; i < 4000 && blocks.load() < until; i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// The left channel of frames [from, from + n) of a stereo file.
std::vector<float> framesOf(const std::string& path, int from, int n) {
    CAudioFile f;
    if (!f.open(CStr(path.c_str())) || f.channels != 2 || f.frameCount < from + n) return {};
    // readRaw gives the frame before too, and a look-ahead.
    std::vector<float> both(2 * (static_cast<size_t>(n) + 5));
    f.readRaw(both.data(), from, n, 1.0);
    std::vector<float> out;
    for (int i = 1; i <= n; i++) {
        out.push_back(both[2 * i]);
        if (both[2 * i + 1] != -both[2 * i]) return {};
    }
    return out;
}

// What a WAV file's header claims (data bytes, or -1 when it is no WAV
// header) and how many bytes the file holds.
struct TakeWavClaim {
    int64_t dataBytes = -1, riffBytes = -1, fileBytes = -1;
};
TakeWavClaim takeWavClaimOf(const std::string& path) {
    TakeWavClaim c;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return c;
    uint8_t h[44];
    const size_t got = std::fread(h, 1, sizeof h, f);
    std::fseek(f, 0, SEEK_END);
    c.fileBytes = std::ftell(f);
    std::fclose(f);
    auto word = [&h](int at) {
        return static_cast<int64_t>(h[at] | h[at + 1] << 8 | h[at + 2] << 16 | static_cast<uint32_t>(h[at + 3]) << 24);
    };
    if (got == sizeof h && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 36, "data", 4) == 0) {
        c.riffBytes = word(4);
        c.dataBytes = word(40);
    }
    return c;
}

std::vector<uint8_t> peakBytesOf(const CAudioFile& f) {
    CPeakBytes::CView view(f.peaks);
    return std::vector<uint8_t>(view.data(), view.data() + view.size());
}

}  // namespace

TEST(TakeNames, ReservedCharactersAndDeviceNamesAreMadeSafe) {
    struct Case {
        const char* name;
        const char* file;
    };
    for (Case c : {Case{"Guitar", "Guitar"}, Case{"a/b:c?", "a_b_c_"}, Case{"\"'*+/:;<=>?[\\]|", "_______________"},
                   Case{"tab\there", "tab_here"}, Case{"CON", "_CON"}, Case{"nul", "_nul"}, Case{"COM1", "_COM1"},
                   Case{"lpt9.x", "_lpt9.x"}, Case{"COM10", "COM10"}, Case{"Console", "Console"}, Case{"", ""}})
        EXPECT_STREQ(sanitizeFileName(CStr(c.name)).text(), c.file) << c.name;
}

TEST_F(Takes, TwoTracksOfOneNameRecordIntoTheNameAndTheNameWith1) {
    CTrack* a = audioTrack("vox");
    CTrack* b = audioTrack("vox");
    CTrack* odd = audioTrack("a/b:c?");
    record(4);
    for (CTrack* t : {a, b, odd}) ASSERT_NE(takeEvent(t), nullptr);
    auto fileOf = [this](CTrack* t) { return std::string(pathFileName(takeEvent(t)->sample->path).text()); };
    EXPECT_EQ(fileOf(a), "vox.wav");
    EXPECT_EQ(fileOf(b), "vox1.wav");
    EXPECT_EQ(fileOf(odd), "a_b_c_.wav");
    EXPECT_TRUE(fileExists(CStr((dir + testPathSep() + "vox1.wav").c_str())) ||
                fileExists(takeEvent(b)->sample->path));
    EXPECT_TRUE(takeEvent(a)->sample->takeFlag);  // lies in the temporary folder
    EXPECT_STREQ(static_cast<CPart*>(song.lane(a)->parts.getAt(0))->getName().text(), "vox.wav");
}

// A track without a name records into ".wav", then "1.wav".
TEST_F(Takes, TracksWithoutANameRecordIntoDotWavAnd1DotWav) {
    CTrack* a = audioTrack("");
    CTrack* b = audioTrack("");
    record(4);
    for (CTrack* t : {a, b}) ASSERT_NE(takeEvent(t), nullptr);
    EXPECT_STREQ(pathFileName(takeEvent(a)->sample->path).text(), ".wav");
    EXPECT_STREQ(pathFileName(takeEvent(b)->sample->path).text(), "1.wav");
    EXPECT_TRUE(fileExists(takeEvent(a)->sample->path));
}

TEST_F(Takes, TheTakeHoldsTheInputSampleForSampleAfterTheLatencyTrim) {
    for (int latency : {0, 256}) {
        Song& s = song;
        CTrack* t = audioTrack(latency ? "late" : "early");
        setOption("rec-latency", latency);
        fed = 0;
        s.seq->setPosition(0);
        record(150);
        s.root->stop();
        CAudioEvent* e = takeEvent(t);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->regionStart, latency);
        EXPECT_EQ(e->regionEnd, e->sample->frameCount - 1);
        EXPECT_EQ(e->sample->frameCount, 150 * 256);
        EXPECT_EQ(e->sample->keepFile, 1);
        const int n = e->regionEnd - e->regionStart + 1;
        std::vector<float> got = framesOf(e->sample->path.text(), e->regionStart, n);
        ASSERT_EQ(static_cast<int>(got.size()), n);
        for (int i = 0; i < n; i++) ASSERT_EQ(sampleOf(got[i]), sampleAt(latency + i)) << i;
        // The take became the part's; the track has a new take object.
        EXPECT_NE(t->takeFile, e->sample);
        EXPECT_GE(s.root->audioFiles.indexOf(e->sample), 0);
        song.root->undo();
        EXPECT_EQ(s.lane(t)->parts.count, 0);
        EXPECT_LT(s.root->audioFiles.indexOf(e->sample), 0);
        t->flags &= ~kTrackSelected;
    }
}

// Takes stop before their WAV sizes could pass what the program's files
// hold (here a lowered limit): a message, and a whole, shorter take.
TEST_F(Takes, ATakeAtTheLargestSizeStopsWithAMessageAndStaysWhole) {
    CTrack* t = audioTrack("long");
    record(400, 300000);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].caption, "Record");
    EXPECT_EQ(messages[0].text.find("Recording stopped: the take reached the largest size of a file: "), 0u)
        << messages[0].text;
    CAudioEvent* e = takeEvent(t);
    ASSERT_NE(e, nullptr);
    const int n = e->sample->frameCount;
    EXPECT_LE(static_cast<int64_t>(n) * 4, 300000);
    EXPECT_GT(n, 0);
    std::vector<float> got = framesOf(e->sample->path.text(), 0, n);
    ASSERT_EQ(static_cast<int>(got.size()), n);
    for (int i = 0; i < n; i++) ASSERT_EQ(sampleOf(got[i]), sampleAt(i)) << i;
}

// Takes go on past 2 GB, up to what the WAV header's sizes can state:
// each pass starts its take as if that much were recorded already (the
// file is sparse), then records on.
TEST_F(Takes, ATakeGrowsPast2GBAndStopsWhereTheWavSizesEnd) {
    struct Case {
        const char* name;
        int64_t startBytes;
        bool stops;
    };
    const int64_t most = int64_t{0xFFFFFFFF} - 36;
    for (Case c : {Case{"past2g", (int64_t{1} << 31) + 4096, false},
                   Case{"at4g", (most - 5 * int64_t{kStreamBufferBytes}) / 4 * 4, true}}) {
        SCOPED_TRACE(c.name);
        CTrack* t = audioTrack(c.name);
        messages.clear();
        fed = 0;
        song.seq->setPosition(0);
        song.seq->startRecording(kRecordArm);
        CAudioFile* take = t->takeFile;
        ASSERT_TRUE(take && t->takeReady.load());
        const int32_t start = static_cast<int32_t>(c.startBytes / 4);
        take->frameCount = start;
        t->takeFrames = start;
        take->writeHeader();  // the file's data now ends there
        song.root->recording = 1;
        song.play();
        for (int b = 0; b < 400; b++) {
            song.block();
            if (b % 8 == 0) song.root->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        song.root->recording = 0;
        song.root->stop();
        song.root->idle();
        EXPECT_EQ(!messages.empty(), c.stops);
        if (c.stops) {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages[0].text.find("Recording stopped: the take reached the largest size of a file: "), 0u);
        }
        const int64_t frames = take->frameCount;
        const int64_t data = frames * 4;
        EXPECT_LE(data, most);
        if (!c.stops) {
            EXPECT_EQ(frames, start + fed);
        }
        EXPECT_GT(frames, start + 2 * kStreamBufferBytes / 4);

        CFileStream file(take->path, 0);
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(file.length(), 44 + data);
        uint8_t h[44];
        ASSERT_EQ(file.read(h, 44), 44);
        auto word = [&h](int at) {
            return static_cast<int64_t>(h[at] | h[at + 1] << 8 | h[at + 2] << 16 | static_cast<uint32_t>(h[at + 3]) << 24);
        };
        EXPECT_EQ(word(40), data);
        EXPECT_EQ(word(4), data + 36);
        // The last frame recorded lies where the header says.
        const int64_t last = frames - 1 - start;
        ASSERT_TRUE(file.seekTo(44 + (frames - 1) * 4));
        uint8_t frame[4];
        ASSERT_EQ(file.read(frame, 4), 4);
        EXPECT_EQ(static_cast<int16_t>(frame[0] | frame[1] << 8), sampleAt(last));
        EXPECT_EQ(static_cast<int16_t>(frame[2] | frame[3] << 8), -sampleAt(last));
        // Sparse, but large to whatever copies the temporary folder.
        file.close();
        take->close();
        deleteFile(take->path);
        t->flags &= ~kTrackSelected;
    }
}

TEST_F(Takes, ARegionBeginPastTheFramesWrittenIsClamped) {
    CTrack* t = audioTrack("short");
    setOption("rec-latency", 100000);
    record(3);
    CAudioEvent* e = takeEvent(t);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->regionStart, e->sample->frameCount - 1);
}

TEST_F(Takes, ATakeOfAPassThatNeverStartedLeavesNoFile) {
    CTrack* t = audioTrack("nothing");
    song.seq->startRecording(kRecordArm);
    ASSERT_TRUE(t->armed.load());
    const CStr path = t->takeFile->path;
    EXPECT_TRUE(fileExists(path));
    song.root->recording = 1;
    song.root->idle();  // the "Record" step opens; no block ran
    song.root->recording = 0;
    song.root->idle();
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(song.lane(t)->parts.count, 0);
    EXPECT_FALSE(t->armed.load());
}

// A saved project whose audio folder cannot be made (a file holds its
// name) records no audio anywhere: its audio tracks stay unarmed and the
// song asks for a save.
TEST_F(Takes, ASavedProjectWithoutItsAudioFolderArmsNoAudioTrack) {
    const std::string project = dir + "song.qv";
    std::FILE* f = std::fopen(project.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    f = std::fopen((dir + "song_audio").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    song.root->projectPath = CStr(project.c_str());
    CTrack* t = audioTrack("vox");
    song.seq->startRecording(kRecordArm);
    EXPECT_FALSE(t->armed.load());
    EXPECT_FALSE(t->takeReady.load());
    EXPECT_NE(song.seq->changeFlags.load() & changeSeqTakeFolder, 0);
    EXPECT_TRUE(!t->takeFile || t->takeFile->path.isEmpty());  // no file made anywhere
    EXPECT_FALSE(isDirectory(CStr((dir + "song_audio").c_str())));
    song.root->recording = 1;
    song.play();
    song.blocks(4);
    song.root->idle();
    song.root->recording = 0;
    song.root->idle();
    EXPECT_EQ(song.lane(t)->parts.count, 0);
    EXPECT_FALSE(fileExists(CStr((dir + "vox.wav").c_str())));
}

// A pass of a saved project that records no audio still makes the
// project's audio folder when it is missing.
TEST_F(Takes, APassWithoutAudioMakesTheMissingAudioFolder) {
    const std::string project = dir + "notes.qv";
    std::FILE* f = std::fopen(project.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    song.root->projectPath = CStr(project.c_str());
    const CStr folder((dir + "notes_audio").c_str());
    ASSERT_FALSE(fileExists(folder));
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackSelected;
    song.root->toggleRecord();
    song.blocks(4);
    song.root->stop();
    song.root->idle();
    EXPECT_TRUE(isDirectory(folder));
    EXPECT_EQ(song.seq->changeFlags.load() & changeSeqTakeFolder, 0);
}

// Also when the song names no program to record into (a damaged "progi").
TEST_F(Takes, APassWithoutACurrentProgramMakesTheMissingAudioFolder) {
    const std::string project = dir + "noprog.qv";
    std::FILE* f = std::fopen(project.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    song.root->projectPath = CStr(project.c_str());
    const int index = song.seq->currentProgramIndex;
    song.seq->currentProgramIndex = 7;
    ASSERT_EQ(song.seq->currentProgram(), nullptr);
    song.seq->startRecording(kRecordArm);
    EXPECT_TRUE(isDirectory(CStr((dir + "noprog_audio").c_str())));
    song.seq->currentProgramIndex = index;
}

// A recording audio track deleted during the pass: its take ends there,
// whole, and stays with its part; undo brings the track back unarmed, and
// later passes neither feed nor reuse the old take.
TEST_F(Takes, ATrackDeletedWhileItRecordsKeepsItsWholeTakeAndComesBackUnarmed) {
    CTrack* t = audioTrack("gone");
    CTrack* other = song.addTrack(kTrackAudio);
    other->setName(CStr("other"));
    auto run = [this](int blocks) {
        for (int b = 0; b < blocks; b++) {
            song.block();
            if (b % 8 == 0) song.root->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    auto pass = [&](int blocks) {
        song.seq->setPosition(0);
        song.root->toggleRecord();
        run(blocks);
        song.root->toggleRecord();
        song.root->stop();
        song.root->idle();
    };
    song.root->toggleRecord();
    run(100);  // three buffers and more: the last ones wait in memory
    CAudioEvent* e = takeEvent(t);
    ASSERT_NE(e, nullptr);
    CAudioFile* take = e->sample;
    ASSERT_EQ(take, t->takeFile);
    const std::string path = take->path.text();
    const int64_t fedAtDelete = fed;
    song.deleteTrack(t);
    EXPECT_FALSE(t->armed.load());
    EXPECT_FALSE(t->takeReady.load());
    EXPECT_EQ(t->recordingStarted, 0);
    EXPECT_EQ(t->recordingPart, nullptr);
    EXPECT_NE(t->takeFile, take);
    EXPECT_EQ(take->keepFile, 1);
    EXPECT_EQ(take->frameCount, fedAtDelete);
    EXPECT_EQ(e->regionEnd, fedAtDelete - 1);
    run(40);
    song.root->toggleRecord();
    song.root->stop();
    song.root->idle();
    const TakeWavClaim claim = takeWavClaimOf(path);
    EXPECT_EQ(claim.dataBytes, fedAtDelete * 4);
    EXPECT_EQ(claim.fileBytes, 44 + fedAtDelete * 4);
    std::vector<float> got = framesOf(path, 0, static_cast<int>(fedAtDelete));
    ASSERT_EQ(static_cast<int64_t>(got.size()), fedAtDelete);
    for (int i = 0; i < static_cast<int>(fedAtDelete); i++) ASSERT_EQ(sampleOf(got[i]), sampleAt(i)) << i;

    song.root->undo();
    ASSERT_GE(song.seq->tracks.indexOf(t), 0);
    EXPECT_FALSE(t->armed.load());
    ASSERT_EQ(takeEvent(t), e);
    // Another track records: the old take is not fed.
    t->flags &= ~kTrackSelected;
    other->flags |= kTrackSelected;
    pass(40);
    EXPECT_FALSE(t->armed.load());
    EXPECT_EQ(take->frameCount, fedAtDelete);
    EXPECT_EQ(e->regionEnd, fedAtDelete - 1);
    // The track records again: into a take of its own, the old part plays
    // the old file.
    t->flags |= kTrackSelected;
    other->flags &= ~kTrackSelected;
    pass(20);
    EXPECT_EQ(e->sample, take);
    EXPECT_EQ(std::string(take->path.text()), path);
    EXPECT_EQ(take->frameCount, fedAtDelete);
    EXPECT_TRUE(fileExists(CStr(path.c_str())));
    EXPECT_EQ(song.lane(t)->parts.count, 2);
}

// Blocks on a device thread start the track's clips, each compared with
// the track's take, while the GUI thread records passes, ends them and
// gives the track new take objects, and deletes the track while it
// records (TSan).
TEST_F(Takes, ClipsStartOnTheDeviceThreadWhileTakesEnd) {
    CTrack* t = audioTrack("clips");
    CAudioFile* sound = memoryFile(std::vector<int16_t>(2000, 100), 44100);
    for (int32_t tick = 0; tick < 4000; tick += 20) {
        CAudioPart* p = new CAudioPart;
        p->start = tick;
        p->length = 20;
        CAudioEvent* e = newAudioEvent(nullptr);
        e->sample = sound;
        e->regionStart = 0;
        e->regionEnd = sound->frameCount - 1;
        e->length = 20;
        p->insertEvent(0, e);
        song.lane(t)->parts.add(p);
    }
    song.files.push_back(std::unique_ptr<CAudioFile>(sound));
    TakesDeviceThread device(song, std::chrono::microseconds(500));
    for (int pass = 0; pass < 6; pass++) {
        song.seq->setPosition(0);
        song.root->toggleRecord();
        device.wait(20);
        song.root->idle();
        device.wait(20);
        if (pass == 5) {
            song.deleteTrack(t);
            device.wait(10);
        }
        song.root->toggleRecord();
        song.root->stop();
        song.root->idle();
    }
    device.end();
    EXPECT_FALSE(t->armed.load());
    EXPECT_FALSE(t->takeReady.load());
}

// The song window asks for a save (its tests); without it the project's
// idle only clears the bit.
TEST_F(Takes, WithoutATakeFolderOrASongWindowTheBitIsCleared) {
    song.seq->raiseChange(changeSeqTakeFolder);
    song.root->idle();
    EXPECT_EQ(song.seq->changeFlags.load() & changeSeqTakeFolder, 0);
    EXPECT_TRUE(messages.empty());
}

// A device thread runs the blocks, the record thread writes, the GUI
// thread idles: the take grows while it records and ends whole.
TEST_F(Takes, TheRecordThreadWritesWhileBlocksRunAndTheIdleFollows) {
    CTrack* t = audioTrack("live");
    // As the record button starts it: whether an idle runs during the
    // blocks is up to the scheduler, and the pass ends either way.
    song.root->toggleRecord();
    ASSERT_EQ(song.root->playing, 1);
    TakesDeviceThread device(song, std::chrono::milliseconds(2));
    int32_t seenEnd = -1;
    // Until an idle saw a buffer on disk, however late this thread runs.
    while (device.blocks.load() < 200 || (seenEnd < 16128 - 1 && device.blocks.load() < 4000)) {
        song.root->idle();
        if (CAudioEvent* e = takeEvent(t)) seenEnd = e->regionEnd;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    song.root->toggleRecord();  // off, the song plays on
    ASSERT_EQ(song.root->recording, 0);
    device.end();
    EXPECT_GE(seenEnd, 16128 - 1);  // a buffer on disk while recording
    song.root->idle();
    CAudioEvent* e = takeEvent(t);
    ASSERT_NE(e, nullptr);
    const int n = e->sample->frameCount;
    EXPECT_EQ(n, device.blocks.load() * 256);
    std::vector<float> got = framesOf(e->sample->path.text(), 0, n);
    ASSERT_EQ(static_cast<int>(got.size()), n);
    for (int i = 0; i < n; i++) ASSERT_EQ(sampleOf(got[i]), sampleAt(i)) << i;
}

// The device can run every block of a short pass before the GUI thread
// idles once (a busy or descheduled GUI thread, a Stop clicked before the
// next tick): the one idle after recording stops still ends the pass, and
// the take holds every frame fed, header and all.
TEST_F(Takes, AllBlocksOfAPassBeforeAnyIdleStillGiveAWholeTake) {
    struct Case {
        const char* how;
        bool stop;  // Stop, or Record pressed again while playing
    };
    for (Case c : {Case{"record off", false}, Case{"stop", true}}) {
        SCOPED_TRACE(c.how);
        CTrack* t = audioTrack(c.how);
        fed = 0;
        song.seq->setPosition(0);
        song.root->toggleRecord();
        ASSERT_EQ(song.root->recording, 1);
        // Two full buffers and part of a third.
        for (int b = 0; b < 150; b++) song.block();
        if (c.stop)
            song.root->stop();
        else
            song.root->toggleRecord();
        ASSERT_EQ(song.root->recording, 0);
        song.root->idle();
        EXPECT_FALSE(t->armed.load());
        CAudioEvent* e = takeEvent(t);
        ASSERT_NE(e, nullptr);
        const int n = e->sample->frameCount;
        EXPECT_EQ(n, fed);
        EXPECT_EQ(e->regionEnd, n - 1);
        EXPECT_EQ(e->sample->keepFile, 1);
        const TakeWavClaim claim = takeWavClaimOf(e->sample->path.text());
        EXPECT_EQ(claim.dataBytes, fed * 4);
        EXPECT_EQ(claim.fileBytes, 44 + fed * 4);
        std::vector<float> got = framesOf(e->sample->path.text(), 0, n);
        ASSERT_EQ(static_cast<int>(got.size()), n);
        for (int i = 0; i < n; i++) ASSERT_EQ(sampleOf(got[i]), sampleAt(i)) << i;
        if (!c.stop) song.root->stop();
        t->flags &= ~kTrackSelected;
    }
}

// The program closed, or another project opened, while a pass is open
// (recording, or stopped and no idle since): the pass ends before the song
// goes, so its take stays on disk whole, its header claiming every frame
// fed (ASan: the take is freed once).
enum TakeLeftHow { kTakeLeftByClose, kTakeLeftByStopAndClose, kTakeLeftByOpen };
struct TakesLeftOpen : Takes, ::testing::WithParamInterface<TakeLeftHow> {};

TEST_P(TakesLeftOpen, APassLeftOpenWhenTheProjectGoesKeepsItsTakeWhole) {
    CTrack* t = audioTrack("left");
    song.root->toggleRecord();
    for (int b = 0; b < 20; b++) song.block();
    song.root->idle();  // the take's part
    ASSERT_NE(takeEvent(t), nullptr);
    for (int b = 0; b < 130; b++) song.block();
    const std::string path = t->takeFile->path.text();
    switch (GetParam()) {
    case kTakeLeftByClose:
        song.deleteProject();
        break;
    case kTakeLeftByStopAndClose:
        song.root->stop();
        song.deleteProject();
        break;
    case kTakeLeftByOpen:
        song.root->clear();
        song.seq = nullptr;
        song.root->idle();
        break;
    }
    const TakeWavClaim claim = takeWavClaimOf(path);
    EXPECT_EQ(claim.dataBytes, fed * 4);
    EXPECT_EQ(claim.riffBytes, 36 + fed * 4);
    EXPECT_EQ(claim.fileBytes, 44 + fed * 4);
    std::vector<float> got = framesOf(path, 0, static_cast<int>(fed));
    ASSERT_EQ(static_cast<int64_t>(got.size()), fed);
    for (int i = 0; i < static_cast<int>(fed); i++) ASSERT_EQ(sampleOf(got[i]), sampleAt(i)) << i;
}

INSTANTIATE_TEST_SUITE_P(Takes, TakesLeftOpen,
                         ::testing::Values(kTakeLeftByClose, kTakeLeftByStopAndClose, kTakeLeftByOpen));

// The song view paints a take while it records: from its overview, which
// the record thread (and, when that one lags, the audio thread) grows, and
// from its samples on disk. Blocks run as fast as they can, so the audio
// thread writes buffers itself too (ASan and TSan builds).
TEST_F(Takes, ATakePaintsWhileItRecords) {
    struct CCountingSink : CWaveSink {
        void line(int, int, int, int) override { ++steps; }
        void fillRect(int, int, int, int) override { ++steps; }
        void text(int, int, int, int, const char*) override { ++steps; }
        long steps = 0;
    } sink;
    CTrack* t = audioTrack("painted");
    song.root->toggleRecord();
    ASSERT_EQ(song.root->playing, 1);
    CAudioFile* take = t->takeFile;
    ASSERT_NE(take, nullptr);
    TakesDeviceThread device(song, std::chrono::microseconds(0), 4000);
    int paints = 0;
    // Something is painted while the pass is open, however late this thread
    // runs (the record thread puts the first buffers on disk meanwhile).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        const int32_t shown = t->takeFrames.load();
        // Zoomed out (from the overview) and in (from the samples).
        take->drawWaveSteps(sink, 0, 0, 800, 100, 1.0 / 1024, 0, shown, true, 0);
        take->drawWaveSteps(sink, 0, 0, 800, 100, 1.0, shown > 800 ? shown - 800 : 0, shown, true, 0);
        if (++paints % 50 == 0) song.root->idle();
    } while (device.blocks.load() < 4000 || (sink.steps == 0 && std::chrono::steady_clock::now() < giveUp));
    song.root->toggleRecord();  // off, the song plays on
    ASSERT_EQ(song.root->recording, 0);
    device.end();
    song.root->idle();
    EXPECT_GT(sink.steps, 0);
    CAudioEvent* e = takeEvent(t);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->sample->frameCount, device.blocks.load() * 256);
    // The overview grown while recording is the one the file gives.
    CAudioFile fresh;
    ASSERT_TRUE(fresh.open(e->sample->path));
    fresh.buildPeaks();
    EXPECT_EQ(peakBytesOf(*e->sample), peakBytesOf(fresh));
}

#ifndef _WIN32
// A disk that fills up (here: the process's file size limit) stops the
// take with a message; the file stays, claiming only the frames it holds.
TEST_F(Takes, AFullDiskStopsTheTakeWithAMessageAndKeepsAValidShorterFile) {
    CTrack* t = audioTrack("full");
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 200000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    record(400);  // 400 KB of frames
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].caption, "Record");
    EXPECT_EQ(messages[0].text.find("Recording stopped: could not write to "), 0u) << messages[0].text;
    CAudioEvent* e = takeEvent(t);
    ASSERT_NE(e, nullptr);
    const int n = e->sample->frameCount;
    // The buffers that reached the disk whole (a buffer takes blocks while
    // a whole block fits), and nothing after them.
    EXPECT_EQ(n, 3 * (65536 - 1024) / 4);
    EXPECT_EQ(e->regionEnd, n - 1);
    std::vector<float> got = framesOf(e->sample->path.text(), 0, n);
    ASSERT_EQ(static_cast<int>(got.size()), n);
    for (int i = 0; i < n; i++) ASSERT_EQ(sampleOf(got[i]), sampleAt(i)) << i;
}
#endif

// Record pressed off and at once on again, before the idle ended the pass
// (a quick second press, a key repeat): the first pass ends whole (its take
// flushed and let go by the record thread) before the second arms, so each
// pass keeps a take of its own, listed once. TSan and ASan.
TEST_F(Takes, RecordPressedOffAndOnBeforeTheIdleGivesTheSecondPassATakeOfItsOwn) {
    CTrack* t = audioTrack("twice");
    TakesDeviceThread device(song, std::chrono::milliseconds(1));
    song.root->toggleRecord();
    ASSERT_EQ(song.root->recording, 1);
    device.wait(20);
    song.root->idle();  // the first take's part
    device.wait(20);
    song.root->toggleRecord();
    song.root->toggleRecord();  // no idle in between
    EXPECT_EQ(song.root->recording, 1);
    device.wait(20);
    song.root->idle();
    device.wait(20);
    song.root->toggleRecord();
    device.end();
    song.root->idle();
    CLane* lane = song.lane(t);
    ASSERT_EQ(lane->parts.count, 2);
    CAudioFile* takes[2];
    for (int i = 0; i < 2; ++i) {
        CAudioEvent* e = static_cast<CAudioEvent*>(static_cast<CPart*>(lane->parts.getAt(i))->firstEvent());
        ASSERT_NE(e, nullptr);
        takes[i] = e->sample;
        int listed = 0;
        for (CAudioFile* f : listItems<CAudioFile>(song.root->audioFiles)) listed += f == takes[i];
        EXPECT_EQ(listed, 1) << "take " << i;
        const int n = takes[i]->frameCount;
        EXPECT_GT(n, 0) << "take " << i;
        EXPECT_EQ(e->regionEnd, n - 1) << "take " << i;
        EXPECT_EQ(static_cast<int>(framesOf(takes[i]->path.text(), 0, n).size()), n) << "take " << i;
    }
    EXPECT_NE(takes[0], takes[1]);
    EXPECT_NE(std::string(takes[0]->path.text()), std::string(takes[1]->path.text()));
}

// Record pressed on and off again between two idles: the pass never got
// its "Record" step, and still the next idle ends it (the track disarmed,
// the record thread idle, the empty take gone).
TEST_F(Takes, RecordPressedOnAndOffBetweenTwoIdlesEndsThePassAtTheNextIdle) {
    CTrack* t = audioTrack("tap");
    song.root->toggleRecord();
    const CStr path = t->takeFile->path;
    EXPECT_TRUE(t->armed.load());
    song.root->toggleRecord();
    EXPECT_EQ(song.root->recording, 0);
    song.root->idle();
    EXPECT_FALSE(t->armed.load());
    ASSERT_NE(song.seq->recordThread, nullptr);
    EXPECT_EQ(song.seq->recordThread->busy.load(), 0);
    EXPECT_FALSE(fileExists(path));
}

// Stop, then Undo before the idle has ended the pass: the pass ends first,
// so the undo takes back the whole recording (the track disarmed, its take
// whole on disk) and the redo brings it back.
TEST_F(Takes, UndoRightAfterStopTakesBackTheWholeRecording) {
    CTrack* t = audioTrack("undone");
    song.root->toggleRecord();
    for (int b = 0; b < 40; b++) {
        song.block();
        if (b % 8 == 0) song.root->idle();
    }
    song.root->stop();
    ASSERT_EQ(song.root->recording, 0);
    ASSERT_EQ(song.lane(t)->parts.count, 1);
    song.root->undo();
    EXPECT_FALSE(t->armed.load());
    EXPECT_EQ(song.lane(t)->parts.count, 0) << "the undo left the recording";
    song.root->idle();
    song.root->redo();
    CAudioEvent* e = takeEvent(t);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->sample->frameCount, fed);
    EXPECT_EQ(e->regionEnd, fed - 1);
    const TakeWavClaim claim = takeWavClaimOf(e->sample->path.text());
    EXPECT_EQ(claim.dataBytes, fed * 4);
    EXPECT_EQ(claim.fileBytes, 44 + fed * 4);
}
