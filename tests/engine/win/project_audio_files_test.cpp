/*
 * Runs a project's audio file handling against real files on disk: loading and sharing, the
 * background loader and stream threads, the choice of recording folder, deletion, gathering and
 * the processed copies a recorder writes. Small helpers write a float WAV, read its left channel
 * back and poll until a background thread has done its work, since those threads give the tests no
 * direct signal. Tests that need an audio folder build a saved project, because the folder's place
 * and default name follow from the project file's path.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../audio_test_util.h"
#include "../graph_fixture.h"
#include "engine/audio_file.h"
#include "engine/engine_messages.h"
#include "engine/recorder.h"
#include "framework/base/file_system.h"

using namespace enginetest;

namespace {

// A 32-bit float WAV of the given frames (left, right), kept on disk.
void writeWav(const std::string& path, const std::vector<float>& left, const std::vector<float>& right) {
    std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr(path.c_str())));
    ASSERT_TRUE(f);
    f->setFormat(44100, 32, 2);
    f->writeHeader();
    // Writes blocks of up to 1024 frames, the last one shorter: 4000 frames go out as three full
    // blocks and one of 928.
    for (size_t at = 0; at < left.size(); at += 1024) {
        const int n = static_cast<int>(std::min<size_t>(1024, left.size() - at));
        f->writeFrames(n, left.data() + at, right.data() + at, false);
    }
    // A failed assertion returns from this helper alone; the calling test goes on.
    ASSERT_TRUE(f->finishWriting());
    // Set while f still exists, because the tests open the same path again after f is destroyed
    // here.
    f->keepFile = 1;
}

// Reads the whole file in one request, with all buffers sized from frameCount and scratch space
// for a rate ratio of 1.0. The right channel gets a buffer because the request carries one, and is
// then dropped.
std::vector<float> readLeft(CAudioFile* f) {
    std::vector<float> l(f->frameCount), r(f->frameCount);
    std::vector<float> scratch(CAudioFile::scratchFloats(f->frameCount, 1.0));
    CAudioReadRequest q;
    q.count = f->frameCount;
    q.left = l.data();
    q.right = r.data();
    q.scratch = scratch.data();
    f->read(q);
    return l;
}

// Polls every 10 ms, so it gives up after about 5 seconds at the earliest; a condition that
// already holds returns at once.
bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more check, so a result that arrives during the last sleep still counts.
    return done();
}

// A saved project: a project file in a folder of its own.
struct SavedProject {
    // dir is declared before p and so is ready first. testTempDir() must end in a separator, as
    // file names are appended to it directly. The project file is left empty: it has to exist, not
    // to be loadable.
    SavedProject() : dir(testTempDir()), p(newProject(true, 256)) {
        p->projectPath = CStr((dir + "song.qvp").c_str());
        FILE* f = std::fopen((dir + "song.qvp").c_str(), "wb");
        if (f) std::fclose(f);
    }
    // A CRecorder declared after this object in a test is destroyed before it, so the recorder
    // goes while its project still exists.
    ~SavedProject() { delete p; }
    std::string dir;
    CProject* p;
};

}  // namespace

TEST(ProjectAudioFiles, StreamedFilesAreSharedAndFilesInMemoryAreNot) {
    CProject* p = newProject(true, 256);
    const CStr path = testDataPath("audio/pcm16_stereo.wav").c_str();
    CAudioFile* a = p->loadAudioFile(path, true);
    ASSERT_NE(a, nullptr);
    // The upper-case path finds the same object: sharing ignores case.
    EXPECT_EQ(p->loadAudioFile(path.upper(), true), a);
    CAudioFile* m1 = p->loadAudioFile(path, false);
    CAudioFile* m2 = p->loadAudioFile(path, false);
    ASSERT_NE(m1, nullptr);
    EXPECT_NE(m1, m2);
    // One shared streamed entry plus two separate ones in memory; the second streamed load added
    // nothing.
    EXPECT_EQ(p->audioFiles.count, 3);
    EXPECT_EQ(p->loadAudioFile(CStr(testDataPath("audio/no-such.wav").c_str()), true), nullptr);
    EXPECT_EQ(p->audioFiles.count, 3);
    // The loader builds every overview and tells the project each time.
    EXPECT_TRUE(waitFor([&] { return a->peaks.size() > 0 && m1->peaks.size() > 0 && m2->peaks.size() > 0; }));
    EXPECT_TRUE(p->changeFlags.load() & changeAudioLoaded);
    // The stream thread fills a requested read-ahead buffer.
    a->streamBuf[1].requestAt = 0;
    // The state is what the stream thread answers to, so it is set after the position it refers
    // to.
    a->streamBuf[1].state = kStreamRequested;
    EXPECT_TRUE(waitFor([&] { return a->streamBuf[1].state.load() == kStreamReady; }));
    EXPECT_GT(a->streamBuf[1].count, 0);
    delete p;
}

// catchMessage has no state of its own, so it collects here; a test must empty the list before it
// installs the sink.
std::vector<CStr> gMessages;
void catchMessage(const CStr& text) { gMessages.push_back(text); }

// A streamed file cut short on disk: the stream thread counts the failed
// read and shows nothing; the GUI's idle reports it once.
// A wake that comes while the GUI holds the threads off is not lost: the
// loader builds the overview once the hold ends.
TEST(ProjectAudioFiles, AWakeDuringAHoldStillBuildsTheOverview) {
    CProject* p = newProject(true, 256);
    CAudioFile* first = p->loadAudioFile(testDataPath("audio/pcm16_stereo.wav").c_str(), true);
    ASSERT_NE(first, nullptr);
    // Lets the loader finish the first overview, so that it has no earlier work left when the hold
    // begins.
    ASSERT_TRUE(waitFor([&] { return !first->peaksNeeded.load(); }));
    const std::string path = testTempDir() + "held.wav";
    writeWav(path, std::vector<float>(4096, 0.25f), std::vector<float>(4096, -0.25f));
    bool isNew = false;
    // Opens the file without listing it in the project, so the test can add it and wake the loader
    // inside the hold.
    CAudioFile* f = p->openAudioFile(CStr(path.c_str()), true, &isNew);
    ASSERT_NE(f, nullptr);
    p->pauseBackgroundThreads();
    p->audioFiles.add(f);
    p->wakeLoader();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the loader meets the hold
    p->resumeBackgroundThreads();
    // No second wake follows the resume, so the overview can come only from the one sent during
    // the hold.
    EXPECT_TRUE(waitFor([&] { return !f->peaksNeeded.load(); }));
    EXPECT_GT(f->peaks.size(), 0);
    delete p;
}

TEST(ProjectAudioFiles, StreamErrorsReachTheGuiSideOnce) {
    SavedProject s;
    const std::string path = s.dir + "long.wav";
    // At 8 bytes a frame these are 800000 bytes of samples. Cut to 2000 bytes, the file keeps
    // fewer than 250 frames, so a request at frame 65536 lies far past its end.
    std::vector<float> l(100000, 0.25f), r(100000, -0.25f);
    writeWav(path, l, r);
    CAudioFile* f = s.p->loadAudioFile(CStr(path.c_str()), true);
    ASSERT_NE(f, nullptr);
    // The sharing flags let this open succeed beside a handle that reads or writes the same file.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // SetEndOfFile cuts at the current file position, so the pointer has to be moved first.
    SetFilePointer(h, 2000, nullptr, FILE_BEGIN);
    ASSERT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
    gMessages.clear();
    setEngineMessageSink(catchMessage);
    f->streamBuf[1].requestAt = 65536;
    f->streamBuf[1].state = kStreamRequested;
    EXPECT_TRUE(waitFor([&] { return f->streamBuf[1].state.load() == kStreamReady; }));
    // A failed read also ends in the ready state; the count of 0 is what marks it.
    EXPECT_EQ(f->streamBuf[1].count, 0);
    // Waited for separately, so the test does not depend on whether the error is counted before or
    // after the state changes.
    EXPECT_TRUE(waitFor([&] { return s.p->streamReadErrors.load() > 0; }));
    EXPECT_TRUE(gMessages.empty());  // nothing from the stream thread itself
    s.p->idle();
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_NE(std::string(gMessages[0].text()).find("streamed files failed"), std::string::npos);
    // A lost drive fails every read: one message is enough.
    f->streamBuf[1].state = kStreamRequested;
    EXPECT_TRUE(waitFor([&] { return s.p->streamReadErrors.load() > 1; }));
    s.p->idle();
    EXPECT_EQ(gMessages.size(), 1u);
    // Later messages must not land in this test's list.
    setEngineMessageSink(nullptr);
}

TEST(ProjectAudioFiles, AnEightBitAiffAskedForStreamedPlaysFromMemory) {
    CProject* p = newProject(true, 256);
    CAudioFile* f = p->loadAudioFile(CStr(testDataPath("audio/aiff8_mono.aiff").c_str()), true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->streamed, 0);
    std::vector<float> l = readLeft(f);
    float peak = 0;
    for (float v : l) peak = std::max(peak, std::fabs(v));
    // A clear peak shows that samples were really decoded, not just that the load gave an object.
    EXPECT_GT(peak, 0.1f);
    delete p;
}

TEST(ProjectAudioFiles, NewRecordingsGoToTheAudioFolderOrTheTemporaryOne) {
    CProject* unsaved = newProject(true, 256);
    const std::string temp = testTempDir();
    unsaved->tempAudioFolderSetting = CStr(temp.c_str());
    // Starts at a value that is neither answer, so both the 1 here and the 0 below must have been
    // written by the call.
    int temporary = -1;
    EXPECT_EQ(unsaved->newRecordingPath("Take.wav", &temporary), CStr((temp + "Take.wav").c_str()));
    EXPECT_EQ(temporary, 1);
    EXPECT_EQ(unsaved->audioFolder(true), "");
    delete unsaved;

    SavedProject s;
    // Being saved is not enough: the folder has no name until newRecordingPath below sets one and
    // creates the folder.
    EXPECT_EQ(s.p->audioFolder(false), "");
    // Just the last part of the given path is used; its own folder is ignored.
    CStr path = s.p->newRecordingPath("C:\\elsewhere\\Take.wav", &temporary);
    EXPECT_EQ(temporary, 0);
    EXPECT_EQ(path, CStr((s.dir + "song_audio\\Take.wav").c_str()));
    EXPECT_TRUE(isDirectory(CStr((s.dir + "song_audio").c_str())));
    EXPECT_EQ(s.p->audioFolderName, "song_audio");
    // The call hands out a name without creating the file. Creating it here makes the name taken,
    // so the next request gets Take1.wav.
    FILE* f = std::fopen(path.text(), "wb");
    std::fclose(f);
    EXPECT_EQ(s.p->newRecordingPath("Take.wav", &temporary), CStr((s.dir + "song_audio\\Take1.wav").c_str()));
}

// The folder name comes from the project file: anything but one plain name
// falls back to the default, so no path can leave the project's folder.
TEST(ProjectAudioFiles, ACraftedAudioFolderNameFallsBackToTheDefault) {
    SavedProject s;
    // Covers climbing out with either slash, an absolute path, a nested folder, the bare parent
    // and a drive-relative name.
    const char* crafted[] = {"..\\..\\Windows", "C:\\Temp", "a\\b", "x/..", "..", "C:evil", ""};
    for (const char* name : crafted) {
        s.p->setAudioFolderName(name);
        EXPECT_EQ(s.p->audioFolderName, "song_audio") << name;
    }
    s.p->setAudioFolderName("My Takes");
    EXPECT_EQ(s.p->audioFolder(false), CStr((s.dir + "My Takes").c_str()));
    // Set behind the check's back, it is still never joined.
    s.p->audioFolderName = "..\\outside";
    EXPECT_EQ(s.p->audioFolder(false), CStr((s.dir + "song_audio").c_str()));
}

TEST(ProjectAudioFiles, OnlyStreamedFilesInTheAudioFolderAreDeleted) {
    SavedProject s;
    const std::string folder = s.dir + "song_audio\\";
    ASSERT_TRUE(makeFolder(CStr(folder.c_str())));
    s.p->audioFolderName = "song_audio";
    std::vector<float> l(500, 0.25f), r(500, -0.25f);
    writeWav(folder + "in.wav", l, r);
    writeWav(s.dir + "out.wav", l, r);
    CAudioFile* inside = s.p->loadAudioFile(CStr((folder + "in.wav").c_str()), true);
    CAudioFile* outside = s.p->loadAudioFile(CStr((s.dir + "out.wav").c_str()), true);
    // Same path as the streamed one, yet an object of its own, which gives the three entries
    // counted below.
    CAudioFile* memory = s.p->loadAudioFile(CStr((folder + "in.wav").c_str()), false);
    ASSERT_TRUE(inside && outside && memory);
    EXPECT_TRUE(s.p->isInAudioFolder(inside));
    EXPECT_FALSE(s.p->isInAudioFolder(outside));
    EXPECT_FALSE(s.p->isInAudioFolder(memory));
    // Neither call may do anything: one file lies outside the folder, the other is not streamed.
    // Both the list and the disk stay as they were.
    s.p->deleteAudioFile(outside);
    s.p->deleteAudioFile(memory);
    EXPECT_EQ(s.p->audioFiles.count, 3);
    EXPECT_TRUE(fileExists(CStr((s.dir + "out.wav").c_str())));
    // Removes the list entry and the file on disk; the copy in memory stays listed.
    s.p->deleteAudioFile(inside);
    EXPECT_EQ(s.p->audioFiles.count, 2);
    EXPECT_FALSE(fileExists(CStr((folder + "in.wav").c_str())));
}

// Gathering copies each file once: a file already in the folder, streamed
// or in memory, stays where it is at the next save.
TEST(ProjectAudioFiles, GatherSamplesCopiesEachFileOnce) {
    SavedProject s;
    std::vector<float> l(300, 0.5f), r(300, 0.5f);
    const std::string other = testTempDir();
    writeWav(other + "loop.wav", l, r);
    CAudioFile* m = s.p->loadAudioFile(CStr((other + "loop.wav").c_str()), false);
    CAudioFile* st = s.p->loadAudioFile(CStr((other + "loop.wav").c_str()), true);
    ASSERT_TRUE(m && st);
    s.p->gatherSamples();
    const std::string folder = s.dir + "song_audio\\";
    // Two objects with one source get a copy each. The one loaded first takes the plain name, the
    // second the next free number.
    EXPECT_EQ(m->path, CStr((folder + "loop.wav").c_str()));
    EXPECT_EQ(st->path, CStr((folder + "loop1.wav").c_str()));
    // If this run copied again, loop2.wav would be the next free name.
    s.p->gatherSamples();
    EXPECT_FALSE(fileExists(CStr((folder + "loop2.wav").c_str())));
    EXPECT_TRUE(fileExists(CStr((other + "loop.wav").c_str())));
}

TEST(ProjectAudioFiles, OnlyFilesTheProgramMadeAreDeletedAtExit) {
    SavedProject s;
    CRecorder rec(s.p);
    std::unique_ptr<CAudioFile> take(rec.create("take.wav", 44100, 16, 2));
    ASSERT_TRUE(take);
    EXPECT_TRUE(s.p->deleteFileAtExit(take->path));
    EXPECT_FALSE(s.p->deleteFileAtExit(CStr((s.dir + "song.qvp").c_str())));
    EXPECT_FALSE(s.p->deleteFileAtExit("C:\\windows\\win.ini"));
    // Refused paths are not queued: three calls leave one entry.
    EXPECT_EQ(s.p->filesToDelete.count(), 1);
}

// The song's audio functions on a 4000-frame file, range [1000, 2000).
TEST(ProjectAudioFiles, AudioFunctionsWriteProcessedCopies) {
    SavedProject s;
    const int n = 4000, start = 1000, end = 2000;
    std::vector<float> l(n), r(n);
    for (int i = 0; i < n; ++i) {
        l[i] = (i % 100) / 400.0f;  // peak 0.2475 outside
        r[i] = -l[i];
    }
    // The pattern gives 0 here, so this one sample sets the range's peak, and normalizing must use
    // a gain of 1 / 0.5 = 2.
    l[1500] = 0.5f;  // the loudest sample of the range
    writeWav(s.dir + "src.wav", l, r);
    CAudioFile* src = s.p->loadAudioFile(CStr((s.dir + "src.wav").c_str()), false);
    ASSERT_NE(src, nullptr);
    CRecorder rec(s.p);
    // Reads each result back from disk through a second object, so the checks see what was
    // written. It uses EXPECT because ASSERT cannot be used where a value is returned; without an
    // output file the result is an empty vector.
    auto run = [&](int function) {
        std::unique_ptr<CAudioFile> out(rec.processSample(function, src, start, end));
        EXPECT_TRUE(out) << function;
        std::vector<float> got;
        if (!out) return got;
        EXPECT_TRUE(out->takeFlag == 0);
        CAudioFile back;
        EXPECT_TRUE(back.open(out->path));
        got = readLeft(&back);
        if (function == audioToMono) {
            EXPECT_EQ(back.channels, 1);
        }
        return got;
    };
    std::vector<float> norm = run(audioNormalize);
    ASSERT_EQ(norm.size(), static_cast<size_t>(n));
    EXPECT_FLOAT_EQ(norm[1500], 1.0f);
    // Sample 1250 is 50 / 400 = 0.125 and becomes 0.25; samples 250 and 2250 hold the same value
    // outside the range and keep it.
    EXPECT_FLOAT_EQ(norm[1250], 2.0f * l[1250]);
    EXPECT_FLOAT_EQ(norm[250], l[250]);
    EXPECT_FLOAT_EQ(norm[2250], l[2250]);
    std::vector<float> fade = run(audioFadeIn);
    EXPECT_FLOAT_EQ(fade[start], 0.0f);
    // The gain is the offset divided by the range length: 500 / 1000 turns 0.5 into 0.25, and the
    // last sample gets 0.999, not 1.
    EXPECT_NEAR(fade[start + 500], 0.5 * l[start + 500], 1e-6);
    EXPECT_NEAR(fade[start + 999], 0.999 * l[start + 999], 1e-6);
    EXPECT_FLOAT_EQ(fade[end], l[end]);
    std::vector<float> out = run(audioFadeOut);
    EXPECT_FLOAT_EQ(out[start], l[start]);
    // The gain falls from 1 at the start, so halfway it is again 0.5.
    EXPECT_NEAR(out[start + 500], 0.5 * l[start + 500], 1e-6);
    std::vector<float> rev = run(audioReverse);
    // Mirrors within the half-open range: 1000 takes from 1999, 1037 from 1962.
    for (int i = start; i < end; i += 37) EXPECT_FLOAT_EQ(rev[i], l[end - 1 - (i - start)]) << i;
    EXPECT_FLOAT_EQ(rev[start - 1], l[start - 1]);
    std::vector<float> trim = run(audioTrim);
    EXPECT_FLOAT_EQ(trim[start - 1], 0.0f);
    // Offset 7 is used because the pattern is 0 at multiples of 100, where kept and silenced
    // samples look alike; here it is 7 / 400.
    EXPECT_FLOAT_EQ(trim[start + 7], l[start + 7]);
    EXPECT_FLOAT_EQ(trim[end], 0.0f);
    std::vector<float> del = run(audioDelete);
    // Deleting silences the range and leaves later samples in place, unlike audioRemoveRange
    // below, which closes the gap: 3000 frames remain and old frame 2000 moves to 1000.
    EXPECT_FLOAT_EQ(del[start + 7], 0.0f);
    EXPECT_FLOAT_EQ(del[end + 7], l[end + 7]);
    std::vector<float> cut = run(audioRemoveRange);
    ASSERT_EQ(cut.size(), static_cast<size_t>(n - (end - start)));
    EXPECT_FLOAT_EQ(cut[start], l[end]);
    std::vector<float> mono = run(audioToMono);
    EXPECT_EQ(mono.size(), static_cast<size_t>(n));
}
