// The project file's older block forms, the plug-in component's payload
// inside a project, the tempo that is saved, and what the reader hands to
// the main window: its own window record and the windows to reopen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/param_ref.h"
#include "engine/settings_file.h"
#include "expected_bytes.h"
#include "framework/base/ini_file.h"
#include "largest_allocation.h"
#include "play_blocks.h"
#include "processors/vst/vst_plugin.h"
#include "project_fixture.h"
#include "test_support.h"

using namespace apptest;

namespace {

struct Bytes : ExpectedBytes<Bytes> {
    // A component block of the older form: no power, flags or spares.
    Bytes& oldComp(const char* block, int type, int place, const char* name) {
        Bytes c;
        c.u8(1).u8(type).u8(place).i32(40).i32(50).str(name);
        return header(block, static_cast<int>(c.b.size())).raw(c.b);
    }
    // "comp2" with a payload.
    Bytes& comp2(int type, int place, const char* name, const std::vector<uint8_t>& payload, int declared = -1) {
        Bytes c;
        c.u8(1).u8(type).u8(place).i32(0).i32(0).str(name).i32(1).i32(0).i32(0).i32(0).raw(payload);
        return header("comp2", declared >= 0 ? declared : static_cast<int>(c.b.size())).raw(c.b);
    }
    Bytes& rect(const char* block, int x, int y, int w, int h, int open, int maximised) {
        return header(block, 32).i32(x).i32(y).i32(w).i32(h).i32(open).i32(maximised).i32(-1).i32(0);
    }
};

void fill(CMemStream& m, const std::vector<uint8_t>& bytes) {
    m.setSize(0);
    m.seek(0, 0);
    if (!bytes.empty()) m.write(bytes.data(), static_cast<int>(bytes.size()));
    m.seek(0, 0);
}

// Reads a damaged file; returns the largest block the read asked for
// (-1 where the test heap does not watch).
long long readWatched(CProject* p, CProjectFileHost& host, const std::vector<uint8_t>& file) {
    CMemStream m;
    fill(m, file);
    LargestAllocation watch;
    readProject(p, &host, &m);
    watch.stop();
    return watch.largest();
}

CComp* child(CProject* p, int i) { return i < p->children.count ? static_cast<CComp*>(p->children.getAt(i)) : nullptr; }

TEST(ProjectFileTempo, ATempoSetWhileStoppedIsTheOneSaved) {
    CProject* p = newProject();
    p->setTempo(90.0f);
    p->processBlock(p->blockSize);  // the working copy follows while audio runs
    ASSERT_EQ(p->tempo, 90.0f);
    p->setTempo(140.0f);  // stopped: no block takes it over
    ASSERT_EQ(p->tempo, 90.0f);
    CProjectFileHost host;
    CMemStream m;
    ASSERT_TRUE(writeProject(p, &host, &m));
    CProject* q = newProject();
    m.seek(0, 0);
    ASSERT_TRUE(readProject(q, &host, &m));
    EXPECT_EQ(q->setTempoValue, 140.0f);
    EXPECT_EQ(q->tempo, 140.0f);
    delete q;
    delete p;
}

// "comp" is "comp2" without power, flags and the two spares, as "insert" is
// to "insert2"; both make their component current for the blocks after.
TEST(ProjectFileOlderForms, CompAndInsertWithoutPowerAndFlags) {
    CProject* p = newProject();
    CProjectFileHost host;
    CMemStream m;
    Bytes f;
    f.str("QVF");
    f.oldComp("comp", 3, 1, "Old synth").header("aout", 4).i32(2).oldComp("insert", 7, 4, "Old rack");
    f.header("wet", 4).f32(0.25f).rect("comped", 10, 20, 300, 200, 0, 0);
    f.oldComp("comp", 10, 1, "Old MIDI In").header("mout", 0);
    fill(m, f.b);
    ASSERT_TRUE(readProject(p, &host, &m));
    EXPECT_EQ(host.messages.count(), 0);
    ASSERT_EQ(p->children.count, 2);
    CComp* synth = child(p, 0);
    EXPECT_EQ(synth->type, compSynth);
    EXPECT_EQ(std::string(synth->getName().text()), "Old synth");
    EXPECT_EQ(synth->boxX, 40);
    EXPECT_EQ(synth->power, 1);
    EXPECT_EQ(synth->editorRect.x, 10);
    EXPECT_EQ(synth->editorRect.width, 300);
    CChannel* ch = static_cast<CChannel*>(synth->outputChannels.getAt(0));
    ASSERT_EQ(ch->inserts.count, 1);
    CComp* rack = static_cast<CComp*>(ch->inserts.getAt(0));
    EXPECT_EQ(std::string(rack->getName().text()), "Old rack");
    EXPECT_EQ(rack->power, 1);
    EXPECT_EQ(rack->wet, 0.25f);
    EXPECT_EQ(child(p, 1)->type, compMidiIn);
    EXPECT_EQ(child(p, 1)->midiOutputs.count, 1);
    delete p;
}

// The older audio file table has no in-folder byte; when both tables are
// there the newer one is the table, whichever comes first.
TEST(ProjectFileOlderForms, SamplesTableAndItsNewerForm) {
    auto entry = [](Bytes& b, const char* path, int frames) {
        b.str(path).f32(22050.0f).u8(16).u8(1).u8(0).u8(1).i32(frames);
        for (int i = 0; i < frames; ++i) b.u8(i).u8(0);
    };
    Bytes older;
    older.i32(2);
    entry(older, "a.wav", 3);
    older.str("C:\\nowhere\\b.wav").f32(44100.0f).u8(24).u8(2).u8(1).u8(0);
    Bytes newer;
    newer.i32(1);
    entry(newer, "n.wav", 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"older alone", Bytes().str("QVF").header("samples", static_cast<int>(older.b.size())).raw(older.b).header("loop", 4).i32(1).b,
         {"a.wav", "C:\\nowhere\\b.wav"}},
        {"older, then newer",
         Bytes().str("QVF").header("samples", static_cast<int>(older.b.size())).raw(older.b)
             .header("samples2", static_cast<int>(newer.b.size())).raw(newer.b).header("loop", 4).i32(1).b,
         {"n.wav"}},
        {"newer, then older",
         Bytes().str("QVF").header("samples2", static_cast<int>(newer.b.size())).raw(newer.b)
             .header("samples", static_cast<int>(older.b.size())).raw(older.b).header("loop", 4).i32(1).b,
         {"n.wav"}},
    };
    for (const Case& c : cases) {
        CProject* p = newProject();
        CProjectFileHost host;
        CMemStream m;
        fill(m, c.file);
        ASSERT_TRUE(readProject(p, &host, &m)) << c.what;
        EXPECT_EQ(host.messages.count(), 0) << c.what;
        EXPECT_EQ(p->loopOn, 1) << c.what;
        std::vector<std::string> paths;
        for (CAudioFile* a : listItems<CAudioFile>(p->audioFiles)) paths.push_back(a->path.text());
        EXPECT_EQ(paths, c.paths) << c.what;
        if (c.paths[0] == "a.wav") {
            CAudioFile* a = static_cast<CAudioFile*>(p->audioFiles.getAt(0));
            EXPECT_EQ(a->frameCount, 3);
            EXPECT_EQ(a->sampleRate, 22050.0f);
            EXPECT_TRUE(a->loaded);
            EXPECT_EQ(a->fixedRate, 1);
        }
        delete p;
    }
}

