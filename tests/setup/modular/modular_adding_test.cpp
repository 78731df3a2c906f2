// Components added from the Modular page: the built-in devices with the
// cables the Part gives each kind, and drops of plug-ins, presets, device
// entries and files (a project file asks for the project's replacement,
// other files are ignored).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "../setup_settings.h"
#include "modular_fixture.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/vst/vst_plugin.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "setup/modular/modular_adding.h"
#include "test_support.h"

using namespace modtest;

namespace {

// Cables are kept on the component that receives them, so the count walks the target's list. The
// source is compared as a pointer and not read, so a test can still ask about a component that an
// undo has taken out.
int modAudioCablesFrom(CComp* target, CComp* source) {
    int n = 0;
    for (CAudioCable* c : listItems<CAudioCable>(target->audioCables))
        if (c->source == source) ++n;
    return n;
}

// Binary mode keeps the bytes as given on Windows too, and the length comes from the string, so
// zero bytes are written like others.
std::string modTempFile(const char* name, const std::string& bytes) {
    const std::string path = testTempDir() + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

}  // namespace

// The same call is made twice, first without and then with a sequencer in the project. The MIDI
// cable must be missing the second time, while the audio cables are made both times.
TEST(ModularAdding, ASynthesizerGetsMidiOnlyWithoutASequencer) {
    ModularProject p;
    CComp* s = addComp(p.root, compSynth, 40, 50);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(p.root->undoName(), CStr("Add ") + s->getName());
    EXPECT_EQ(s->boxX, 40);
    // One audio cable for each output channel of the synthesizer, all held by the Audio Out.
    EXPECT_EQ(modAudioCablesFrom(p.audioOut, s), s->outputChannels.count);
    EXPECT_NE(s->findMidiCable(p.midiIn->firstMidiOutput(), s->firstMidiInput()), nullptr);
    // Placed straight into the child list, which records no undo step, so the undo further down
    // takes back the second synthesizer and not the sequencer.
    p.add<CSequencer>(300, 300);
    CComp* t = addComp(p.root, compSynth, 40, 150);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(modAudioCablesFrom(p.audioOut, t), 0);
    EXPECT_EQ(t->midiCables.count, 0);
    p.root->undo();
    // From here t serves as an address to look for: it must be gone from the child list and from
    // the sources of the Audio Out's cables.
    EXPECT_EQ(p.root->children.indexOf(t), -1);
    EXPECT_EQ(modAudioCablesFrom(p.audioOut, t), 0);
}

TEST(ModularAdding, AnAudioInGetsNoCableAndASequencerOnlyItsMidi) {
    ModularProject p;
    CComp* in = addComp(p.root, compAudioIn, 40, 50);
    ASSERT_NE(in, nullptr);
    // A cable from the Audio In would show here, on the receiving side, and not on the new
    // component.
    EXPECT_EQ(p.audioOut->audioCables.count, 0);
    EXPECT_EQ(in->midiCables.count, 0);
    CComp* seq = addComp(p.root, compSequencer, 100, 50);
    ASSERT_NE(seq, nullptr);
    // Its default tracks take the MIDI In's notes; no cable of its own
    // goes to the Audio Out.
    int fromMidiIn = 0;
    // A sequencer takes its MIDI through its tracks, so the cables are looked for on each track
    // and summed. A total of one means that a single default track listens to the MIDI In.
    for (CTrack* t : listItems<CTrack>(static_cast<CSequencer*>(seq)->tracks))
        for (CMidiCable* c : listItems<CMidiCable>(t->midiCables))
            if (c->sourcePin == p.midiIn->firstMidiOutput()) ++fromMidiIn;
    EXPECT_EQ(fromMidiIn, 1);
    EXPECT_EQ(modAudioCablesFrom(p.audioOut, seq), 0);
    // Two components were added and two steps recorded: the cable into the track belongs to the
    // sequencer's step.
    EXPECT_EQ(p.root->undoList.count, 2);
}

TEST(ModularAdding, ATypeThatMakesNothingCommitsAnEmptyStep) {
    ModularProject p;
    const int before = p.root->children.count;
    // Three named types and three bare numbers for which addComp returns null. The casts give the
    // list a single element type, which a braced list in a range-for needs.
    for (int32_t type : {int32_t(compTrack), int32_t(compPlugin), int32_t(compEditor), 8, 99, -1}) EXPECT_EQ(addComp(p.root, type, 0, 0), nullptr);
    EXPECT_EQ(p.root->children.count, before);
    // Six calls that made nothing leave no entry behind, so undo never offers a step without
    // effect.
    EXPECT_EQ(p.root->undoList.count, 0);
    // The single Audio Out is the one the fixture placed.
    EXPECT_EQ(countCompsOfType(p.root, compAudioOut), 1);
    EXPECT_EQ(builtinCompType(CStr("Multi Effect")), compMultiEffect);
    // A name that is no built-in device gives -1, which is also among the types tried with addComp
    // above.
    EXPECT_EQ(builtinCompType(CStr("Drum Sampler")), -1);
}

TEST(ModularAdding, ProjectFilesAskForTheProjectAndOtherFilesAreIgnored) {
    ModularProject p;
    RecordingHost host;
    const int before = p.root->children.count;
    // The upper-case extension must count as a project file, and .qvz must not, so the extension
    // is compared whole and without regard to case.
    modularDrop(p.root, &host,
                {{0, CStr(), CStr("C:\\songs\\a.qv")}, {0, CStr(), CStr("C:\\songs\\B.QV")},
                 {0, CStr(), CStr("C:\\x.wav")}, {0, CStr(), CStr("C:\\x.qvz")}},
                10, 10, 0, 0);
    // Both project files are asked for, in the order they were dropped and with their paths
    // spelled as they came.
    EXPECT_EQ(host.requests, (std::vector<std::string>{"C:\\songs\\a.qv", "C:\\songs\\B.QV"}));
    EXPECT_EQ(p.root->children.count, before);
    EXPECT_EQ(p.root->undoList.count, 0);
}

// A plug-in is added whatever its load gives: two libraries that do not
// open still land at the drop point and 24 pixels on, at the front of the
// list, cabled from the MIDI In, in one step named after the second.
TEST(ModularAdding, APluginThatDoesNotLoadIsAddedAllTheSame) {
    ModularProject p;
    RecordingHost host;
    const int before = p.root->children.count;
    // The last two arguments are added to the drop point: 100 + 0 and 100 + 50 put the first box
    // at 100, 150. The second goes 24 further on both axes, to 124, 174.
    modularDrop(p.root, &host,
                {{0, CStr(), CStr((testTempDir() + "/missing_plugin.dll").c_str())},
                 {15, CStr(), CStr((testTempDir() + "/missing_other.dll").c_str())}},
                100, 100, 0, 50);
    // Fatal on failure, because the next lines read positions 0 and 1 of the list.
    ASSERT_EQ(p.root->children.count, before + 2);
    // Each plug-in is put in front of the list, so the one dropped last is found at 0 and the one
    // before it at 1.
    CComp* second = static_cast<CComp*>(p.root->children.getAt(0));
    CComp* first = static_cast<CComp*>(p.root->children.getAt(1));
    for (CComp* c : {first, second}) {
        EXPECT_EQ(c->type, compPlugin);
        EXPECT_FALSE(static_cast<CVstPlugin*>(c)->isOpen);
        EXPECT_NE(c->findMidiCable(p.midiIn->firstMidiOutput(), c->firstMidiInput()), nullptr);
    }
    EXPECT_EQ(first->boxX, 100);
    EXPECT_EQ(first->boxY, 150);
    EXPECT_EQ(second->boxX, 124);
    EXPECT_EQ(second->boxY, 174);
    EXPECT_EQ(p.root->undoList.count, 1);
    EXPECT_EQ(p.root->undoName(), CStr("Drop ") + second->getName());
    // Both plug-ins share one step, so a single undo brings the count back to where it was.
    p.root->undo();
    EXPECT_EQ(p.root->children.count, before);
}

// A plug-in picked from the add menu is added whatever its load gives, as
// a dropped one is, and goes first in the recent list either way.
TEST(ModularAdding, APluginPickedFromTheMenuIsAddedAndRememberedEvenWhenItDoesNotOpen) {
    CSetupSettings settings;
    // An older entry is there beforehand, so that the check below can tell a pick put in front
    // from one appended.
    settings.write("[recent-plugins]\n0=older.dll\n");
    ModularProject p;
    const int before = p.root->children.count;
    const std::string path = testTempDir() + "/missing_pick.dll";
    CComp* c = addPluginFromMenu(p.root, CStr(path.c_str()), 300, 40);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->type, compPlugin);
    EXPECT_FALSE(static_cast<CVstPlugin*>(c)->isOpen);
    ASSERT_EQ(p.root->children.count, before + 1);
    EXPECT_EQ(p.root->children.getAt(0), c);
    EXPECT_EQ(c->boxX, 300);
    EXPECT_EQ(c->boxY, 40);
    EXPECT_NE(c->findMidiCable(p.midiIn->firstMidiOutput(), c->firstMidiInput()), nullptr);
    EXPECT_EQ(p.root->undoList.count, 1);
    // The step is named plain "Add", without the component's name that addComp and a drop append.
    EXPECT_EQ(p.root->undoName(), CStr("Add"));
    // The new entry takes number 0 and pushes the older one to 1. It is expected as the bare file
    // name, though a full path was passed in.
    EXPECT_EQ(settings.section("recent-plugins"), "0=missing_pick.dll|1=older.dll|");
    p.root->undo();
    EXPECT_EQ(p.root->children.count, before);
}

