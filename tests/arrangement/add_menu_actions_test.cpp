// The add menus' entries without the menus: instruments on new tracks or on
// the selected ones, tracks of each kind, track presets, and the track
// menu's lane kinds, each one undo step.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/add_menu_actions.h"
#include "arrangement/controller_lane_target.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/list_items.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "instruments/synth.h"
#include "sequencer/files/track_preset.h"
#include "test_support.h"

using namespace edtest;

namespace {

// A song with the devices a new project has (MIDI Out, Audio Out).
struct MenuSong : Song {
    // The song makes both devices itself and hangs them into the root's children; the destructor
    // has to undo exactly this.
    MenuSong() {
        midiOut = new CMidiOut(root);
        midiOut->createPorts();
        root->children.add(midiOut);
        audioOut = new CAudioOut(root);
        audioOut->createPorts();
        root->children.add(audioOut);
    }
    // The undo history goes first, since its steps may still refer to the devices. They then leave
    // the root's children before they are deleted, because the base class Song is destroyed after
    // this body and must not meet them there.
    ~MenuSong() {
        root->clearUndoHistory();
        root->children.remove(midiOut);
        root->children.remove(audioOut);
        delete midiOut;
        delete audioOut;
    }
    std::string names() {
        std::string s;
        for (CTrack* t : listItems<CTrack>(seq->tracks)) s += std::string(s.empty() ? "" : ",") + t->getName().text();
        return s;
    }
    int selectedCount() {
        int n = 0;
        for (CTrack* t : listItems<CTrack>(seq->tracks)) n += (t->flags & kTrackSelected) ? 1 : 0;
        return n;
    }
    // The cable is looked up at the receiving device, between the track's first MIDI output and
    // the device's first MIDI input.
    bool playsInto(CTrack* t, CComp* device) {
        return device->findMidiCable(t->firstMidiOutput(), device->firstMidiInput()) != nullptr;
    }
    // The audio counterpart: here the Audio Out is the receiving end, so it is the one asked.
    bool cabledOut(CComp* device) {
        return audioOut->findAudioCable(device->firstOutputChannel(), audioOut->firstAudioInput()) != nullptr;
    }
    CMidiOut* midiOut;
    CAudioOut* audioOut;
};

}  // namespace

// The tracks are folder, a and b at 0, 1 and 2, with a and b selected. The new one must land at 2,
// right after a, push b to 3, stay out of a's folder and become the only selected track.
TEST(AddMenuActions, SynthesizerGoesOnANewTrackAfterTheFirstSelectedOneInNoFolder) {
    MenuSong song;
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackAudio);
    a->setName("A");
    b->setName("B");
    a->folder = folder;
    a->flags |= kTrackSelected;
    b->flags |= kTrackSelected;
    const int comps = song.root->children.count;
    const int steps = song.root->undoList.count;
    const int outCables = song.audioOut->audioCables.count;  // the audio track's
    CComp* synth = addInstrumentFromMenu(song.seq, CStr("Synthesizer"), kAddMenuSynthProgram, false);
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(steps + 1, song.root->undoList.count);
    EXPECT_STREQ("Add", song.root->undoName().text());
    ASSERT_EQ(4, song.seq->tracks.count);
    CTrack* added = song.seq->trackAt(2);
    EXPECT_EQ(kTrackInstrument, added->trackType);
    EXPECT_EQ(nullptr, added->folder);
    EXPECT_FALSE(added->flags & 0x400);
    EXPECT_EQ(1, song.selectedCount());
    EXPECT_TRUE(added->flags & kTrackSelected);
    EXPECT_EQ(compSynth, synth->type);
    // kAddMenuSynthProgram brings the whole set of 32 programs, while a plain program number
    // brings a single one, as the next test checks.
    EXPECT_EQ(32, synth->programCount());
    EXPECT_EQ(200, synth->boxX);
    EXPECT_EQ(200, synth->boxY);
    EXPECT_EQ(comps + 1, song.root->children.count);
    EXPECT_TRUE(song.playsInto(added, synth));
    // With false as the last argument the selected tracks only give the position; none of them is
    // cabled to the synth.
    EXPECT_FALSE(song.playsInto(a, synth));
    EXPECT_TRUE(song.cabledOut(synth));
    // One step: the track, the device and both cables go together.
    undoStep(song.root);
    EXPECT_EQ(3, song.seq->tracks.count);
    EXPECT_EQ(comps, song.root->children.count);
    EXPECT_EQ(outCables, song.audioOut->audioCables.count);
    redoStep(song.root);
    EXPECT_EQ(4, song.seq->tracks.count);
    // The pointer from before the undo is used again, so the redo has to bring back the same synth
    // object and not a new one.
    EXPECT_TRUE(song.cabledOut(synth));
}

