// The synthesizer editor's structural edits without its window: the sample
// pool through replaced banks, deleted sounds and their undo; what a save
// keeps of the pool; what a dropped sound file could not read; a bank too
// large for memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/project.h"
#include "framework/base/block_stream.h"
#include "framework/base/mem_stream.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/synth.h"
#include "instruments/synth_commands.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "largest_allocation.h"
#include "sf2_builder.h"
#include "synth_rig.h"
#include "test_support.h"

using namespace sf2test;

namespace {

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A synthesizer of one default program in a project without audio running:
// every step is applied when it is committed.
struct Commands {
    Commands() {
        project.reset(new CProject(nullptr, true));
        project->setBlockSize(256);
        synth = new CSynth(project.get());
        synth->createPins();
        synth->addProgram(synth->createDefaultProgram());
        synth->currentProgramIndex = 0;
        synth->place = placeChild;
        project->children.add(synth);
        dir = testTempDir();
    }
    void undo() { project->undo(); }
    // Every zone the pool holds is played by some sound, and every zone a
    // sound plays is in the pool.
    void expectPoolIsWhatTheSoundsPlay() {
        std::vector<CSampleZone*> played;
        CListNode* n = nullptr;
        while (CSynthProgram* p = static_cast<CSynthProgram*>(synth->programs.next(n)))
            p->forEachSound([&played](CSound* s) {
                if (CSampleSound* ss = dynamic_cast<CSampleSound*>(s))
                    for (int i = 0; i < ss->zoneCount; ++i) played.push_back(ss->zones[i]);
            });
        for (CSampleZone* z : played) EXPECT_GE(synth->samplePool.indexOf(z), 0);
        n = nullptr;
        while (CSampleZone* z = static_cast<CSampleZone*>(synth->samplePool.next(n)))
            EXPECT_NE(std::find(played.begin(), played.end(), z), played.end());
    }
    std::string bank(const char* name, const char* preset, int frames = 2000) {
        Sample s;
        s.name = "s";
        s.frames = sineCycles(100, frames / 100);
        Bank b = oneInstrument({{}}, s);
        b.presets[0].name = preset;
        const std::string path = dir + name;
        writeBytes(path, b.build());
        return path;
    }
    std::unique_ptr<CProject> project;  // deletes the synthesizer with its children
    CSynth* synth;
    std::string dir;
};

int blocksNamed(CMemStream& m, const char* name) {
    int n = 0;
    m.seek(0, 0);
    CBlockReader r(&m);
    while (r.next()) {
        if (r.name == name) ++n;
        m.seek(r.payloadEnd(), 0);
    }
    return n;
}

}  // namespace

// Each opened bank replaces every program: the zones of the programs it
// replaces leave the pool with them, and come back with their undo.
TEST(SynthCommands, AReplacedBanksZonesLeaveThePoolWithItsProgramsAndUndoBringsThemBack) {
    Commands c;
    const std::string path = c.bank("bank.sf2", "Flute");
    std::vector<CSampleZone*> imported;
    for (int i = 0; i < 3; ++i) {
        const CDropResult r = openProgramFile(c.synth, path.c_str());
        ASSERT_TRUE(r.errors.empty()) << i;
        ASSERT_EQ(c.synth->programs.count, 1) << i;
        ASSERT_EQ(c.synth->samplePool.count, 1) << i;
        imported.push_back(static_cast<CSampleZone*>(c.synth->samplePool.getAt(0)));
        c.expectPoolIsWhatTheSoundsPlay();
    }
    c.undo();
    ASSERT_EQ(c.synth->samplePool.count, 1);
    EXPECT_EQ(c.synth->samplePool.getAt(0), imported[1]);
    c.expectPoolIsWhatTheSoundsPlay();
    c.undo();
    EXPECT_EQ(c.synth->samplePool.getAt(0), imported[0]);
    c.undo();
    EXPECT_EQ(c.synth->samplePool.count, 0);
    EXPECT_EQ(c.synth->programName(0), "program");
    c.project->redo();
    EXPECT_EQ(c.synth->samplePool.getAt(0), imported[0]);
    c.expectPoolIsWhatTheSoundsPlay();
}