TEST(ModularAdding, ADroppedArpeggiatorPresetIsTheNewArpeggiatorsProgram) {
    ModularProject p;
    RecordingHost host;
    const std::string preset = testTempDir() + "/modular_drop.qva";
    {
        // This arpeggiator exists to write the preset file. It is not added to the project's
        // children and is destroyed at the end of the block, before the drop, so the one found
        // later must come from the drop.
        CArpeggiator a(p.root);
        a.createPorts();
        ASSERT_TRUE(a.savePreset(CStr(preset.c_str())));
    }
    modularDrop(p.root, &host, {{0, CStr(), CStr(preset.c_str())}}, 100, 100, 0, 50);
    // A device made from a preset is appended to the list, whereas a plug-in goes to its front.
    CComp* c = static_cast<CComp*>(p.root->children.last());
    ASSERT_EQ(c->type, compArpeggiator);
    EXPECT_EQ(p.root->undoName(), CStr("Add ") + c->getName());
    EXPECT_EQ(c->boxX, 100);
    EXPECT_EQ(c->boxY, 150);
    // The preset is added as a second program and made current: two programs, with index 1
    // selected.
    EXPECT_EQ(c->programs.count, 2);
    EXPECT_EQ(c->currentProgramIndex, 1);
    // The MIDI In is present, yet no cable is made from it to the arpeggiator.
    EXPECT_EQ(c->midiCables.count, 0);
}

