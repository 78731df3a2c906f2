// Standard MIDI File import and export: files written by mido (native
// build), hand-built bytes for what mido will not write, and the exported
// bytes read back by mido.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine_messages.h"
#include "engine/undo.h"
#include "sequencer/files/midi_file.h"
#include "sequencer/files/midi_file_writer.h"
#include "sequencer/model/song_parts.h"
#include "test_support.h"
#include "../playback/song_fixture.h"

using namespace seqtest;

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes be(uint32_t v, int n) {
    Bytes b;
    for (int i = n - 1; i >= 0; i--) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return b;
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes r;
    for (const Bytes& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}
Bytes mtrk(const Bytes& events) { return cat({Bytes{'M', 'T', 'r', 'k'}, be(static_cast<uint32_t>(events.size()), 4), events}); }
Bytes smf(int format, int division, std::initializer_list<Bytes> tracks) {
    Bytes r = cat({Bytes{'M', 'T', 'h', 'd'}, be(6, 4), be(format, 2), be(static_cast<uint32_t>(tracks.size()), 2),
                   be(static_cast<uint32_t>(division), 2)});
    for (const Bytes& t : tracks) r = cat({r, mtrk(t)});
    return r;
}
const Bytes kEnd{0x00, 0xFF, 0x2F, 0x00};
// The tempo of 483,870 microseconds a quarter, as imported: whole bpm.
const float kTempo483870 = 124.0f;

struct Imported {
    bool ok;
    std::string message;
};

Imported import(Song& song, const Bytes& b, CLane* lane = nullptr, int32_t start = 0) {
    CUndoAction* step = song.root->beginUndoStep(CStr("Import"), song.seq, 0x10);
    CStr message;
    const bool ok = importMidiBytes(song.seq, lane, b.data(), b.size(), step, start, &message);
    song.root->commitUndoStep(step, true);
    return Imported{ok, message.text()};
}

struct FileNote {
    int32_t tick;
    uint32_t message;
    int32_t length;
    bool operator==(const FileNote& o) const { return tick == o.tick && message == o.message && length == o.length; }
};
std::ostream& operator<<(std::ostream& o, const FileNote& n) {
    return o << "{" << n.tick << ", 0x" << std::hex << n.message << std::dec << ", " << n.length << "}";
}

std::vector<FileNote> eventsOf(CPart* p) {
    std::vector<FileNote> r;
    int32_t t = 0;
    for (CEventNode* n = p->firstEvent(); n; n = n->next) {
        t += n->delta;
        CMidiEvent* m = static_cast<CMidiEvent*>(n);
        r.push_back(FileNote{t, m->message, m->length});
    }
    return r;
}

CPart* firstPart(Song& song, int track) {
    CLane* l = song.lane(song.seq->trackAt(track));
    return l && l->parts.count ? static_cast<CPart*>(l->parts.getAt(0)) : nullptr;
}

std::vector<std::pair<int32_t, float>> tempos(Song& song) {
    std::vector<std::pair<int32_t, float>> r;
    for (CTempoPart* t : listItems<CTempoPart>(song.program()->tempos)) r.push_back({t->start, t->bpm});
    return r;
}

// The track chunks of a file, by index.
std::vector<Bytes> trackChunks(const Bytes& file) {
    std::vector<Bytes> r;
    size_t at = 14;
    while (at + 8 <= file.size()) {
        const uint32_t len = static_cast<uint32_t>(file[at + 4]) << 24 | file[at + 5] << 16 | file[at + 6] << 8 | file[at + 7];
        r.push_back(Bytes(file.begin() + at + 8, file.begin() + at + 8 + len));
        at += 8 + len;
    }
    return r;
}

std::vector<std::vector<int32_t>> meters(Song& song) {
    std::vector<std::vector<int32_t>> r;
    for (CTimeSigPart* t : listItems<CTimeSigPart>(song.program()->timeSigs))
        r.push_back({t->start, t->numerator, t->denominator});
    return r;
}

#ifndef _WIN32
const char* kPython = "/usr/bin/python3";
bool haveMido() { return system((std::string(kPython) + " -c 'import mido' 2>/dev/null").c_str()) == 0; }
std::string midoTool() { return testDataPath("midi/mido_tool.py"); }
Bytes readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
std::vector<std::string> midoDump(const std::string& path) {
    std::vector<std::string> lines;
    FILE* p = popen((std::string(kPython) + " '" + midoTool() + "' dump '" + path + "'").c_str(), "r");
    if (!p) return lines;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) {
        std::string s(buf);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        lines.push_back(s);
    }
    pclose(p);
    return lines;
}
#endif

}  // namespace

