#pragma once
// The Mixer page: a component of the project that does no audio work. It
// keeps the mixer window's persistent view state (which strip sections are
// unfolded, and the mixer programs: view presets choosing which kinds of
// strips are shown) and owns the mixer window as its editor. One per
// running program; opening a project reloads it, never replaces it.
//
// Threads: everything here belongs to the GUI thread. The program list is
// read only by the GUI, so its undo steps are applied on the GUI thread.

#include <cstdint>

#include "engine/comp.h"

class CStream;

// Bits of a mixer program's viewBits: which kinds of strips are shown.
enum {
    viewInputs = 1,
    viewOutputs = 2,
    viewSends = 4,
    viewGroups = 8,
    viewComponents = 16,
    viewAll = 31,
};

// Bits of sectionBits: which strip sections are unfolded.
enum { sectionEq = 1, sectionInserts = 2, sectionSends = 4 };

class CMixerProgram : public CBase {
public:
    CMixerProgram();
    // Same name, default view bits (not this program's).
    CMixerProgram* duplicate();

    int32_t viewBits;
};

class CMixerPage : public CComp {
public:
    explicit CMixerPage(CProject* project);

    void openEditor(int show) override;  // win/ (the window), posix/ (none)
    void idle() override;
    void clear() override;  // deletes every program
    void load(CStream* stream, int end) override;
    void save(CStream* stream) override;
    void createPorts() override { addProgram(); }

    // Appends one default program.
    CMixerProgram* addProgram();
    // The program at index (-1: the current one); null out of range.
    CMixerProgram* programAt(int index) override;
    // The current program; when there is none, a fresh default one is
    // appended and made current (the strip row never goes without).
    CMixerProgram* currentOrNewProgram();

    int32_t sectionBits;
};