// Counts beyond the file and frames beyond the block: what is there is
// read, nothing is allocated beyond the file, and the block that names more
// than it holds gives one message.
TEST(ProjectFileOlderForms, DamagedSampleTablesAllocateNoMoreThanTheFile) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int entries;
        int messages;
    };
    Bytes hugeFrames;
    hugeFrames.i32(1).str("x.wav").f32(44100.0f).u8(32).u8(2).u8(0).u8(0).i32(0x7FFFFFFF).i32(1).i32(2);
    Bytes hugeCount;
    hugeCount.i32(0x7FFFFFFF).str("y.wav").f32(44100.0f).u8(16).u8(1).u8(0).u8(0).i32(0);
    Bytes negativeFrames;
    negativeFrames.i32(1).str("z.wav").f32(44100.0f).u8(16).u8(1).u8(0).u8(0).i32(-100);
    const Case cases[] = {
        {"frames beyond the block", Bytes().str("QVF").header("samples", static_cast<int>(hugeFrames.b.size())).raw(hugeFrames.b).b, 1, 1},
        {"frames beyond the block (newer)", Bytes().str("QVF").header("samples2", static_cast<int>(hugeFrames.b.size())).raw(hugeFrames.b).b, 1, 1},
        {"count beyond the file", Bytes().str("QVF").header("samples", static_cast<int>(hugeCount.b.size())).raw(hugeCount.b).b, 1, 1},
        {"negative frames", Bytes().str("QVF").header("samples", static_cast<int>(negativeFrames.b.size())).raw(negativeFrames.b).b, 1, 0},
        {"block size beyond the file", Bytes().str("QVF").header("samples", 0x7FFFFF00).raw(hugeFrames.b).b, 1, 1},
        {"negative block size", Bytes().str("QVF").header("samples", -8).raw(hugeFrames.b).b, 0, 2},
    };
    for (const Case& c : cases) {
        CProject* p = newProject();
        CProjectFileHost host;
        const long long largest = readWatched(p, host, c.file);
        // The device components a reset makes take a few 100 KB; the file
        // claims gigabytes.
        if (largest >= 0) {
            EXPECT_LE(largest, 1 << 20) << c.what;
        }
        EXPECT_EQ(host.messages.count(), c.messages) << c.what;
        int entries = 0;
        for (CAudioFile* a : listItems<CAudioFile>(p->audioFiles)) {
            ++entries;
            EXPECT_EQ(a->data, nullptr) << c.what;
        }
        EXPECT_EQ(entries, c.entries) << c.what;
        playBlocks(p);
        delete p;
    }
}

