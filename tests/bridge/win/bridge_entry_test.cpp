// The entry point's opcodes without and with a driver.
#include "bridge_core_fixture.h"

#include <cstring>

namespace {

TEST_F(BridgeCore, UnknownOpcodesAnswerZeroAndChangeNothing) {
    // The unknown opcodes below are called with this same channel, so one that wrongly acted as an
    // enable switch could show up in the flag.
    call(opInputEnable, 3, flag(1));
    for (int op : {11, 12, 16, 19, 29, 34, 39, 44, 49, 54, 99, 1000, -1}) {
        // Passed as the pointer argument to catch an opcode that writes through it.
        char buffer[8] = "keep";
        EXPECT_EQ(call(op, 3, buffer), 0) << op;
        EXPECT_STREQ(buffer, "keep") << op;
    }
    EXPECT_EQ(call(opInputIsEnabled, 3), 1);
    EXPECT_EQ(driver->counters().created.load(), 0);
}

TEST_F(BridgeCore, QueriesWithoutADriverAnswerEmpty) {
    EXPECT_EQ(call(opBufferSize, 0, flag(7)), 0);
    EXPECT_EQ(call(opInputCount), 0);
    EXPECT_EQ(call(opOutputCount), 0);
    EXPECT_EQ(call(opLatency), 0);
    char name[32];
    // Filled without a terminator, so the empty string can come only from the bridge. With a
    // driver open, a channel out of range leaves the buffer as it was instead.
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(call(opInputName, 0, name), 0);
    EXPECT_STREQ(name, "");
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(call(opOutputName, 5, name), 0);
    EXPECT_STREQ(name, "");
    // A null name buffer is accepted and not written to.
    EXPECT_EQ(call(opInputName, 0, nullptr), 0);
    // Closing with nothing open does nothing.
    EXPECT_EQ(call(opClose), 0);
    EXPECT_EQ(driver->counters().stopCalls.load(), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(BridgeCore, ChannelEnableFlagsAreRangeChecked) {
    // Just outside 0..31 on both sides, then far outside, where an unchecked index would miss the
    // flags by a long way.
    for (intptr_t i : {intptr_t(-1), intptr_t(32), intptr_t(1) << 20, -(intptr_t(1) << 30)}) {
        EXPECT_EQ(call(opInputEnable, i, flag(1)), 0);
        EXPECT_EQ(call(opOutputEnable, i, flag(1)), 0);
        EXPECT_EQ(call(opInputIsEnabled, i), 0);
        EXPECT_EQ(call(opOutputIsEnabled, i), 0);
    }
    call(opInputEnable, 31, flag(5));  // any nonzero enables
    call(opOutputEnable, 0, flag(1));
    EXPECT_EQ(call(opInputIsEnabled, 31), 1);
    EXPECT_EQ(call(opOutputIsEnabled, 0), 1);
    call(opOutputEnable, 0, flag(0));
    EXPECT_EQ(call(opOutputIsEnabled, 0), 0);
}

TEST_F(BridgeCore, DriverNamesAndTheOutOfRangeText) {
    int count = call(opDriverCount);
    ASSERT_GT(count, 0);
    char name[128];
    EXPECT_EQ(call(opDriverName, index, name), 0);
    EXPECT_STREQ(name, TEST_ASIO_NAME);
    // The count itself is the first index past the last driver.
    for (intptr_t bad : {intptr_t(count), intptr_t(-1), intptr_t(count) + 1000}) {
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(call(opDriverName, bad, name), -1);
        EXPECT_STREQ(name, "Out Of Range");
    }
    // The index is valid here, so the -1 is due to the missing buffer.
    EXPECT_EQ(call(opDriverName, index, nullptr), -1);
}

TEST_F(BridgeCore, ControlPanelOfTheOpenDriverOrTheNotActiveMessage) {
    // The result is the number of drivers whether or not a panel could be shown, so it does not
    // tell success.
    EXPECT_EQ(call(opControlPanel), call(opDriverCount));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, "Driver is not active");
    EXPECT_EQ(messages()[0].second, "ASIO Control Panel");
    enableChannels(1, 1);
    ASSERT_EQ(call(opOpen, index), 0);
    EXPECT_EQ(call(opControlPanel), call(opDriverCount));
    EXPECT_EQ(driver->counters().controlPanelCalls.load(), 1);
    // Still the one message from the first call: with a driver open the panel is shown without
    // one.
    EXPECT_EQ(messages().size(), 1u);
}

}  // namespace
