// Bank and program images with the test plug-ins: exact bytes of what is
// written (big-endian), round trips, the older little-endian bank, files
// that must not be applied, and the plug-in's payload in a project.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "expected_bytes.h"
#include "framework/base/mem_stream.h"
#include "stream_bytes.h"
#include "processors/vst/fx_bank.h"
#include "vst_test_rig.h"

using namespace vsttest;

namespace {

// Image bytes; big-endian unless little is set.
struct Image {
    std::vector<uint8_t> b;
    bool little = false;
    Image& i32(int32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = little ? 8 * i : 8 * (3 - i);
            b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
        }
        return *this;
    }
    Image& f32(float f) {
        int32_t v;
        std::memcpy(&v, &f, 4);
        return i32(v);
    }
    Image& zeros(int n) {
        b.insert(b.end(), static_cast<size_t>(n), 0);
        return *this;
    }
    Image& name(const char* s) {
        const size_t n = std::strlen(s);
        b.insert(b.end(), s, s + n);
        return zeros(28 - static_cast<int>(n));
    }
    Image& bytes(const void* p, size_t n) {
        b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        return *this;
    }
    Image& header(int32_t magic, int32_t id, int32_t count) {
        return i32(fxChunkMagic).i32(0).i32(magic).i32(1).i32(id).i32(1).i32(count);
    }
    // A regular program record.
    Image& program(int32_t id, const char* n, const std::vector<float>& params) {
        header(fxRegularProgramMagic, id, static_cast<int32_t>(params.size())).name(n);
        for (float v : params) f32(v);
        return *this;
    }
};

struct Payload : ExpectedBytes<Payload> {};

class FxBank : public ::testing::Test {
protected:
    void SetUp() override {
        project.reset(new CProject(nullptr, true));
        const std::string folder = rig.folder("plugins");
        rig.setFolders({folder});
        synthPath = install(folder + testPathSep(), kindSynth, "Synth.dll");
        effectPath = install(folder + testPathSep(), kindEffect, "Effect.dll");
        synth = makePlugin(project.get(), synthPath);
        effect = makePlugin(project.get(), effectPath);
        ASSERT_TRUE(synth->isOpen && effect->isOpen);
    }
    void TearDown() override {
        delete synth;
        delete effect;
    }
    bool read(CVstPlugin* p, const std::vector<uint8_t>& bytes, bool bank = true, bool old = false) {
        fillStream(stream, bytes);
        return bank ? (old ? p->readBankOld(&stream) : p->readBank(&stream)) : p->readProgram(&stream);
    }
    std::vector<uint8_t> written(CVstPlugin* p, bool bank = true) {
        CMemStream out;
        EXPECT_TRUE(bank ? p->writeBank(&out) : p->writeProgram(&out));
        return bytesOf(out);
    }
    // The synth's regular bank as it writes it by default.
    Image synthBank(int32_t id = kTestSynthId, int programs = 3) {
        Image i;
        i.header(fxRegularBankMagic, id, programs).zeros(128);
        for (int p = 0; p < programs; ++p) {
            const std::string n = "Sine " + std::to_string(p + 1);
            i.program(id, n.c_str(), {0.8f, 0.25f * (p + 1)});
        }
        return i;
    }
    CRig rig;
    std::unique_ptr<CProject> project;
    std::string synthPath, effectPath;
    CVstPlugin* synth = nullptr;
    CVstPlugin* effect = nullptr;
    CMemStream stream;
};

TEST_F(FxBank, ARegularBankIsWrittenBigEndianAndLeavesTheProgramSelected) {
    synth->dispatch(effSetProgram, 0, 1);
    const std::vector<uint8_t> bank = written(synth);
    EXPECT_EQ(bank.size(), 348u);  // 156 + 3 x (56 + 4 x 2)
    EXPECT_EQ(bank, synthBank().b);
    EXPECT_EQ(synth->pluginProgram(), 1);

    // The program image of the current program.
    EXPECT_EQ(written(synth, false), Image().program(kTestSynthId, "Sine 2", {0.8f, 0.5f}).b);
}