#ifndef _WIN32
class MidoFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveMido()) GTEST_SKIP() << "python3-mido missing";
        dir = testTempDir();
        ASSERT_EQ(system((std::string(kPython) + " '" + midoTool() + "' write '" + dir + "'").c_str()), 0);
    }
    std::string dir;
};

TEST_F(MidoFiles, FormatOneWithAConductorTrackAt480) {
    Song song;
    ASSERT_TRUE(import(song, readFile(dir + "format1_480.mid")).ok);
    // The name-only conductor track is renamed and filled by the next one.
    ASSERT_EQ(song.seq->trackCount(), 2);
    EXPECT_STREQ(song.seq->trackAt(0)->getName().text(), "Piano");
    EXPECT_STREQ(song.seq->trackAt(1)->getName().text(), "Drums");
    EXPECT_EQ(eventsOf(firstPart(song, 0)), (std::vector<FileNote>{{0, 0x643090, 960},
                                                               {960, 0x643490, 960},
                                                               {1920, 0x643790, 960},
                                                               {2880, 0x643C90, 960}}));
    EXPECT_EQ(eventsOf(firstPart(song, 1)), (std::vector<FileNote>{{480, 0x642499, 480},
                                                               {960, 0x642699, 480},
                                                               {1440, 0x642499, 480},
                                                               {1920, 0x642699, 480}}));
    EXPECT_EQ(firstPart(song, 0)->length, 3840);
    EXPECT_TRUE(firstPart(song, 0)->flags & kPartSelected);
    // 483870 microseconds are 124 bpm (60,000,000 / 483,870, whole).
    EXPECT_EQ(tempos(song), (std::vector<std::pair<int32_t, float>>{{0, kTempo483870}, {3840, 100.0f}}));
    EXPECT_EQ(meters(song), (std::vector<std::vector<int32_t>>{{0, 6, 8}, {4800, 4, 4}}));
    // Two filled tracks: each takes the one channel its events use.
    EXPECT_EQ(song.seq->trackAt(0)->midiChannel, 0);
    EXPECT_EQ(song.seq->trackAt(1)->midiChannel, 9);
    // One step: undo takes the tracks and the changes.
    song.root->undo();
    EXPECT_EQ(song.seq->trackCount(), 0);
    EXPECT_EQ(song.program()->tempos.count, 0);
}

TEST_F(MidoFiles, FormatZeroAt96AndOverlappingNotesAt960) {
    Song song;
    ASSERT_TRUE(import(song, readFile(dir + "format0_96.mid")).ok);
    ASSERT_EQ(song.seq->trackCount(), 1);
    EXPECT_EQ(eventsOf(firstPart(song, 0)), (std::vector<FileNote>{{0, 0x5A07B2, 0},
                                                               {0, 0x643C92, 960},
                                                               {960, 0x643E92, 960},
                                                               {1920, 0x644092, 960},
                                                               {3840, 0x644192, 960}}));
    EXPECT_EQ(firstPart(song, 0)->length, 4800);
    EXPECT_EQ(tempos(song), (std::vector<std::pair<int32_t, float>>{{0, 120.0f}, {3840, 150.0f}}));
    EXPECT_EQ(meters(song), (std::vector<std::vector<int32_t>>{{0, 3, 4}}));

    Song lead;
    ASSERT_TRUE(import(lead, readFile(dir + "format1_960.mid")).ok);
    EXPECT_EQ(eventsOf(firstPart(lead, 0)),
              (std::vector<FileNote>{{0, 0x5A3C90, 960}, {480, 0x504090, 1440}, {720, 0x6000E0, 0}}));
}

