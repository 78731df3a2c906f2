// The built-in drum kit: the resource map, the RIFF reader's walk over a
// fixture with extra, odd and damaged chunks, and the kit a new drum track
// gets (from the resources the test program embeds on Windows, from the
// build folder's generated files natively).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio_file.h"
#include "engine/channel.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "sequencer/model/add_track.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "../playback/song_fixture.h"
#include "test_support.h"

namespace {

using KitBytes = std::vector<uint8_t>;

void put(KitBytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void chunk(KitBytes& b, const char* id, const KitBytes& body, int64_t declared = -1) {
    b.insert(b.end(), id, id + 4);
    put(b, static_cast<uint32_t>(declared >= 0 ? declared : static_cast<int64_t>(body.size())), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
}
KitBytes fmt(int channels, int rate, int bits) {
    KitBytes f;
    put(f, 1, 2);
    put(f, channels, 2);
    put(f, rate, 4);
    put(f, rate * channels * bits / 8, 4);
    put(f, channels * bits / 8, 2);
    put(f, bits, 2);
    return f;
}
KitBytes riff(const KitBytes& chunks, const char* form = "WAVE") {
    KitBytes b;
    for (char c : {'R', 'I', 'F', 'F'}) b.push_back(static_cast<uint8_t>(c));
    put(b, static_cast<uint32_t>(chunks.size() + 4), 4);
    b.insert(b.end(), form, form + 4);
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

using seqtest::KitSource;

bool noSound(int32_t, const uint8_t**, int64_t*) { return false; }

KitBytes readAll(const std::string& path) {
    KitBytes b;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;) b.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return b;
}

// Every resource id is one file of the test data (sox's files).
KitBytes fixture;
bool fixtureSource(int32_t, const uint8_t** bytes, int64_t* size) {
    if (fixture.empty()) return false;
    *bytes = fixture.data();
    *size = static_cast<int64_t>(fixture.size());
    return true;
}

}  // namespace

TEST(DrumKit, ResourceMapPutsTheOpenHatAt117) {
    const struct {
        int32_t index;
        const char* name;
        int32_t resource;
    } want[] = {{0, "kick", 113}, {1, "snare", 114}, {2, "clap", 115}, {3, "hat-open", 117}, {4, "hat-closed", 116}};
    for (const auto& w : want) {
        EXPECT_STREQ(builtInSoundName(w.index), w.name);
        EXPECT_EQ(builtInSoundResource(w.index), w.resource);
    }
    EXPECT_EQ(builtInSoundResource(5), -1);
    EXPECT_EQ(builtInSoundResource(-1), -1);
}

TEST(DrumKit, RiffWalkSkipsOtherChunksAndBoundsDamagedSizes) {
    KitBytes data;
    for (int i = 0; i < 10; i++) put(data, static_cast<uint32_t>(i * 100), 2);
    KitBytes list = {'I', 'N', 'F', 'O', 'x'};  // odd: a pad byte follows
    KitBytes chunks;
    chunk(chunks, "LIST", list);
    chunk(chunks, "fmt ", fmt(1, 44100, 16));
    chunk(chunks, "data", data);
    CWaveInfo info;
    KitBytes good = riff(chunks);
    ASSERT_TRUE(parseRiffWave(good.data(), static_cast<int64_t>(good.size()), &info));
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.bits, 16);
    EXPECT_EQ(info.frames, 10);
    EXPECT_EQ(info.dataOffset, static_cast<int64_t>(12 + 8 + 6 + 8 + 16 + 8));

    // A data chunk that claims more than there is holds what there is.
    KitBytes shortChunks;
    chunk(shortChunks, "fmt ", fmt(2, 22050, 16));
    chunk(shortChunks, "data", data, 1 << 30);
    KitBytes truncated = riff(shortChunks);
    ASSERT_TRUE(parseRiffWave(truncated.data(), static_cast<int64_t>(truncated.size()), &info));
    EXPECT_EQ(info.frames, 5);

    // Not a WAVE, no format before the data, a chunk size past the end.
    KitBytes noFmt;
    chunk(noFmt, "data", data);
    KitBytes huge;
    chunk(huge, "LIST", list, 0x7FFFFFF0);
    chunk(huge, "fmt ", fmt(1, 44100, 16));
    chunk(huge, "data", data);
    for (const KitBytes& bad : {riff(chunks, "AVI "), riff(noFmt), riff(huge), KitBytes{'R', 'I', 'F', 'F'}})
        EXPECT_FALSE(parseRiffWave(bad.data(), static_cast<int64_t>(bad.size()), &info));
    EXPECT_FALSE(parseRiffWave(nullptr, 0, &info));
}

TEST(DrumKit, SoxWaveFilesLoadAsBuiltInSoundsSampleForSample) {
    // Files written by sox, with sox's own decoding of them beside them.
    const struct {
        const char* name;
        int32_t channels, rate, frames;
    } files[] = {{"pcm16_mono", 1, 44100, 1001}, {"pcm16_stereo", 2, 48000, 777}, {"pcm24_stereo", 2, 96000, 500}};
    for (const auto& c : files) {
        fixture = readAll(testDataPath(std::string("audio/") + c.name + ".wav"));
        const KitBytes want = readAll(testDataPath(std::string("audio/") + c.name + ".f32"));
        ASSERT_FALSE(fixture.empty()) << c.name;
        CWaveInfo info;
        ASSERT_TRUE(parseRiffWave(fixture.data(), static_cast<int64_t>(fixture.size()), &info)) << c.name;
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.sampleRate, c.rate);
        EXPECT_EQ(info.frames, c.frames);
        setBuiltInSoundSource(fixtureSource);
        CAudioFile f;
        const bool loaded = loadBuiltInSound(&f, 1);
        setBuiltInSoundSource(nullptr);
        ASSERT_TRUE(loaded) << c.name;
        EXPECT_STREQ(f.getName().text(), "snare");
        ASSERT_EQ(f.frameCount, c.frames);
        ASSERT_EQ(want.size(), static_cast<size_t>(c.frames) * c.channels * 4);
        // readRaw starts one frame early (the interpolator's frame before).
        std::vector<float> got((static_cast<size_t>(c.frames) + 6) * c.channels);
        f.readRaw(got.data(), 0, c.frames, 1.0);
        for (size_t i = 0; i < static_cast<size_t>(c.frames) * c.channels; i++) {
            float w;
            std::memcpy(&w, &want[i * 4], 4);
            ASSERT_EQ(got[i + c.channels], w) << c.name << " sample " << i;
        }
    }
    // sox's 8-bit and extensible files: the reader refuses them, the pad is empty.
    for (const char* name : {"reject_pcm8", "reject_extensible24"}) {
        fixture = readAll(testDataPath(std::string("audio/") + name + ".wav"));
        setBuiltInSoundSource(fixtureSource);
        CAudioFile f;
        const bool loaded = loadBuiltInSound(&f, 0);
        setBuiltInSoundSource(nullptr);
        EXPECT_FALSE(loaded) << name;
        EXPECT_EQ(f.frameCount, 0) << name;
    }
    fixture.clear();
}

