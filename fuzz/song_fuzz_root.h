#pragma once
// The project the track-preset and clip fuzz targets read into: one root
// for every input, emptied after each, with a sequencer and an Audio Out
// made again for the next. Plug-ins are never loaded.

#include "engine/device_components.h"
#include "engine/project.h"
#include "engine/read_budget.h"
#include "sequencer/model/sequencer.h"

inline CSequencer* fuzzSong() {
    static CProject* root = [] {
        // The program's budget rule scaled down, as for project files.
        setReadBudgetRule(1 << 20, 32, 16 << 20);
        CProject* p = new CProject(nullptr, true);
        p->setBlockSize(64);
        return p;
    }();
    root->clear();
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    CAudioOut* out = new CAudioOut(root);
    out->createPorts();
    root->children.add(out);
    return seq;
}

extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8"; }
