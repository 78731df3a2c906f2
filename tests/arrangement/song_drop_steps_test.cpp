// Drops on the song window without the window: files on the grid become
// parts, instruments become devices on tracks, audio files on a drum
// track's rows become pads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../editing/editor_song.h"
#include "drop_test_files.h"
#include "arrangement/song_drop_steps.h"
#include "engine/cable.h"
#include "framework/base/file_stream.h"
#include "engine/engine_messages.h"
#include "instruments/synth.h"
#include "sequencer/model/track_targets.h"
#include "processors/vst/vst_plugin.h"
#include "sequencer/files/clip_file.h"
#include "sequencer/model/drum_kit.h"
#include "test_support.h"

using namespace edtest;

namespace {

// One folder for the whole run (each testTempDir call may make a new one).
std::string dropDir() {
    static const std::string dir = testTempDir() + testPathSep();
    return dir;
}

std::string writeDropWave(const std::string& name, int frames) { return writeDropTestWave(dropDir() + name, frames); }

// A format-0 file with one note at tick 0 (960 per quarter).
std::string writeDropMidi(const char* name) {
    const std::string path = dropDir() + name;
    const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xC0,
                                   'M', 'T', 'r', 'k', 0, 0, 0, 12, 0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0,
                                   0x00, 0xFF, 0x2F, 0x00};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path;
}

CDragEntry dropFile(const std::string& path) { return CDragEntry{kDragFile, CStr(path.c_str()), nullptr}; }

struct DropSong : Song {
    DropSong() {
        seq->grid->snapOn = 1;
        seq->grid->setIndex(3);  // 240 ticks
        seq->editState->zoom = 64.0f;
        ctx.sequencer = seq;
        ctx.editState = seq->editState;
        // One 40-pixel row per lane, in lane order.
        ctx.laneAtY = [this](int32_t y) -> CLane* {
            CList& lanes = seq->currentLanes();
            return y >= 0 && y / 40 < lanes.count ? static_cast<CLane*>(lanes.getAt(y / 40)) : nullptr;
        };
    }
    CUndoAction* lastStep() { return static_cast<CUndoAction*>(root->undoList.getAt(root->undoList.count - 1)); }
    std::vector<CTrack*> tracksOfType(int32_t type) {
        std::vector<CTrack*> v;
        for (CTrack* t : listItems<CTrack>(seq->tracks))
            if (t->trackType == type) v.push_back(t);
        return v;
    }
    CSongDropContext ctx;
};

}  // namespace

TEST(SongDropSteps, ThreeWavesMakeOneStepNamedAfterThem) {
    DropSong song;
    const std::vector<CDragEntry> items = {dropFile(writeDropWave("a.wav", 4410)), dropFile(writeDropWave("b.wav", 4410)),
                                           dropFile(writeDropWave("c.wav", 4410))};
    const int steps = song.root->undoList.count;
    const int files = song.root->audioFiles.count;
    // x 100 at zoom 64 with a 240-tick step: tick 1440; below every row.
    EXPECT_TRUE(dropFilesOnGrid(song.ctx, items, 100, 500).empty());
    ASSERT_EQ(steps + 1, song.root->undoList.count);
    EXPECT_STREQ("Drop a.wav, b.wav, c.wav", song.lastStep()->label.text());
    const std::vector<CTrack*> audio = song.tracksOfType(kTrackAudio);
    ASSERT_EQ(3u, audio.size());
    for (CTrack* t : audio) {
        CLane* l = song.lane(t);
        ASSERT_EQ(1, l->parts.count);
        CPart* p = static_cast<CPart*>(l->parts.getAt(0));
        EXPECT_EQ(1440, p->start);
        // A new part of one bar, selected, named after its file.
        EXPECT_TRUE(p->flags & kPartSelected);
        EXPECT_EQ(3840, p->length);
        EXPECT_EQ(0, static_cast<CAudioPart*>(p)->multiclip);
    }
    EXPECT_STREQ("a.wav", static_cast<CPart*>(song.lane(audio[0])->parts.getAt(0))->getName().text());
    // The new files join the audio pool in the step: undo takes them out,
    // redo brings them back.
    EXPECT_EQ(files + 3, song.root->audioFiles.count);
    CAudioFile* first = static_cast<CAudioFile*>(song.root->audioFiles.getAt(files));
    song.root->undo();
    EXPECT_EQ(0, song.seq->tracks.count);
    EXPECT_EQ(files, song.root->audioFiles.count);
    song.root->redo();
    EXPECT_EQ(3, song.seq->tracks.count);
    EXPECT_EQ(files + 3, song.root->audioFiles.count);
    EXPECT_EQ(first, song.root->audioFiles.getAt(files));
    // The same file again is shared, not opened a second time, and its
    // undo leaves the pool alone; on the lane of an audio track it goes
    // into that lane.
    dropFilesOnGrid(song.ctx, {items[0]}, 101, 10);
    EXPECT_EQ(files + 3, song.root->audioFiles.count);
    EXPECT_EQ(3, song.seq->tracks.count);
    EXPECT_EQ(2, song.lane(song.seq->trackAt(0))->parts.count);
    song.root->undo();
    EXPECT_EQ(files + 3, song.root->audioFiles.count);
    song.root->redo();
    // A new file dropped twice in one drop is opened once.
    const CDragEntry twice = dropFile(writeDropWave("d.wav", 4410));
    dropFilesOnGrid(song.ctx, {twice, twice}, 100, 500);
    EXPECT_EQ(files + 4, song.root->audioFiles.count);
    EXPECT_STREQ("Drop d.wav, d.wav", song.lastStep()->label.text());
    song.root->undo();
    EXPECT_EQ(files + 3, song.root->audioFiles.count);
    // A file that does not open makes nothing; one message names it and
    // a path beyond the limits of the file system.
    std::ofstream(dropDir() + "broken.wav") << "not a wave";
    const int before = song.root->undoList.count;
    static std::vector<std::string> messages;
    messages.clear();
    CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& text) {
        messages.push_back(std::string(caption.text()) + "|" + text.text());
    };
    const std::string longPath = dropDir() + std::string(300, 'x') + ".wav";
    dropFilesOnGrid(song.ctx, {dropFile(dropDir() + "broken.wav"), dropFile(longPath)}, 0, 500);
    CSequencer::messageHook = nullptr;
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("Drop|Could not read " + dropDir() + "broken.wav, " + longPath, messages[0]);
    EXPECT_EQ(3, song.seq->tracks.count);
    EXPECT_EQ(before, song.root->undoList.count);  // an empty step only applies its flags
}