TEST_F(MidoFiles, MidoReadsTheExportBackToTheSameSong) {
    Song song;
    ASSERT_TRUE(import(song, readFile(dir + "format1_480.mid")).ok);
    const std::string out = dir + "export.mid";
    ASSERT_TRUE(exportMidiFile(song.seq, CStr(out.c_str())));
    const std::vector<std::string> lines = midoDump(out);
    const std::vector<std::string> expected = {
        "header 1 960 4",
        "0 0 tempo 483870", "0 3840 tempo 600000", "0 3840 end",
        "1 0 meter 6 8", "1 4800 meter 4 4", "1 4800 end",
        "2 0 prefix 0", "2 0 name Piano",
        "2 0 note 0 48 100", "2 960 note 0 48 0", "2 960 note 0 52 100", "2 1920 note 0 52 0",
        "2 1920 note 0 55 100", "2 2880 note 0 55 0", "2 2880 note 0 60 100", "2 3840 note 0 60 0", "2 3840 end",
        "3 0 prefix 9", "3 0 name Drums",
        "3 480 note 9 36 100", "3 960 note 9 36 0", "3 960 note 9 38 100", "3 1440 note 9 38 0",
        "3 1440 note 9 36 100", "3 1920 note 9 36 0", "3 1920 note 9 38 100", "3 2400 note 9 38 0", "3 2400 end"};
    EXPECT_EQ(lines, expected);

    // And the export imports to the same notes again.
    Song again;
    ASSERT_TRUE(import(again, readFile(out)).ok);
    EXPECT_EQ(eventsOf(firstPart(again, 0)), eventsOf(firstPart(song, 0)));
    EXPECT_EQ(eventsOf(firstPart(again, 1)), eventsOf(firstPart(song, 1)));
    EXPECT_EQ(tempos(again), tempos(song));
}
#endif

TEST(MidiImport, DivisionScalesDeltasAndPartsGrowToWholeBeats) {
    // At 480 ppq a delta of 480 is 960 and a delta of 1 is 2.
    Song song;
    ASSERT_TRUE(import(song, smf(0, 480, {cat({Bytes{0x00, 0x90, 60, 100}, Bytes{0x83, 0x60, 60, 0}, Bytes{0x01, 62, 90},
                                                 Bytes{0x01, 0x80, 62, 0}, kEnd})}))
                    .ok);
    EXPECT_EQ(eventsOf(firstPart(song, 0)), (std::vector<FileNote>{{0, 0x643C90, 960}, {962, 0x5A3E90, 2}}));
    EXPECT_EQ(firstPart(song, 0)->length, 3840);
    // A note reaching tick 4000 makes the part 4800 long.
    Song longer;
    ASSERT_TRUE(import(longer, smf(0, 960, {cat({Bytes{0x00, 0x90, 60, 100}, Bytes{0x9F, 0x20, 60, 0}, kEnd})})).ok);
    EXPECT_EQ(firstPart(longer, 0)->length, 4800);
}

TEST(MidiImport, EqualTemposOnceAndTemposKeptInRange) {
    Song song;
    const Bytes tempo483870{0x00, 0xFF, 0x51, 0x03, 0x07, 0x62, 0x1E};
    const Bytes tempo0{0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00};        // would divide by zero
    const Bytes tempoSlow{0x87, 0x40, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF};  // 3.6 bpm
    const Bytes tempoFast{0x87, 0x40, 0xFF, 0x51, 0x03, 0x00, 0x10, 0x00};  // 14648 bpm
    ASSERT_TRUE(import(song, smf(0, 960, {cat({tempo483870, tempo483870, tempo0, tempoSlow, tempoFast, kEnd})})).ok);
    EXPECT_EQ(tempos(song), (std::vector<std::pair<int32_t, float>>{{0, kTempo483870}, {960, 10.0f}, {1920, 250.0f}}));
    EXPECT_EQ(song.seq->trackCount(), 0);  // no channel event, no track
}