// No track is selected, so the new one goes behind "B", to index 1. Program 3 is asked for by its
// number, and the synth must then hold that program alone, as its program 0.
TEST(AddMenuActions, OneFactoryProgramOrAllAndWithoutSelectionAtTheEnd) {
    MenuSong song;
    song.addTrack(kTrackAudio)->setName("B");
    // This synth is not added to the root's children; it only tells the name of factory preset 3,
    // to compare with the one the menu action loads.
    CSynth probe(song.root);
    CStr third;
    probe.factoryPreset(nullptr, 3, &third, 0);
    CComp* synth = addInstrumentFromMenu(song.seq, CStr("Synthesizer"), 3, false);
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(1, synth->programCount());
    EXPECT_STREQ(third.text(), synth->programName(0).text());
    EXPECT_EQ(kTrackInstrument, song.seq->trackAt(1)->trackType);  // appended
}

// With true as the last argument the synth comes without a track. Of the three selected tracks a
// and c get a cable and the drum track d cannot, while b is an instrument track but not selected,
// which makes two cables.
TEST(AddMenuActions, ForTheSelectedTracksEveryInstrumentTrackPlaysItAndNoTrackIsAdded) {
    MenuSong song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CTrack* c = song.addTrack(kTrackInstrument);
    CTrack* d = song.addTrack(kTrackDrum);
    a->flags |= kTrackSelected;
    c->flags |= kTrackSelected;
    d->flags |= kTrackSelected;
    CComp* synth = addInstrumentFromMenu(song.seq, CStr("Synthesizer"), kAddMenuSynthProgram, true);
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(4, song.seq->tracks.count);
    EXPECT_TRUE(song.playsInto(a, synth));
    EXPECT_FALSE(song.playsInto(b, synth));
    EXPECT_TRUE(song.playsInto(c, synth));
    EXPECT_EQ(2, synth->midiCables.count);  // the drum track has no MIDI output
    EXPECT_EQ(3, song.selectedCount());     // the selection stays
    undoStep(song.root);
    // An index of -1 means the synth has left the root's children.
    EXPECT_EQ(-1, song.root->children.indexOf(synth));
}

// The path leads to no plugin, yet the device must be made, and a track that plays into it, so the
// result is a usable place in the song and not null.
TEST(AddMenuActions, APluginThatDoesNotLoadStillComesWithItsTrackAndCables) {
    MenuSong song;
    const std::string ini = testTempDir() + testPathSep() + "add_menu.ini";
    // A file left by an earlier run could already list recent instruments, and the check of entry
    // 0 would then prove nothing.
    std::remove(ini.c_str());
    setSettingsFilePath(CStr(ini.c_str()));
    CComp* plugin = addInstrumentFromMenu(song.seq, CStr("C:\\nowhere\\gone.dll"), 0, false);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(compPlugin, plugin->type);
    ASSERT_EQ(1, song.seq->tracks.count);
    EXPECT_TRUE(song.playsInto(song.seq->trackAt(0), plugin));
    // First in the recent instruments, by its file name.
    CIniFile f{CStr(ini.c_str())};
    EXPECT_STREQ("gone.dll", f.readString(CStr("recent-instruments"), CStr("0"), CStr()).text());
    // The path holds for the whole process, so it is cleared for the tests that follow.
    setSettingsFilePath(CStr());
}

