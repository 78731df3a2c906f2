// A frozen lane's file streams from disk on the disk-streaming thread: the
// audio thread reads its first chunk (where the voice starts) and then
// finds every later chunk read ahead, while the track's channel carries the
// file's samples unchanged. Unfreezing while the thread runs waits for it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/channel.h"
#include "sequencer/model/freeze_entry.h"
#include "song_fixture.h"
#include "test_support.h"

using namespace seqtest;

namespace {

constexpr int kStreamRate = 44100;
constexpr int kStreamBlock = 1024;
constexpr int kFrames = 100000;  // six stream chunks of stereo 16-bit frames

int16_t sampleAt(int i, int channel) { return static_cast<int16_t>((i * 7 + channel * 5000) % 30000 - 15000); }

// The file on disk, opened streamed like a relinked frozen file.
CAudioFile* frozenFile(const std::string& name, int frames = kFrames) {
    std::vector<int16_t> v;
    for (int i = 0; i < frames; i++) {
        v.push_back(sampleAt(i, 0));
        v.push_back(sampleAt(i, 1));
    }
    const std::vector<uint8_t> bytes = waveBytes(v, kStreamRate, 2);
    const std::string path = testTempDir() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return nullptr;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    CAudioFile* file = new CAudioFile;
    file->streamed = 1;
    if (!file->open(CStr(path.c_str()))) {
        delete file;
        return nullptr;
    }
    return file;
}

struct FrozenLane {
    Song song{kStreamBlock, static_cast<float>(kStreamRate)};
    CTrack* track = song.addTrack(kTrackAudio);
    CLane* lane = song.lane(track);
    CFreezeEntry* entry = nullptr;
    CAudioFile* file = nullptr;

    explicit FrozenLane(const std::string& name) {
        song.root->loopOn = 0;
        file = frozenFile(name);
        if (file) {
            entry = new CFreezeEntry(track, track->firstOutputChannel(), file, lane);
            lane->freezeEntries.add(entry);
        }
    }
    // Blocks of the song; after each, what the stream thread would do
    // before the next. True when the channel held the file's frames.
    bool play(int blocks, const std::function<void()>& between) {
        bool same = true;
        for (int b = 0; b < blocks; b++) {
            song.block();
            const CChannel* ch = track->firstOutputChannel();
            for (int i = 0; i < kStreamBlock; i++) {
                const int frame = static_cast<int>(song.done) - kStreamBlock + i;
                same = same && ch->bufferL[i] == sampleAt(frame, 0) / 32768.0f &&
                       ch->bufferR[i] == sampleAt(frame, 1) / 32768.0f;
            }
            between();
        }
        return same;
    }
    // Where the audio thread's own handle of the file stands.
    long audioThreadReads() const { return file->file ? file->file->tell() : -1; }
};

}  // namespace

TEST(FrozenStreams, TheSequencerRefillsWhatAFrozenVoiceAskedFor) {
    FrozenLane f("frozen-refill.wav");
    ASSERT_NE(f.file, nullptr);
    f.song.play();
    ASSERT_TRUE(f.play(1, [] {}));
    const long first = f.audioThreadReads();
    EXPECT_GT(first, 0);
    // The stream thread's call on the sequencer, between every two blocks.
    EXPECT_TRUE(f.play(kFrames / kStreamBlock - 1, [&] { f.song.seq->refillStreams(); }));
    EXPECT_EQ(f.audioThreadReads(), first) << "the audio thread read the disk";
}

