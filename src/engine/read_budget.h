#pragma once
// What reading a file may build. A damaged or crafted file of a few
// kilobytes could name thousands of lanes, tracks, pins, components or
// enabled effects, each costing tens of kilobytes to megabytes to build.
// The readers charge what each such object costs against one budget per
// read (see setReadBudgetRule) and build nothing more once it is spent.
// The first budget opened on a thread belongs to the read; readers nested
// in it (a component's payload inside a project, a song's pad inserts)
// charge that same budget.
//
// GUI thread (and any thread that reads a file): the open budget is the
// thread's own.

#include <cstdint>

class CReadBudget {
public:
    // Opens the thread's budget for a read of payloadBytes, unless a read
    // that contains this one has opened it already.
    explicit CReadBudget(int64_t payloadBytes);
    ~CReadBudget();
    CReadBudget(const CReadBudget&) = delete;
    CReadBudget& operator=(const CReadBudget&) = delete;

    // Charges refused since this budget opened (0 for a nested one).
    int32_t refused() const;

private:
    bool owner;
};

// Two kinds of charge, both taken from the thread's open budget: false,
// and nothing charged, when they are not left (the caller then builds
// nothing). Without an open budget (no file being read) every charge
// succeeds.
//
// Structure: what each thing the file names costs (a channel, a pin, a
// component, a cable, a track, a lane, a part, a page, a mapping ...). The
// file spends bytes on each, so these must fit a share tied to its size.
bool takeReadBudget(int64_t bytes);
// A fixed buffer the program makes from a few bytes whatever they hold (an
// enabled effect's lines, a synthesizer's shared delay lines, a program's
// reverb and delay, a drum lane's pad voices): a file the program wrote
// may hold many in little room, so only the ceiling bounds them.
bool takeReadBufferBudget(int64_t bytes);

// What a read of n payload bytes may build: structures up to base +
// perByte x n, and structures and buffers together up to the ceiling (what
// a 32-bit program can hold beside its own work). perByte is measured on
// the program's own files: each kind of object it writes costs at most
// about 440 bytes to build per byte written (empty tracks and components
// with MIDI pins are the dearest), so a project it saved loads whole,
// while a crafted file of naked blocks builds no more than its size
// allows. A fuzzer sets a tighter rule to keep each input cheap.
constexpr int64_t kReadBudgetBase = 64LL << 20;
constexpr int64_t kReadBudgetPerByte = 512;
constexpr int64_t kReadBudgetCeiling = 1LL << 30;
void setReadBudgetRule(int64_t baseBytes, int64_t perPayloadByte, int64_t ceilingBytes = kReadBudgetCeiling);

// What building one object of a kind costs, roughly, as measured on the
// x86-64 build at a block size of 1024 (the latency rings of channels and
// cables excluded: those are made when compensation first needs them).
constexpr int64_t kBuildChannel = 32 << 10;     // buffers, 32 sends, EQ
constexpr int64_t kBuildMidiPin = 25 << 10;     // 511 buffer entries
constexpr int64_t kBuildAudioPin = 9 << 10;
constexpr int64_t kBuildAudioCable = 4 << 10;
constexpr int64_t kBuildMidiCable = 128;
// Charges a component of a stored type, without its pins and payload: its
// structure, and a synthesizer's shared delay lines as a buffer.
bool takeComponentReadBudget(int type);
// A built-in effect of a kind, enabled (most make their lines then): a
// buffer. Kind -1: the effect's own object, disabled: a structure.
int64_t effectBuildCost(int kind);
