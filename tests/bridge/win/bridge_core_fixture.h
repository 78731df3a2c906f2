#pragma once
// Tests of the bridge's code linked into the test program: the entry point
// called directly, the test ASIO driver registered in the prefix, the
// winmm calls through the fake, and the bridge's messages caught.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bridge/win/asio_driver_state.h"
#include "bridge/win/kelvad_entry.h"
#include "bridge_test_host.h"
#include "engine/kelvad_opcode.h"
#include "engine/win/fake_winmm.h"
#include "bridge/test_driver/test_asio_client.h"

class BridgeCore : public ::testing::Test {
protected:
    void SetUp() override {
        driver = &testAsioDriver();
        ASSERT_NE(driver->control, nullptr) << "test driver not loaded or registered";
        driver->reset();
        resetBridgeTestHost();
        messages().clear();
        setBridgeMessageSink(catchMessage);
        fake = &FakeWinmm::install();
        call(opInit, reinterpret_cast<intptr_t>(&bridgeTestHostCallback));
        // The library's requests outlive a shutdown: start each test alike.
        call(opBufferSize, -1);
        call(opSampleRate, 44100);
        index = driverIndex(TEST_ASIO_NAME);
        ASSERT_GE(index, 0);
    }
    void TearDown() override {
        call(opStop);
        call(opClose);
        call(opShutdown);
        setBridgeMessageSink(nullptr);
        FakeWinmm::uninstall();
    }

    static int call(int opcode, intptr_t a = 0, void* b = nullptr) { return kelvadDispatch(opcode, a, b); }
    static void* flag(intptr_t v) { return reinterpret_cast<void*>(v); }
    static int driverIndex(const char* name) {
        int n = call(opDriverCount);
        for (int i = 0; i < n; ++i) {
            char text[128] = {};
            call(opDriverName, i, text);
            if (std::string(text) == name) return i;
        }
        return -1;
    }
    // Enables channels 0..n-1 each way.
    static void enableChannels(int inputs, int outputs) {
        for (int i = 0; i < inputs; ++i) call(opInputEnable, i, flag(1));
        for (int i = 0; i < outputs; ++i) call(opOutputEnable, i, flag(1));
    }
    // Open and processing.
    void openAndStart() {
        ASSERT_EQ(call(opOpen, index), 0);
        call(opStart);
    }

    typedef std::vector<std::pair<std::string, std::string>> Messages;
    static Messages& messages() {
        static Messages m;
        return m;
    }
    static void catchMessage(const char* text, const char* caption) { messages().emplace_back(text, caption); }

    TestAsioDriver* driver = nullptr;
    FakeWinmm* fake = nullptr;
    int index = -1;
};