TEST(ModularAdding, ADamagedEffectPresetLeavesTheRackOnAProgramItHas) {
    ModularProject p;
    RecordingHost host;
    // Two bytes make up the whole preset. The extension still leads to a Multi Effect, as the type
    // check below shows.
    const std::string path = modTempFile("modular_empty.qve", std::string("\x01\x02", 2));
    modularDrop(p.root, &host, {{0, CStr(), CStr(path.c_str())}}, 10, 20, 0, 0);
    CComp* c = static_cast<CComp*>(p.root->children.last());
    ASSERT_EQ(c->type, compMultiEffect);
    // A load that fails must not leave the index at a negative value, since the current program is
    // looked up by it.
    EXPECT_GE(c->currentProgramIndex, 0);
    // The rack is cabled to the Audio Out in spite of the damaged preset.
    EXPECT_GT(modAudioCablesFrom(p.audioOut, c), 0);
}

TEST(ModularAdding, ADeviceEntryDroppedIsAddedAtTheDropPoint) {
    ModularProject p;
    RecordingHost host;
    // Entries with a name and no path are built-in devices. The Group is made and is still the
    // last child after the entry called "Drums", and the whole drop records one step.
    modularDrop(p.root, &host, {{18, CStr("Group"), CStr()}, {18, CStr("Drums"), CStr()}}, 100, 100, 0, 50);
    CComp* c = static_cast<CComp*>(p.root->children.last());
    ASSERT_EQ(c->type, compGroup);
    EXPECT_EQ(c->boxY, 150);
    EXPECT_EQ(p.root->undoList.count, 1);
}