TEST_F(FxBank, AnOpaqueBankAndProgramCarryThePluginsChunk) {
    effect->setParam(0, 0.75f);
    Image chunk;
    chunk.little = true;
    chunk.bytes("TQFX", 4).f32(0.75f);
    for (int i = 1; i < 10; ++i) chunk.f32(0.0f);
    Image bank;
    bank.header(fxOpaqueBankMagic, kTestEffectId, 1).zeros(128).i32(44).bytes(chunk.b.data(), chunk.b.size());
    EXPECT_EQ(written(effect), bank.b);
    Image program;
    program.header(fxOpaqueProgramMagic, kTestEffectId, 10).zeros(28).i32(44).bytes(chunk.b.data(), chunk.b.size());
    EXPECT_EQ(written(effect, false), program.b);

    // Read back into a plug-in whose state changed meanwhile.
    effect->setParam(0, 0.1f);
    EXPECT_TRUE(read(effect, bank.b));
    EXPECT_EQ(effect->getParam(0), 0.75f);
    CTestPluginProbe* probe = vsttest::probe(effect);
    EXPECT_EQ(probe->lastChunkIndex, 0);
    EXPECT_EQ(probe->lastChunkSize, 44);
    effect->setParam(0, 0.2f);
    EXPECT_TRUE(read(effect, program.b, false));
    EXPECT_EQ(effect->getParam(0), 0.75f);
    EXPECT_EQ(probe->lastChunkIndex, 1);
    EXPECT_TRUE(rig.messages.empty());
}

TEST_F(FxBank, ReadingARegularBankRestoresEveryProgramAndSelectsTheFirst) {
    Image bank;
    bank.header(fxRegularBankMagic, kTestSynthId, 3).zeros(128);
    bank.program(kTestSynthId, "One", {0.1f, 0.2f}).program(kTestSynthId, "Two", {0.3f, 0.4f});
    bank.program(kTestSynthId, "A name of twenty-eight chars", {0.5f, 0.6f});
    synth->dispatch(effSetProgram, 0, 2);
    EXPECT_TRUE(read(synth, bank.b));
    EXPECT_EQ(synth->pluginProgram(), 0);
    EXPECT_EQ(synth->programName(0), "One");
    EXPECT_EQ(synth->programName(1), "Two");
    EXPECT_EQ(synth->getParam(0), 0.1f);
    synth->dispatch(effSetProgram, 0, 2);
    EXPECT_EQ(synth->getParam(1), 0.6f);
    // The 28-byte name arrives whole, cut at 28 characters.
    EXPECT_STREQ(vsttest::probe(synth)->lastProgramName, "A name of twenty-eight chars");

    // A program file into the current program, named by it.
    EXPECT_TRUE(read(synth, Image().program(kTestSynthId, "Solo", {0.9f, 0.7f}).b, false));
    EXPECT_EQ(synth->programName(2), "Solo");
    EXPECT_EQ(synth->getParam(0), 0.9f);
    EXPECT_TRUE(rig.messages.empty());
}

// A bank file that starts with 'KncC' holds the same fields little-endian.
TEST_F(FxBank, TheOlderLittleEndianBankIsRead) {
    Image bank;
    bank.little = true;
    bank.header(fxRegularBankMagic, kTestSynthId, 3).zeros(128);
    for (int p = 0; p < 3; ++p) bank.program(kTestSynthId, "Old", {0.05f * p, 0.5f});
    EXPECT_EQ(std::string(bank.b.begin(), bank.b.begin() + 4), "KncC");
    EXPECT_TRUE(read(synth, bank.b, true, true));
    synth->dispatch(effSetProgram, 0, 2);
    EXPECT_EQ(synth->getParam(0), 0.1f);
    EXPECT_EQ(synth->programName(2), "Old");
    // Big-endian readers do not take it.
    rig.messages.clear();
    EXPECT_FALSE(read(synth, bank.b));
    EXPECT_EQ(rig.messages.size(), 1u);
}

