// The synthesizer's own side of its files: a new synthesizer's factory
// bank, its state saved and loaded (and so copied), sound files read into
// it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/project.h"
#include "framework/base/mem_stream.h"
#include "instruments/factory_bank.h"
#include "instruments/synth.h"
#include "synth_data_fixture.h"
#include "test_support.h"

namespace {

// The block size is set before a synthesizer is built on the project, so its effects are expected
// to get 512 frames. Tests declare the project first, which makes it the last to be destroyed,
// after the synthesizers that were given its pointer.
std::unique_ptr<CProject> newProject() {
    std::unique_ptr<CProject> p(new CProject(nullptr, true));
    p->setBlockSize(512);
    return p;
}

}  // namespace

TEST(SynthFiles, NewSynthHoldsTheFactoryBank) {
    auto project = newProject();
    CSynth synth(project.get());
    synth.createPorts();
    ASSERT_EQ(synth.programs.count, kFactoryProgramCount);
    EXPECT_EQ(synth.programName(0), "DanceBass");
    EXPECT_EQ(synth.programName(31), "Sinus");
    EXPECT_EQ(synth.currentProgramIndex, 0);
    // Asked with index -1 and no buffer, the call answers with the number of presets instead of a
    // name.
    EXPECT_EQ(synth.factoryPreset(nullptr, -1, nullptr, 0), kFactoryProgramCount);
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        auto* p = static_cast<CSynthProgram*>(synth.programs.getAt(i));
        EXPECT_EQ(p->owner, &synth);
        // Every delay borrows the synthesizer's buffers; every effect has the project's block size.
        EXPECT_EQ(static_cast<CDelay*>(p->fx[1])->bufferL, synth.delayL);
        // Must be fatal, because the next line writes through this pointer. That write hits frame
        // 511, the last of a 512-frame block, so a memory checker would notice a shorter buffer.
        ASSERT_NE(p->fx[0]->scratchL, nullptr);
        p->fx[0]->scratchL[511] = 0.0f;
    }
}

TEST(SynthFiles, SavedStateLoadsIntoAnotherSynthAndCopies) {
    auto project = newProject();
    CSynth a(project.get());
    a.createPorts();
    a.channelFilter = 5;
    // Differs from the 0 a new synthesizer starts with, so a load that skipped the index would
    // fail below.
    a.currentProgramIndex = 7;
    a.editorPage = 3;
    a.spareOptions[30] = 0x5A;
    auto* sinus = static_cast<CSynthProgram*>(a.programs.getAt(31));
    static_cast<CSynthSound*>(sinus->layerAt(0)->soundAt(0))->sends[5] = 0.5f;  // memory only
    CMemStream m;
    a.save(&m);

    // Into a synthesizer holding other programs: they are replaced.
    CSynth b(project.get());
    b.addProgram(b.createDefaultProgram());
    m.seek(0, 0);
    b.load(&m, m.size);
    // Loading must use up the stream exactly; stopping early or running over would mean that
    // reader and writer disagree about a block's size.
    EXPECT_EQ(m.tell(), m.size);
    ASSERT_EQ(b.programs.count, kFactoryProgramCount);
    for (int i = 0; i < kFactoryProgramCount; ++i)
        expectSameProgram(static_cast<CSynthProgram*>(a.programs.getAt(i)),
                          static_cast<CSynthProgram*>(b.programs.getAt(i)));
    EXPECT_EQ(b.channelFilter, 5);
    EXPECT_EQ(b.currentProgramIndex, 7);
    EXPECT_EQ(b.editorPage, 3);
    EXPECT_EQ(b.spareOptions[30], 0x5A);
    // Loaded programs must belong to b and their delays must use b's buffers, not those of the
    // synthesizer that saved them.
    EXPECT_EQ(static_cast<CSynthProgram*>(b.programs.getAt(0))->owner, &b);
    EXPECT_EQ(static_cast<CDelay*>(static_cast<CSynthProgram*>(b.programs.getAt(0))->fx[1])->bufferL, b.delayL);
    auto* sinusB = static_cast<CSynthProgram*>(b.programs.getAt(31));
    // The 0.5 set in a was not carried over, so the loaded sound has 0 here; expectSameSound()
    // looks at sends 0 and 1 only.
    EXPECT_EQ(static_cast<CSynthSound*>(sinusB->layerAt(0)->soundAt(0))->sends[5], 0.0f);

    // A copy of the component carries the same state.
    std::unique_ptr<CComp> c(a.copy());
    auto* copy = static_cast<CSynth*>(c.get());
    ASSERT_EQ(copy->programs.count, kFactoryProgramCount);
    EXPECT_EQ(copy->programName(31), "Sinus");
    EXPECT_EQ(copy->channelFilter, 5);
}

TEST(SynthFiles, DamagedStateKeepsAProgramToPlay) {
    // A current program index the programs do not have falls back to the first.
    auto project = newProject();
    CSynth a(project.get());
    a.createPorts();
    a.currentProgramIndex = 31;
    CMemStream m;
    a.save(&m);
    // Keep "filetype" .. "progi" and the first program only.
    int cut = 0, progs = 0;
    m.seek(0, 0);
    CBlockReader r(&m);
    while (r.next()) {
        // The counter rises only on a block named "prog", since the name is tested first; the walk
        // stops at the second one.
        if (r.name == "prog" && ++progs == 2) {
            // Steps back from the payload over the block's header to where it starts: two
            // four-byte fields plus the name. For "prog" that is 4 + 4 + 4 = 12 bytes, so a
            // payload at 1000 gives a cut at 988.
            cut = r.payloadStart - 4 - 4 - r.name.length();
            break;
        }
        m.seek(r.payloadEnd(), 0);
    }
    // Still 0 if no second program was found, and then the test would have nothing to cut.
    ASSERT_GT(cut, 0);
    CMemStream part;
    part.write(m.buffer, cut);
    part.seek(0, 0);
    CSynth b(project.get());
    b.load(&part, part.size);
    EXPECT_EQ(b.programs.count, 1);
    // The saved index was 31, but index 0 is the only one left.
    EXPECT_EQ(b.currentProgramIndex, 0);
}

TEST(SynthFiles, SoundFileReadIntoTheSynthesizer) {
    auto project = newProject();
    CSynth a(project.get());
    a.createPorts();
    const std::string dir = testTempDir();
    const CStr path = (dir + "Klang.qvs").c_str();
    ASSERT_TRUE(saveProgramFile(path, static_cast<CSynthProgram*>(a.programs.getAt(12))));
    EXPECT_EQ(a.loadProgramFile(path), 1);
    ASSERT_EQ(a.programs.count, kFactoryProgramCount + 1);
    EXPECT_EQ(a.programName(kFactoryProgramCount), "Klang");
    // This compares names too, so program 12 must itself be called "Klang"; another index needs
    // another file name.
    expectSameProgram(static_cast<CSynthProgram*>(a.programs.getAt(12)),
                      static_cast<CSynthProgram*>(a.programs.getAt(kFactoryProgramCount)));
    EXPECT_EQ(a.loadProgramFile((dir + "none.qvs").c_str()), -1);
}