// Each kind runs on a fresh song with a selected first track and an unselected last one. The new
// track must come between them, at index 1, and one undo must remove it together with its cable.
TEST(AddMenuActions, TrackKindsOfTheMenu) {
    // kind and kit are the arguments of the call; the other fields are what the new track must
    // show. The two counts are the inserts on its output channel and the cables at the MIDI Out,
    // and open stands for kTrackRowsOpen.
    struct Case {
        int32_t kind;
        bool kit;
        int32_t type;
        const char* name;
        int inserts, midiOutCables;
        bool open;
    };
    // The two drum rows differ in kit only: with it the drum kit layer has sounds and the rows are
    // open, without it the layer is empty and the rows stay closed.
    const Case cases[] = {
        {kAddMenuDrum, true, kTrackDrum, "drum", 0, 0, true},
        {kAddMenuDrum, false, kTrackDrum, "drum", 0, 0, false},
        {kAddMenuAudio, false, kTrackAudio, "audio", 0, 0, false},
        {kAddMenuGuitar, false, kTrackAudio, "guitar", 1, 0, false},
        {kAddMenuMidi, false, kTrackInstrument, "instrument", 0, 1, false},
    };
    for (const Case& c : cases) {
        MenuSong song;
        CTrack* first = song.addTrack(kTrackAudio);
        first->setName("first");
        first->flags |= kTrackSelected;
        song.addTrack(kTrackAudio)->setName("last");
        CTrack* t = addTrackFromMenu(song.seq, c.kind, c.kit);
        ASSERT_NE(t, nullptr) << c.kind;
        EXPECT_STREQ("Add Track", song.root->undoName().text());
        EXPECT_EQ(t, song.seq->trackAt(1)) << c.kind;  // after the first selected track
        EXPECT_EQ(1, song.selectedCount());
        EXPECT_EQ(c.type, t->trackType) << c.kind;
        // A position of 0 means the name begins with this word; anything may follow it, such as a
        // number.
        EXPECT_EQ(0u, std::string(t->getName().text()).find(c.name)) << t->getName().text();
        EXPECT_EQ(c.open, (t->flags & kTrackRowsOpen) != 0) << c.kind;
        if (c.type == kTrackDrum) { EXPECT_EQ(c.kit, t->drumKitLayer()->sounds.count > 0) << c.kind; }
        CChannel* out = t->firstOutputChannel();
        // A track without an output channel gives null and counts as having no inserts.
        EXPECT_EQ(c.inserts, out ? out->inserts.count : 0) << c.kind;
        if (c.inserts) { EXPECT_STREQ("Guitar Amp", static_cast<CComp*>(out->inserts.getAt(0))->getName().text()); }
        EXPECT_EQ(c.midiOutCables, song.midiOut->midiCables.count) << c.kind;
        undoStep(song.root);
        EXPECT_EQ(2, song.seq->tracks.count) << c.kind;
        EXPECT_EQ(0, song.midiOut->midiCables.count) << c.kind;
    }
}

TEST(AddMenuActions, ATrackPresetComesOnANewTrackInOneStep) {
    MenuSong song;
    CTrack* t = song.addTrack(kTrackAudio);
    t->setName("preset me");
    const std::string path = testTempDir() + testPathSep() + "menu preset.qvt";
    ASSERT_TRUE(saveTrackPresetFile(song.seq, t, CStr(path.c_str())));
    // Taken after the preset was saved, so the difference further down counts the steps of the add
    // alone.
    const int steps = song.root->undoList.count;
    CTrack* added = addTrackPresetFromMenu(song.seq, CStr(path.c_str()));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(steps + 1, song.root->undoList.count);
    EXPECT_STREQ("Add", song.root->undoName().text());
    EXPECT_EQ(2, song.seq->tracks.count);
    EXPECT_EQ(kTrackAudio, added->trackType);
    undoStep(song.root);
    EXPECT_EQ(1, song.seq->tracks.count);
    // A file that is not there or is no preset makes no track and says so.
    static std::vector<std::string> presetMessages;
    // The hook below captures nothing and reaches this list only because it is static. A static
    // keeps its contents when the test is run again, hence the clearing.
    presetMessages.clear();
    CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& text) {
        presetMessages.push_back(std::string(caption.text()) + "|" + text.text());
    };
    const std::string broken = testTempDir() + testPathSep() + "broken preset.qvt";
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is read below.
    std::ofstream(broken) << "not a preset";
    const int before = song.root->undoList.count;
    // Two ways to fail, a path with no file and a file with the wrong content. Both must give
    // null, leave the tracks and the undo list as they were, and send one message.
    EXPECT_EQ(nullptr, addTrackPresetFromMenu(song.seq, CStr((path + ".gone").c_str())));
    EXPECT_EQ(nullptr, addTrackPresetFromMenu(song.seq, CStr(broken.c_str())));
    // The hook is a static member and would stay set for later tests.
    CSequencer::messageHook = nullptr;
    EXPECT_EQ(1, song.seq->tracks.count);
    EXPECT_EQ(before, song.root->undoList.count);
    EXPECT_EQ(presetMessages,
              (std::vector<std::string>{"Add|Could not read " + path + ".gone", "Add|Could not read " + broken}));
}