// A file is applied only when it is an image of this plug-in's layout and
// whole; counts never go beyond the plug-in's own.
TEST_F(FxBank, ImagesThatDoNotFitThePluginAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;  // after "Synth.dll - "
    };
    Image wrongMagic;
    wrongMagic.header(fxOpaqueBankMagic, kTestSynthId, 3).zeros(128);
    Image negative;
    negative.header(fxRegularBankMagic, kTestSynthId, -1).zeros(128);
    Image cut = synthBank();
    cut.b.resize(cut.b.size() - 3);
    Image badRecord;
    badRecord.header(fxRegularBankMagic, kTestSynthId, 1).zeros(128).header(fxRegularBankMagic, kTestSynthId, 2).name("x");
    badRecord.f32(1.0f).f32(1.0f);
    Image huge;
    huge.header(fxRegularBankMagic, kTestSynthId, 1).zeros(128).program(kTestSynthId, "x", {});
    huge.b[huge.b.size() - 29] = 0x7F;  // the record's parameter count
    const Case cases[] = {
        {"an opaque bank for a regular plug-in", wrongMagic.b, "The file is not a bank of this plugin"},
        {"a negative program count", negative.b, "The file is not a bank of this plugin"},
        {"a bank cut short", cut.b, "The file is not a bank of this plugin"},
        {"a record that is no program", badRecord.b, "The file is not a bank of this plugin"},
        {"a parameter count beyond the file", huge.b, "The file is not a bank of this plugin"},
        {"an empty file", {}, "The file is not a bank of this plugin"},
    };
    for (const Case& c : cases) {
        rig.messages.clear();
        const int before = vsttest::probe(synth)->setParamCount;
        EXPECT_FALSE(read(synth, c.bytes)) << c.what;
        EXPECT_EQ(vsttest::probe(synth)->setParamCount, before) << c.what;
        ASSERT_EQ(rig.messages.size(), 1u) << c.what;
        EXPECT_EQ(rig.messages[0], std::string("|Synth.dll - ") + c.message) << c.what;
    }
}

