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

// Charges bytes to the thread's open budget: false, and nothing charged,
// when they are not left (the caller then builds nothing). Without an open
// budget (no file being read) every charge succeeds.
bool takeReadBudget(int64_t bytes);

// What a read of n payload bytes may build: base + perByte x n. The
// program's rule is one ceiling, whatever the size: a file the program
// wrote holds what the program held when it saved it, which may cost far
// more per byte than any rule tied to the size allows (an enabled Delay's
// lines are 4 MB in under a hundred bytes, a synthesizer's 4 MB in a few
// kilobytes). So only what a 32-bit program could not hold beside its own
// work is refused: a crafted file cannot take the machine, and a project
// the program could hold loads whole. A fuzzer sets a rule tied to the
// size to keep each input cheap.
void setReadBudgetRule(int64_t baseBytes, int64_t perPayloadByte);
constexpr int64_t kReadBudgetBase = 1LL << 30;
constexpr int64_t kReadBudgetPerByte = 0;

// What building one object of a kind costs, roughly, as measured on the
// x86-64 build at a block size of 1024 (the latency rings of channels and
// cables excluded: those are made when compensation first needs them).
constexpr int64_t kBuildChannel = 32 << 10;     // buffers, 32 sends, EQ
constexpr int64_t kBuildMidiPin = 25 << 10;     // 511 buffer entries
constexpr int64_t kBuildAudioPin = 9 << 10;
constexpr int64_t kBuildAudioCable = 4 << 10;
constexpr int64_t kBuildMidiCable = 128;
// A component of a stored type, without its pins and payload.
int64_t componentBuildCost(int type);
// A built-in effect of a kind, enabled (most make their lines then).
int64_t effectBuildCost(int kind);
