#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/param_ref.h"
#include "engine/project.h"
#include "expected_bytes.h"
#include "framework/base/mem_stream.h"
#include "stream_bytes.h"
#include "largest_allocation.h"
#include "processors/vst/vst_plugin.h"

namespace {

struct Bytes : ExpectedBytes<Bytes> {};

std::vector<int32_t> published(CVstPlugin* p) {
    std::vector<int32_t> indexes;
    for (CParamRef* r : listItems<CParamRef>(p->paramRefs)) indexes.push_back(r->index);
    return indexes;
}

// The payload a plug-in with two published parameters writes.
Bytes fullPayload() {
    Bytes b;
    b.header("filename", 4 + 14).str("C:\\vst\\Syn.dll");
    b.header("chunkpath", 4 + 6).str("C:\\fxb");
    b.header("chunk2", 5).u8('C').u8('c').u8('n').u8('K').u8(0);
    b.header("mch", 4).i32(3).header("prog", 4).i32(5);
    b.header("macro", 36).i32(8);
    for (int i = 0; i < 8; ++i) b.i32(i == 2 ? 17 : -1);
    b.header("mixparams", 36).i32(2).i32(0).i32(7).i32(0).i32(0).i32(0).i32(9).i32(0).i32(0);
    return b;
}

class PluginState : public testing::Test {
protected:
    void SetUp() override { project = new CProject(nullptr, true); }
    void TearDown() override { delete project; }
    // A plug-in loaded from the bytes, as the component block reads it.
    CVstPlugin* loaded(const std::vector<uint8_t>& payload) {
        CVstPlugin* p = new CVstPlugin(project);
        fillStream(stream, payload);
        p->load(&stream, stream.getSize());
        EXPECT_EQ(stream.tell(), stream.getSize());
        return p;
    }
    CProject* project = nullptr;
    CMemStream stream;
};

TEST_F(PluginState, AStoredPayloadIsTakenAndWrittenBackByteForByte) {
    const std::vector<uint8_t> payload = fullPayload().b;
    CVstPlugin* p = loaded(payload);
    EXPECT_EQ(std::string(p->pluginPath.text()), "C:\\vst\\Syn.dll");
    EXPECT_EQ(std::string(p->chunkPath.text()), "C:\\fxb");
    EXPECT_EQ(p->stored.bank.size(), 5u);
    EXPECT_EQ(p->midiChannel, 3);
    EXPECT_EQ(p->stored.program, 5);
    EXPECT_EQ(p->getMacro(2), 17);
    EXPECT_EQ(published(p), (std::vector<int32_t>{7, 9}));
    CMemStream out;
    p->save(&out);
    EXPECT_EQ(bytesOf(out), payload);

    // A copy carries the same state.
    CComp* c = p->copy();
    CMemStream again;
    c->save(&again);
    EXPECT_EQ(bytesOf(again), payload);
    delete c;
    delete p;
}

TEST_F(PluginState, WithoutPublishedParametersNoMixparamsBlock) {
    CVstPlugin p(project);
    CMemStream out;
    p.save(&out);
    Bytes b;
    b.header("filename", 4).str("").header("chunkpath", 4).str("").header("chunk2", 0);
    b.header("mch", 4).i32(-1).header("prog", 4).i32(0).header("macro", 36).i32(8);
    for (int i = 0; i < 8; ++i) b.i32(-1);
    EXPECT_EQ(bytesOf(out), b.b);
}

// "macro" gives its values to the slots there are; a count beyond the
// eight slots or beyond the block's bytes reads what is there, a negative
// one nothing, and the next block is read all the same.
TEST_F(PluginState, MacroCountsAreBounded) {
    struct Case {
        const char* what;
        int32_t count;
        int values;      // int32 values actually in the block
        int setSlots;    // slots that take a value
    };
    const Case cases[] = {
        {"eight", 8, 8, 8},
        {"three", 3, 3, 3},
        {"twelve: four read over", 12, 12, 8},
        {"negative", -5, 2, 0},
        {"a count far beyond the block", 0x7FFFFFFF, 2, 2},
    };
    for (const Case& c : cases) {
        Bytes b;
        b.header("macro", 4 + 4 * c.values).i32(c.count);
        for (int i = 0; i < c.values; ++i) b.i32(100 + i);
        b.header("mch", 4).i32(11);
        CVstPlugin* p = loaded(b.b);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(p->getMacro(i), i < c.setSlots ? 100 + i : -1) << c.what << " slot " << i;
        EXPECT_EQ(p->midiChannel, 11) << c.what;
        delete p;
    }
}

TEST_F(PluginState, TheNewerBankWinsAndAnOlderOneIsKeptUnderItsName) {
    Bytes both;
    both.header("chunk2", 2).u8(1).u8(2).header("chunk", 3).u8(7).u8(7).u8(7);
    CVstPlugin* p = loaded(both.b);
    EXPECT_EQ(p->stored.bank, (std::vector<uint8_t>{1, 2}));
    EXPECT_FALSE(p->stored.bankIsOld);
    delete p;

    Bytes old;
    old.header("chunk", 3).u8(7).u8(8).u8(9);
    p = loaded(old.b);
    EXPECT_TRUE(p->stored.bankIsOld);
    CMemStream out;
    p->save(&out);
    const std::vector<uint8_t> written = bytesOf(out);
    const std::vector<uint8_t> expected = Bytes().header("chunk", 3).u8(7).u8(8).u8(9).b;
    EXPECT_NE(std::search(written.begin(), written.end(), expected.begin(), expected.end()), written.end());
    delete p;
}

// Damaged payloads: a bank or a parameter list claiming more than the file
// holds takes only what is there; a negative size ends the payload.
TEST_F(PluginState, DamagedSizesAndCountsTakeNoMoreThanTheFile) {
    Bytes bigBank;
    bigBank.header("mch", 4).i32(2).header("chunk2", 0x7FFFFFF0).u8(1).u8(2).u8(3);
    // The component is made first: its event blocks are its own, not the file's.
    CVstPlugin* p = new CVstPlugin(project);
    fillStream(stream, bigBank.b);
    LargestAllocation watch;
    p->load(&stream, stream.getSize());
    watch.stop();
    EXPECT_EQ(p->stored.bank.size(), 3u);
    EXPECT_EQ(p->midiChannel, 2);
    if (watch.largest() >= 0) {
        EXPECT_LE(watch.largest(), static_cast<long long>(bigBank.b.size()) + 4096);
    }
    delete p;

    Bytes params;
    params.header("mixparams", 20).i32(0x40000000).i32(0).i32(4).i32(0).i32(0);
    p = loaded(params.b);
    EXPECT_EQ(published(p), (std::vector<int32_t>{4}));
    delete p;

    Bytes negative;
    negative.header("prog", 4).i32(6).header("mch", -4).i32(9).header("chunkpath", 8).str("abcd");
    p = new CVstPlugin(project);
    fillStream(stream, negative.b);
    p->load(&stream, stream.getSize());
    EXPECT_EQ(p->stored.program, 6);
    EXPECT_EQ(p->midiChannel, -1);
    delete p;
}

}  // namespace