// The image's plug-in ID is compared only by the older reader of an opaque
// bank; the other readers apply an image another plug-in made. A regular
// image is refused by a plug-in whose own ID is 0.
TEST_F(FxBank, OnlyTheOlderOpaqueBankMustCarryThePluginsId) {
    // The test effect's chunk: "TQFX" and its ten parameters, little-endian.
    auto chunk = [](float gain) {
        Image c;
        c.little = true;
        c.bytes("TQFX", 4).f32(gain);
        for (int i = 1; i < 10; ++i) c.f32(0.0f);
        return c.b;
    };
    auto opaque = [&](int32_t magic, int32_t id, float gain, bool little) {
        const std::vector<uint8_t> c = chunk(gain);
        Image i;
        i.little = little;
        i.header(magic, id, 1);
        if (magic == fxOpaqueBankMagic) i.zeros(128); else i.zeros(28);
        return i.i32(static_cast<int32_t>(c.size())).bytes(c.data(), c.size()).b;
    };
    enum How { bank, oldBank, program };
    struct Case {
        const char* what;
        bool opaquePlugin;
        How how;
        std::vector<uint8_t> bytes;
        bool applied;
    };
    // Another plug-in's regular banks, newer and older form.
    Image regular, oldRegular;
    oldRegular.little = true;
    for (Image* i : {&regular, &oldRegular}) {
        i->header(fxRegularBankMagic, kTestEffectId, 3).zeros(128);
        for (int p = 0; p < 3; ++p) i->program(kTestEffectId, "Other", {0.35f, 0.5f});
    }
    // The older reader compares the ID before anything else of the image:
    // another plug-in's older bank is refused for its ID also when its
    // chunk is cut short or its layout is not the opaque one.
    std::vector<uint8_t> oldCut = opaque(fxOpaqueBankMagic, kTestSynthId, 0.35f, true);
    oldCut.resize(oldCut.size() - 10);
    Image oldOtherLayout;
    oldOtherLayout.little = true;
    oldOtherLayout.header(fxRegularBankMagic, kTestSynthId, 1).zeros(128).program(kTestSynthId, "x", {0.35f});
    const Case cases[] = {
        {"a regular bank", false, bank, regular.b, true},
        {"an older regular bank", false, oldBank, oldRegular.b, true},
        {"a regular program", false, program, Image().program(kTestEffectId, "x", {0.35f, 0.2f}).b, true},
        {"an opaque bank", true, bank, opaque(fxOpaqueBankMagic, kTestSynthId, 0.35f, false), true},
        {"an opaque program", true, program, opaque(fxOpaqueProgramMagic, kTestSynthId, 0.35f, false), true},
        {"an older opaque bank", true, oldBank, opaque(fxOpaqueBankMagic, kTestSynthId, 0.35f, true), false},
        {"an older opaque bank of its own", true, oldBank, opaque(fxOpaqueBankMagic, kTestEffectId, 0.35f, true),
         true},
        {"an older opaque bank cut short", true, oldBank, oldCut, false},
        {"an older bank of the regular layout", true, oldBank, oldOtherLayout.b, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVstPlugin* p = c.opaquePlugin ? effect : synth;
        p->dispatch(effSetProgram, 0, 0);
        p->setParam(0, 0.9f);
        rig.messages.clear();
        EXPECT_EQ(read(p, c.bytes, c.how != program, c.how == oldBank), c.applied);
        EXPECT_EQ(p->getParam(0), c.applied ? 0.35f : 0.9f);
        if (c.applied) {
            EXPECT_TRUE(rig.messages.empty());
        } else {
            ASSERT_EQ(rig.messages.size(), 1u);
            EXPECT_EQ(rig.messages[0], "|Effect.dll - Plugin id doesn't match id in file");
        }
    }

    // A plug-in without an ID takes no regular image, its own or not.
    synth->effect->uniqueID = 0;
    for (const std::vector<uint8_t>& bytes : {synthBank(0).b, synthBank(kTestSynthId).b}) {
        rig.messages.clear();
        synth->setParam(0, 0.9f);
        EXPECT_FALSE(read(synth, bytes));
        EXPECT_FALSE(read(synth, Image().program(0, "x", {0.35f, 0.2f}).b, false));
        EXPECT_EQ(synth->getParam(0), 0.9f);
        ASSERT_EQ(rig.messages.size(), 2u);
        EXPECT_EQ(rig.messages[0], "|Synth.dll - Plugin id doesn't match id in file");
    }
    synth->effect->uniqueID = kTestSynthId;
}

TEST_F(FxBank, CountsBeyondThePluginsOwnAreCutToThem) {
    // Five programs of four parameters for a plug-in of three of two.
    Image bank;
    bank.header(fxRegularBankMagic, kTestSynthId, 5).zeros(128);
    for (int p = 0; p < 5; ++p) bank.program(kTestSynthId, "Big", {0.1f, 0.2f, 0.3f, 0.4f});
    CTestPluginProbe* probe = vsttest::probe(synth);
    const int before = probe->setParamCount;
    EXPECT_TRUE(read(synth, bank.b));
    ASSERT_EQ(probe->setParamCount - before, 6);
    for (int i = before; i < probe->setParamCount; ++i) EXPECT_LT(probe->setParamIndex[i], 2);
}

TEST_F(FxBank, AnOpaqueChunkOfSizeZeroHandsNothingOver) {
    CTestPluginProbe* probe = vsttest::probe(effect);
    Image empty;
    empty.header(fxOpaqueBankMagic, kTestEffectId, 1).zeros(128).i32(0);
    EXPECT_TRUE(read(effect, empty.b));
    EXPECT_EQ(probe->setChunkCalls, 0);
    EXPECT_TRUE(rig.messages.empty());
    // A chunk larger than the file: not handed over, and said so.
    Image longer;
    longer.header(fxOpaqueBankMagic, kTestEffectId, 1).zeros(128).i32(1000).zeros(10);
    EXPECT_FALSE(read(effect, longer.b));
    EXPECT_EQ(probe->setChunkCalls, 0);
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0], "|Error opening chunk 1000 " + effectPath);
}

// The payload of an open plug-in holds its own bank image; a component
// made from it opens the library again and takes the image and program.
TEST_F(FxBank, ThePayloadCarriesTheOpenPluginsState) {
    synth->setName("Lead");
    synth->dispatch(effSetProgram, 0, 2);
    synth->setParam(1, 0.125f);
    synth->midiChannel = 4;
    CMemStream payload;
    synth->save(&payload);
    // "chunk2" holds the 348-byte bank, its size field says so.
    const std::vector<uint8_t> saved = bytesOf(payload);
    Payload head;
    head.header("filename", 4 + static_cast<int>(synthPath.size())).str(synthPath.c_str());
    head.header("chunkpath", 4).str("").header("chunk2", 348);
    ASSERT_GT(saved.size(), head.b.size());
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.begin() + head.b.size()), head.b);

    CVstPlugin* copy = new CVstPlugin(project.get());
    copy->setName("Lead");
    payload.seek(0, 0);
    copy->load(&payload, payload.getSize());
    ASSERT_TRUE(copy->isOpen);
    EXPECT_EQ(copy->getName(), "Lead");  // the stored name, not the library's
    EXPECT_EQ(copy->midiOutputs.count, 0);  // the stored pins bring them
    EXPECT_EQ(copy->midiChannel, 4);
    EXPECT_EQ(copy->pendingProgram.load(), 2);
    copy->idle();
    EXPECT_EQ(copy->pluginProgram(), 2);
    EXPECT_EQ(copy->getParam(1), 0.125f);
    EXPECT_TRUE(rig.messages.empty());
    delete copy;
}