// A SoundFont dropped or opened replaces the programs and makes the first
// current, but leaves the bank page the editor shows where it was.
TEST(SynthCommands, ASoundFontKeepsTheBankPage) {
    Commands c;
    const std::string path = c.bank("page.sf2", "Flute");
    for (const char* label : {"Open", "Drop"}) {
        c.synth->programPage = 2;
        if (std::string(label) == "Open") {
            ASSERT_TRUE(openProgramFile(c.synth, path.c_str()).errors.empty());
        } else {
            ASSERT_TRUE(dropFiles(c.synth, {CDropEntry{path.c_str(), 0, false}}, true).errors.empty());
        }
        EXPECT_EQ(c.project->undoName(), label);
        EXPECT_EQ(c.synth->currentProgramIndex, 0) << label;
        EXPECT_EQ(c.synth->programPage, 2) << label;
    }
}

// A deleted sound takes the zone no other sound plays along, in the same
// step; a zone another program still plays stays.
TEST(SynthCommands, DeletingASoundTakesAZoneNoOtherSoundPlays) {
    Commands c;
    const std::string wav = c.dir + "one.wav";
    using namespace audiotest;
    audiotest::Bytes body;
    chunkLE(body, "fmt ", fmtBody(1, 1, 44100, 16));
    chunkLE(body, "data", pcm16(std::vector<int>(4410, 1000)));
    writeBytes(wav, riff(body));
    CDropResult r = dropFiles(c.synth, {CDropEntry{wav.c_str(), 0, false}}, true);
    ASSERT_EQ(r.sounds, 1);
    ASSERT_EQ(c.synth->samplePool.count, 1);
    CSound* dropped = c.synth->currentLayer()->currentSound;
    ASSERT_TRUE(deleteSound(c.synth, dropped));
    EXPECT_EQ(c.synth->samplePool.count, 0);
    c.undo();
    EXPECT_EQ(c.synth->samplePool.count, 1);
    EXPECT_GE(c.synth->currentLayer()->sounds.indexOf(dropped), 0);
    c.expectPoolIsWhatTheSoundsPlay();

    // A second program plays the same zone: deleting the first sound keeps it.
    CSynthProgram* other = c.synth->createDefaultProgram();
    CSampleSound* copy = static_cast<CSampleSound*>(c.synth->programContext().newSound(kSoundSample));
    copy->addZone(static_cast<CSampleZone*>(c.synth->samplePool.getAt(0)));
    other->layerAt(0)->addSound(copy);
    c.synth->addProgram(other);
    ASSERT_TRUE(deleteSound(c.synth, dropped));
    EXPECT_EQ(c.synth->samplePool.count, 1);
}

// A sound an undo or a step takes out of its layer is no longer the layer's
// current one from that moment: the first sound left (or none) is, before
// anything reads the layer again.
TEST(SynthCommands, ASoundLeavingItsLayerStopsBeingItsCurrentSound) {
    Commands c;
    CSynthLayer* layer = c.synth->currentLayer();
    CSound* first = layer->soundAt(0);
    CSound* added = addSynthSound(c.synth);
    ASSERT_EQ(layer->currentSound, added);
    c.undo();
    EXPECT_EQ(layer->currentSound, first);
    c.project->redo();
    EXPECT_EQ(layer->currentSound, added);

    const std::string wav = c.dir + "cur.wav";
    using namespace audiotest;
    audiotest::Bytes body;
    chunkLE(body, "fmt ", fmtBody(1, 1, 44100, 16));
    chunkLE(body, "data", pcm16(std::vector<int>(441, 1000)));
    writeBytes(wav, riff(body));
    ASSERT_EQ(dropFiles(c.synth, {CDropEntry{wav.c_str(), 0, false}}, true).sounds, 1);
    CSound* dropped = layer->currentSound;
    ASSERT_NE(dropped, added);
    c.undo();
    EXPECT_EQ(layer->currentSound, first);
    // Deleting the shown sound: the first one left takes over; none left,
    // none is current.
    c.project->redo();
    ASSERT_TRUE(deleteSound(c.synth, dropped));
    EXPECT_EQ(layer->currentSound, first);
    while (layer->sounds.count > 0) ASSERT_TRUE(deleteSound(c.synth, layer->soundAt(0)));
    EXPECT_EQ(layer->currentSound, nullptr);
}