TEST(SongDropSteps, ASampleDroppedIntoAMultiClipPartOnlyJoinsItsClips) {
    DropSong song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* part = song.part<CAudioPart>(t, 0, 3840);
    part->multiclip = 1;
    bool isNew = false;
    // Half a second: 960 ticks at 120 BPM, past the part's end from 3600.
    CAudioFile* f = song.root->openAudioFile(CStr(writeDropWave("clip.wav", 22050).c_str()), true, &isNew);
    ASSERT_NE(nullptr, f);
    auto clipsOf = [](CPart* p) {
        std::vector<int32_t> at;
        int32_t tick = 0;
        for (CEventNode* e = p->firstEvent(); e; e = e->next) at.push_back(tick += e->delta);
        return at;
    };
    CUndoAction* step = song.root->beginUndoStep(CStr("Drop"), song.seq, 0x400010);
    EXPECT_EQ(part, dropSampleOnLane(song.ctx, f, song.lane(t), 3600, step, part));
    song.root->commitUndoStep(step, false);
    EXPECT_EQ((std::vector<int32_t>{3600}), clipsOf(part));
    EXPECT_EQ(3840, part->length) << "the part keeps its length";
    // At the part's very end a clip would never play: the part grows to
    // hold it.
    step = song.root->beginUndoStep(CStr("Drop"), song.seq, 0x400010);
    dropSampleOnLane(song.ctx, f, song.lane(t), 3840, step, part);
    song.root->commitUndoStep(step, false);
    EXPECT_EQ((std::vector<int32_t>{3600, 3840}), clipsOf(part));
    EXPECT_GT(part->length, 3840);
    song.root->undo();
    EXPECT_EQ(3840, part->length);
    if (isNew) song.root->audioFiles.add(f);
}

TEST(SongDropSteps, MidiFilesGoToInstrumentLanesAtTheRoundedTick) {
    DropSong song;
    CTrack* audio = song.addTrack(kTrackAudio);
    CTrack* inst = song.addTrack(kTrackInstrument);
    const std::string mid = writeDropMidi("drop.mid");
    // Snapping off at zoom 100: x 101 gives 970 for a MIDI file.
    song.seq->grid->snapOn = 0;
    song.seq->editState->zoom = 100.0f;
    dropFilesOnGrid(song.ctx, {dropFile(mid)}, 101, 45);  // the instrument lane
    ASSERT_EQ(1, song.lane(inst)->parts.count);
    EXPECT_EQ(970, static_cast<CPart*>(song.lane(inst)->parts.getAt(0))->start);
    // On an audio track's lane: a new instrument track, selected.
    dropFilesOnGrid(song.ctx, {dropFile(mid)}, 101, 5);
    EXPECT_EQ(0, song.lane(audio)->parts.count);
    ASSERT_EQ(3, song.seq->tracks.count);
    CTrack* made = song.seq->trackAt(2);
    EXPECT_EQ(kTrackInstrument, made->trackType);
    EXPECT_EQ(0x401, made->flags & 0x401);
    EXPECT_EQ(1, song.lane(made)->parts.count);  // the file went into the new track
    EXPECT_FALSE(inst->flags & kTrackSelected);
    // A sample at the same point keeps its tick truncated: 969.
    dropFilesOnGrid(song.ctx, {dropFile(writeDropWave("s.wav", 441))}, 101, 5);
    ASSERT_EQ(1, song.lane(audio)->parts.count);
    EXPECT_EQ(969, static_cast<CPart*>(song.lane(audio)->parts.getAt(0))->start);
}

