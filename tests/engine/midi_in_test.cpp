/*
 * Feeds keyboard messages to a MIDI input component, runs it block by block and checks what
 * reaches its output pin and at which sample. Notes pass through a queue into a pending list,
 * where auto-quantize can hold them for many blocks, so the timing tests add up block starts and
 * offsets within a block. Other tests cover velocity sensitivity, the full pending list, the
 * hand-off between threads, the saved format with its bounds, and the mapping from mouse position
 * to note.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "engine/midi_in_keyboard.h"
#include "engine/midi_message.h"
#include "framework/base/mem_stream.h"
#include "graph_fixture.h"

using namespace enginetest;

namespace {

struct MidiInRig {
    MidiInRig() : p(newProject(true, 1024)) {
        in = addChild(p, new CMidiIn(p));
        // The ports have to exist before a block runs, since the messages are read back from the
        // first MIDI output.
        in->createPorts();
    }
    ~MidiInRig() { delete p; }
    // One block; the messages that reached the output pin, with times.
    std::vector<std::pair<double, uint32_t>> block(int frames = 1024) {
        in->prepare(frames);
        in->processBlock(frames);
        std::vector<std::pair<double, uint32_t>> out;
        // Times and messages are copied out because the pin's buffer is used again by the next
        // block.
        for (CMidiBufferEvent* e = in->firstMidiOutput()->first(); e; e = e->next) out.push_back({e->time, e->message});
        return out;
    }
    CProject* p;
    CMidiIn* in;
};

// A stand-in sequencer, so that auto-quantize has a song to follow.
struct CSeq : CComp {
    explicit CSeq(CProject* p) : CComp(p) { type = compSequencer; }
};

}  // namespace

TEST(MidiIn, SensitivityCurveOfKeyboardNotes) {
    struct Case {
        int sensitivity, velocity, expected;
    };
    // The values fit 127 - (127 - v) * s / 100: at s = 50, v = 1 this is 127 - 63 = 64.
    // Sensitivity 0 makes each note 127, 100 leaves it unchanged, and 127 or 200 act like 100.
    const Case cases[] = {
        {100, 1, 1}, {100, 64, 64}, {100, 127, 127}, {0, 1, 127},  {0, 90, 127},
        {50, 1, 64}, {50, 127, 127}, {127, 5, 5},    {200, 5, 5},
    };
    for (const Case& c : cases) {
        MidiInRig rig;
        rig.in->sensitivity = c.sensitivity;
        rig.in->addKeyboardMessage(0, packMidi(0x90, 60, c.velocity));
        auto out = rig.block();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(midiData2(out[0].second), c.expected) << "s " << c.sensitivity << " v " << c.velocity;
    }
}

// p = 100.5 ticks with quantize 16: step 240; the note waits 139.5 ticks.
// A note exactly on the grid plays at once (the rule "d < p" would push it
// a whole step later).
TEST(MidiIn, AutoQuantizeDelaysNotesToTheNextGridLine) {
    struct Case {
        double position;
        int quantize;
        double waitTicks;
    };
    // The step is 3840 / quantize ticks, so 16 gives 240 and 4 gives 960. From 1000 the next line
    // is 1920, a wait of 920.
    const Case cases[] = {{100.5, 16, 139.5}, {240.0, 16, 0.0}, {0.0, 4, 0.0}, {1000.0, 4, 920.0}};
    for (const Case& c : cases) {
        MidiInRig rig;
        addChild(rig.p, new CSeq(rig.p));
        rig.p->playing = 1;
        rig.in->quantize = c.quantize;
        rig.in->setPosition(c.position);
        rig.in->addKeyboardMessage(0, packMidi(0x90, 60, 100));
        // At 22050 samples per 960-tick beat, 139.5 ticks are 3204.1 samples, cut to 3204: offset
        // 132 of the block with index 3.
        const int wait = static_cast<int>(rig.p->ticksToSamples(c.waitTicks));
        std::vector<std::pair<double, uint32_t>> seen;
        int at = -1;
        // The longest wait, 920 ticks, ends near sample 21131, inside these 64 blocks. A note that
        // never arrives leaves -1, which fails the comparison.
        for (int b = 0; b < 64 && at < 0; ++b) {
            auto out = rig.block();
            if (!out.empty()) at = b * 1024 + static_cast<int>(out[0].first);
        }
        EXPECT_EQ(at, wait) << c.position;
    }
}

TEST(MidiIn, ANoteOffBeforeItsQuantizedNoteIsHeldBack) {
    MidiInRig rig;
    addChild(rig.p, new CSeq(rig.p));
    rig.p->playing = 1;
    rig.in->quantize = 4;  // step 960
    rig.in->setPosition(10.0);
    rig.in->addKeyboardMessage(0, packMidi(0x90, 60, 100));
    // A note-on with velocity 0 is a note-off. Sent at once, it would come before its delayed
    // note-on and leave the note sounding.
    rig.in->addKeyboardMessage(0, packMidi(0x90, 60, 0));
    rig.in->addKeyboardMessage(0, packMidi(0x91, 62, 0));  // another channel: not held
    const int on = static_cast<int>(rig.p->ticksToSamples(950.0));
    // The held note-off follows its note-on by 120 ticks, so the quantized note keeps an audible
    // length.
    const int off = on + static_cast<int>(rig.p->ticksToSamples(120.0));
    std::vector<std::pair<int, uint32_t>> seen;
    for (int b = 0; b < 40; ++b)
        for (auto& e : rig.block()) seen.push_back({b * 1024 + static_cast<int>(e.first), e.second});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(0, packMidi(0x91, 62, 0)));
    EXPECT_EQ(seen[1], std::make_pair(on, packMidi(0x90, 60, 100)));
    EXPECT_EQ(seen[2].second, packMidi(0x90, 60, 0));
    // The two tick spans are cut to whole samples separately here, so the sum can differ by one
    // from a single conversion.
    EXPECT_NEAR(seen[2].first, off, 1);
}

TEST(MidiIn, The1025thPendingNoteIsDropped) {
    MidiInRig rig;
    CMidiIn* in = rig.in;
    // Notes far ahead keep the pending list full.
    for (int i = 0; i < CMidiIn::kPending; ++i) in->pending[i] = CMidiIn::CPendingNote{1 << 30, packMidi(0x90, 1, 1), 0};
    // The list is filled by hand, so the count must be set to match. The waits of 2^30 keep these
    // entries from coming due in the block below.
    in->pendingCount = CMidiIn::kPending;
    in->addKeyboardMessage(0, packMidi(0x90, 60, 100));
    // The added note has no quantize wait and would normally sound in this very block, so empty
    // output means it was dropped.
    EXPECT_TRUE(rig.block().empty());
    EXPECT_EQ(in->pendingCount, CMidiIn::kPending);
}

TEST(MidiIn, KeyboardKeysSendNoteOnAndOffAndTheDeviceMessagesStayFirst) {
    MidiInRig rig;
    rig.in->firstMidiOutput()->clear();
    rig.in->keyboardNote(60, true);
    rig.in->keyboardNote(64, true);  // the held note ends first
    // The release ends whichever note is held: 0 is passed, but the note-off that comes out is for
    // 64.
    rig.in->keyboardNote(0, false);
    auto out = rig.block();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].second, packMidi(0x90, 60, 100));
    EXPECT_EQ(out[1].second, packMidi(0x90, 60, 0));
    EXPECT_EQ(out[2].second, packMidi(0x90, 64, 100));
    EXPECT_EQ(out[3].second, packMidi(0x90, 64, 0));
    EXPECT_EQ(rig.in->heldNote, -1);
}

// The GUI thread plays while the audio thread runs blocks: every note
// arrives, in order, through the lock-free hand-off.
TEST(MidiIn, KeyboardNotesCrossThreadsWithoutALock) {
    MidiInRig rig;
    std::atomic<bool> done{false};
    std::thread gui([&] {
        // Velocities run from 1 to 127 and never reach 0, which would mean note-off. Note and
        // velocity wrap at different lengths, so all 200 messages differ and a swap or repeat
        // shows.
        for (int n = 0; n < 200; ++n) {
            while (!rig.in->keyboardQueue.push(0, packMidi(0x90, n % 128, 1 + n % 127))) std::this_thread::yield();
        }
        done = true;
    });
    std::vector<uint32_t> got;
    // The block limit ends the loop if a note gets lost; the count check after the join then
    // fails.
    for (int b = 0; b < 100000 && got.size() < 200; ++b) {
        for (auto& e : rig.block(64)) got.push_back(e.second);
        if (done && got.size() >= 200) break;
    }
    gui.join();
    // One more block after the join picks up anything still queued, and would also expose surplus
    // messages.
    for (auto& e : rig.block(64)) got.push_back(e.second);
    ASSERT_EQ(got.size(), 200u);
    for (int n = 0; n < 200; ++n) EXPECT_EQ(got[n], packMidi(0x90, n % 128, 1 + n % 127)) << n;
}

TEST(MidiIn, PayloadRoundTripAndBoundsOfWhatAFileHolds) {
    CProject* p = newProject(true, 64);
    CMidiIn a(p);
    a.port = 3;
    a.quantize = 16;
    a.sensitivity = 40;
    a.showKeyboard = 0;
    a.keyboardHeight = 77;
    a.showTrack = 0;
    CMemStream s;
    a.save(&s);
    // Byte by byte: six sub-blocks, the port in one byte.
    std::vector<uint8_t> want;
    // Integers are stored lowest byte first. The cast to unsigned keeps the shifts well defined
    // for negative values.
    auto i32 = [&](int32_t v) {
        for (int k = 0; k < 4; ++k) want.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    };
    // A sub-block starts with the name's length, its characters without a closing null, and the
    // size of the data that follows.
    auto header = [&](const char* name, int size) {
        i32(static_cast<int32_t>(strlen(name)));
        for (const char* c = name; *c; ++c) want.push_back(static_cast<uint8_t>(*c));
        i32(size);
    };
    header("device", 1);
    want.push_back(3);
    header("autoq", 4);
    i32(16);
    header("sens", 4);
    i32(40);
    header("key", 4);
    i32(0);
    header("keybHeight", 4);
    i32(77);
    header("params", 4);
    i32(0);
    EXPECT_EQ(std::vector<uint8_t>(s.buffer, s.buffer + s.size), want);
    CMidiIn b(p);
    // Saving left the stream at its end, so it is rewound before the load.
    s.seek(0, 0);
    b.load(&s, s.size);
    EXPECT_EQ(b.port, 3);
    EXPECT_EQ(b.quantize, 16);
    EXPECT_EQ(b.sensitivity, 40);
    EXPECT_EQ(b.showKeyboard, 0);
    EXPECT_EQ(b.keyboardHeight, 77);
    EXPECT_EQ(b.showTrack, 0);
    struct Case {
        int port, quantize, sensitivity;
        int wantPort, wantQuantize, wantSensitivity;
    };
    // A port of -1 fits its single byte as 255, so both load as -1. Quantize 0 and 961 fall back
    // to -1 while 960 is kept. Sensitivity is limited to 0..100, except that exactly 127 survives:
    // 126 becomes 100.
    const Case cases[] = {
        {-1, -1, 127, -1, -1, 127}, {255, 0, 110, -1, -1, 100}, {5, 961, -20, 5, -1, 0}, {2, 960, 126, 2, 960, 100},
    };
    for (const Case& c : cases) {
        CMidiIn w(p);
        w.port = c.port;
        w.quantize = c.quantize;
        w.sensitivity = c.sensitivity;
        CMemStream t;
        w.save(&t);
        CMidiIn r(p);
        t.seek(0, 0);
        r.load(&t, t.size);
        EXPECT_EQ(r.port, c.wantPort);
        EXPECT_EQ(r.quantize, c.wantQuantize);
        EXPECT_EQ(r.sensitivity, c.wantSensitivity);
    }
    delete p;
}

TEST(MidiIn, KeyboardGeometryMapsClicksToNotes) {
    const int h = 80;  // black keys reach down to 50
    struct Case {
        int x, y, note;
    };
    // White keys are 32 pixels wide, and above the black keys' lower edge each half of a white key
    // can belong to its black neighbour. For example, x = 33 is one pixel into D, its left half,
    // so it gives C#; 224 is 7 x 32, one octave.
    const Case cases[] = {
        {20, 70, 0},      // C, lower zone
        {20, 10, 1},      // C, upper zone right half: C#
        {5, 10, 0},       // C, upper left: no black key before C
        {33, 10, 1},      // D, upper left: C#
        {40, 70, 2},      {90, 10, 4},  // E upper right: no black key
        {224 + 20, 70, 12},  // the next octave's C
        {74 * 32 + 20, 10, 127},  // the last white key (G 127) has no black key after it
        {74 * 32 + 5, 70, 127},
    };
    for (const Case& c : cases) EXPECT_EQ(keyboardNoteAt(c.x, c.y, h), c.note) << c.x << "," << c.y;
    EXPECT_EQ(keyboardBlackDepth(80), 50);
    // White keys count from 0: ten octaves of 7 make key 70 note 120, and four keys on is G, 127.
    EXPECT_EQ(keyboardWhiteNote(74), 127);
    EXPECT_FALSE(keyboardHasBlackAfter(74));
    // Key 73 is the F at 125, whose black key 126 is still in the MIDI range.
    EXPECT_TRUE(keyboardHasBlackAfter(73));
}