TEST(DrumKit, BuiltInSoundsAreMono16Bit44100WithTheKitsLengths) {
    KitSource source;
    const int32_t frames[] = {28192, 21395, 38354, 184722, 13835};  // by built-in index
    for (int32_t i = 0; i < kBuiltInSounds; i++) {
        CAudioFile f;
        ASSERT_TRUE(loadBuiltInSound(&f, i)) << i;
        EXPECT_STREQ(f.getName().text(), builtInSoundName(i));
        EXPECT_EQ(f.frameCount, frames[i]);
        EXPECT_EQ(f.channels, 1);
        EXPECT_EQ(f.bits, 16);
        EXPECT_EQ(f.sampleRate, 44100.0f);
    }
}

TEST(DrumKit, DefaultKitHasFiveRowsInPlayingOrder) {
    KitSource source;
    seqtest::Song song(256, 44100.0f);
    CTrack* t = song.addTrack(kTrackDrum);
    const int32_t height = t->noteViewHeight;
    buildDefaultDrumKit(song.seq, t);
    CSynthLayer* layer = t->drumKitLayer();
    ASSERT_EQ(layer->sounds.count, 5);
    const char* rows[] = {"kick", "snare", "clap", "hat-closed", "hat-open"};
    const int32_t frames[] = {28192, 21395, 38354, 13835, 184722};
    for (int r = 0; r < 5; r++) {
        CDrumPad* pad = dynamic_cast<CDrumPad*>(layer->soundAt(r));
        ASSERT_NE(pad, nullptr);
        EXPECT_STREQ(pad->getName().text(), rows[r]);
        ASSERT_NE(pad->firstZone(), nullptr);
        EXPECT_EQ(pad->firstZone()->frameCount, frames[r]);
        EXPECT_EQ(pad->firstZone()->endFrame, frames[r] - 1);
        EXPECT_EQ(pad->chokeGroup, r >= 3 ? 1 : 0);  // the hats cut each other
        EXPECT_NE(pad->channel, nullptr);
    }
    EXPECT_EQ(t->noteViewHeight, height + 100);
    EXPECT_EQ(song.seq->samplePool.count, 5);
}