TEST(SongDropSteps, ASampleDroppedOnTheGridDeselectsEveryPartAndItsEvents) {
    DropSong song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* audio = song.addTrack(kTrackAudio);
    CMidiPart* held = song.part<CMidiPart>(keys, 0, 3840);
    held->flags |= kPartSelected;
    CMidiEvent* note = song.note(held, 0, 60, 100, 240, true);
    song.point(held, 3, 480, 0.5f, true);
    dropFilesOnGrid(song.ctx, {dropFile(writeDropWave("plain.wav", 441))}, 10, 45);  // the audio lane
    ASSERT_EQ(1, song.lane(audio)->parts.count);
    EXPECT_FALSE(held->flags & kPartSelected);
    EXPECT_FALSE(note->flags & kEventSelected);
    EXPECT_FALSE(held->firstLaneEvent(3)->flags & kEventSelected);
    EXPECT_TRUE(static_cast<CPart*>(song.lane(audio)->parts.getAt(0))->flags & kPartSelected);
}

// A file named .mid that is no MIDI file: the reader's own words in a box
// of their own (no caption), not the drop's "Could not read".
TEST(SongDropSteps, ANonMidiFileDroppedAsMidiGivesTheReadersOwnMessage) {
    DropSong song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    const std::string path = dropDir() + "riff.mid";
    {
        std::ofstream f(path, std::ios::binary);
        f << "RIFF" << std::string(40, '\0');
    }
    static std::vector<std::string> dropTexts, engineTexts;
    dropTexts.clear();
    engineTexts.clear();
    CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& text) {
        dropTexts.push_back(std::string(caption.text()) + "|" + text.text());
    };
    setEngineMessageSink([](const CStr& text) { engineTexts.push_back(text.text()); });
    dropFilesOnGrid(song.ctx, {dropFile(path)}, 10, 5);
    setEngineMessageSink(nullptr);
    CSequencer::messageHook = nullptr;
    EXPECT_EQ(std::vector<std::string>{"Not a MIDI file RIFF"}, engineTexts);
    EXPECT_TRUE(dropTexts.empty()) << dropTexts[0];
    EXPECT_EQ(0, song.lane(keys)->parts.count);
}

TEST(SongDropSteps, GridHandsOnlyTheRestToTheInstrumentDropAndMp3ToTheDecoder) {
    DropSong song;
    std::vector<std::string> mp3s;
    song.ctx.decodeMp3 = [&mp3s](const CStr& path) {
        mp3s.push_back(path.text());
        return CStr();  // the decoder told its own failure
    };
    const std::vector<CDragEntry> items = {dropFile(writeDropWave("w.wav", 441)), CDragEntry{kDragPlugin, CStr("C:\\vst\\x.dll"), nullptr},
                                           dropFile(dropDir() + "song.mp3"), dropFile(dropDir() + "clip.qvc")};
    static std::vector<std::string> messages;
    messages.clear();
    CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& text) {
        messages.push_back(std::string(caption.text()) + "|" + text.text());
    };
    const std::vector<CDragEntry> rest = dropFilesOnGrid(song.ctx, items, 0, 500);
    CSequencer::messageHook = nullptr;
    // The clip file does not exist: named once.
    EXPECT_EQ(std::vector<std::string>{"Drop|Could not read " + dropDir() + "clip.qvc"}, messages);
    ASSERT_EQ(1u, rest.size());
    EXPECT_EQ(kDragPlugin, rest[0].kind);
    EXPECT_EQ(1u, mp3s.size());
    EXPECT_EQ(1u, song.tracksOfType(kTrackAudio).size());  // the sample, once
}

// A drop on a given lane at a song tick (the part editor's lanes): the
// grid's rules with that lane for the one under the point, whatever lane a
// y would find, and the tick snapped down to the grid line at or before it.
TEST(SongDropSteps, DropOnALaneUsesThatLaneAndTheSnappedTick) {
    DropSong song;
    CTrack* inst = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    CTrack* audio = song.addTrack(kTrackAudio);
    // The y rule would find no lane at all: the given lane counts.
    song.ctx.laneAtY = [](int32_t) -> CLane* { return nullptr; };
    std::vector<std::string> mp3s;
    song.ctx.decodeMp3 = [&](const CStr& path) {
        mp3s.push_back(path.text());
        return CStr();
    };
    const CDragEntry mid = dropFile(writeDropMidi("lane.mid")), wav = dropFile(writeDropWave("lane.wav", 441));
    const CDragEntry plugin{kDragPlugin, CStr("C:\\vst\\x.dll"), nullptr};
    // 240-tick steps: 1439 snaps down to 1200, for files and samples alike.
    const std::vector<CDragEntry> rest =
        dropFilesOnLane(song.ctx, song.lane(inst), 1439, {mid, wav, plugin, dropFile(dropDir() + "lane.mp3")});
    ASSERT_EQ(1u, rest.size());
    EXPECT_EQ(kDragPlugin, rest[0].kind);
    ASSERT_EQ(1, song.lane(inst)->parts.count);
    EXPECT_EQ(1200, static_cast<CPart*>(song.lane(inst)->parts.getAt(0))->start);
    // The sample: not for an instrument lane, a new audio track at the tick.
    ASSERT_EQ(4, song.seq->tracks.count);
    CTrack* made = song.seq->trackAt(3);
    EXPECT_EQ(kTrackAudio, made->trackType);
    ASSERT_EQ(1, song.lane(made)->parts.count);
    EXPECT_EQ(1200, static_cast<CPart*>(song.lane(made)->parts.getAt(0))->start);
    EXPECT_EQ(std::vector<std::string>{dropDir() + "lane.mp3"}, mp3s);
    // On an audio track's lane the sample goes into that lane; a MIDI file
    // on a drum lane gets a new instrument track.
    dropFilesOnLane(song.ctx, song.lane(audio), 960, {wav});
    ASSERT_EQ(1, song.lane(audio)->parts.count);
    EXPECT_EQ(960, static_cast<CPart*>(song.lane(audio)->parts.getAt(0))->start);
    dropFilesOnLane(song.ctx, song.lane(drums), 250, {mid});
    EXPECT_EQ(0, song.lane(drums)->parts.count);
    ASSERT_EQ(5, song.seq->tracks.count);
    EXPECT_EQ(kTrackInstrument, song.seq->trackAt(4)->trackType);
    EXPECT_EQ(240, static_cast<CPart*>(song.lane(song.seq->trackAt(4))->parts.getAt(0))->start);
    // A tick before the song's start is the start.
    dropFilesOnLane(song.ctx, song.lane(inst), -500, {mid});
    std::vector<int32_t> starts;
    for (CPart* p : listItems<CPart>(song.lane(inst)->parts)) starts.push_back(p->start);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ((std::vector<int32_t>{0, 1200}), starts);
}