// A plug-in in a project: its payload (path, bank image, macro slots,
// published parameters) comes back and is written again unchanged, as a
// project saved on a machine without the plug-in must.
TEST(ProjectFilePlugin, APluginsStateSurvivesOpenAndSave) {
    CProject* p = newProject();
    CVstPlugin* v = new CVstPlugin(p);
    v->setName(CStr("My Synth"));
    v->pluginPath = "C:\\VST\\synth.dll";
    v->stored.bank = {0x43, 0x63, 0x6E, 0x4B, 0, 0, 0, 0};
    v->stored.program = 4;
    v->paramRefs.add(new CParamRef(v, 3));
    v->setMacro(0, 21);
    v->setMacro(7, 28);
    p->children.add(v);
    CProjectFileHost host;
    CMemStream first;
    ASSERT_TRUE(writeProject(p, &host, &first));
    CProject* q = newProject();
    first.seek(0, 0);
    ASSERT_TRUE(readProject(q, &host, &first));
    EXPECT_EQ(host.messages.count(), 0);
    CVstPlugin* w = dynamic_cast<CVstPlugin*>(child(q, 0));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::string(w->getName().text()), "My Synth");
    EXPECT_EQ(std::string(w->pluginPath.text()), "C:\\VST\\synth.dll");
    EXPECT_EQ(w->stored.bank, v->stored.bank);
    EXPECT_EQ(w->stored.program, 4);
    ASSERT_EQ(w->paramRefs.count, 1);
    EXPECT_EQ(static_cast<CParamRef*>(w->paramRefs.getAt(0))->index, 3);
    EXPECT_EQ(w->getMacro(0), 21);
    EXPECT_EQ(w->getMacro(7), 28);
    // Read and written once more: the same bytes (the first write lacks
    // only what every read adds: the "Modular" page, a controller map).
    CMemStream second, third;
    ASSERT_TRUE(writeProject(q, &host, &second));
    CProject* r = newProject();
    second.seek(0, 0);
    ASSERT_TRUE(readProject(r, &host, &second));
    ASSERT_TRUE(writeProject(r, &host, &third));
    EXPECT_EQ(bytesOf(third), bytesOf(second));
    delete r;
    delete q;
    delete p;
}

