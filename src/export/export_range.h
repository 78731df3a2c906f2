#pragma once
// The song range an export renders, by the job's source: 0 the whole song,
// 1 the current program's locators, 2 the selected parts, which the render
// hears alone: every other part muted for the export, every lane's mute
// and solo off. Their flags come back afterwards, with no part selected.

#include <cstdint>
#include <vector>

class CLane;
class CPart;
class CProgram;
class CSequencer;

struct CExportRange {
    double start = 0.0;
    double end = 0.0;  // start not below end: nothing to render
    bool empty() const { return !(start < end); }
};

class CSelectedPartsScope {
public:
    CSelectedPartsScope() = default;
    ~CSelectedPartsScope() { restore(); }
    CSelectedPartsScope(const CSelectedPartsScope&) = delete;
    CSelectedPartsScope& operator=(const CSelectedPartsScope&) = delete;

    // Saves and changes the flags of the current program's lanes and parts;
    // the range of the selected parts (empty when none is selected).
    CExportRange begin(CSequencer* sequencer);
    // Puts the flags back, the parts unselected (or as they were, for a
    // look at the range before the run); again does nothing.
    void restore(bool deselect = true);

private:
    struct CLaneFlags {
        CLane* lane;
        int32_t flags;
    };
    struct CPartFlags {
        CPart* part;
        int32_t flags;
    };
    CProgram* program = nullptr;
    std::vector<CLaneFlags> lanes;
    std::vector<CPartFlags> parts;
};

// The range of the source; source 2 goes through the scope, which then
// holds the changed flags until it restores them.
CExportRange exportRange(CSequencer* sequencer, int32_t source, CSelectedPartsScope* scope);