TEST(SongDropSteps, PluginReplacesTheTrackPluginShiftAddsBeside) {
    DropSong song;
    CTrack* inst = song.addTrack(kTrackInstrument);
    CSynth* synth = new CSynth(song.root);
    synth->createPins();
    song.root->children.add(synth);
    synth->midiCables.add(synth->newMidiCable(synth, inst->firstMidiOutput(), synth->firstMidiInput()));
    CVstPlugin* old = new CVstPlugin(song.root);
    old->createPorts();
    song.root->children.add(old);
    old->midiCables.add(old->newMidiCable(old, inst->firstMidiOutput(), old->firstMidiInput()));
    const int comps = song.root->children.count;
    // A library that does not load still becomes a component with its cables.
    const CDragEntry plugin{kDragPlugin, CStr("C:\\nowhere\\new.dll"), nullptr};
    dropInstrument(song.ctx, inst, {plugin}, 0);
    EXPECT_EQ(-1, song.root->children.indexOf(old));      // replaced
    EXPECT_GE(song.root->children.indexOf(synth), 0);     // the built-in one stays
    EXPECT_EQ(comps, song.root->children.count);
    EXPECT_EQ(0, old->midiCables.count);                  // its cables went with it
    song.root->undo();
    EXPECT_GE(song.root->children.indexOf(old), 0);
    EXPECT_EQ(1, old->midiCables.count);
    // Shift: beside it. Two plug-ins on the track: the old one removed once.
    dropInstrument(song.ctx, inst, {plugin}, 16);
    EXPECT_GE(song.root->children.indexOf(old), 0);
    EXPECT_EQ(comps + 1, song.root->children.count);
    song.root->undo();
    dropInstrument(song.ctx, inst, {plugin, plugin}, 0);
    EXPECT_EQ(-1, song.root->children.indexOf(old));
    EXPECT_EQ(comps + 1, song.root->children.count);
    EXPECT_EQ(1, song.seq->tracks.count);
    song.root->undo();
    EXPECT_EQ(comps, song.root->children.count);
    // On the empty list: a new track for each plug-in, one step.
    dropInstrument(song.ctx, nullptr, {plugin, plugin}, 0);
    EXPECT_EQ(3, song.seq->tracks.count);
    song.root->undo();
    EXPECT_EQ(1, song.seq->tracks.count);  // both tracks in one step
    song.root->redo();
    const std::string label = song.lastStep()->label.text();
    EXPECT_EQ(0u, label.find("Drop "));
    EXPECT_NE(std::string::npos, label.find(", "));
}

