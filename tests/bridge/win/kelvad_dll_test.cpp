// kelvad.dll itself, loaded from the test program's folder as the program
// loads it, driving the test ASIO driver end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <windows.h>

#include "bridge_test_host.h"
#include "engine/kelvad_opcode.h"
#include "message_box_catcher.h"
#include "bridge/test_driver/sample_reference.h"
#include "bridge/test_driver/test_asio_client.h"

namespace {

// Loads the library afresh for a test and unloads it afterwards, so state kept inside the DLL does
// not pass from one test to the next. The test driver and the host outlive the library and are
// reset by hand before it loads.
class KelvadDll : public ::testing::Test {
protected:
    void SetUp() override {
        driver = &testAsioDriver();
        ASSERT_NE(driver->control, nullptr);
        driver->reset();
        resetBridgeTestHost();
        library = LoadLibraryA((testProgramFolder() + KELVAD_LIBRARY_FILE).c_str());
        ASSERT_NE(library, nullptr);
        // GetProcAddress returns a generic function pointer; going through void* avoids the
        // compiler's warning about casting between unrelated function types.
        entry = reinterpret_cast<KelvadEntryProc>(reinterpret_cast<void*>(GetProcAddress(library, KELVAD_EXPORT_NAME)));
        ASSERT_NE(entry, nullptr);
    }
    // Runs even when SetUp stopped at a failed assertion, hence the null checks. The stop, close
    // and shutdown opcodes go out before FreeLibrary, because no code of the DLL may run once it
    // is unmapped.
    void TearDown() override {
        if (entry) {
            entry(opStop, 0, nullptr);
            entry(opClose, 0, nullptr);
            entry(opShutdown, 0, nullptr);
        }
        if (library) FreeLibrary(library);
    }
    // Asks for names by index until one equals TEST_ASIO_NAME, since the position depends on what
    // else the machine has installed. Gives -1 when the driver is not listed.
    int driverIndex() {
        int n = entry(opDriverCount, 0, nullptr);
        for (int i = 0; i < n; ++i) {
            char name[128] = {};
            entry(opDriverName, i, name);
            if (std::string(name) == TEST_ASIO_NAME) return i;
        }
        return -1;
    }

    TestAsioDriver* driver = nullptr;
    HMODULE library = nullptr;
    KelvadEntryProc entry = nullptr;
};

std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

TEST_F(KelvadDll, ExportsOnlyItsEntryAndNeedsOnlySystemLibraries) {
    // An HMODULE is the address the image is mapped at, so the relative addresses in its headers
    // become pointers by adding base.
    const unsigned char* base = reinterpret_cast<const unsigned char*>(library);
    const IMAGE_NT_HEADERS* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& exports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // Address 0 means there is no export table; going on would read the DOS header as an export
    // directory.
    ASSERT_NE(exports.VirtualAddress, 0u);
    const IMAGE_EXPORT_DIRECTORY* dir = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + exports.VirtualAddress);
    ASSERT_EQ(dir->NumberOfNames, 1u);
    // NumberOfFunctions also counts exports by ordinal alone, which NumberOfNames would miss.
    ASSERT_EQ(dir->NumberOfFunctions, 1u);
    const DWORD* names = reinterpret_cast<const DWORD*>(base + dir->AddressOfNames);
    EXPECT_STREQ(reinterpret_cast<const char*>(base + names[0]), "kelvad");

    const std::vector<std::string> system = {"kernel32.dll", "msvcrt.dll", "ole32.dll", "advapi32.dll",
                                             "user32.dll",   "winmm.dll"};
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    int count = 0;
    // The import table has no count: it ends at a descriptor filled with zeros, so a Name of 0
    // stops the loop.
    for (const IMAGE_IMPORT_DESCRIPTOR* d =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         d->Name; ++d, ++count) {
        std::string name = lower(reinterpret_cast<const char*>(base + d->Name));
        EXPECT_NE(std::find(system.begin(), system.end(), name), system.end()) << name;
    }
    EXPECT_GT(count, 0);
}

TEST_F(KelvadDll, AFreshLibraryAnswersItsDefaults) {
    // Starts at a value that is not the expected answer, so the 0 read below proves that the
    // library wrote it.
    float rate = -1.0f;
    EXPECT_EQ(entry(opSampleRate, 0, &rate), 0);
    EXPECT_EQ(rate, 0.0f);
    EXPECT_EQ(entry(opBufferSize, 0, nullptr), 0);
    EXPECT_EQ(entry(opInit, reinterpret_cast<intptr_t>(&bridgeTestHostCallback), nullptr), 0);
    EXPECT_EQ(entry(opResetRequested, 0, nullptr), 0);
    EXPECT_EQ(entry(99, 1, nullptr), 0);
    EXPECT_GE(driverIndex(), 0);
}