TEST_F(FxBank, TheNewerBankBlockWinsAndTheOlderOneIsReadLittleEndian) {
    Image newer = synthBank();
    // Program 1's level changed in the newer image only.
    Image older;
    older.little = true;
    older.header(fxRegularBankMagic, kTestSynthId, 3).zeros(128);
    for (int p = 0; p < 3; ++p) older.program(kTestSynthId, "Older", {0.3f, 0.3f});
    auto payload = [&](bool withNewer) {
        Payload b;
        b.header("filename", 4 + static_cast<int>(synthPath.size())).str(synthPath.c_str());
        if (withNewer) b.header("chunk2", static_cast<int>(newer.b.size())).raw(newer.b);
        b.header("chunk", static_cast<int>(older.b.size())).raw(older.b);
        return b.b;
    };
    CMemStream s;
    fillStream(s, payload(true));
    CVstPlugin* p = new CVstPlugin(project.get());
    p->load(&s, s.getSize());
    ASSERT_TRUE(p->isOpen);
    EXPECT_EQ(p->programName(0), "Sine 1");
    EXPECT_EQ(p->getParam(0), 0.8f);
    delete p;

    fillStream(s, payload(false));
    p = new CVstPlugin(project.get());
    p->load(&s, s.getSize());
    EXPECT_EQ(p->programName(0), "Older");
    EXPECT_EQ(p->getParam(0), 0.3f);
    delete p;
    EXPECT_TRUE(rig.messages.empty());
}

// A damaged bank in a payload is reported: a chunk the image cannot give
// whole by the bank reader's own message, any other damage by the block's.
TEST_F(FxBank, ADamagedBankInAPayloadIsReported) {
    Image cut = synthBank();
    cut.b.resize(200);
    // An opaque bank whose chunk of 1000 bytes holds 10.
    Image shortChunk, oldShortChunk;
    oldShortChunk.little = true;
    for (Image* i : {&shortChunk, &oldShortChunk})
        i->header(fxOpaqueBankMagic, kTestEffectId, 1).zeros(128).i32(1000).zeros(10);
    Image foreignShortChunk;
    foreignShortChunk.little = true;
    foreignShortChunk.header(fxOpaqueBankMagic, kTestSynthId, 1).zeros(128).i32(1000).zeros(10);
    struct Case {
        const char* what;
        const std::string* path;
        const char* block;
        std::vector<uint8_t> image;
        std::string message;
    };
    const Case cases[] = {
        {"a regular bank cut short", &synthPath, "chunk2", cut.b, "'" + synthPath + "' caused an error reading data chunk2"},
        {"an opaque chunk cut short", &effectPath, "chunk2", shortChunk.b, "Error opening chunk 1000 " + effectPath},
        {"an older opaque chunk cut short", &effectPath, "chunk", oldShortChunk.b,
         "Error opening chunk 1000 " + effectPath},
        {"another plug-in's older opaque chunk cut short", &effectPath, "chunk", foreignShortChunk.b,
         "Effect.dll - Plugin id doesn't match id in file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.messages.clear();
        Payload b;
        b.header("filename", 4 + static_cast<int>(c.path->size())).str(c.path->c_str());
        b.header(c.block, static_cast<int>(c.image.size())).raw(c.image);
        CMemStream s;
        fillStream(s, b.b);
        CVstPlugin* p = new CVstPlugin(project.get());
        p->load(&s, s.getSize());
        EXPECT_TRUE(p->isOpen);
        ASSERT_EQ(rig.messages.size(), 1u);
        EXPECT_EQ(rig.messages[0], "|" + c.message);
        delete p;
    }
}

}  // namespace