TEST(SongDropSteps, WavesOnPadRowsInsertBeforeOrReplace) {
    DropSong song;
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    CSynthLayer* kit = drums->drumKitLayer();
    CSound* pad1 = kit->soundAt(1);
    pad1->setVolume(0.25f);
    CPart* part = song.part<CDrumPart>(drums, 0, 3840);
    song.step(part, 0, 0, 60);
    song.step(part, 240, 1, 60);
    song.step(part, 480, 2, 60);
    // A second program's part moves as well.
    const std::string kick = writeDropWave("kick.wav", 441), snare = writeDropWave("snare.wav", 441);
    // Upper part of pad 1's row: a new pad before it, rows 1 and 2 move down.
    song.seq->editState->hoverTrack = drums;
    song.seq->editState->hoverPadRow = pad1;
    song.seq->editState->padDropMode = 2;
    dropInstrument(song.ctx, drums, {dropFile(kick)}, 0);
    ASSERT_EQ(4, kit->sounds.count);
    EXPECT_EQ(pad1, kit->soundAt(2));
    EXPECT_EQ(kit, kit->soundAt(1)->layer) << "the new pad knows its kit";
    std::vector<int32_t> rows;
    for (CEventNode* e = part->firstEvent(); e; e = e->next) rows.push_back(static_cast<CDrumEvent*>(e)->row);
    EXPECT_EQ((std::vector<int32_t>{0, 2, 3}), rows);
    EXPECT_EQ(nullptr, song.seq->editState->hoverPadRow);  // cleared by the drop
    song.root->undo();
    // Lower part: the pad is replaced in place, keeping its settings and row;
    // a second file goes after it.
    song.seq->editState->hoverTrack = drums;
    song.seq->editState->hoverPadRow = pad1;
    song.seq->editState->padDropMode = 3;
    dropInstrument(song.ctx, drums, {dropFile(kick), dropFile(snare)}, 0);
    ASSERT_EQ(4, kit->sounds.count);
    EXPECT_NE(pad1, kit->soundAt(1));
    EXPECT_FLOAT_EQ(0.25f, kit->soundAt(1)->volume);
    EXPECT_EQ(-1, kit->sounds.indexOf(pad1));
    rows.clear();
    for (CEventNode* e = part->firstEvent(); e; e = e->next) rows.push_back(static_cast<CDrumEvent*>(e)->row);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3}), rows);
    song.root->undo();
    EXPECT_EQ(pad1, kit->soundAt(1));
    // The drop fields count only on the track the drag-over marked: on an
    // instrument track's row a new drum track with one expanded pad.
    CTrack* inst = song.addTrack(kTrackInstrument);
    song.seq->editState->hoverTrack = drums;
    song.seq->editState->hoverPadRow = pad1;
    song.seq->editState->padDropMode = 3;
    static std::vector<std::string> padMessages;
    padMessages.clear();
    CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& text) {
        padMessages.push_back(std::string(caption.text()) + "|" + text.text());
    };
    dropInstrument(song.ctx, inst, {dropFile(kick), dropFile(dropDir() + "missing.wav")}, 0);
    CSequencer::messageHook = nullptr;
    EXPECT_EQ((std::vector<std::string>{"Drop|Could not read " + dropDir() + "missing.wav"}), padMessages);
    EXPECT_EQ(3, kit->sounds.count);
    // Each file gets a drum track of its own; the missing one makes no pad.
    const std::vector<CTrack*> drumTracks = song.tracksOfType(kTrackDrum);
    ASSERT_EQ(3u, drumTracks.size());
    CSynthLayer* made = drumTracks[1]->drumKitLayer();
    ASSERT_EQ(1, made->sounds.count);
    EXPECT_EQ(made, made->soundAt(0)->layer);
    EXPECT_TRUE(made->soundAt(0)->flags & 2);
    EXPECT_EQ(0x3, drumTracks[1]->flags & 0x3);
    EXPECT_EQ(0, drumTracks[2]->drumKitLayer()->sounds.count);
}

// A kit holds as many pads as a hit can name: audio files past that make
// no pad, and a drum clip whose pads would not fit is refused whole; the
// drop says so once, naming them. A pad replaced on a full kit still is.
TEST(SongDropSteps, AFullKitTakesNoFurtherPadOrClipAndSaysSo) {
    DropSong song;
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, kMaxDrumPads - 1);
    CSynthLayer* kit = drums->drumKitLayer();
    const std::string a = writeDropWave("full_a.wav", 441), b = writeDropWave("full_b.wav", 441),
                      c = writeDropWave("full_c.wav", 441);
    static std::vector<std::string> said;
    said.clear();
    CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& text) {
        said.push_back(std::string(caption.text()) + "|" + text.text());
    };
    dropInstrument(song.ctx, drums, {dropFile(a), dropFile(b), dropFile(c)}, 0);
    EXPECT_EQ(kMaxDrumPads, kit->sounds.count);
    EXPECT_STREQ("full_a", kit->soundAt(kMaxDrumPads - 1)->getName().text());
    EXPECT_EQ((std::vector<std::string>{"Drop|A drum track holds at most 256 pads. Not added: full_b.wav, full_c.wav"}),
              said);
    // Onto a pad of the full kit: it is replaced.
    said.clear();
    CSound* first = kit->soundAt(0);
    song.seq->editState->hoverTrack = drums;
    song.seq->editState->hoverPadRow = first;
    song.seq->editState->padDropMode = 3;
    dropInstrument(song.ctx, drums, {dropFile(b)}, 0);
    EXPECT_EQ(kMaxDrumPads, kit->sounds.count);
    EXPECT_EQ(-1, kit->sounds.indexOf(first));
    EXPECT_TRUE(said.empty());
    // A drum clip of two other pads dropped on the full kit's lane.
    CTrack* other = song.addTrack(kTrackDrum);
    song.addPads(other, 2);
    CDrumPart* part = song.part<CDrumPart>(other, 0, 3840);
    song.step(part, 0, 1, 60);
    const std::string clip = dropDir() + "full_kit.qvc";
    {
        CFileStream f(CStr(clip.c_str()), 1);
        writeClip(&f, song.seq, other, part);
    }
    const int parts = song.lane(drums)->parts.count;
    said.clear();
    dropFilesOnLane(song.ctx, song.lane(drums), 0, {dropFile(clip)});
    CSequencer::messageHook = nullptr;
    EXPECT_EQ(parts, song.lane(drums)->parts.count);
    EXPECT_EQ(kMaxDrumPads, kit->sounds.count);
    EXPECT_EQ((std::vector<std::string>{"Drop|A drum track holds at most 256 pads. Not added: full_kit.qvc"}), said);
}