// A pool entry that no sound plays (one kept for an undo step) is not
// saved; the zones that are saved keep their sounds.
TEST(SynthCommands, ASaveWritesOnlyTheZonesSoundsPlay) {
    Commands c;
    auto played = zoneFromSamples(1, 44100, std::vector<int>(500, 2000));
    auto unplayed = zoneFromSamples(1, 44100, std::vector<int>(700, 3000));
    CSampleZone* a = played.release();
    CSampleZone* b = unplayed.release();
    c.synth->samplePool.add(b);
    c.synth->samplePool.add(a);
    CSampleSound* s = static_cast<CSampleSound*>(c.synth->programContext().newSound(kSoundSample));
    s->addZone(a, 64);
    c.synth->currentLayer()->addSound(s);
    CMemStream m;
    c.synth->save(&m);
    EXPECT_EQ(blocksNamed(m, "smp"), 1);
    Commands d;
    m.seek(0, 0);
    d.synth->load(&m, m.getSize());
    ASSERT_EQ(d.synth->samplePool.count, 1);
    CSampleSound* t = static_cast<CSampleSound*>(d.synth->currentLayer()->soundAt(1));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->zones[0]->frameCount, 500);
    EXPECT_EQ(t->rootKey(), 64);
}

// A sound file with a damaged block loads what it can and says what it
// could not read, with the file's name.
TEST(SynthCommands, ADroppedSoundFilesDamagedBlocksAreTold) {
    Commands c;
    CSynthProgram* p = c.synth->createDefaultProgram();
    p->setName("Broken");
    CMemStream m;
    writeProgramFile(&m, p);
    delete p;
    // The "soundfx" block claims more than the file holds.
    std::vector<uint8_t> bytes(m.buffer, m.buffer + m.size);
    const std::string id = "soundfx";
    size_t at = 0;
    for (size_t i = 0; i + id.size() < bytes.size(); ++i)
        if (std::equal(id.begin(), id.end(), bytes.begin() + i)) at = i + id.size();
    ASSERT_GT(at, 0u);
    const int32_t huge = 100000;
    std::memcpy(&bytes[at], &huge, 4);
    const std::string path = c.dir + "broken.qvs";
    writeBytes(path, bytes);
    const CDropResult r = dropFiles(c.synth, {CDropEntry{path.c_str(), 0, false}}, true);
    EXPECT_EQ(r.programs, 1);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "broken.qvs: Error reading block: soundfx (100000)");
    EXPECT_EQ(c.synth->programName(1), "Broken");
}

// A bank whose samples the heap cannot hold is refused with a message and
// leaves the programs as they were (the 32-bit program's heap, imitated by
// the test heap's limit).
TEST(SynthCommands, ABankTooLargeForTheHeapIsRefusedWithAMessage) {
    if (!AllocationLimit::available()) GTEST_SKIP() << "no test heap here";
    Commands c;
    const std::string path = c.bank("large.sf2", "Piano", 100000);
    for (size_t limit : {size_t(150000), size_t(6000)}) {
        CDropResult r;
        {
            AllocationLimit heap(limit);
            r = openProgramFile(c.synth, path.c_str());
        }
        ASSERT_EQ(r.errors.size(), 1u) << limit;
        EXPECT_EQ(r.errors[0], "large.sf2: There is not enough memory to import the SoundFont.") << limit;
        EXPECT_EQ(c.synth->programs.count, 1);
        EXPECT_EQ(c.synth->programName(0), "program");
        EXPECT_EQ(c.synth->samplePool.count, 0);
    }
    const CDropResult r = openProgramFile(c.synth, path.c_str());
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(c.synth->programName(0), "Piano");
}