// A damaged plug-in block inside a project: a "macro" count beyond the
// file, a component block claiming more than the file, a negative size.
TEST(ProjectFilePlugin, DamagedPluginBlocksGiveOneMessageAndNoHugeAllocation) {
    Bytes macro;
    macro.header("macro", 12).i32(0x7FFFFFFF).i32(5).i32(6);
    Bytes negative;
    negative.header("filename", 4 + 5).str("a.dll").header("mch", -20).i32(1);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int messages;
        int firstMacro;
    };
    const Case cases[] = {
        {"macro count beyond the file", Bytes().str("QVF").comp2(2, 1, "P", macro.b).header("loop", 4).i32(1).b, 0, 5},
        {"component block beyond the file", Bytes().str("QVF").comp2(2, 1, "P", macro.b, 0x7FFFFFF0).b, 1, 5},
        {"negative size inside the payload", Bytes().str("QVF").comp2(2, 1, "P", negative.b).header("loop", 4).i32(1).b, 0, -1},
    };
    for (const Case& c : cases) {
        CProject* p = newProject();
        CProjectFileHost host;
        const long long largest = readWatched(p, host, c.file);
        if (largest >= 0) {
            EXPECT_LE(largest, 64 * 1024) << c.what;
        }
        EXPECT_EQ(host.messages.count(), c.messages) << c.what;
        ASSERT_EQ(p->children.count, 1) << c.what;
        EXPECT_EQ(child(p, 0)->getMacro(0), c.firstMacro) << c.what;
        if (c.messages == 0) {
            EXPECT_EQ(p->loopOn, 1) << c.what;
        }
        playBlocks(p);
        delete p;
    }
}

// The root's window record reaches the main window only when the settings
// allow it and the root is the program's own; the windows that were open
// are handed over once the project is complete.
class ProjectFileWindows : public testing::Test {
protected:
    void SetUp() override {
        setSettingsFilePath(CStr((testTempDir() + "tonavoQV.ini").c_str()));
        ini = new CIniFile(settingsFilePath());
    }
    void TearDown() override {
        currentProject.store(nullptr);
        delete ini;
        setSettingsFilePath(CStr());
    }
    CIniFile* ini = nullptr;
};

TEST_F(ProjectFileWindows, TheRootsRecordPlacesTheMainWindowOnlyWhenAllowed) {
    Bytes root;
    root.u8(1).u8(1).u8(0).i32(0).i32(0).str("tonavoQV").i32(1).i32(0).i32(0).i32(0);
    const std::vector<uint8_t> file =
        Bytes().str("QVF").header("comp2", static_cast<int>(root.b.size())).raw(root.b).rect("comped", 30, 40, 800, 600, 0, 1).b;
    struct Case {
        const char* what;
        int option;  // -1: not written
        bool main;
        bool placed;
    };
    const Case cases[] = {
        {"option missing", -1, true, false},
        {"option 0", 0, true, false},
        {"option 2", 2, true, false},
        {"option 1, a preview's root", 1, false, false},
        {"option 1, the main root", 1, true, true},
    };
    for (const Case& c : cases) {
        ini->deleteSection(CStr("options"));
        if (c.option >= 0) ini->writeInt(CStr("options"), CStr("savePosAndSize"), c.option);
        CProject* p = newProject();
        currentProject.store(c.main ? p : nullptr);
        CProjectFileHost host;
        CMemStream m;
        fill(m, file);
        ASSERT_TRUE(readProject(p, &host, &m));
        EXPECT_EQ(host.mainWindowPlaced, c.placed) << c.what;
        if (c.placed) {
            EXPECT_EQ(host.placedRect.x, 30);
            EXPECT_EQ(host.placedRect.height, 600);
            EXPECT_EQ(host.placedRect.maximised, 1);
        }
        currentProject.store(nullptr);
        delete p;
    }
}

TEST_F(ProjectFileWindows, OpenWindowsAreHandedOverAfterTheRead) {
    CProject* p = newProject();
    CComp* a = createComponent(p, compGroup);
    CComp* b = createComponent(p, compGroup);
    p->children.add(a);
    p->children.add(b);
    b->editorRect.open = 1;
    CProjectFileHost host;
    CMemStream m;
    ASSERT_TRUE(writeProject(p, &host, &m));
    CProject* q = newProject();
    m.seek(0, 0);
    ASSERT_TRUE(readProject(q, &host, &m));
    ASSERT_EQ(host.reopened.size(), 1u);
    EXPECT_EQ(host.reopened[0], child(q, 1));

    // A read that fails forgets them.
    std::vector<uint8_t> bytes = bytesOf(m);
    Bytes bad;
    bad.header("odd", -4);
    bytes.insert(bytes.end(), bad.b.begin(), bad.b.end());
    fill(m, bytes);
    ASSERT_TRUE(readProject(q, &host, &m));
    EXPECT_TRUE(host.reopened.empty());
    delete q;
    delete p;
}

}  // namespace