TEST(SongDropSteps, SeveralWavesBeforeAPadMoveItsRowsDownTogether) {
    // Pads p0, p1, p2 with hits on rows 0, 1, 2; two files dropped on the
    // upper part of p1's row: each goes in at p1's place (the last one
    // first) and each moves the hits of p1 and below down one row.
    DropSong song;
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    CSynthLayer* kit = drums->drumKitLayer();
    CSound* p1 = kit->soundAt(1);
    CSound* p2 = kit->soundAt(2);
    CPart* part = song.part<CDrumPart>(drums, 0, 3840);
    for (int r = 0; r < 3; ++r) song.step(part, r * 240, r, 60);
    const std::string a = writeDropWave("first.wav", 441), b = writeDropWave("second.wav", 441);
    song.seq->editState->hoverTrack = drums;
    song.seq->editState->hoverPadRow = p1;
    song.seq->editState->padDropMode = 2;
    dropInstrument(song.ctx, drums, {dropFile(a), dropFile(b)}, 0);
    ASSERT_EQ(5, kit->sounds.count);
    EXPECT_STREQ("second.wav", kit->soundAt(1)->name.text());
    EXPECT_STREQ("first.wav", kit->soundAt(2)->name.text());
    EXPECT_EQ(p1, kit->soundAt(3));
    EXPECT_EQ(p2, kit->soundAt(4));
    std::vector<int32_t> rows;
    for (CEventNode* e = part->firstEvent(); e; e = e->next) rows.push_back(static_cast<CDrumEvent*>(e)->row);
    EXPECT_EQ((std::vector<int32_t>{0, 3, 4}), rows);
    song.root->undo();
    rows.clear();
    for (CEventNode* e = part->firstEvent(); e; e = e->next) rows.push_back(static_cast<CDrumEvent*>(e)->row);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), rows);
    EXPECT_EQ(3, kit->sounds.count);
}

// Only a file that makes a pad moves the rows: hits keep playing their
// pad when a file before it cannot be read.
TEST(SongDropSteps, AFileThatMakesNoPadBeforeAPadMovesNoHits) {
    DropSong song;
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    CSynthLayer* kit = drums->drumKitLayer();
    CSound* p1 = kit->soundAt(1);
    CPart* part = song.part<CDrumPart>(drums, 0, 3840);
    for (int r = 0; r < 3; ++r) song.step(part, r * 240, r, 60);
    auto rowsOf = [part] {
        std::vector<int32_t> v;
        for (CEventNode* e = part->firstEvent(); e; e = e->next) v.push_back(static_cast<CDrumEvent*>(e)->row);
        return v;
    };
    std::ofstream(dropDir() + "nopad_broken.wav") << "not a wave";
    const CDragEntry missing = dropFile(dropDir() + "nopad_missing.wav"),
                     broken = dropFile(dropDir() + "nopad_broken.wav"),
                     good = dropFile(writeDropWave("nopad_good.wav", 441));
    static std::vector<std::string> noPadSaid;
    noPadSaid.clear();
    CSequencer::messageHook = [](CSequencer*, const CStr&, const CStr& text) { noPadSaid.push_back(text.text()); };
    struct Case {
        const char* what;
        std::vector<CDragEntry> items;
        int pads;
        std::vector<int32_t> rows;
    } cases[] = {
        {"an unreadable file alone", {missing}, 3, {0, 1, 2}},
        {"a damaged file alone", {broken}, 3, {0, 1, 2}},
        {"one good file among them", {missing, good, broken}, 4, {0, 2, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        song.seq->editState->hoverTrack = drums;
        song.seq->editState->hoverPadRow = p1;
        song.seq->editState->padDropMode = 2;
        const int steps = song.root->undoIndex;
        dropInstrument(song.ctx, drums, k.items, 0);
        EXPECT_EQ(k.pads, kit->sounds.count);
        EXPECT_EQ(k.rows, rowsOf());
        if (song.root->undoIndex > steps) song.root->undo();
        EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), rowsOf());
        EXPECT_EQ(3, kit->sounds.count);
    }
    CSequencer::messageHook = nullptr;
    EXPECT_EQ(3u, noPadSaid.size()) << "each drop names what it could not read";
}