TEST(MidiImport, WholeTemposComeBackAsTheFileWroteThem) {
    // 90, 123 and 120 bpm as files store them (666,667, 487,805 and 500,001
    // microseconds) come in as 90, 123 and 120: the nearest whole bpm, not
    // the floor, which would make the song drift from the file.
    Bytes tempoEvents;
    const uint32_t us[] = {666667, 487805, 483870, 500001};
    for (size_t i = 0; i < 4; i++)
        tempoEvents = cat({tempoEvents, i ? Bytes{0x9E, 0x00} : Bytes{0x00},
                           Bytes{0xFF, 0x51, 0x03, static_cast<uint8_t>(us[i] >> 16), static_cast<uint8_t>(us[i] >> 8),
                                 static_cast<uint8_t>(us[i])}});
    Song song;
    ASSERT_TRUE(import(song, smf(1, 960, {cat({tempoEvents, kEnd})})).ok);
    EXPECT_EQ(tempos(song), (std::vector<std::pair<int32_t, float>>{{0, 90.0f}, {3840, 123.0f}, {7680, 124.0f}, {11520, 120.0f}}));
    // Exported, each is 60,000,000 / bpm microseconds again, whole.
    const std::vector<Bytes> tracks = trackChunks(midiFileBytes(song.seq));
    ASSERT_GE(tracks.size(), 1u);
    EXPECT_EQ(tracks[0], cat({Bytes{0x00, 0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2A},        // 666,666 (90 bpm)
                              Bytes{0x9E, 0x00, 0xFF, 0x51, 0x03, 0x07, 0x71, 0x7C},  // 487,804 (123 bpm)
                              Bytes{0x9E, 0x00, 0xFF, 0x51, 0x03, 0x07, 0x62, 0x1E},  // 483,870 (124 bpm)
                              Bytes{0x9E, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},  // 500,000 (120 bpm)
                              kEnd}));
}

// Every event lands where its absolute file time puts it on the song's
// grid, to the nearest tick: rounding each delta on its own would pile
// the errors up event by event (at 384 a quarter, 47 ticks within 12 s of
// a 123-bpm file). Divisions that divide 960 scale exactly, as before.
TEST(MidiImport, EventsLandOnTheFilesOwnGridWhateverTheDivision) {
    // Irregular deltas: notes of mixed lengths with a controller now and
    // then, some 17 s of a 123-bpm file at 384 a quarter.
    struct FileEvent {
        uint32_t delta;
        uint8_t status, key, value;
    };
    std::vector<FileEvent> events;
    uint32_t seed = 12345;
    for (int i = 0; i < 120; i++) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t gap = 1 + (seed >> 16) % 151;
        const uint8_t key = static_cast<uint8_t>(48 + i % 24);
        events.push_back({gap, 0x90, key, 100});
        if (i % 7 == 3) events.push_back({static_cast<uint32_t>((seed >> 8) % 5), 0xB0, 7, static_cast<uint8_t>(i)});
        events.push_back({1 + (seed >> 4) % 77, 0x80, key, 0});
    }
    Bytes body{0x00, 0xFF, 0x51, 0x03, 0x07, 0x71, 0x7D};  // 487,805 microseconds: 123 bpm
    std::vector<uint32_t> fileTimes;
    uint32_t fileTime = 0;
    for (const FileEvent& e : events) {
        Bytes delta;
        for (uint32_t v = e.delta, more = 0; ; v >>= 7, more = 0x80) {
            delta.insert(delta.begin(), static_cast<uint8_t>((v & 0x7F) | more));
            if (v < 0x80) break;
        }
        body = cat({body, delta, Bytes{e.status, e.key, e.value}});
        fileTime += e.delta;
        fileTimes.push_back(fileTime);
    }
    body = cat({body, kEnd});

    // What the song should hold, the file's events at the given places:
    // each note at its on's place, as long as the distance to its off's.
    auto expected = [&](const std::vector<int32_t>& places) {
        std::vector<FileNote> want;
        std::vector<size_t> openAt(128, 0);
        for (size_t i = 0; i < events.size(); i++) {
            const FileEvent& e = events[i];
            const uint32_t message = e.status | e.key << 8 | static_cast<uint32_t>(e.value) << 16;
            if (e.status == 0x90) {
                openAt[e.key] = want.size();
                want.push_back(FileNote{places[i], message, -1});
            } else if (e.status == 0x80) {
                FileNote& on = want[openAt[e.key]];
                on.length = places[i] - on.tick;
            } else {
                want.push_back(FileNote{places[i], message, 0});
            }
        }
        std::stable_sort(want.begin(), want.end(), [](const FileNote& x, const FileNote& y) { return x.tick < y.tick; });
        return want;
    };
    auto imported = [&](int division) {
        Song song;
        EXPECT_TRUE(import(song, smf(0, division, {body})).ok) << division;
        CPart* part = firstPart(song, 0);
        return part ? eventsOf(part) : std::vector<FileNote>();
    };

    for (int division : {384, 1000, 7, 480, 96, 960}) {
        std::vector<int32_t> places;
        for (uint32_t t : fileTimes) places.push_back(static_cast<int32_t>((static_cast<int64_t>(t) * 960 + division / 2) / division));
        const std::vector<FileNote> want = expected(places), got = imported(division);
        ASSERT_EQ(got.size(), want.size()) << division;
        for (size_t i = 0; i < got.size(); i++) ASSERT_EQ(got[i], want[i]) << "division " << division << ", event " << i;
    }
    // At 480 and 96 a quarter the song holds the sum of the deltas each
    // scaled on its own, as it always did.
    for (int division : {480, 96}) {
        std::vector<int32_t> places;
        int32_t sum = 0;
        for (const FileEvent& e : events) places.push_back(sum += static_cast<int32_t>(e.delta) * 960 / division);
        EXPECT_EQ(imported(division), expected(places)) << division;
    }
}