// The cases run in order on three shared lanes, so each starts from what the earlier ones left. A
// refused call is checked by finding the old values still in the lane.
TEST(ControllerLaneTarget, KindsNumbersAndOutputsByTheItem) {
    MenuSong song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CControllerLane* midiLane = new CControllerLane;
    midiLane->laneKind = kKindVelocity;
    CControllerLane* freeParam = new CControllerLane;
    freeParam->laneKind = kKindParam;
    freeParam->outputKind = kLaneOutputParam;
    CControllerLane* drives = new CControllerLane;
    drives->laneKind = kKindParam;
    drives->target = song.audioOut;
    drives->outputKind = kLaneOutputParam;
    for (CControllerLane* l : {midiLane, freeParam, drives}) t->controllerLanes.add(l);
    // laneKind, number and output are what the lane must hold after the call, whether it was
    // accepted or not. An output of 0 means that it is not checked.
    struct Case {
        CControllerLane* lane;
        int32_t kind, value;
        bool done;
        int32_t laneKind, number, output;
    };
    // On the MIDI lane 74 is accepted as a controller number, but 128 lies above the MIDI range of
    // 0 to 127, so the lane stays at 74. On the free parameter lane -1 chooses pitch bend and 7
    // chooses controller 7.
    const Case cases[] = {
        {midiLane, kKindAftertouch, -1, true, kKindAftertouch, 0, 0},
        {midiLane, kKindProgramChange, -1, true, kKindProgramChange, 0, 0},
        {midiLane, kKindControlChange, 74, true, kKindControlChange, 74, 0},
        {midiLane, kKindControlChange, 128, false, kKindControlChange, 74, 0},
        {freeParam, kKindParam, -1, true, kKindParam, 0, kLaneOutputPitchBend},
        {freeParam, kKindParam, 7, true, kKindParam, 7, kLaneOutputController},
        // A lane that drives the Audio Out keeps its output.
        {drives, kKindParam, 7, false, kKindParam, 0, kLaneOutputParam},
    };
    for (const Case& c : cases) {
        const int steps = song.root->undoList.count;
        EXPECT_EQ(c.done, setControllerLaneTarget(song.seq, c.lane, c.kind, c.value)) << c.kind << " " << c.value;
        // An accepted choice adds exactly one undo step and a refused one adds none, which the
        // undo calls after the loop rely on.
        EXPECT_EQ(steps + (c.done ? 1 : 0), song.root->undoList.count);
        EXPECT_EQ(c.laneKind, c.lane->laneKind);
        EXPECT_EQ(c.number, c.lane->number);
        if (c.output) { EXPECT_EQ(c.output, c.lane->outputKind); }
        if (c.done) { EXPECT_STREQ("Output", song.root->undoName().text()); }
    }
    // Undo goes back one choice at a time.
    undoStep(song.root);
    // Five choices were accepted: aftertouch, program change, controller 74, pitch bend,
    // controller 7. The first undo takes back controller 7 and leaves pitch bend, the second
    // returns the lane to its parameter output, and the third takes back controller 74, so the
    // MIDI lane is at program change with number 0.
    EXPECT_EQ(kLaneOutputPitchBend, freeParam->outputKind);
    EXPECT_EQ(0, freeParam->number);
    undoStep(song.root);
    EXPECT_EQ(kLaneOutputParam, freeParam->outputKind);
    undoStep(song.root);
    EXPECT_EQ(kKindProgramChange, midiLane->laneKind);
    EXPECT_EQ(0, midiLane->number);
    // A lane no track holds (gone while the menu was open): nothing.
    CControllerLane loose;
    loose.laneKind = kKindVelocity;
    // The same change from velocity to aftertouch was accepted for midiLane above, so the refusal
    // comes from the lane having no track.
    EXPECT_FALSE(setControllerLaneTarget(song.seq, &loose, kKindAftertouch, -1));
    EXPECT_EQ(kKindVelocity, loose.laneKind);
}
