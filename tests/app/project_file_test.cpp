/*
 * Writes projects to memory streams or disk, reads them back into fresh projects, and compares the
 * bytes, the object model and the messages shown to the user. Other tests build the input by hand
 * as the string "QVF" followed by named, sized blocks, so that sizes, names and references can be
 * wrong in a controlled way. A read or save goes through a CProjectFileHost, which collects the
 * messages and holds the page state that is saved with the project. Streams have to be rewound
 * before a read. Some tests replace the component factory or the read budget rule, both global to
 * the program, and put them back before any assertion that could end the test early.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/base/block_stream.h"
#include "framework/base/file_system.h"
#include "project_fixture.h"
#include "expected_bytes.h"
#include "play_blocks.h"
#include "engine/dsp.h"
#include "engine/read_budget.h"
#include "processors/multieffect/fx_commands.h"
#include "processors/multieffect/fx_program.h"
#include "processors/vst/vst_plugin.h"
#include "test_support.h"

using namespace apptest;

namespace {

// Passing itself as the template argument makes the chained calls return FileBytes, so a whole
// file can be built in one expression; the finished bytes are in b.
struct FileBytes : ExpectedBytes<FileBytes> {};

// Emptying the stream first matters because several tests reuse one stream: shorter content would
// otherwise leave the tail of the former content behind it. The last seek puts the position on the
// magic, where readProject starts.
void fillStream(CMemStream& m, const std::vector<uint8_t>& bytes) {
    m.setSize(0);
    m.seek(0, 0);
    // An empty vector may give a null data pointer, so nothing is written for it and the stream
    // stays empty.
    if (!bytes.empty()) m.write(bytes.data(), static_cast<int>(bytes.size()));
    m.seek(0, 0);
}

// Kept as seeds of the project file fuzzer when TONAVOQ_SEED_DIR is set.
void saveSeed(const char* name, const CMemStream& s) {
    const char* dir = std::getenv("TONAVOQ_SEED_DIR");
    if (!dir) return;
    std::string path = std::string(dir) + "/" + name;
    // A seed that cannot be written is passed over in silence, since the result of the tests does
    // not depend on it.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(s.buffer, 1, s.size, f);
        std::fclose(f);
    }
}

// Uses EXPECT because ASSERT works only in functions that return void. After a failed write the
// caller therefore goes on with whatever the stream holds, but the test is marked as failed.
CMemStream& saved(Built& b, CProjectFileHost& host, CMemStream& m) {
    EXPECT_TRUE(writeProject(b.root, &host, &m));
    return m;
}

// Gives nullptr when the project has no sequencer among its direct children, which callers check
// before they use the result. The cast relies on type alone.
CSequencer* firstSequencer(CProject* p) {
    for (CComp* c : listItems<CComp>(p->children))
        if (c->type == compSequencer) return static_cast<CSequencer*>(c);
    return nullptr;
}

// The offsets at which the top-level blocks of a project file start.
std::vector<int> blockOffsets(CMemStream& m) {
    std::vector<int> at;
    m.seek(0, 0);
    // Moves past the magic, which is a string and not a block; the block reader has to start on
    // the first block header.
    m.readString();
    CBlockReader r(&m);
    while (true) {
        // The position is taken before next(), which reads the name and size; afterwards it would
        // point at the payload. For a file starting with "QVF" (a 4-byte length and 3 letters) the
        // first offset is 7.
        const int start = m.tell();
        if (!r.next()) break;
        at.push_back(start);
        // Jumps over the payload, so the next turn starts on a header again. The stream is left at
        // its end, and a caller that wants to read it has to rewind it.
        r.skip();
    }
    return at;
}

}  // namespace

// Equal bytes and an equal model are both needed: a field that the writer leaves out would give
// two identical files although the loaded project had lost it, and only the model comparison would
// show that.
TEST(ProjectFile, SavedLoadedAndSavedAgainIsByteIdenticalAndTheModelEqual) {
    Built built = buildProject();
    CProjectFileHost host;
    // Pages, the current page and the scroll position belong to the host and not to the project,
    // yet they are saved in the same file. They get values here that a fresh host2 can only have
    // from the read.
    host.pages.add(CStr("Modular"));
    host.pages.add(CStr("Mixer"));
    host.currentPage = 1;
    host.modularScroll[0] = 12;
    CMemStream first;
    saved(built, host, first);
    saveSeed("whole_project", first);
    EXPECT_FALSE(built.root->modified);

    CProject* loaded = newProject();
    CProjectFileHost host2;
    first.seek(0, 0);
    ASSERT_TRUE(readProject(loaded, &host2, &first));
    // The text after << is evaluated only when the check fails, so getAt(0) is not called on an
    // empty message list.
    EXPECT_TRUE(host2.messages.count() == 0) << host2.messages.getAt(0).text();
    EXPECT_EQ(host2.pages.count(), 2);
    EXPECT_EQ(host2.currentPage, 1);
    // The current page is 1, "Mixer", so the modular page is not the one showing.
    EXPECT_FALSE(host2.modularVisible);
    EXPECT_EQ(host2.modularScroll[0], 12);

    CMemStream second;
    ASSERT_TRUE(writeProject(loaded, &host2, &second));
    // Dumped before the comparison, because a failing ASSERT below would leave the test without
    // writing the two files needed to find the difference.
    if (std::getenv("TONAVOQ_DUMP")) {
        first.saveToFile(CStr("/tmp/pf_first.bin"));
        second.saveToFile(CStr("/tmp/pf_second.bin"));
    }
    ASSERT_EQ(first.size, second.size);
    // Compared as a bool so that a failure does not print the contents of both vectors.
    EXPECT_TRUE(bytesOf(first) == bytesOf(second));
    expectSameProject(built.root, loaded);

    // The references came back: the track cable, the lane targets, the alias.
    CSequencer* seq = firstSequencer(loaded);
    ASSERT_NE(seq, nullptr);
    CTrack* drum = seq->trackAt(3);
    ASSERT_EQ(drum->midiCables.count, 2);  // from MIDI In, from the instrument track
    // The order of the two cables is not relied on: the one from the instrument track is found by
    // the type of its source, and the other comes from MIDI In.
    CMidiCable* between = nullptr;
    for (CMidiCable* c : listItems<CMidiCable>(drum->midiCables))
        if (c->source && c->source->type == compTrack) between = c;
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(between->source, seq->trackAt(1));
    // Track and pin are references inside the loaded sequencer, so these compare with objects of
    // the loaded project, not with those of the built one.
    EXPECT_EQ(between->sourcePin, seq->trackAt(1)->firstMidiOutput());
    CControllerLane* sendLane = static_cast<CControllerLane*>(seq->trackAt(1)->controllerLanes.getAt(0));
    CSynth* synth = nullptr;
    for (CComp* c : listItems<CComp>(loaded->children))
        if (c->type == compSynth) synth = static_cast<CSynth*>(c);
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(reinterpret_cast<CBase*>(sendLane->target), synth->firstOutputChannel()->sends[0]);
    CControllerLane* fxLane = static_cast<CControllerLane*>(seq->trackAt(1)->controllerLanes.getAt(1));
    EXPECT_EQ(fxLane->target, synth->firstOutputChannel()->inserts.getAt(0));
    CLane* instLane = static_cast<CLane*>(seq->currentProgram()->lanes.getAt(1));
    CPart* alias = static_cast<CPart*>(instLane->parts.getAt(1));
    // The alias has to point at the pool entry of the loaded sequencer itself, and that entry has
    // to count it: one alias gives aliasCount 1.
    EXPECT_EQ(alias->aliasSource, seq->partPool.getAt(0));
    EXPECT_EQ(alias->aliasSource->aliasCount, 1);
    EXPECT_EQ(std::string(alias->getName().text()), "Loop");
    // The MIDI In cable into the instrument track is the track's again.
    EXPECT_EQ(seq->trackAt(1)->midiCables.count, 1);
    EXPECT_EQ(seq->midiCables.count, 0);
    delete loaded;
    delete built.root;
}

// Fixes the order in which the writer puts the project's own blocks, before and after the
// component blocks. The component blocks in between vary with the project and are not compared.
TEST(ProjectFile, TheProjectLevelBlocksComeInTheirOrder) {
    Built built = buildProject();
    CProjectFileHost host;
    host.pages.add(CStr("Modular"));
    CMemStream m;
    saved(built, host, m);
    std::vector<std::string> names;
    m.seek(0, 0);
    EXPECT_EQ(std::string(m.readString().text()), "QVF");
    CBlockReader r(&m);
    while (r.next()) {
        const std::string n = r.name.text();
        // Runs of the same name count once, so a block type repeated back to back, such as one
        // "page" for each page, does not make the expected list depend on how many there are.
        if (names.empty() || names.back() != n) names.push_back(n);
        r.skip();
    }
    std::vector<std::string> head(names.begin(), names.begin() + 7);
    EXPECT_EQ(head, (std::vector<std::string>{"bpm", "loop", "audiodir", "samples2", "page", "pagei", "pageModular"}));
    std::vector<std::string> tail;
    bool afterComponents = false;
    for (const std::string& n : names) {
        // The tail starts at "mixer", the first block after the components. The cable blocks "ac"
        // and "mc" are left out, as their number depends on how the project is wired.
        if (n == "mixer") afterComponents = true;
        if (afterComponents && n != "ac" && n != "mc") tail.push_back(n);
    }
    EXPECT_EQ(tail, (std::vector<std::string>{"mixer", "mixed", "ccplay", "ccstop", "ccrew", "ccrec", "ccbpm", "cm",
                                              "cmap", "cmi", "cmed", "automap", "modsb"}));
    delete built.root;
}

TEST(ProjectFile, ABareMagicGivesAnEmptyProjectWithAModularPageAndOneMap) {
    CProject* p = newProject();
    // Set beforehand so that the check below proves that the read cleared it.
    p->modified = true;
    CProjectFileHost host;
    CMemStream m;
    fillStream(m, FileBytes().str("QVF").b);
    ASSERT_TRUE(readProject(p, &host, &m));
    EXPECT_EQ(p->children.count, 0);
    EXPECT_EQ(host.pages.count(), 1);
    EXPECT_EQ(std::string(host.pages.getAt(0).text()), "Modular");
    EXPECT_EQ(p->controllerMaps.count, 1);
    EXPECT_FALSE(p->modified);
    EXPECT_EQ(host.messages.count(), 0);
    delete p;
}

// The magic has to be checked before anything of the old project is given up. The four inputs are
// a wrong last letter, a length of 4 with no letters after it, an empty stream and a string one
// letter too long. Each gives false without a message, and the same project is used for all four
// to show that it stays in place.
TEST(ProjectFile, AWrongMagicLeavesTheProjectAsItWas) {
    Built built = buildProject();
    CProjectFileHost host;
    CMemStream m;
    for (const std::vector<uint8_t>& bytes :
         {FileBytes().str("QVX").b, FileBytes().i32(4).b, std::vector<uint8_t>{}, FileBytes().str("QVFF").b}) {
        fillStream(m, bytes);
        const int children = built.root->children.count;
        EXPECT_FALSE(readProject(built.root, &host, &m));
        EXPECT_EQ(built.root->children.count, children);
    }
    EXPECT_EQ(host.messages.count(), 0);
    delete built.root;
}

// Each damaged block gives its own message, here one too long and one too short, and neither
// disturbs its neighbours. The reader takes 1 from "loop" and passes over the 99, so "bpm" is
// found where the declared 8 bytes end; "ccplay" has only 2 bytes, and "ccstop" after it still
// gives 33.
TEST(ProjectFile, AShortBlockGivesOneMessageAndTheNextBlockIsRead) {
    CProject* p = newProject();
    CProjectFileHost host;
    CMemStream m;
    // "loop" declares 8 bytes and carries 4 of its own + 4 that belong to it.
    fillStream(m, FileBytes().str("QVF").header("loop", 8).i32(1).i32(99).header("bpm", 4).f32(90.0f).header("ccplay", 2).u8(7).u8(0)
                .header("ccstop", 4).i32(33).b);
    ASSERT_TRUE(readProject(p, &host, &m));
    EXPECT_EQ(p->loopOn, 1);
    EXPECT_EQ(p->tempo, 90.0f);
    EXPECT_EQ(p->learnedControllers[1], 33);
    ASSERT_EQ(host.messages.count(), 2);
    EXPECT_EQ(std::string(host.messages.getAt(0).text()), "Error reading block: 'loop' (8). Trying to read rest of file...");
    EXPECT_EQ(std::string(host.messages.getAt(1).text()), "Error reading block: 'ccplay' (2). Trying to read rest of file...");
    delete p;
}

// A block longer or shorter than its fields gives the one message, and the
// next block is read from where this one's size says it ends. Blocks of
// the right size give none, also those that find nothing to apply to.
TEST(ProjectFile, ABlockLongerOrShorterThanItsFieldsGivesTheMessage) {
    // The size in the header always matches the bytes that follow it; only the fields disagree
    // with it. The reader can thus find the next block in each case, and the message is about the
    // content of this one.
    struct Case {
        const char* name;
        std::vector<uint8_t> fields;  // what the writer writes
        int extra;                    // bytes added (or taken off) the payload
    };
    const std::vector<uint8_t> page = FileBytes().str("Mixer").i32(0).i32(0).i32(0).i32(0).b;
    const std::vector<uint8_t> map = FileBytes().str("program").u8(1).u8(0).u8(0).u8(0).i32(0).i32(0).i32(0).b;
    const std::vector<uint8_t> automap = FileBytes().i32(2).i32(70).i32(71).b;
    const std::vector<uint8_t> hide = FileBytes().i32(1).b;
    const std::vector<uint8_t> editor = FileBytes().i32(1).i32(2).i32(3).i32(4).i32(0).i32(0).i32(-1).i32(0).b;
    const std::vector<uint8_t> cable = FileBytes().u8(0).i32(0).u8(0).u8(0).i32(1).u8(0).b;
    const Case cases[] = {
        {"page", page, 0},       {"page", page, 4},       {"page", page, -4},       {"cm", map, 0},
        {"cm", map, 4},          {"cm", map, -4},         {"automap", automap, 0},  {"automap", automap, 4},
        {"automap", automap, -4}, {"hideChs", hide, 0},   {"hideChs", hide, 4},     {"hideChs", hide, -4},
        {"comped", editor, 0},   {"comped", editor, 4},   {"comped", editor, -4},   {"ac", cable, 0},
        {"ac", cable, 4},        {"ac", cable, -4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> payload = c.fields;
        // For "automap" with 12 bytes (a count of 2 and two numbers), 4 extra bytes make a block
        // of 16, and 4 fewer make one of 8 that lacks its second number. "hideChs" cut by 4 is
        // left with no payload at all.
        if (c.extra > 0) payload.insert(payload.end(), static_cast<size_t>(c.extra), 0x5A);
        if (c.extra < 0) payload.resize(payload.size() - static_cast<size_t>(-c.extra));
        const int size = static_cast<int>(payload.size());
        CProject* p = newProject();
        CProjectFileHost host;
        CMemStream m;
        fillStream(m, FileBytes().str("QVF").header(c.name, size).raw(payload).header("bpm", 4).f32(93.0f).b);
        ASSERT_TRUE(readProject(p, &host, &m));
        // The tempo comes from the block after the tested one, so it shows that the reader went on
        // at the right place whatever the tested block did with its payload.
        EXPECT_EQ(p->tempo, 93.0f) << c.name << " " << c.extra;
        if (c.extra == 0) {
            EXPECT_EQ(host.messages.count(), 0) << c.name;
        } else {
            EXPECT_EQ(host.messages.count(), 1) << c.name << " " << c.extra;
            // EXPECT above does not end the test, so the first message is looked at only when
            // there is one.
            if (host.messages.count() == 1)
                EXPECT_EQ(std::string(host.messages.getAt(0).text()),
                          std::string("Error reading block: '") + c.name + "' (" + std::to_string(size) +
                              "). Trying to read rest of file...");
        }
        delete p;
    }
}

// A negative size gives no place where the next block could start, so the read cannot go on as it
// does after a short or long block. The first message names the bad size, the second says that
// opening failed, and the project is reset. The result is still true, because the old project has
// been replaced, if only by an empty one.
TEST(ProjectFile, ANegativeSizeResetsToAnEmptyProjectWithItsDevices) {
    CProject* p = newProject();
    p->projectPath = "x.qv";
    CProjectFileHost host;
    CMemStream m;
    fillStream(m, FileBytes().str("QVF").header("bpm", 4).f32(90.0f).header("odd", -5).i32(0).b);
    ASSERT_TRUE(readProject(p, &host, &m));
    ASSERT_EQ(host.messages.count(), 2);
    EXPECT_EQ(std::string(host.messages.getAt(0).text()), "Block size error: 'odd' (-5).");
    EXPECT_EQ(std::string(host.messages.getAt(1).text()), "openProject error: loading block 'odd' (-5)");
    // With the path gone, the emptied project is no longer tied to the file that failed to load.
    EXPECT_TRUE(p->projectPath.isEmpty());
    EXPECT_NE(p->findMidiInComp(), nullptr);
    EXPECT_NE(p->findAudioOutComp(), nullptr);
    delete p;
}

// Shared with makeAllButUnmade, which is installed as a plain function and so cannot carry values
// of its own. Both have to be set before the hook is used. -1 matches no component in a file,
// where the type is one byte.
int unmadeComponentType = -1;
bool unmadeLoadFails = false;

// A component whose memory runs out while it reads its payload.
class CLoadOutOfMemory : public CComp {
public:
    // The type is set by hand so that the object passes for the component the file asked for.
    CLoadOutOfMemory(CProject* p, int t) : CComp(p) { type = t; }
    // Throws whatever the size, so the blocks of the test need no payload of their own to reach
    // the failure.
    void load(CStream*, int) override { throw std::bad_alloc(); }
};

// Stands in for the normal factory and fails for one type only. nullptr means that the component
// cannot be made at all; the other variant is made but runs out of memory in load(), so that both
// stages of the failure are covered.
CComp* makeAllButUnmade(CProject* p, int type) {
    if (type != unmadeComponentType) return createAppComponent(p, 1, type);
    return unmadeLoadFails ? new CLoadOutOfMemory(p, type) : nullptr;
}

// A component that cannot be made, or whose load runs out of memory, ends
// the read: the message names it (its block for an insert) and the project
// is an empty one with its devices, not one that silently lacks the
// component, nor a program ended by the failure.
TEST(ProjectFile, AComponentThatCannotBeMadeResetsToAnEmptyProject) {
    // The %d in each message takes the size of the block that failed. A component is named by its
    // own name, an insert by the name of its block.
    const struct {
        const char* what;
        int unmade;
        bool loadFails;
        const char* message;
    } cases[] = {
        {"synthesizer", compSynth, false, "openProject error: loading comp 'Lead' (%d)"},
        {"insert", compMultiEffect, false, "openProject error: loading block 'insert2' (%d)"},
        {"synthesizer's load", compSynth, true, "openProject error: loading comp 'Lead' (%d)"},
        {"insert's load", compMultiEffect, true, "openProject error: loading block 'insert2' (%d)"},
    };
    for (const auto& c : cases) {
        FileBytes comps, lead, out, echo;
        comps.u8(1).u8(1).u8(0).i32(0).i32(0).str("tonavo").i32(1).i32(0).i32(0).i32(0);
        lead.u8(1).u8(compSynth).u8(1).i32(40).i32(40).str("Lead").i32(1).i32(0).i32(0).i32(0);
        // "Out" comes before the failing block in the file, so it is already in the project when
        // the failure happens. Its absence afterwards shows that the project was emptied and not
        // just left incomplete.
        out.u8(1).u8(compAudioOut).u8(1).i32(80).i32(80).str("Out").i32(1).i32(0).i32(0).i32(0);
        echo.u8(1).u8(compMultiEffect).u8(4).i32(0).i32(0).str("Echo").i32(1).i32(0).i32(0).i32(0);
        FileBytes f;
        f.str("QVF").header("comp2", static_cast<int>(comps.b.size())).raw(comps.b);
        f.header("comp2", static_cast<int>(out.b.size())).raw(out.b).header("aout", 4).i32(2);
        // An insert goes to the channel made last, so this block has to follow the "aout" of
        // "Out".
        f.header("insert2", static_cast<int>(echo.b.size())).raw(echo.b);
        f.header("comp2", static_cast<int>(lead.b.size())).raw(lead.b).header("bpm", 4).f32(90.0f);
        // Both blocks come to 35 bytes: 3 single bytes, two ints (8), the name with its length (4
        // + 4) and four ints (16). The expected text then ends in "(35)".
        const int size = static_cast<int>((c.unmade == compSynth ? lead : echo).b.size());
        CProject* p = newProject();
        p->projectPath = "song.qv";
        CProjectFileHost host;
        CMemStream m;
        fillStream(m, f.b);
        unmadeComponentType = c.unmade;
        unmadeLoadFails = c.loadFails;
        setCreateComponentHook(makeAllButUnmade);
        bool read = false;
        // An exception that left readProject is caught here so that it becomes a failed check with
        // the case's name; uncaught, it would leave the test with the failing hook still
        // installed.
        bool escaped = false;
        try {
            read = readProject(p, &host, &m);
        } catch (...) {
            escaped = true;
        }
        // Puts the normal factory back before the first ASSERT, which may return at once. Later
        // tests would otherwise still get the failing components.
        registerComponentFactory();
        ASSERT_FALSE(escaped) << c.what;
        EXPECT_TRUE(read) << c.what;
        char text[96];
        std::snprintf(text, sizeof text, c.message, size);
        ASSERT_EQ(host.messages.count(), 1) << c.what;
        EXPECT_EQ(std::string(host.messages.getAt(0).text()), text) << c.what;
        EXPECT_TRUE(p->projectPath.isEmpty()) << c.what;
        // The reset makes devices of its own, so the list need not be empty; what may not be there
        // is anything that came from the file.
        for (CComp* comp : listItems<CComp>(p->children)) {
            EXPECT_NE(std::string(comp->getName().text()), "Lead") << c.what;
            EXPECT_NE(std::string(comp->getName().text()), "Out") << c.what;
        }
        EXPECT_NE(p->findMidiInComp(), nullptr) << c.what;
        EXPECT_NE(p->findAudioOutComp(), nullptr) << c.what;
        delete p;
    }
}

// Sizes are right throughout, so no message is expected, although 4 of the 20 automap entries and
// two of the audio cables are dropped.
TEST(ProjectFile, AutomapKeepsTheFirstSixteenAndTheCableEndsResolve) {
    CProject* p = newProject();
    CProjectFileHost host;
    CMemStream m;
    FileBytes f;
    // 84 bytes are the count and 20 numbers of 4 bytes each. The count of 20 is what the file
    // claims; remote takes the first sixteen, 100 to 115.
    f.str("QVF").header("automap", 84).i32(20);
    for (int i = 0; i < 20; ++i) f.i32(100 + i);
    FileBytes root;
    root.u8(1).u8(1).u8(0).i32(0).i32(0).str("tonavo").i32(1).i32(0).i32(0).i32(0);
    // The pins of a component are blocks of their own that follow it. These give the root one MIDI
    // output and one output channel, which the cables below use as sources.
    f.header("comp2", static_cast<int>(root.b.size())).raw(root.b).header("mout", 0).header("aout", 4).i32(2);
    // A MIDI In, a synth-like plain component with a MIDI input, and cables.
    auto comp = [&f](int type, const char* name, std::vector<std::pair<const char*, int>> pins) {
        // A negative number in pins stands for a block without payload, as the MIDI pins have; any
        // other number is written as the single int of an audio pin block.
        FileBytes c;
        c.u8(1).u8(type).u8(1).i32(0).i32(0).str(name).i32(1).i32(0).i32(0).i32(0);
        f.header("comp2", static_cast<int>(c.b.size())).raw(c.b);
        for (auto& pin : pins) {
            if (pin.second < 0) f.header(pin.first, 0);
            else f.header(pin.first, 4).i32(pin.second);
        }
    };
    comp(10, "MIDI In", {{"mout", -1}});
    comp(0, "Thing", {{"min", -1}, {"ain", 2}, {"aout", 2}});
    // Strip numbers all 0 read as none.
    f.header("strip2", 52).f32(1).f32(0).f32(0).f32(1).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0).u8(0).u8(0);
    // Completes the 52 bytes of the strip block: four floats (16), eight single bytes (8) and
    // these seven ints (28). It applies to the channel made last, the output of "Thing", whose
    // four slots are then expected to read -1.
    for (int i = 0; i < 7; ++i) f.i32(0);
    // The first int is the index of the source among the children and the second that of the
    // destination, so 1 is "Thing". A source index of -1 means the root.
    f.header("mc", 12).u8(0).i32(-1).u8(0).u8(0).i32(1).u8(0);   // from the root
    f.header("mc", 12).u8(0).i32(0).u8(0).u8(0).i32(1).u8(0);    // MIDI In to Thing
    f.header("ac", 12).u8(0).i32(1).u8(0).u8(0).i32(1).u8(5);    // no input pin 5
    f.header("ac", 12).u8(0).i32(7).u8(0).u8(0).i32(1).u8(0);    // no source 7
    // A first byte of 0xFF also means the root. The index 3 beside it is then not used; with two
    // children it would name nothing.
    f.header("ac", 12).u8(0xFF).i32(3).u8(0).u8(0).i32(1).u8(0); // from the root
    fillStream(m, f.b);
    ASSERT_TRUE(readProject(p, &host, &m));
    EXPECT_EQ(host.messages.count(), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p->remote[i].controller, 100 + i);
    ASSERT_EQ(p->children.count, 2);
    CComp* thing = static_cast<CComp*>(p->children.getAt(1));
    ASSERT_EQ(thing->midiCables.count, 2);
    // Cables are added in the order of their blocks, so the first is the one from the root.
    EXPECT_EQ(static_cast<CMidiCable*>(thing->midiCables.getAt(0))->sourcePin, p->firstMidiOutput());
    ASSERT_EQ(thing->audioCables.count, 1);
    EXPECT_EQ(static_cast<CAudioCable*>(thing->audioCables.getAt(0))->sourceChannel, p->firstOutputChannel());
    CChannel* ch = thing->firstOutputChannel();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ch->stripSlots[k], -1);
    delete p;
}

// The file holds the component block alone, with no pin blocks after it, and a component from the
// factory starts without pins. The reader has to supply the missing ones, or nothing could be
// connected to the output.
TEST(ProjectFile, AnAudioOutWithoutPinsGetsAChannelAndAMidiInput) {
    CProject* p = newProject();
    CProjectFileHost host;
    CMemStream m;
    FileBytes c;
    c.u8(1).u8(13).u8(1).i32(0).i32(0).str("Out").i32(1).i32(0).i32(0).i32(0);
    fillStream(m, FileBytes().str("QVF").header("comp2", static_cast<int>(c.b.size())).raw(c.b).b);
    ASSERT_TRUE(readProject(p, &host, &m));
    CComp* out = p->findAudioOutComp();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->outputChannels.count, 1);
    EXPECT_EQ(out->midiInputs.count, 1);
    delete p;
}

// A project the program makes and saves always comes back whole: sixteen
// synthesizers (each with its factory bank), each with a Multi Effect
// insert holding an enabled Delay, saved to disk and opened again.
TEST(ProjectFile, SixteenSynthesizersWithADelayEachComeBackWhole) {
    CProject* p = newProject();
    p->createPorts();
    for (int i = 0; i < 16; ++i) {
        CSynth* synth = new CSynth(p);
        synth->createPorts();
        synth->setName(CStr("Synth ") + intToStr(i + 1));
        // Made by hand, so the buffers have to be given the project's block size here; the same
        // holds for place and hostChannel of the insert below.
        synth->allocPinBuffers(p->blockSize);
        p->children.add(synth);
        CChannel* ch = synth->firstOutputChannel();
        CMultiEffect* rack = new CMultiEffect(p);
        rack->createPorts();
        rack->place = placeInsert;
        rack->hostChannel = ch;
        ch->inserts.add(rack);
        ASSERT_TRUE(addEffect(rack, kFxDelay));
        CDsp* delay = static_cast<CDsp*>(rack->currentFxProgram()->effects.getAt(0));
        delay->setEnabled(1);
    }
    const std::string path = testTempDir() + "sixteen.qv";
    CProjectFileHost host;
    // Goes through a file on disk, not a stream, so that the whole path of saving and opening is
    // covered under the program's own read budget.
    ASSERT_TRUE(saveProjectFile(p, &host, CStr(path.c_str())));
    delete p;

    CProject* back = newProject();
    CProjectFileHost host2;
    ASSERT_TRUE(openProjectFile(back, &host2, CStr(path.c_str())));
    // A read that ran out of its budget would say so here, before the counts below show what is
    // missing.
    EXPECT_EQ(host2.messages.count(), 0) << host2.messages.getAt(0).text();
    int synths = 0, delays = 0;
    for (CComp* c : listItems<CComp>(back->children)) {
        if (c->type != compSynth) continue;
        ++synths;
        CChannel* ch = c->firstOutputChannel();
        ASSERT_NE(ch, nullptr);
        ASSERT_EQ(ch->inserts.count, 1);
        CMultiEffect* rack = static_cast<CMultiEffect*>(ch->inserts.getAt(0));
        ASSERT_NE(rack->currentFxProgram(), nullptr);
        // Counts only a Delay that is still enabled, so an effect that comes back switched off
        // fails the total of 16.
        for (CDsp* fx : listItems<CDsp>(rack->currentFxProgram()->effects))
            if (fx->type == kFxDelay && fx->enabled) ++delays;
    }
    EXPECT_EQ(synths, 16);
    EXPECT_EQ(delays, 16);
    delete back;
}

// A MIDI Chs comes back as itself with the one pair of pins it was saved
// with, however often it is saved and read, and still re-channels.
TEST(ProjectFile, AMidiChsKeepsItsOnePairOfPinsThroughSavesAndReads) {
    CProject* p = newProject();
    p->createPorts();
    // Comes with its pins, so there is no createPorts() call. The factory hands the same class out
    // without pins and the file's blocks supply them; if both sources counted, the read component
    // would have two pairs.
    CMidiChannels* chs = new CMidiChannels(p);
    chs->allocPinBuffers(p->blockSize);
    p->children.add(chs);
    CComp* in = p->findMidiInComp();
    ASSERT_NE(in, nullptr);
    chs->midiCables.add(chs->newMidiCable(in, in->firstMidiOutput(), chs->firstMidiInput()));
    std::vector<uint8_t> first;
    for (int round = 0; round < 3; ++round) {
        CProjectFileHost host;
        CMemStream m;
        ASSERT_TRUE(writeProject(p, &host, &m));
        // The first save is the reference for all rounds. Each round saves the project that the
        // round before has read, so a pin gained or lost on a read would show as different bytes.
        if (round == 0) first = bytesOf(m);
        EXPECT_TRUE(bytesOf(m) == first) << "round " << round;
        delete p;
        p = newProject();
        m.seek(0, 0);
        ASSERT_TRUE(readProject(p, &host, &m));
        EXPECT_EQ(host.messages.count(), 0);
        CMidiChannels* back = nullptr;
        for (CComp* c : listItems<CComp>(p->children))
            if (c->type == compMidiChannels) back = dynamic_cast<CMidiChannels*>(c);
        ASSERT_NE(back, nullptr) << "round " << round;
        EXPECT_EQ(back->midiInputs.count, 1) << "round " << round;
        EXPECT_EQ(back->midiOutputs.count, 1) << "round " << round;
        ASSERT_EQ(back->midiCables.count, 1) << "round " << round;
        EXPECT_EQ(static_cast<CMidiCable*>(back->midiCables.getAt(0))->source, p->findMidiInComp());
        // A note on channel 3 passes, mapped to channel 10.
        back->channelMap[2] = 9;
        p->prepare(64);
        // The status is in the low byte, the note in the next and the velocity above it. 0x92 is a
        // note-on with channel index 2; the map turns index 2 into 9, so 0x99 comes out with note
        // 60 and velocity 100 unchanged.
        back->firstMidiInput()->addMessage(0.0, 0x92u | (60 << 8) | (100 << 16));
        back->processBlock(64);
        ASSERT_EQ(back->firstMidiOutput()->count, 1);
        EXPECT_EQ(back->firstMidiOutput()->at(0)->message, 0x99u | (60 << 8) | (100 << 16));
        // Back to the value it was saved with: this project is written in the next round and has
        // to match the bytes of the first.
        back->channelMap[2] = 2;
    }
    delete p;
}

// Taking one input pin out of the file makes the sequencer's saved pin count differ from the count
// its tracks give. The cable from MIDI In is then dropped, while the cable between two tracks is
// stored with the song and stays.
TEST(ProjectFile, ASongSavedWithOtherPinCountsGetsTheAutoModesAndLosesItsInputCables) {
    Built built = buildProject();
    CProjectFileHost host;
    CMemStream m;
    saved(built, host, m);
    // Drop the first "min" block of the sequencer: the song has more inputs
    // than the file had.
    std::vector<uint8_t> bytes = bytesOf(m);
    CMemStream scan;
    fillStream(scan, bytes);
    scan.readString();
    CBlockReader r(&scan);
    int cut = -1, cutSize = 0;
    while (true) {
        const int start = scan.tell();
        if (!r.next()) break;
        if (r.name == "min" && cut < 0) {
            cut = start;
            // next() has read only the header, so this is the length of the header: 11 bytes for
            // "min" (4 for the length, 3 letters, 4 for the size). A MIDI pin has no payload, so
            // that is the whole block.
            cutSize = scan.tell() - start;
        }
        r.skip();
    }
    // If no such block was found, cut is still -1 and the erase below would start before the
    // vector.
    ASSERT_GT(cut, 0);
    bytes.erase(bytes.begin() + cut, bytes.begin() + cut + cutSize);
    CProject* p = newProject();
    fillStream(m, bytes);
    ASSERT_TRUE(readProject(p, &host, &m));
    CSequencer* seq = firstSequencer(p);
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->options[kOptThruMode], kModeAuto);
    EXPECT_EQ(seq->options[kOptMonitorMode], kModeManual);
    EXPECT_EQ(seq->trackAt(1)->midiCables.count, 0);  // the MIDI In cable is gone
    EXPECT_EQ(seq->trackAt(3)->midiCables.count, 1);  // the song's own cable stays
    delete p;
    delete built.root;
}

// A component whose memory runs out while it writes its payload.
class CSaveOutOfMemory : public CComp {
public:
    explicit CSaveOutOfMemory(CProject* p) : CComp(p) {}
    // Called in the middle of the write, after the components listed before it have already gone
    // to the stream.
    void save(CStream*) override { throw std::bad_alloc(); }
};

// A save that fails (a folder that is not there, a component whose memory
// runs out while it writes) says so, keeps the old file and the modified
// flag, and the program goes on.
TEST(ProjectFile, AFailedSaveKeepsTheModifiedFlagAndTheOldFile) {
    const char* const writeError = "There was an error writing the project. Free up some disk space then try again";
    const struct {
        const char* what;
        bool missingFolder;
        bool outOfMemory;
    } cases[] = {{"missing folder", true, false}, {"component out of memory", false, true}};
    for (const auto& c : cases) {
        Built built = buildProject();
        CProjectFileHost host;
        const std::string dir = testTempDir();
        const CStr path = CStr((dir + "song.qv").c_str());
        // A good save comes first, so that there is an old file to protect and a project path to
        // keep.
        ASSERT_TRUE(saveProjectFile(built.root, &host, path)) << c.what;
        EXPECT_FALSE(built.root->modified) << c.what;
        CMemStream before;
        ASSERT_TRUE(before.loadFromFile(path)) << c.what;
        // The save above has cleared the flag; it has to be set again, or the check after the
        // failed save would prove nothing.
        built.root->modified = true;
        CComp* failing = nullptr;
        if (c.outOfMemory) {
            failing = new CSaveOutOfMemory(built.root);
            failing->setName("Failing");
            built.root->children.add(failing);
        }
        // The missing folder is a different target from the saved path, which makes the later
        // check of projectPath meaningful: a failed save may not move the project to the new name.
        const CStr target = c.missingFolder ? CStr((dir + "missing" + testPathSep() + "song.qv").c_str()) : path;
        bool saved = true;
        bool escaped = false;
        try {
            saved = saveProjectFile(built.root, &host, target);
        } catch (...) {
            escaped = true;
        }
        ASSERT_FALSE(escaped) << c.what;
        EXPECT_FALSE(saved) << c.what;
        EXPECT_TRUE(built.root->modified) << c.what;
        std::vector<std::string> expected;
        // The component's failure is reported first, with the path, and the general write error
        // follows it. With the missing folder there is only the write error.
        if (c.outOfMemory) expected.push_back(std::string("There was an error saving ") + path.text());
        expected.push_back(writeError);
        std::vector<std::string> shown;
        for (int i = 0; i < host.messages.count(); ++i) shown.push_back(host.messages.getAt(i).text());
        EXPECT_EQ(shown, expected) << c.what;
        EXPECT_EQ(std::string(built.root->projectPath.text()), path.text()) << c.what;
        // The half-written temporary file may not stay beside the project.
        EXPECT_FALSE(fileExists(path + CStr(".tmp"))) << c.what;
        CMemStream after;
        ASSERT_TRUE(after.loadFromFile(path)) << c.what;
        EXPECT_TRUE(bytesOf(before) == bytesOf(after)) << c.what;
        if (failing) {
            // Taken out of the list before it is deleted, since deleting the root later would
            // otherwise delete it a second time.
            built.root->children.remove(failing);
            delete failing;
        }
        // And it opens again.
        CProject* p = newProject();
        CProjectFileHost host2;
        ASSERT_TRUE(openProjectFile(p, &host2, path)) << c.what;
        EXPECT_EQ(std::string(p->projectPath.text()), path.text()) << c.what;
        EXPECT_NE(firstSequencer(p), nullptr) << c.what;
        delete p;
        delete built.root;
    }
}

// Compares the exact class with typeid, because a dynamic_cast to CComp would also accept any
// class derived from it. 255 is the highest type the one-byte field of a file can hold, so damaged
// types are covered as well.
TEST(ComponentFactory, MakesTheKnownClassesAndPlainComponentsForTheRest) {
    CProject* p = newProject();
    for (int type : {0, 1, 5, 8, 14, 16, 17, 255}) {
        CComp* c = createAppComponent(p, 1, type);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(typeid(*c) == typeid(CComp)) << type;
        // The component was not added to the project, so the test has to delete it.
        delete c;
    }
    const std::pair<int, const std::type_info*> known[] = {
        {2, &typeid(CVstPlugin)},  {3, &typeid(CSynth)},      {4, &typeid(CSequencer)}, {7, &typeid(CMultiEffect)}, {9, &typeid(CGroup)},
        {10, &typeid(CMidiIn)},    {11, &typeid(CMidiOut)},  {12, &typeid(CAudioIn)},    {13, &typeid(CAudioOut)},
        {15, &typeid(CArpeggiator)}, {6, &typeid(CMidiChannels)}};
    for (const auto& k : known) {
        CComp* c = createAppComponent(p, 1, k.first);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(typeid(*c) == *k.second) << k.first;
        // Without pins: the blocks that follow the component give them.
        EXPECT_EQ(c->midiInputs.count + c->midiOutputs.count + c->audioInputs.count + c->outputChannels.count, 0)
            << k.first;
        delete c;
    }
    delete p;
}

// Damaged files: the whole project cut at every block boundary and at
// points inside blocks, blocks made longer than the file, negative sizes,
// unknown names. Each loads what it can, with at most one message (two for
// a negative size, which resets), and never crashes or hangs.
TEST(ProjectFileDamage, CutsSizesAndNamesLoadWhatTheyCan) {
    Built built = buildProject();
    CProjectFileHost host;
    CMemStream whole;
    saved(built, host, whole);
    const std::vector<uint8_t> good = bytesOf(whole);
    const std::vector<int> offsets = blockOffsets(whole);
    // Guards against a test that passes because there was hardly anything to cut.
    ASSERT_GT(offsets.size(), 40u);

    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
        int maxMessages;
    };
    std::vector<Case> cases;
    // A file that ends exactly between two blocks looks complete, so no message is allowed. The
    // first of these cuts leaves only the magic.
    for (int at : offsets) cases.push_back({"cut at block " + std::to_string(at), {good.begin(), good.begin() + at}, 0});
    // A fixed start value gives the same cuts on each run, so a failing case can be repeated. The
    // low 8 bits are shifted out because they vary least in a generator of this kind.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (size_t i = 0; i + 1 < offsets.size(); i += 3) {
        const int a = offsets[i], b = offsets[i + 1];
        if (b - a < 2) continue;
        // Falls strictly inside the block: for a block from 100 to 111 the remainder is 0 to 9, so
        // the cut is at 101 to 110. A block of one byte has no inside and would divide by zero,
        // hence the check before.
        const int at = a + 1 + static_cast<int>(next() % static_cast<uint32_t>(b - a - 1));
        cases.push_back({"cut inside block at " + std::to_string(at), {good.begin(), good.begin() + at}, 1});
    }
    // Sizes beyond the file, negative sizes, unknown names, for a sample of blocks.
    for (size_t i = 1; i < offsets.size(); i += 9) {
        const int at = offsets[i];
        int32_t nameLength;
        std::memcpy(&nameLength, &good[at], 4);
        // The size follows the name, which follows its own 4-byte length. For "loop" at offset 22
        // that is 22 + 4 + 4 = 30.
        const int sizeAt = at + 4 + nameLength;
        std::vector<uint8_t> big = good;
        // Positive, but only 255 below the largest int, so adding it to most positions in the file
        // would overflow 32 bits. The reader has to compare it with what is left in the stream
        // instead.
        const int32_t huge = 0x7FFFFF00;
        std::memcpy(&big[sizeAt], &huge, 4);
        cases.push_back({"size beyond the file at " + std::to_string(at), big, 1});
        std::vector<uint8_t> negative = good;
        const int32_t minus = -8;
        std::memcpy(&negative[sizeAt], &minus, 4);
        cases.push_back({"negative size at " + std::to_string(at), negative, 2});
        std::vector<uint8_t> unknown = good;
        // Only the first letter changes, so the length of the name and the size of the payload
        // stay right and the unknown block can be passed over.
        unknown[at + 4] = static_cast<uint8_t>('#');
        cases.push_back({"unknown name at " + std::to_string(at) + " " + std::string(good.begin() + at + 4, good.begin() + at + 4 + nameLength), unknown, 1});
    }
    for (const Case& c : cases) {
        CProject* p = newProject();
        CProjectFileHost h;
        CMemStream m;
        fillStream(m, c.bytes);
        // The result is not checked; what counts is that the call returns, how many messages it
        // gave, and that the project can be used afterwards.
        readProject(p, &h, &m);
        EXPECT_LE(h.messages.count(), c.maxMessages) << c.what;
        // What was read plays.
        playBlocks(p);
        // What was read can be saved again.
        if (&c - &cases[0] < 40) {
            // Only the first 40 cases get here. As there are more than 40 offsets, these are all
            // cuts at block boundaries.
            CMemStream again;
            EXPECT_TRUE(writeProject(p, &h, &again)) << c.what;
        }
        delete p;
    }
    delete built.root;
}

// Mappings of a track's own channel: its volume, a send and an insert. The
// channel is the sequencer's too (a track is in no list of the project),
// so the sequencer names it, and each comes back on the same target.
TEST(ProjectFile, MappingsOfATrackChannelItsSendAndItsInsertComeBack) {
    Built built = buildProject();
    CTrack* audio = built.seq->trackAt(2);
    ASSERT_EQ(audio->trackType, kTrackAudio);
    CChannel* ch = audio->firstOutputChannel();
    ASSERT_NE(ch, nullptr);
    CMultiEffect* fx = new CMultiEffect(built.root);
    fx->createPorts();
    fx->place = placeInsert;
    fx->hostChannel = ch;
    ch->inserts.add(fx);
    CControllerMap* map = static_cast<CControllerMap*>(built.root->controllerMaps.getAt(0));
    // The new mappings are appended after those the built project already has, so they are looked
    // up from this index on.
    const int before = map->mappings.count;
    // As learning makes them: the owner is the component listing the channel.
    CBase* targets[3] = {ch, ch->sends[3], fx};
    for (int i = 0; i < 3; ++i) {
        CControllerMapping* m = new CControllerMapping;
        m->target = targets[i];
        m->owner = built.seq;
        // The channel is found directly in its owner's list. A send or an insert needs the channel
        // that holds it as a second step.
        m->secondOwner = i == 0 ? nullptr : ch;
        m->controller = 20 + i;
        map->mappings.add(m);
    }
    CProjectFileHost host;
    CMemStream m;
    saved(built, host, m);
    CProject* p = newProject();
    m.seek(0, 0);
    ASSERT_TRUE(readProject(p, &host, &m));
    CSequencer* seq = firstSequencer(p);
    ASSERT_NE(seq, nullptr);
    CChannel* back = seq->trackAt(2)->firstOutputChannel();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->inserts.count, 1);
    CControllerMap* loaded = static_cast<CControllerMap*>(p->controllerMaps.getAt(0));
    ASSERT_EQ(loaded->mappings.count, before + 3);
    // The same three places in the loaded project; comparing with the old pointers would be wrong,
    // as the read makes new objects.
    CBase* expected[3] = {back, back->sends[3], static_cast<CBase*>(back->inserts.getAt(0))};
    for (int i = 0; i < 3; ++i) {
        CControllerMapping* got = static_cast<CControllerMapping*>(loaded->mappings.getAt(before + i));
        EXPECT_EQ(got->target, expected[i]) << "mapping " << i;
        EXPECT_EQ(got->owner, seq) << "mapping " << i;
        EXPECT_EQ(got->controller, 20 + i);
    }
    delete p;
    delete built.root;
}

// The program limits none of these counts when editing: a project that has
// more pages, controller maps, mappings, inserts on a channel, components
// and cables than any fixed limit would allow comes back whole.
TEST(ProjectFile, CountsTheProgramDoesNotLimitComeBackWhole) {
    constexpr int kPages = 70, kMaps = 300, kMappings = 5000, kInserts = 70, kChs = 1100, kCabled = 184;
    CProject* p = newProject();
    p->createPorts();
    CGroup* group = new CGroup(p);
    group->createPorts();
    group->setName("Rack");
    p->children.add(group);
    CChannel* ch = group->firstOutputChannel();
    for (int i = 0; i < kInserts; ++i) {
        CMultiEffect* fx = new CMultiEffect(p);
        fx->createPorts();
        fx->place = placeInsert;
        fx->hostChannel = ch;
        ch->inserts.add(fx);
    }
    std::vector<CMidiChannels*> chs;
    for (int i = 0; i < kChs; ++i) {
        chs.push_back(new CMidiChannels(p));
        p->children.add(chs.back());
    }
    // Every one of the first 184 feeds every later one: 16,836 cables.
    int cables = 0;
    // A component is fed only by earlier ones, so there is no loop in the wiring. The count is 184
    // * 183 / 2 = 16,836.
    for (int j = 0; j < kCabled; ++j)
        for (int i = 0; i < j; ++i, ++cables)
            chs[j]->midiCables.add(chs[j]->newMidiCable(chs[i], chs[i]->firstMidiOutput(), chs[j]->firstMidiInput()));
    CControllerMap* first = static_cast<CControllerMap*>(p->controllerMaps.getAt(0));
    for (int i = 0; i < kMappings; ++i) {
        CControllerMapping* m = new CControllerMapping;
        m->target = group;
        m->owner = group;
        // Keeps the controller within 0 to 127, the range of a MIDI controller number.
        m->controller = i % 128;
        first->mappings.add(m);
    }
    while (p->controllerMaps.count < kMaps) p->controllerMaps.add(new CControllerMap);
    CProjectFileHost host;
    for (int i = 0; i < kPages; ++i) host.pages.add(CStr("Page ") + intToStr(1000 + i));
    const std::string path = testTempDir() + "counts.qv";
    ASSERT_TRUE(saveProjectFile(p, &host, CStr(path.c_str())));
    // Taken before the project is deleted; it also includes the devices that createPorts() made,
    // not just the 1,101 components added here.
    const int children = p->children.count;
    delete p;

    CProject* back = newProject();
    CProjectFileHost host2;
    ASSERT_TRUE(openProjectFile(back, &host2, CStr(path.c_str())));
    EXPECT_EQ(host2.messages.count(), 0) << host2.messages.getAt(0).text();
    EXPECT_EQ(host2.pages.count(), kPages);
    EXPECT_EQ(back->controllerMaps.count, kMaps);
    CControllerMap* map = static_cast<CControllerMap*>(back->controllerMaps.getAt(0));
    ASSERT_EQ(map->mappings.count, kMappings);
    // The last mapping is the one looked at because a list that was cut short, or references that
    // stopped being resolved, would show at its end.
    EXPECT_NE(static_cast<CControllerMapping*>(map->mappings.getAt(kMappings - 1))->target, nullptr);
    ASSERT_EQ(back->children.count, children);
    CComp* rack = nullptr;
    int midiCables = 0;
    for (CComp* c : listItems<CComp>(back->children)) {
        if (c->type == compGroup) rack = c;
        if (c->type == compMidiChannels) midiCables += c->midiCables.count;
    }
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(rack->firstOutputChannel()->inserts.count, kInserts);
    EXPECT_EQ(midiCables, cables);
    delete back;
}

// A cable's pin index is one byte in its block: the cables of the 257th
// and later audio and instrument tracks (the sequencer's channels and MIDI
// inputs beyond 255) come back on their own tracks all the same.
TEST(ProjectFile, CablesOfTracksBeyondTheTwoHundredAndFiftySixthComeBack) {
    constexpr int kTracks = 260;
    CProject* p = newProject();
    p->createPorts();
    CSequencer* seq = new CSequencer(p);
    seq->createPorts();
    seq->setBlockSize(p->blockSize);
    p->children.insert(0, seq);
    CComp* out = p->findAudioOutComp();
    CComp* in = p->findMidiInComp();
    ASSERT_TRUE(out && in);
    for (int i = 0; i < kTracks; ++i) {
        CTrack* a = seq->linkTrack(kTrackAudio, nullptr, -1)->track;
        // Linking a track may already have made this cable, and a second one would break the exact
        // counts checked after the read.
        if (!out->findAudioCable(a->firstOutputChannel(), out->firstAudioInput()))
            out->audioCables.add(out->newAudioCable(a->firstOutputChannel(), out->firstAudioInput()));
        CTrack* t = seq->linkTrack(kTrackInstrument, nullptr, -1)->track;
        if (!t->findMidiCable(in->firstMidiOutput(), t->firstMidiInput()))
            t->midiCables.add(t->newMidiCable(t, in->firstMidiOutput(), t->firstMidiInput()));
    }
    CProjectFileHost host;
    CMemStream m;
    ASSERT_TRUE(writeProject(p, &host, &m));
    delete p;
    p = newProject();
    m.seek(0, 0);
    ASSERT_TRUE(readProject(p, &host, &m));
    EXPECT_EQ(host.messages.count(), 0) << host.messages.getAt(0).text();
    // The earlier pointers belonged to the deleted project, so sequencer, output and input are all
    // looked up again.
    seq = firstSequencer(p);
    ASSERT_NE(seq, nullptr);
    out = p->findAudioOutComp();
    in = p->findMidiInComp();
    ASSERT_EQ(out->audioCables.count, kTracks);
    // Each track has its own cable, none another's.
    int audio = 0, inst = 0;
    // Counting alone would not be enough: index 256 cut to one byte is 0, so the cable of the
    // 257th track could land on the first one with the total still right. Each track is therefore
    // checked for its own cable.
    for (CTrack* t : listItems<CTrack>(seq->tracks)) {
        if (t->trackType == kTrackAudio) {
            EXPECT_NE(out->findAudioCable(t->firstOutputChannel(), out->firstAudioInput()), nullptr) << "audio track " << audio;
            ++audio;
        } else {
            EXPECT_EQ(t->midiCables.count, 1) << "instrument track " << inst;
            EXPECT_NE(t->findMidiCable(in->firstMidiOutput(), t->firstMidiInput()), nullptr) << "instrument track " << inst;
            ++inst;
        }
    }
    EXPECT_EQ(audio, kTracks);
    EXPECT_EQ(inst, kTracks);
    delete p;
}

// Whatever the program makes costs less to build per byte it writes than
// the budget's share per byte: each kind of object, made by the dozen
// without anything else to pay for it, reads back under that share alone
// (no base), byte for byte.
TEST(ProjectFile, EveryKindTheProgramMakesFitsTheBudgetsShareOfItsBytes) {
    struct Case {
        const char* what;
        std::function<void(CProject*, CSequencer*)> make;
    };
    // Returns a function that makes n tracks of one type. It captures both values by copy, as the
    // parameters are gone by the time a case runs.
    auto tracks = [](int type, int n) {
        return [type, n](CProject*, CSequencer* s) {
            for (int i = 0; i < n; ++i) s->linkTrack(type, nullptr, -1);
        };
    };
    const Case cases[] = {
        {"instrument tracks", tracks(kTrackInstrument, 60)},
        {"audio tracks", tracks(kTrackAudio, 60)},
        {"drum tracks", tracks(kTrackDrum, 8)},
        {"folder tracks", tracks(kTrackFolder, 60)},
        {"arrangement programs",
         [](CProject*, CSequencer* s) {
             for (int i = 0; i < 8; ++i) s->linkTrack(kTrackInstrument, nullptr, -1);
             for (int i = 0; i < 30; ++i) s->programs.add(s->newProgram());
         }},
        {"parts of one note",
         [](CProject*, CSequencer* s) {
             CLane* lane = s->linkTrack(kTrackInstrument, nullptr, -1);
             for (int i = 0; i < 300; ++i) {
                 CMidiPart* part = new CMidiPart;
                 part->start = 960 * i;
                 part->length = 960;
                 // One note-on in each part: status 0x90, note 0x3C (60), velocity 0x40 (64). The
                 // parts lie end to end, 960 ticks apart, so none overlaps another.
                 chain(part, {midi(0, 0x00403C90, 480)});
                 lane->parts.add(part);
             }
         }},
        {"components with a cable",
         [](CProject* p, CSequencer*) {
             CComp* in = p->findMidiInComp();
             for (int i = 0; i < 60; ++i) {
                 CMidiChannels* c = new CMidiChannels(p);
                 p->children.add(c);
                 c->midiCables.add(c->newMidiCable(in, in->firstMidiOutput(), c->firstMidiInput()));
             }
         }},
        {"FX buses",
         [](CProject* p, CSequencer*) {
             for (int i = 0; i < 30; ++i) {
                 CGroup* g = new CGroup(p);
                 g->createPorts();
                 p->buses.add(g);
             }
         }},
        {"inserts with an enabled Delay",
         [](CProject* p, CSequencer*) {
             CGroup* g = new CGroup(p);
             g->createPorts();
             p->children.add(g);
             CChannel* ch = g->firstOutputChannel();
             for (int i = 0; i < 30; ++i) {
                 CMultiEffect* fx = new CMultiEffect(p);
                 fx->createPorts();
                 fx->place = placeInsert;
                 fx->hostChannel = ch;
                 ch->inserts.add(fx);
                 addEffect(fx, kFxDelay);
                 static_cast<CDsp*>(fx->currentFxProgram()->effects.getAt(0))->setEnabled(1);
             }
         }},
        {"synthesizers with their factory bank",
         [](CProject* p, CSequencer*) {
             for (int i = 0; i < 2; ++i) {
                 CSynth* s = new CSynth(p);
                 s->createPorts();
                 p->children.add(s);
             }
         }},
        {"controller mappings",
         [](CProject* p, CSequencer* s) {
             CControllerMap* map = static_cast<CControllerMap*>(p->controllerMaps.getAt(0));
             for (int i = 0; i < 500; ++i) {
                 CControllerMapping* m = new CControllerMapping;
                 m->target = s;
                 m->owner = s;
                 map->mappings.add(m);
             }
         }},
    };
    for (const Case& c : cases) {
        CProject* p = newProject();
        p->createPorts();
        CSequencer* seq = new CSequencer(p);
        seq->createPorts();
        seq->setBlockSize(p->blockSize);
        p->children.insert(0, seq);
        // The case adds its objects to a project that otherwise holds only the devices and an
        // empty sequencer, so their own bytes have to pay for them.
        c.make(p, seq);
        CProjectFileHost host;
        host.pages.add(CStr("Modular"));
        CMemStream first;
        ASSERT_TRUE(writeProject(p, &host, &first)) << c.what;
        delete p;
        // With a base of 0 the budget is the file's size times the share per byte. The normal base
        // would hide a kind of object that costs more than its bytes allow. The rule is global and
        // applies to the next read.
        setReadBudgetRule(0, kReadBudgetPerByte);
        p = newProject();
        first.seek(0, 0);
        // The result is kept and checked only after the normal rule is back, because a failing
        // ASSERT here would leave later tests with the tight one.
        const bool read = readProject(p, &host, &first);
        setReadBudgetRule(kReadBudgetBase, kReadBudgetPerByte);
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(host.messages.count(), 0) << c.what << ": " << host.messages.getAt(0).text();
        CMemStream second;
        ASSERT_TRUE(writeProject(p, &host, &second)) << c.what;
        // No message and the same bytes: nothing was left out to stay within the budget.
        EXPECT_TRUE(bytesOf(first) == bytesOf(second)) << c.what;
        delete p;
    }
}

// A rename takes any text, so a component, a track, a part and a marker
// named "" (or blanks) are saved and read back as they were.
TEST(ProjectFile, EmptyAndBlankNamesComeBackAsTheyWere) {
    Built built = buildProject();
    CSequencer* seq = built.seq;
    CLane* instLane = static_cast<CLane*>(seq->currentProgram()->lanes.getAt(1));
    built.synth->setName("");
    seq->trackAt(1)->setName("");
    // Two blanks, to show that names are not trimmed and that a blank name is not taken for an
    // empty one.
    seq->trackAt(2)->setName("  ");
    static_cast<CPart*>(instLane->parts.getAt(0))->setName("");
    // Patterns depend on finding their marker, so an empty marker name could lose them; their
    // count is compared after the read.
    static_cast<CMarkerPart*>(seq->currentProgram()->markers.getAt(0))->setName("");
    CProjectFileHost host;
    host.pages.add(CStr("Modular"));
    CMemStream first;
    saved(built, host, first);

    CProject* loaded = newProject();
    CProjectFileHost host2;
    first.seek(0, 0);
    ASSERT_TRUE(readProject(loaded, &host2, &first));
    EXPECT_EQ(host2.messages.count(), 0);
    CMemStream second;
    ASSERT_TRUE(writeProject(loaded, &host2, &second));
    EXPECT_TRUE(bytesOf(first) == bytesOf(second));
    expectSameProject(built.root, loaded);
    CSequencer* back = firstSequencer(loaded);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ("", back->trackAt(1)->getName().text());
    EXPECT_STREQ("  ", back->trackAt(2)->getName().text());
    CLane* lane = static_cast<CLane*>(back->currentProgram()->lanes.getAt(1));
    EXPECT_STREQ("", static_cast<CPart*>(lane->parts.getAt(0))->getName().text());
    EXPECT_STREQ("", static_cast<CMarkerPart*>(back->currentProgram()->markers.getAt(0))->getName().text());
    // The patterns still find their marker.
    EXPECT_EQ(back->currentProgram()->patterns.count, built.seq->currentProgram()->patterns.count);
    // Starts as false, so a synthesizer that is missing altogether fails the check just as one
    // with a made-up name does.
    bool synthFound = false;
    for (CComp* c : listItems<CComp>(loaded->children))
        if (c->type == compSynth) synthFound = c->getName().isEmpty();
    EXPECT_TRUE(synthFound);
    delete loaded;
    delete built.root;
}