TEST(MidiImport, MetersANoBarCanHaveAreDropped) {
    Song song;
    ASSERT_TRUE(import(song, smf(0, 960, {cat({Bytes{0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08},
                                                 Bytes{0x00, 0xFF, 0x58, 0x04, 0x00, 0x02, 0x18, 0x08},   // numerator 0
                                                 Bytes{0x00, 0xFF, 0x58, 0x04, 0x04, 0xFF, 0x18, 0x08},   // power 255
                                                 Bytes{0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08},   // same again
                                                 Bytes{0x87, 0x40, 0xFF, 0x58, 0x04, 0x02, 0x01, 0x18, 0x08}, kEnd})}))
                    .ok);
    EXPECT_EQ(meters(song), (std::vector<std::vector<int32_t>>{{0, 6, 8}, {960, 2, 2}}));
}

TEST(MidiImport, NamesPrefixesAndChannelsOfSeveralTracks) {
    Song song;
    const Bytes name{0x00, 0xFF, 0x03, 0x04, 'B', 'a', 's', 's'};
    const Bytes prefix5{0x00, 0xFF, 0x20, 0x01, 0x05};
    const Bytes prefix200{0x00, 0xFF, 0x20, 0x01, 200};  // no channel: ignored
    ASSERT_TRUE(import(song, smf(1, 960, {cat({name, prefix5, prefix200, Bytes{0x00, 0x93, 40, 100, 0x60, 40, 0}, kEnd}),
                                          cat({Bytes{0x00, 0x91, 40, 100, 0x60, 0x81, 40, 0, 0x00, 0x92, 41, 90, 0x10, 41, 0}, kEnd})}))
                    .ok);
    ASSERT_EQ(song.seq->trackCount(), 2);
    EXPECT_STREQ(song.seq->trackAt(0)->getName().text(), "Bass");
    EXPECT_EQ(song.seq->trackAt(0)->midiChannel, 3);  // its events' one channel
    // Events on two channels keep the track's channel.
    EXPECT_EQ(song.seq->trackAt(1)->midiChannel, 0);
    // An 0x8n note-off, and a velocity 0 note-on, close the note.
    EXPECT_EQ(eventsOf(firstPart(song, 1)), (std::vector<FileNote>{{0, 0x642891, 96}, {96, 0x5A2992, 16}}));
}

TEST(MidiImport, IntoAGivenLaneAtAStartTick) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    ASSERT_TRUE(import(song, smf(0, 960, {cat({Bytes{0x00, 0x90, 60, 100, 0x60, 60, 0}, kEnd})}), song.lane(t), 7680).ok);
    ASSERT_EQ(song.seq->trackCount(), 1);
    ASSERT_EQ(song.lane(t)->parts.count, 1);
    EXPECT_EQ(firstPart(song, 0)->start, 7680);
}

