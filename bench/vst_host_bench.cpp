// The plug-in host's own cost per plug-in and block of 256 samples: the
// test effect library (built into tests/vst/) set to do no work, so what is
// timed is the component's preparation and block (pins, event list,
// pointer arrays, the dispatcher and processing calls through the
// library), once whole and once split into four ranges by three parameter
// entries. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/vst_host_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "processors/vst/host_callback.h"
#include "processors/vst/plugin_library.h"
#include "processors/vst/vst_plugin.h"

namespace {

constexpr int kFrames = 256;
constexpr int kBlocks = 200000;
constexpr int kIdleParam = 9;  // the test effect's "Idle": no work at 1

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

std::string effectLibrary() {
    std::string p = std::string(TONAVOQ_TEST_PLUGIN_DIR) + "/tonavoq_test_effect.dll";
    for (char& c : p)
        if (c == '/') c = '\\';
    return "Z:" + p;
}

// Nanoseconds per block, best of five runs; splits: parameter entries per block.
double timeBlocks(CVstPlugin* p, int splits) {
    double best = 1e30;
    for (int rep = 0; rep < 5; rep++) {
        auto t0 = std::chrono::steady_clock::now();
        for (int b = 0; b < kBlocks; b++) {
            p->prepare(kFrames);
            CMidiBuffer* in = p->firstMidiInput();
            for (int s = 1; s <= splits; s++)
                in->add(s * kFrames / (splits + 1), 0, midiEntryParam, 1.0f, kIdleParam, p, nullptr);
            p->processBlock(kFrames);
        }
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, seconds(t0, t1) * 1e9 / kBlocks);
    }
    return best;
}

}  // namespace

int main() {
    CProject project(nullptr, true);
    project.setBlockSize(kFrames);
    // The library is named by the test's own path: it is taken as given.
    CPluginLibrary library;
    if (!systemPluginLoader()->load(CStr(effectLibrary().c_str()), &library) || !library.pluginMain) {
        std::printf("cannot load %s\n", effectLibrary().c_str());
        return 1;
    }
    CVstPlugin plugin(&project);
    plugin.createPorts();
    plugin.pluginPath = CStr(effectLibrary().c_str());
    plugin.libraryHandle = library.handle;
    if (!plugin.openEffect(library.pluginMain(vstHostCallback), true)) {
        std::printf("the test effect did not open\n");
        return 1;
    }
    plugin.place = placeChild;
    plugin.allocPinBuffers(kFrames);
    plugin.setParam(kIdleParam, 1.0f);
    const double whole = timeBlocks(&plugin, 0);
    const double split = timeBlocks(&plugin, 3);
    std::printf("block of %d samples, x86-64 build under Wine\n", kFrames);
    std::printf("host overhead per plug-in per block: %.0f ns (limit 1000)\n", whole);
    std::printf("the same split into 4 ranges by 3 parameter entries: %.0f ns (limit 2000)\n", split);
    return 0;
}
