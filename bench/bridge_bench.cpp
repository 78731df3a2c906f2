// The bridge's cost on the driver's thread: sample conversion in each of
// the four formats (ns per sample, driver to float and back), and one
// whole buffer switch of kelvad.dll at 64-frame buffers, driven by the
// test ASIO driver's own thread. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/bridge_bench.exe
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "bridge/sample_conversion.h"
#include "bridge/test_driver/test_asio_client.h"
#include "engine/kelvad_opcode.h"
#include "engine/kelvad_types.h"

namespace {

typedef std::chrono::steady_clock Clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Converts a buffer of `frames` per call, as one channel of one switch.
void conversionFigures(int frames) {
    const int32_t types[4] = {sampleInt16LSB, sampleInt24LSB, sampleInt32LSB, sampleFloat32LSB};
    const char* names[4] = {"Int16LSB", "Int24LSB", "Int32LSB", "Float32LSB"};
    std::vector<float> floats(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) floats[i] = 0.9f * static_cast<float>(std::sin(0.01 * i));
    std::vector<unsigned char> driver(static_cast<size_t>(frames) * 4);
    const long long samples = 200000000;
    const int calls = static_cast<int>(samples / frames);
    for (int t = 0; t < 4; ++t) {
        auto a = Clock::now();
        for (int c = 0; c < calls; ++c) {
            floats[c & 7] += 1e-9f;  // keeps the calls from being folded away
            convertFloatToOutput(floats.data(), driver.data(), types[t], frames);
        }
        auto b = Clock::now();
        for (int c = 0; c < calls; ++c) {
            driver[c & 7] ^= 1;
            convertInputToFloat(floats.data(), driver.data(), types[t], frames);
        }
        auto d = Clock::now();
        double n = static_cast<double>(calls) * frames;
        std::printf("convert %-10s %4d frames: out %.3f ns/sample, in %.3f ns/sample\n", names[t], frames,
                    seconds(a, b) * 1e9 / n, seconds(b, d) * 1e9 / n);
    }
}

int passThrough(float** inputs, float** outputs, int nInputs, int nOutputs, int frames, KelvadMidiEvent*, int) {
    for (int c = 0; c < nOutputs; ++c)
        for (int i = 0; i < frames; ++i) outputs[c][i] = c < nInputs ? inputs[c][i] : 0.0f;
    return 0;
}

// Microseconds per switch with the host called and without (processing
// off: the bridge returns at once), so the difference is the bridge's.
void switchFigures() {
    std::string folder = testProgramFolder();
    // The bench sits beside kelvad.dll; the test driver in the tests folder.
    std::string driverPath = folder + "..\\tests\\" TEST_ASIO_FILE;
    HMODULE driverModule = LoadLibraryA(driverPath.c_str());
    HMODULE bridge = LoadLibraryA((folder + KELVAD_LIBRARY_FILE).c_str());
    if (!driverModule || !bridge) {
        std::printf("switch: kelvad.dll or the test driver is missing\n");
        return;
    }
    typedef HRESULT(STDAPICALLTYPE * RegisterProc)();
    RegisterProc reg = reinterpret_cast<RegisterProc>(reinterpret_cast<void*>(GetProcAddress(driverModule, "DllRegisterServer")));
    TestAsioControlProc control =
        reinterpret_cast<TestAsioControlProc>(reinterpret_cast<void*>(GetProcAddress(driverModule, "testAsioControl")));
    TestAsioRunSwitchesProc run =
        reinterpret_cast<TestAsioRunSwitchesProc>(reinterpret_cast<void*>(GetProcAddress(driverModule, "testAsioRunSwitches")));
    KelvadEntryProc entry = reinterpret_cast<KelvadEntryProc>(reinterpret_cast<void*>(GetProcAddress(bridge, KELVAD_EXPORT_NAME)));
    if (!reg || !control || !run || !entry || FAILED(reg())) {
        std::printf("switch: the test driver cannot be registered\n");
        return;
    }
    const int types[2] = {sampleInt32LSB, sampleFloat32LSB};
    for (int type : types) {
        TestAsioConfig& c = control()->config;
        c = TestAsioConfig();
        c.inputs = c.outputs = 2;
        for (int ch = 0; ch < 2; ++ch) c.inputTypes[ch] = c.outputTypes[ch] = type;
        entry(opInit, reinterpret_cast<intptr_t>(&passThrough), nullptr);
        int index = -1;
        for (int i = 0; i < entry(opDriverCount, 0, nullptr); ++i) {
            char name[128] = {};
            entry(opDriverName, i, name);
            if (std::string(name) == TEST_ASIO_NAME) index = i;
        }
        for (int ch = 0; ch < 2; ++ch) {
            entry(opInputEnable, ch, reinterpret_cast<void*>(1));
            entry(opOutputEnable, ch, reinterpret_cast<void*>(1));
        }
        entry(opBufferSize, 64, nullptr);
        entry(opSampleRate, 48000, nullptr);
        if (entry(opOpen, index, nullptr) != 0) {
            std::printf("switch: the test driver did not open\n");
            return;
        }
        const int n = 200000;
        run(1000, 60000);
        auto a = Clock::now();
        run(n, 600000);
        auto b = Clock::now();
        entry(opStart, 0, nullptr);
        run(1000, 60000);
        auto d = Clock::now();
        run(n, 600000);
        auto e = Clock::now();
        entry(opStop, 0, nullptr);
        entry(opClose, 0, nullptr);
        entry(opShutdown, 0, nullptr);
        double idle = seconds(a, b) * 1e6 / n, busy = seconds(d, e) * 1e6 / n;
        std::printf("switch 64 frames, 2 in + 2 out %s: %.3f us with the host, %.3f us driver only, bridge %.3f us\n",
                    type == sampleInt32LSB ? "Int32LSB" : "Float32LSB", busy, idle, busy - idle);
    }
    FreeLibrary(bridge);
}

}  // namespace

int main() {
    conversionFigures(64);
    conversionFigures(512);
    switchFigures();
    return 0;
}