TEST(SongDropSteps, AudioFilesWithoutADrumTrackGetADrumTrackEach) {
    DropSong song;
    const std::string a = writeDropWave("pad_a.wav", 441), b = writeDropWave("pad_b.wav", 441);
    dropInstrument(song.ctx, nullptr, {dropFile(a), dropFile(b)}, 0);
    const std::vector<CTrack*> drums = song.tracksOfType(kTrackDrum);
    ASSERT_EQ(2u, drums.size());
    const char* names[] = {"pad_a", "pad_b"};
    for (int i = 0; i < 2; ++i) {
        CSynthLayer* kit = drums[static_cast<size_t>(i)]->drumKitLayer();
        ASSERT_EQ(1, kit->sounds.count) << i;
        EXPECT_STREQ(names[i], kit->soundAt(0)->getName().text());
        EXPECT_TRUE(kit->soundAt(0)->flags & 2) << "a new track's pad shows expanded";
    }
    // Both tracks and pads in one step.
    song.root->undo();
    EXPECT_EQ(0, song.seq->tracks.count);
    // On a drum track's row both become pads of that track.
    song.root->redo();
    dropInstrument(song.ctx, drums[0], {dropFile(a), dropFile(b)}, 0);
    EXPECT_EQ(2u, song.tracksOfType(kTrackDrum).size());
    EXPECT_EQ(3, drums[0]->drumKitLayer()->sounds.count);
}

TEST(SongDropSteps, ThePluginATrackPlaysLeavesOnceWhateverInstrumentsReplaceIt) {
    DropSong song;
    CTrack* inst = song.addTrack(kTrackInstrument);
    CVstPlugin* old = new CVstPlugin(song.root);
    old->createPorts();
    song.root->children.add(old);
    old->midiCables.add(old->newMidiCable(old, inst->firstMidiOutput(), old->firstMidiInput()));
    const int comps = song.root->children.count;
    const CDragEntry plugin{kDragPlugin, CStr("C:\\nowhere\\new.dll"), nullptr};
    const CDragEntry synth{kDragInternal, CStr("Synthesizer"), nullptr};
    const CDragEntry arp{kDragInternal, CStr("Arpeggiator"), nullptr};
    dropInstrument(song.ctx, inst, {synth, plugin, arp}, 0);
    EXPECT_EQ(-1, song.root->children.indexOf(old));
    // Recorded as removed once: two records would both own it.
    int removals = 0;
    for (CUndoChange* ch : listItems<CUndoChange>(song.lastStep()->changes))
        removals += ch->item == old && ch->applyFrom == &song.root->children ? 1 : 0;
    EXPECT_EQ(1, removals);
    EXPECT_EQ(comps - 1 + 3, song.root->children.count);
    EXPECT_EQ(1, song.seq->tracks.count) << "all three play the track";
    song.root->undo();
    EXPECT_EQ(comps, song.root->children.count);
    int found = 0;
    for (CComp* c : listItems<CComp>(song.root->children)) found += c == old ? 1 : 0;
    EXPECT_EQ(1, found) << "undo puts the plug-in back once";
    EXPECT_EQ(1, old->midiCables.count);
}

TEST(SongDropSteps, ASoundFontReadsUnderTheBusyPointer) {
    DropSong song;
    static std::vector<int32_t> cursors;
    cursors.clear();
    song.ctx.setCursor = [](int32_t c) { cursors.push_back(c); };
    dropInstrument(song.ctx, nullptr, {CDragEntry{kDragInternal, CStr("Synthesizer"), nullptr}}, 0);
    EXPECT_TRUE(cursors.empty());
    static std::vector<std::string> sfMessages;
    CSequencer::messageHook = [](CSequencer*, const CStr&, const CStr& text) { sfMessages.push_back(text.text()); };
    dropInstrument(song.ctx, nullptr, {dropFile(dropDir() + "missing.sf2")}, 0);
    CSequencer::messageHook = nullptr;
    EXPECT_EQ((std::vector<int32_t>{2, 1}), cursors);
    EXPECT_EQ(2, song.seq->tracks.count);
    EXPECT_EQ(1u, sfMessages.size());
}

TEST(SongDropSteps, SynthesizerAndArpeggiatorItemsMakeDevicesOnNewTracks) {
    DropSong song;
    const int comps = song.root->children.count;
    dropInstrument(song.ctx, nullptr, {CDragEntry{kDragInternal, CStr("Synthesizer"), nullptr}}, 0);
    ASSERT_EQ(1, song.seq->tracks.count);
    CTrack* t = song.seq->trackAt(0);
    EXPECT_STREQ("Synthesizer", t->getName().text());
    EXPECT_EQ(comps + 1, song.root->children.count);
    std::vector<CComp*> targets;
    collectTrackTargets(t->project, t, &targets);
    ASSERT_EQ(1u, targets.size());
    EXPECT_EQ(compSynth, targets[0]->type);
    EXPECT_EQ(0u, std::string(song.lastStep()->label.text()).find("Add "));
    dropInstrument(song.ctx, nullptr, {CDragEntry{kDragInternal, CStr("Arpeggiator"), nullptr}}, 0);
    EXPECT_EQ(2, song.seq->tracks.count);
    EXPECT_STREQ("Arpeggiator", song.seq->trackAt(1)->getName().text());
    // Unknown items are passed over: an empty step, nothing made.
    dropInstrument(song.ctx, nullptr, {dropFile(dropDir() + "notes.txt")}, 0);
    EXPECT_EQ(2, song.seq->tracks.count);
}