TEST_F(KelvadDll, ControlPanelWithoutADriverShowsTheSystemMessageBox) {
    entry(opInit, reinterpret_cast<intptr_t>(&bridgeTestHostCallback), nullptr);
    std::vector<MessageBoxCatcher::Box> boxes;
    {
        // Must exist before the call: a message box holds its caller until it is closed, and the
        // catcher's thread is what closes it.
        MessageBoxCatcher catcher;
        EXPECT_EQ(entry(opControlPanel, 0, nullptr), entry(opDriverCount, 0, nullptr));
        // The catcher stores a box before posting OK to it, so the box is in the list by the time
        // the opcode returns.
        boxes = catcher.boxes();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ASIO Control Panel");
    EXPECT_EQ(boxes[0].text, "Driver is not active");
}

TEST_F(KelvadDll, TheHostsSineComesOutAndTheDriversInputComesInInAllFourFormats) {
    // One sample type per channel, used for both its input and its output, so a single run covers
    // the four.
    const int types[4] = {16, 17, 18, 19};
    const int frames = 256;
    const int switches = 24;
    TestAsioConfig& c = driver->config();
    c.inputs = c.outputs = 4;
    std::vector<std::vector<double>> sources(4);
    for (int ch = 0; ch < 4; ++ch) {
        c.inputTypes[ch] = c.outputTypes[ch] = types[ch];
        // A different tone per input; the source repeats every 4800 frames.
        for (int i = 0; i < 4800; ++i) sources[ch].push_back(0.8 * std::sin(2 * 3.14159265358979 * (ch + 1) * 10 * i / 4800.0));
        // The tones make 10, 20, 30 and 40 whole cycles in 4800 frames, so the repeat has no jump.
        // At 48 kHz channel 0 carries 100 Hz and channel 3 carries 400 Hz.
        std::string bytes = referenceEncode(sources[ch], types[ch]);
        driver->setInput(ch, bytes.data(), static_cast<long>(bytes.size()));
    }
    ASSERT_EQ(entry(opInit, reinterpret_cast<intptr_t>(&bridgeTestHostCallback), nullptr), 0);
    for (int ch = 0; ch < 4; ++ch) {
        // The pointer argument carries the flag 1 here, not an address.
        entry(opInputEnable, ch, reinterpret_cast<void*>(1));
        entry(opOutputEnable, ch, reinterpret_cast<void*>(1));
    }
    entry(opSampleRate, 48000, nullptr);
    entry(opBufferSize, frames, nullptr);
    ASSERT_EQ(entry(opOpen, driverIndex(), nullptr), 0);
    entry(opStart, 0, nullptr);
    ASSERT_EQ(driver->runSwitches(switches, 10000), switches);
    entry(opStop, 0, nullptr);
    entry(opClose, 0, nullptr);

    BridgeTestHost& h = bridgeTestHost();
    // One host call per buffer switch: 24 calls of 256 frames make the 6144 samples expected per
    // channel below.
    ASSERT_EQ(h.calls.load(), switches);
    for (int ch = 0; ch < 4; ++ch) {
        // Output: the sine as the host wrote it, within the format's step.
        std::vector<double> out = referenceDecode(driver->captured(ch), types[ch]);
        ASSERT_EQ(out.size(), static_cast<size_t>(switches * frames)) << "type " << types[ch];
        double worst = 0;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max(worst, std::fabs(out[i] - h.sineAt(ch, static_cast<long long>(i))));
        // The largest error of the channel is tested once, which gives one failure instead of
        // thousands.
        EXPECT_LT(worst, referenceStep(types[ch])) << "type " << types[ch];
        EXPECT_NEAR(measureFrequency(out, 48000.0), 1000.0, 0.5) << "type " << types[ch];
        EXPECT_NEAR(measurePeak(out), 0.5, 0.001) << "type " << types[ch];
        // Input: exactly the driver's samples, read as the format says.
        const std::vector<float>& in = h.inputs[ch];
        ASSERT_EQ(in.size(), static_cast<size_t>(switches * frames));
        // Encoding and decoding the source gives it the rounding of the sample type, so the
        // comparison leaves no room for a difference made by the bridge.
        std::vector<double> expected = referenceDecode(referenceEncode(sources[ch], types[ch]), types[ch]);
        // 6144 frames are longer than the source, so the index wraps: frame 4800 is compared with
        // expected[0].
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(in[i], expected[i % expected.size()], 1e-7) << "type " << types[ch] << " frame " << i;
    }
}

}  // namespace