TEST(MidiImport, RefusedFilesAndStoppedImports) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
        const char* message;
        int tracks;
        size_t events;  // in the first track's part
    };
    const Bytes note{0x00, 0x90, 60, 100, 0x60, 60, 0};
    Bytes longHeader = smf(0, 960, {cat({note, kEnd})});
    longHeader[7] = 100;  // the header's length is not read
    const std::vector<Case> cases = {
        {"not a MIDI file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, false, "Not a MIDI file RIFF", 0, 0},
        {"short", Bytes{'M', 'T'}, false, "Not a MIDI file MT", 0, 0},
        {"SMPTE division", smf(0, 0xE728, {cat({note, kEnd})}), false, midiBadDivisionText, 0, 0},
        {"division 0", smf(0, 0, {cat({note, kEnd})}), false, midiBadDivisionText, 0, 0},
        {"header length ignored", longHeader, true, "", 1, 1},
        // A data byte with no status before it stops the import; what came
        // before stays.
        {"data without status", smf(1, 960, {cat({Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, kEnd}), Bytes{0x00, 0x40, 0x40}}),
         false, midiInvalidFormatText, 0, 0},
        // A truncated track keeps the events it completed.
        {"truncated", smf(0, 960, {cat({note, Bytes{0x00, 0x90, 62}})}), true, "", 1, 1},
        // A length field beyond the file: the track ends with the file.
        {"chunk past the end", cat({smf(0, 960, {}), Bytes{'M', 'T', 'r', 'k', 0x7F, 0xFF, 0xFF, 0xFF}, note}), true, "", 1, 1},
        // Events run to the end-of-track, past their chunk's length.
        {"events past the chunk's length",
         cat({smf(0, 960, {}), Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 7}, note, Bytes{0x00, 0x90, 61, 100}, kEnd}), true, "", 1, 2},
        // A variable-length number takes as many bytes as say so; the time
        // stays within range.
        {"endless delta", smf(0, 960, {cat({note, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 61, 100}})}), true, "", 1, 2},
        // A name longer than the file: the bytes the file has.
        {"long name", smf(0, 960, {Bytes{0x00, 0xFF, 0x03, 0x8F, 0xFF, 0xFF, 0x7F, 'x'}}), true, "", 1, 0},
    };
    for (const Case& c : cases) {
        Song song;
        const Imported r = import(song, c.bytes);
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(song.seq->trackCount(), c.tracks) << c.what;
        if (std::string(c.what) == "data without status") {
            EXPECT_EQ(tempos(song).size(), 1u);
        }
        if (std::string(c.what) == "long name") {
            EXPECT_STREQ(song.seq->trackAt(0)->getName().text(), "x");
        }
        if (c.events) {
            std::vector<FileNote> ev = eventsOf(firstPart(song, 0));
            ASSERT_EQ(ev.size(), c.events) << c.what;
            EXPECT_EQ(ev[0], (FileNote{0, 0x643C90, 96})) << c.what;
        }
    }
}

std::vector<std::string> midiToldTexts;

TEST(MidiImport, AFileThatIsNoMidiFileIsToldAloneWithItsFirstFourBytes) {
    Song song;
    const std::string path = testTempDir() + "sound.wav";
    {
        std::ofstream f(path, std::ios::binary);
        f << "RIFF" << std::string(40, '\0');
    }
    midiToldTexts.clear();
    setEngineMessageSink([](const CStr& text) { midiToldTexts.push_back(text.text()); });
    CUndoAction* step = song.root->beginUndoStep(CStr("Import"), song.seq, 0x10);
    EXPECT_FALSE(song.seq->importMidiFile(nullptr, CStr(path.c_str()), step, 0));
    song.root->commitUndoStep(step, true);
    setEngineMessageSink(nullptr);
    // A message box of its own: no caption before the text.
    EXPECT_EQ(midiToldTexts, (std::vector<std::string>{"Not a MIDI file RIFF"}));
    EXPECT_EQ(song.seq->trackCount(), 0);
}