// A drum track added with its kit is one step: the kit is built on the
// track before the step inserts it, and its samples join the song's pool
// with the step, so undo takes them out with the track and redo brings
// them back.
TEST(DrumKit, ATrackAddedWithItsKitTakesTheKitsSamplesInAndOutWithItsStep) {
    KitSource source;
    seqtest::Song song(256, 44100.0f);
    song.addTrack(kTrackInstrument);
    CTrackRequest request;
    request.trackType = kTrackDrum;
    request.withKit = true;
    CTrack* t = createDefaultTrack(song.seq, &request);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->drumKitLayer()->sounds.count, 5);
    ASSERT_EQ(song.seq->samplePool.count, 5);
    for (CSound* pad : listItems<CSound>(t->drumKitLayer()->sounds))
        EXPECT_GE(song.seq->samplePool.indexOf(static_cast<CSampleSound*>(pad)->firstZone()), 0);
    EXPECT_EQ(t->padStrip->outputChannels.count, 5);
    song.root->undo();
    EXPECT_EQ(song.seq->tracks.indexOf(t), -1);
    EXPECT_EQ(song.seq->samplePool.count, 0);
    song.root->redo();
    EXPECT_GE(song.seq->tracks.indexOf(t), 0);
    EXPECT_EQ(song.seq->samplePool.count, 5);
    // Undone and dropped from the history: the step frees the samples.
    song.root->undo();
    song.root->clearUndoHistory();
    EXPECT_EQ(song.seq->samplePool.count, 0);
}

TEST(DrumKit, MissingSoundsGiveEmptyPadsAndTheKitIsStillBuilt) {
    setBuiltInSoundSource(noSound);
    seqtest::Song song(256, 44100.0f);
    CTrack* t = song.addTrack(kTrackDrum);
    buildDefaultDrumKit(song.seq, t);
    setBuiltInSoundSource(nullptr);
    ASSERT_EQ(t->drumKitLayer()->sounds.count, 5);
    for (int r = 0; r < 5; r++) EXPECT_EQ(static_cast<CSampleSound*>(t->drumKitLayer()->soundAt(r))->firstZone(), nullptr);
    EXPECT_EQ(song.seq->samplePool.count, 0);
}

TEST(DrumKit, HitsSoundThroughThePadsIntoTheTracksChannel) {
    KitSource source;
    seqtest::Song song(256, 44100.0f);
    CTrack* t = song.addTrack(kTrackDrum);
    buildDefaultDrumKit(song.seq, t);
    CDrumPart* part = new CDrumPart;
    part->length = 3840;
    song.lane(t)->parts.add(part);
    const int rows[] = {0, 3, 4};  // kick, then closed hat, then the open hat cuts it
    for (int i = 0; i < 3; i++) {
        CDrumEvent* d = new CDrumEvent();
        d->row = rows[i];
        d->vol = 1.0f;
        d->cutoff = 1.0f;
        part->insertEvent(10 + i * 60, d);
    }
    song.root->loopOn = 0;
    song.play();
    std::vector<float> out;
    for (int b = 0; b < 40; b++) {
        song.block();
        t->processChannels(256);
        for (int i = 0; i < 256; i++) out.push_back(t->firstOutputChannel()->bufferL[i]);
    }
    // Silence before the kick; the kick starts on the sample of tick 10.
    int first = 0;
    while (first < static_cast<int>(out.size()) && out[first] == 0.0f) first++;
    // 10 ticks of 22.97 samples: 230; the pad's gain rises from 0 on its
    // first sample, so the first sound is on the next one.
    EXPECT_EQ(first, 231);
    float peak = 0.0f;
    for (int i = 0; i < 2000; i++) peak = std::max(peak, std::fabs(out[i]));
    EXPECT_GT(peak, 0.05f);
    int voices = 0;
    for (const CClipVoice& v : song.lane(t)->voices) voices += v.state == kClipPlaying;
    EXPECT_EQ(voices, 2);  // the kick rings on; the open hat took the closed hat's voice
}