TEST(FrozenStreams, TheStreamThreadKeepsAFrozenLaneFedAndLetsItGo) {
    FrozenLane f("frozen-thread.wav");
    ASSERT_NE(f.file, nullptr);
    CProject* root = f.song.root;
    root->startBackgroundThreads();
    f.song.play();
    ASSERT_TRUE(f.play(1, [] {}));
    const long first = f.audioThreadReads();
    // Each block waits until the thread has read what the voice asked for
    // (twenty seconds at most: a thread a loaded machine holds back is late,
    // not wrong).
    bool served = true;
    EXPECT_TRUE(f.play(kFrames / kStreamBlock / 2, [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto waiting = [&] {
            for (const CAudioStreamBuffer& b : f.file->streamBuf) {
                const int32_t s = b.state.load();
                if (s == kStreamRequested || s == kStreamReading) return true;
            }
            return false;
        };
        while (waiting() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        served = served && !waiting();
    }));
    EXPECT_TRUE(served);
    EXPECT_EQ(f.audioThreadReads(), first) << "the audio thread read the disk";

    // Unfrozen while the thread runs (as a second freeze does): the file
    // goes once the thread has let go of it, and the thread runs on.
    f.song.root->stop();
    f.song.block();
    f.lane->freezeEntries.remove(f.entry);
    delete f.entry;
    // Waits for the thread's next pass, however late a loaded machine runs it.
    auto anyStream = [&] { return f.song.seq->frozenStreams.load() != nullptr; };
    for (int i = 0; i < 20000 && anyStream(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(anyStream());
    root->stopBackgroundThreads();
}

// However many frozen lanes a song has, the stream thread's call feeds them
// all: the audio thread reads only each file's first chunk, also after
// lanes went from the front, the back and the middle of the list.
TEST(FrozenStreams, EveryFrozenLaneOfABigSongIsFedAndLanesLeaveFromAnywhere) {
    constexpr int kLanes = 72;  // more than a small fixed table would hold
    constexpr int kShort = 40000;  // three chunks
    Song song{kStreamBlock, static_cast<float>(kStreamRate)};
    song.root->loopOn = 0;
    struct Frozen {
        CTrack* track;
        CFreezeEntry* entry;
        long first;
    };
    std::vector<Frozen> lanes;
    for (int i = 0; i < kLanes; i++) {
        CTrack* t = song.addTrack(kTrackAudio);
        CAudioFile* file = frozenFile("frozen-many" + std::to_string(i) + ".wav", kShort);
        ASSERT_NE(file, nullptr) << i;
        CFreezeEntry* e = new CFreezeEntry(t, t->firstOutputChannel(), file, song.lane(t));
        song.lane(t)->freezeEntries.add(e);
        lanes.push_back(Frozen{t, e, -1});
    }
    auto reads = [](const Frozen& f) {
        CAudioFile* file = f.entry->clip->sample;
        return file->file ? file->file->tell() : -1;
    };
    // Blocks with the stream thread's call between them; true while every
    // lane still playing carried its file's frames.
    std::vector<bool> playing(kLanes, true);
    auto play = [&](int blocks) {
        bool same = true;
        for (int b = 0; b < blocks; b++) {
            song.block();
            for (int l = 0; l < kLanes; l++) {
                if (!playing[l]) continue;
                const CChannel* ch = lanes[l].track->firstOutputChannel();
                for (int i = 0; i < kStreamBlock; i++) {
                    const int frame = static_cast<int>(song.done) - kStreamBlock + i;
                    const float wantL = frame < kShort ? sampleAt(frame, 0) / 32768.0f : 0.0f;
                    const float wantR = frame < kShort ? sampleAt(frame, 1) / 32768.0f : 0.0f;
                    same = same && ch->bufferL[i] == wantL && ch->bufferR[i] == wantR;
                }
            }
            song.seq->refillStreams();
        }
        return same;
    };
    song.play();
    ASSERT_TRUE(play(1));
    for (Frozen& f : lanes) {
        f.first = reads(f);
        EXPECT_GT(f.first, 0);
    }
    EXPECT_TRUE(play(kShort / kStreamBlock / 2));
    for (const Frozen& f : lanes) EXPECT_EQ(reads(f), f.first) << "the audio thread read past the first chunk";
    // Stopped, as an unfreeze needs: the first lane started is last in the
    // list, the last one first.
    song.root->stop();
    // Their tails run out first, as the blocks after a stop let them.
    for (int b = 0; b < 8; b++) song.block();
    for (int l : {0, kLanes / 2, kLanes - 1}) {
        CLane* lane = song.lane(lanes[l].track);
        ASSERT_EQ(lane->playingVoices(), 0) << l;
        {
            CProjectLock lock(song.root);
            lane->freezeEntries.remove(lanes[l].entry);
        }
        delete lanes[l].entry;
        playing[l] = false;
    }
    int listed = 0;
    for (CFreezeEntry* e = song.seq->frozenStreams.load(); e; e = e->nextStreamed.load()) listed++;
    EXPECT_EQ(listed, kLanes - 3);
    // Played on from there: each voice reads where it starts, then is fed.
    song.play();
    song.block();
    song.seq->refillStreams();
    for (int l = 0; l < kLanes; l++)
        if (playing[l]) lanes[l].first = reads(lanes[l]);
    for (int b = 0; b < kShort / kStreamBlock / 2; b++) {
        song.block();
        song.seq->refillStreams();
    }
    for (int l = 0; l < kLanes; l++)
        if (playing[l]) {
            EXPECT_EQ(reads(lanes[l]), lanes[l].first) << "the audio thread read lane " << l << "'s file";
        }
}