TEST(MidiImport, OpenNotesKeepLengthMinusOneAndHugeDeltasStayInRange) {
    Song song;
    // A note-on without a matching note-off keeps length -1; a delta of
    // 2^28 - 1 at division 1 would overflow 32 bits when scaled.
    ASSERT_TRUE(import(song, smf(0, 1, {cat({Bytes{0x00, 0x90, 60, 100}, Bytes{0x00, 0x90, 62, 100, 0x00, 62, 0},
                                               Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0xB0, 7, 100}, kEnd})}))
                    .ok);
    CPart* p = firstPart(song, 0);
    const std::vector<FileNote> ev = eventsOf(p);
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].length, -1);
    EXPECT_EQ(ev[1].length, 0);
    EXPECT_GT(ev[2].tick, 0);
    EXPECT_EQ(p->length % 960, 0);
    EXPECT_GE(p->length, ev[2].tick);
}


TEST(MidiExport, HeaderMetersAndTheSoloedTrackOnly) {
    Song song;
    song.program()->timeSigs.add([] {
        CTimeSigPart* t = new CTimeSigPart;
        t->numerator = 6;
        t->denominator = 8;
        return t;
    }());
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    song.addTrack(kTrackAudio);
    b->setName(CStr("lead"));
    b->midiChannel = 2;
    song.note(song.midiPart(a, 0, 3840), 0, 60, 100, 480);
    CMidiPart* p = song.midiPart(b, 0, 3840);
    song.note(p, 0, 60, 100, 480);
    song.note(p, 480, 62, 90, 480);
    song.lane(b)->setFlags(kLaneSoloed);
    song.program()->solo = 1;

    const Bytes f = midiFileBytes(song.seq);
    ASSERT_GE(f.size(), 14u);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 14), (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0x03, 0xC0}));
    const std::vector<Bytes> tracks = trackChunks(f);
    ASSERT_EQ(tracks.size(), 3u);
    // 120 bpm from the project; 6/8 as FF 58 04 06 03 18 08.
    EXPECT_EQ(tracks[0], (Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00}));
    EXPECT_EQ(tracks[1], (Bytes{0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08, 0x00, 0xFF, 0x2F, 0x00}));
    // Channel prefix, name, then running status across the notes and
    // their velocity-0 note-offs, all on the track's channel.
    EXPECT_EQ(tracks[2], (Bytes{0x00, 0xFF, 0x20, 0x01, 0x02, 0x00, 0xFF, 0x03, 0x04, 'l', 'e', 'a', 'd',
                                0x00, 0x92, 60, 100, 0x83, 0x60, 60, 0, 0x00, 62, 90, 0x83, 0x60, 62, 0,
                                0x00, 0xFF, 0x2F, 0x00}));
}

TEST(MidiExport, LoopRangeCutsNotesAndAnOpenNotePlaysATick) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    a->midiChannel = -1;
    CMidiPart* p = song.midiPart(a, 0, 15360);
    song.note(p, 3840, 60, 100, 480);     // at the loop start: tick 0
    song.note(p, 11000, 62, 100, 2000);   // runs past the loop end: cut at 7680
    song.note(p, 1000, 64, 100, 100);     // before the loop
    CMidiPart* q = song.midiPart(a, 15360, 1920);
    song.note(q, 15360, 65, 100, -1);     // open: a tick, as the song plays it
    song.program()->loopOn = 1;
    song.program()->loopStart = 3840;
    song.program()->loopEnd = 11520;
    std::vector<Bytes> tracks = trackChunks(midiFileBytes(song.seq));
    ASSERT_EQ(tracks.size(), 3u);
    const Bytes name{0x00, 0xFF, 0x03, 0x0A, 'i', 'n', 's', 't', 'r', 'u', 'm', 'e', 'n', 't'};
    const Bytes& t = tracks[2];
    ASSERT_GE(t.size(), name.size());
    EXPECT_EQ(Bytes(t.begin() + name.size(), t.end()),
              (Bytes{0x00, 0x90, 60, 100, 0x83, 0x60, 60, 0, 0xB4, 0x18, 62, 100, 0x84, 0x08, 62, 0,
                     0x00, 0xFF, 0x2F, 0x00}))
        << song.seq->trackAt(0)->getName().text();

    song.program()->loopOn = 0;
    tracks = trackChunks(midiFileBytes(song.seq));
    ASSERT_EQ(tracks.size(), 3u);
    const Bytes& all = tracks[2];
    // The open note's off follows its on by a tick, never before it.
    const Bytes tail{65, 100, 0x01, 65, 0, 0x00, 0xFF, 0x2F, 0x00};
    ASSERT_GE(all.size(), tail.size());
    EXPECT_EQ(Bytes(all.end() - tail.size(), all.end()), tail);
}