// Damaged files of every kind the drops read, and paths the file system
// cannot reach: each drop tells the user once, naming the file.
// One message each: the drop names what it could not read; a MIDI file is
// told of by its reader alone.
TEST(SongDropSteps, DamagedAndUnreachableFilesAreToldOfOnce) {
    static std::vector<std::string> messages, told;
    CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& text) {
        messages.push_back(std::string(caption.text()) + "|" + text.text());
    };
    setEngineMessageSink([](const CStr& text) { told.push_back(text.text()); });
    static const char kJunk[] = "RIFF\x10\0\0\0garbage bytes of no format at all";
    const std::string junk(kJunk, sizeof kJunk - 1);
    struct Case {
        const char* name;
        bool onGrid;  // else the instrument drop on the track list
        bool exists;
        const char* readerSays;  // a MIDI file: the reader's own words instead
    } cases[] = {{"bad.mid", true, true, "Not a MIDI file RIFF"}, {"bad.qvc", true, true, nullptr},
                 {"bad.rx2", true, true, nullptr},  {"gone.mid", true, false, "Not a MIDI file "},
                 {"gone.qvc", true, false, nullptr}, {"\xE6\x97\xA5\xE6\x9C\xAC.mid", true, false, "Not a MIDI file "},
                 {"bad.qvs", false, true, nullptr}, {"bad.qvd", false, true, nullptr},
                 {"bad.sf2", false, true, nullptr}, {"bad.wav", false, true, nullptr},
                 {"bad.rx2", false, true, nullptr}, {"gone.qvs", false, false, nullptr},
                 {"gone.sf2", false, false, nullptr}, {"bad.qvt", false, true, nullptr},
                 {"gone.qvt", false, false, nullptr}};
    for (const Case& c : cases) {
        DropSong song;
        const std::string path = dropDir() + c.name;
        if (c.exists) std::ofstream(path, std::ios::binary) << junk;
        messages.clear();
        told.clear();
        const int tracks = song.seq->tracks.count, steps = song.root->undoList.count;
        if (c.onGrid)
            dropFilesOnGrid(song.ctx, {dropFile(path)}, 100, 500);
        else
            dropInstrument(song.ctx, nullptr, {dropFile(path)}, 0);
        if (c.readerSays) {
            EXPECT_TRUE(messages.empty()) << c.name << ": " << messages[0];
            EXPECT_EQ(std::vector<std::string>{c.readerSays}, told) << c.name;
        } else {
            EXPECT_EQ(1u, messages.size()) << c.name << (messages.empty() ? "" : ": " + messages[0]);
            if (!messages.empty()) { EXPECT_NE(std::string::npos, messages[0].find(c.name)) << messages[0]; }
        }
        // What the drop made (a track for the file, as the drop makes it
        // first) goes with one undo.
        if (song.root->undoList.count > steps) song.root->undo();
        EXPECT_EQ(tracks, song.seq->tracks.count) << c.name;
    }
    setEngineMessageSink(nullptr);
    CSequencer::messageHook = nullptr;
}

// A clip file dropped with the instruments goes to the grid's drop at the
// grid's visible top left: with the view scrolled, at the tick of its left
// edge, and on the lane just above its top when that takes the clip.
TEST(SongDropSteps, AClipAmongInstrumentsLandsAtTheGridsVisibleTopLeft) {
    DropSong song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CMidiPart* source = song.part<CMidiPart>(a, 0, 3840);
    song.note(source, 0, 60, 100, 480);
    const std::string clip = dropDir() + "visible_edge.qvc";
    {
        CFileStream f(CStr(clip.c_str()), 1);
        writeClip(&f, song.seq, a, source);
    }
    CEditState* es = song.seq->editState;
    struct Case {
        const char* what;
        int32_t scrollX, scrollY;
        int tracks;      // after the drop
        int32_t tick;    // where the clip's part starts
        int laneParts;   // parts then on b's lane
    } cases[] = {
        {"unscrolled: the song's start, a new track", 0, 0, 3, 0, 0},
        // 650 pixels at zoom 64: tick 9750, the 240-tick grid line before it.
        {"scrolled right: the left edge, a new track", 650, 0, 3, 9600, 0},
        // Rows of 40: the pixel above a top at 45 is in b's row.
        {"scrolled down too: on the lane above the top", 650, 45, 2, 9600, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        es->scroll.x = k.scrollX;
        es->scroll.y = k.scrollY;
        const int steps = song.root->undoIndex;
        dropInstrument(song.ctx, nullptr, {dropFile(clip), CDragEntry{kDragInternal, CStr("Arpeggiator"), nullptr}}, 0);
        ASSERT_EQ(k.tracks + 1, song.seq->tracks.count) << "the arpeggiator's track as well";
        CPart* placed = nullptr;
        for (CLane* l : listItems<CLane>(song.seq->currentProgram()->lanes))
            for (CPart* p : listItems<CPart>(l->parts))
                if (p != source) placed = p;
        ASSERT_NE(nullptr, placed);
        EXPECT_EQ(k.tick, placed->start);
        EXPECT_EQ(k.laneParts, song.lane(b)->parts.count);
        while (song.root->undoIndex > steps) song.root->undo();
        EXPECT_EQ(2, song.seq->tracks.count);
    }
}
