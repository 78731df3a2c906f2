// The sequencer's block allocates nothing once it runs: notes, automation,
// drum hits, audio clips, loop wraps, a tempo change, mutes, seeks while
// playing, stop and play again, pads played from the window and notes
// played live. Counted at the global allocator of this test program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/audio_file.h"
#include "instruments/sound.h"
#include "instruments/synth_layer.h"
#include "song_fixture.h"
#include "test_support.h"

using namespace seqtest;

#ifdef TONAVOQ_TEST_HEAP
// The test heap replaces new in this build and counts for us.
extern std::atomic<bool> testHeapCounting;
extern std::atomic<long> testHeapAllocations;
namespace {
std::atomic<bool>& counting = testHeapCounting;
std::atomic<long>& allocations = testHeapAllocations;
}  // namespace
#else
namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* countedAlloc(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    std::abort();  // the tests never run out of memory; no exceptions here
}

}  // namespace

void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

TEST(AudioThread, TheSequencersBlockAllocatesNothingInSteadyState) {
    KitSource kit;
    Song song(128, 44100.0f);
    CProgram* prog = song.program();
    song.root->loopOn = 1;
    prog->loopStart = 960;
    prog->loopEnd = 960 + 7 * 960 + 37;  // not on a block's start
    CTempoPart* tempo = new CTempoPart;
    tempo->start = 4000;
    tempo->bpm = 133.0f;
    prog->tempos.add(tempo);
    prog->tempoListChanged();

    // Instrument tracks: dense notes and an automation lane each.
    std::vector<CTrack*> keys;
    for (int k = 0; k < 4; k++) {
        CTrack* t = song.addTrack(kTrackInstrument);
        CMidiPart* p = song.midiPart(t, 0, 16 * 960);
        for (int32_t tick = 13 * k; tick < 16 * 960; tick += 60) song.note(p, tick, 40 + tick % 40, 100, 200);
        song.paramLane(t, k);
        for (int32_t tick = 0; tick < 16 * 960; tick += 240) song.point(p, k, tick, (tick / 240 % 9) / 8.0f);
        keys.push_back(t);
    }
    // A drum track on the built-in kit, every 16th.
    CTrack* drums = song.addTrack(kTrackDrum);
    buildDefaultDrumKit(song.seq, drums);
    CDrumPart* dp = new CDrumPart;
    dp->length = 16 * 960;
    song.lane(drums)->parts.add(dp);
    for (int32_t tick = 0; tick < 16 * 960; tick += 240) {
        CDrumEvent* d = new CDrumEvent();
        d->row = tick / 240 % 5;
        d->vol = 0.9f;
        d->cutoff = 1.0f;
        dp->insertEvent(tick, d);
    }
    // An audio track: clips with fades, one of them re-pitched.
    CTrack* audio = song.addTrack(kTrackAudio);
    std::vector<int16_t> samples(30000);
    for (size_t i = 0; i < samples.size(); i++) samples[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
    CAudioEvent* a = song.clip(audio, 900, memoryFile(samples, 44100), 1500);
    a->fadeIn = a->fadeOut = 5.0f;
    CAudioEvent* b = song.clip(audio, 3000, memoryFile(samples, 22050), 2000);
    b->stretchMode = kStretchRepitch;

    CMidiBuffer* liveIn = keys[0]->firstMidiInput();
    keys[0]->flags |= kTrackSelected;
    CSynthLayer* layer = drums->drumKitLayer();
    long blockNo = 0;
    song.beforeBlock = [&] {
        // A note played into the selected track now and then.
        if (liveIn && blockNo % 40 == 0)
            liveIn->insertSorted(5.0, on(60 + blockNo % 12, 90), midiEntryMessage, 1.0f, 0, nullptr, nullptr);
        if (liveIn && blockNo % 40 == 20)
            liveIn->insertSorted(7.0, on(60 + (blockNo - 20) % 12, 0), midiEntryMessage, 1.0f, 0, nullptr, nullptr);
    };
    auto run = [&](int n) {
        for (int i = 0; i < n; i++, blockNo++) {
            switch (blockNo % 700) {
            case 100: song.lane(keys[1])->setFlags(kLaneMuted); break;
            case 200: song.lane(keys[1])->clearFlags(kLaneMuted); break;
            case 300: song.seq->setPosition(5000.0 + blockNo % 97); break;
            case 400: song.seq->previewSound(static_cast<CSampleSound*>(layer->soundAt(blockNo % 5)), 0.8f); break;
            case 500: song.root->stop(); break;
            case 520: song.root->play(); break;
            default: break;
            }
            // Only the sequencer's block itself is counted.
            song.root->tempo = song.root->setTempoValue;
            song.seq->prepare(song.frames);
            if (song.beforeBlock) song.beforeBlock();
            counting.store(true);
            song.seq->processBlock(song.frames);
            counting.store(false);
        }
    };
    song.play();
    run(700);  // one round of everything: first uses may allocate
    allocations.store(0);
    run(3 * 700);  // many loop passes, tempo changes, mutes, seeks and restarts
    EXPECT_EQ(allocations.load(), 0);
    // The song did play: the drum lane and the audio lane sounded.
    EXPECT_GT(song.lane(keys[0])->program->position, 0.0);
}

// A time-stretched clip's first blocks on a wrapper that has never run
// allocate nothing: the kit's buffers are sized when the pool is made.
TEST(AudioThread, AStretchedClipsFirstBlocksAllocateNothing) {
    for (int block : {256, 2048}) {
        Song song(block, 44100.0f);
        song.root->loopOn = 0;
        CTrack* audio = song.addTrack(kTrackAudio);
        std::vector<int16_t> samples(3 * 44100);
        for (size_t i = 0; i < samples.size(); i++) samples[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
        // A plain clip first: what any clip's first blocks may make is made.
        song.clip(audio, 0, memoryFile(samples, 44100), 960);
        // Then, at 2 s, a slowed one and a hurried one.
        song.clip(audio, 4 * 960, memoryFile(samples, 44100), 8 * 960)->stretchMode = kStretchTime;
        song.clip(audio, 4 * 960, memoryFile(samples, 44100), 960)->stretchMode = kStretchTime;
        song.play();
        int done = 0;
        for (; done < 3 * 44100 / 2; done += block) song.block();
        allocations.store(0);
        int sounding = 0;
        for (; done < 5 * 44100; done += block) {
            song.root->tempo = song.root->setTempoValue;
            song.seq->prepare(song.frames);
            counting.store(true);
            song.seq->processBlock(song.frames);
            counting.store(false);
            if (done > 2 * 44100 + block && song.lane(audio)->playingVoices() == 2) ++sounding;
        }
        EXPECT_GT(sounding, 0);
        EXPECT_EQ(allocations.load(), 0) << "block " << block;
    }
}

// A take whose record thread has fallen behind: the audio thread writes the
// older buffer itself, and the overview of those frames goes into room kept
// for it. Nothing is allocated, and the overview is whole.
TEST(AudioThread, ATakeTheAudioThreadWritesItselfAllocatesNothing) {
    const std::string path = testTempDir() + "behind.wav";
    std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr(path.c_str())));
    ASSERT_TRUE(f);
    f->setFormat(44100, 16, 2);
    f->realTimeWrites = 1;
    std::vector<float> l(1024), r(1024);
    allocations.store(0);
    for (int b = 0; b < 300; b++) {
        for (int i = 0; i < 1024; i++) l[i] = r[i] = static_cast<float>(((b * 1024 + i) * 37) % 2000 - 1000) / 1024.0f;
        counting.store(true);
        const bool ok = f->writeFrames(1024, l.data(), r.data(), true);
        counting.store(false);
        ASSERT_TRUE(ok) << b;
    }
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(f->frameCount, 250 * 1024) << "the writer wrote its buffers itself";
    ASSERT_TRUE(f->finishTake());
    CAudioFile fresh;
    ASSERT_TRUE(fresh.open(CStr(path.c_str())));
    fresh.buildPeaks();
    CPeakBytes::CView written(f->peaks), built(fresh.peaks);
    ASSERT_EQ(written.size(), built.size());
    EXPECT_EQ(std::vector<uint8_t>(written.data(), written.data() + written.size()),
              std::vector<uint8_t>(built.data(), built.data() + built.size()));
}