TEST(MidiExport, PendingEventsGoBeforeTheirTickUnlessRightAfterTheOneQueuedLast) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, uint32_t>> added;  // tick, message (data1 names it)
        std::vector<int> order;                           // data1 as written
    };
    auto on = [](int n) { return packMidi(0x90, n, 100); };
    const std::vector<Case> cases = {
        {"in order", {{0, on(1)}, {10, on(2)}, {20, on(3)}}, {1, 2, 3}},
        {"below the head", {{10, on(1)}, {0, on(2)}}, {2, 1}},
        // An equal tick goes before the ones already there...
        {"equal, later", {{0, on(1)}, {10, on(2)}, {20, on(3)}, {10, on(4)}}, {1, 4, 2, 3}},
        // ...but right after the one queued last when that has its tick.
        {"after the last queued", {{10, on(1)}, {10, on(2)}, {10, on(3)}}, {1, 2, 3}},
        // The walk from the head stops on a head of the same tick.
        {"head of the same tick", {{0, on(1)}, {20, on(2)}, {0, on(3)}}, {1, 3, 2}},
    };
    for (const Case& c : cases) {
        CMidiFileWriter w;
        w.beginTrack();
        for (const std::pair<int32_t, uint32_t>& a : c.added) w.addEvent(a.first, a.second);
        const size_t before = w.bytes.size();
        w.writePendingEvents();
        std::vector<int> order;
        const Bytes written(w.bytes.begin() + static_cast<std::ptrdiff_t>(before), w.bytes.end());
        for (size_t i = 0; i < written.size(); i++)
            if (written[i] == 100 && i > 0) order.push_back(written[i - 1]);
        EXPECT_EQ(order, c.order) << c.what;
    }
}

TEST(MidiExport, ANoteOffGoesBeforeANoteOnOfItsTickWhateverThePartOrder) {
    // The lane lists the later part first: its note-on at 3840 is queued
    // before the earlier part's note-off at 3840, of the same key. Written
    // the other way round, a device with one voice a key would silence the
    // new note at once.
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    a->midiChannel = -1;
    song.note(song.midiPart(a, 3840, 3840), 3840, 60, 100, 480);
    song.note(song.midiPart(a, 0, 3840), 0, 60, 90, 3840);
    song.program()->loopOn = 0;
    const std::vector<Bytes> tracks = trackChunks(midiFileBytes(song.seq));
    ASSERT_EQ(tracks.size(), 3u);
    const Bytes name{0x00, 0xFF, 0x03, 0x0A, 'i', 'n', 's', 't', 'r', 'u', 'm', 'e', 'n', 't'};
    EXPECT_EQ(Bytes(tracks[2].begin() + static_cast<std::ptrdiff_t>(name.size()), tracks[2].end()),
              (Bytes{0x00, 0x90, 60, 90, 0x9E, 0x00, 60, 0, 0x00, 60, 100, 0x83, 0x60, 60, 0, 0x00, 0xFF, 0x2F, 0x00}));
}

TEST(MidiExport, ExportIsASafeSave) {
    Song song;
    const std::string dir = testTempDir();
    EXPECT_FALSE(exportMidiFile(song.seq, CStr((dir + "missing" + testPathSep() + "x.mid").c_str())));
    const std::string path = dir + "song.mid";
    ASSERT_TRUE(exportMidiFile(song.seq, CStr(path.c_str())));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    std::fseek(f, 0, SEEK_END);
    EXPECT_EQ(std::ftell(f), 14 + (8 + 11) + (8 + 12));
    std::fclose(f);
}
